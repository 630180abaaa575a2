#pragma once

#include "AudioEffect.h"
#include "ModulationParameter.h"

#include <cstdint>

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
        same, find the count without pow(), derive it once for all channels whose depths
        move alike, and quantise those channels in vectorised loops. Off only to compare
        against the plain path. */
    bool useShortcuts = true;

    /** round (2^bits), as the quantiser defines the level count. */
    static SampleType levelCount (SampleType bits);

    /** The same count without pow(); exactly equal for every depth. */
    static SampleType levelCountWithoutPow (SampleType bits);

    /** How often the levels have been derived since construction. What the shortcuts
        keep leaves no trace in the output, so this is where tests see it. */
    std::uint64_t levelsDerived = 0;

private:
    struct Levels
    {
        SampleType count = 0, countMinusOne = 0, lowest = 0, lowestToTop = 0;
        bool odd = false;

        // The same levels for odd and even counts alike, as base + span * q / countMinusOne
        // with a fraction of one half rounded up by tieUp: the vectorised loops' form.
        SampleType base = 0, span = 0, tieUp = 0;
    };

    /** Read by the vectorised loops instead of literals, which GCC would fold into the
        branches of their selections and so leave the loops unvectorised. */
    struct Constants
    {
        SampleType zero = 0, half = SampleType (0.5), one = 1, two = 2;
    };

    static Levels makeLevels (SampleType count);
    static SampleType quantise (SampleType x, const Levels& levels);
    static SampleType quantiseAlike (SampleType x, SampleType countMinusOne, SampleType base, SampleType span, SampleType tieUp, const Constants& k);

    const Levels& levelsFor (SampleType bits);
    void processAlike (AudioBufferInfo<SampleType>& info);

    SampleType levelsBits = SampleType (-1); // the depth the levels were last derived for
    Levels levels = makeLevels (levelCount (levelsBits));
    Constants constants;
};
} // namespace Tarvel
