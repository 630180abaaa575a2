#pragma once

#include "AudioEffect.h"
#include "ModulationParameter.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tarvel
{
/** Blends the processed block with the dry signal that the owner copied into
    dryBuffer before the chain ran; mixAmount is the processed share in percent.
*/
template <typename SampleType>
class Mix : public AudioEffect<SampleType>
{
public:
    Mix() = default;

    /** Also sizes dryBuffer, reallocating it only when its size changes. */
    void setup (double sampleRate, int blockSize, int numChannels, int numModulators) override;

    /** The block must not be longer, nor have more channels, than dryBuffer. */
    void processAudio (AudioBufferInfo<SampleType>& info) override;

    ModulationParameter<SampleType> mixAmount; // processed share in percent, [0, 100]
    juce::AudioBuffer<SampleType> dryBuffer;

protected:
    /** From the sample where a channel's amount stops ramping, every read would give the
        same value, so it is read once and the rest of the channel blended in one loop.
        Off only to compare against the plain path. */
    bool useShortcuts = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mix)
};
} // namespace Tarvel
