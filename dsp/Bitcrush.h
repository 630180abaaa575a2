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
    /** Everything the quantiser derives from the bit depth costs a pow() and a division
        per sample and channel. The shortcuts keep it while the level count stays the
        same, find the count without pow(), and derive it once for all channels whose
        depths move alike. Off only to compare against the plain path. */
    bool useShortcuts = true;

    /** round (2^bits), as the quantiser defines the level count. */
    static SampleType levelCount (SampleType bits);

    /** The same count without pow(); exactly equal for every depth. */
    static SampleType levelCountWithoutPow (SampleType bits);

private:
    struct Levels
    {
        SampleType count = 0, countMinusOne = 0, lowest = 0, lowestToTop = 0;
        bool odd = false;
    };

    static Levels makeLevels (SampleType count);
    static SampleType quantise (SampleType x, const Levels& levels);

    const Levels& levelsFor (SampleType bits);
    bool depthsMoveAlike (std::size_t numChannels) const;
    void processAlike (AudioBufferInfo<SampleType>& info);

    SampleType levelsBits = SampleType (-1); // the depth the levels were last derived for
    Levels levels = makeLevels (levelCount (levelsBits));
};
} // namespace Tarvel
