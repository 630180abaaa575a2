#pragma once

#include "AudioBufferInfo.h"

namespace Tarvel
{
/** The common contract of the DSP blocks: prepared once, then fed block after
    block on the audio thread.
*/
template <typename SampleType>
class AudioEffect
{
public:
    /** Sizes and resets everything; may allocate. Never called while processing. */
    virtual void setup (double sampleRate, int blockSize, int numChannels, int numModulators) = 0;

    /** Processes the block in place; never allocates, locks or throws. */
    virtual void processAudio (AudioBufferInfo<SampleType>& info) = 0;

    virtual ~AudioEffect() = default;
};
} // namespace Tarvel
