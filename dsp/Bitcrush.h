#pragma once

#include "AudioEffect.h"
#include "ModulationParameter.h"

namespace Tarvel
{
/** Quantises every sample to 2^bitDepth levels, rounded to a whole count, so
    fractional bit depths give level counts between powers of two.

    An odd level count includes -1, 0 and +1; an even one includes 0 and +1 but
    not -1. Samples beyond +-1 land on the end levels.
*/
template <typename SampleType>
class Bitcrush : public AudioEffect<SampleType>
{
public:
    void setup (double sampleRate, int blockSize, int numChannels, int numModulators) override;
    void processAudio (AudioBufferInfo<SampleType>& info) override;

    ModulationParameter<SampleType> bitDepth; // bits per channel, [1, 16]

protected:
    /** Everything the quantiser derives from the bit depth costs a pow() and two
        divisions; it is kept while the depth stays the same. Off only to compare
        against the plain path. */
    bool reuseUnchangedLevels = true;

private:
    struct Levels
    {
        SampleType count = 0, countMinusOne = 0, lowest = 0, lowestToTop = 0;
        bool odd = false;
    };

    static Levels makeLevels (SampleType bits);
    static SampleType quantise (SampleType x, const Levels& levels);

    SampleType levelsBits = SampleType (-1);
    Levels levels = makeLevels (levelsBits);
};
} // namespace Tarvel
