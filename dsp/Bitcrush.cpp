#include "Bitcrush.h"

#include <cmath>
#include <limits>

namespace Tarvel
{
template <typename SampleType>
void Bitcrush<SampleType>::setup (double sampleRate, int, int numChannels, int numModulators)
{
    bitDepth.setup (sampleRate, numChannels, SampleType (16), SampleType (0.05), numModulators, SampleType (1));
    bitDepth.minimum = SampleType (1);
    bitDepth.maximum = SampleType (16);
}

template <typename SampleType>
void Bitcrush<SampleType>::processAudio (AudioBufferInfo<SampleType>& info)
{
    if (info.channelPointers.empty() || info.numSamples < 1)
        return;

    for (std::size_t c = 0; c < info.channelPointers.size(); ++c)
    {
        auto* samples = info.channelPointers[c];

        for (int i = 0; i < info.numSamples; ++i)
        {
            const auto bits = bitDepth.getNextModulatedParameterValue ((int) c, i);

            // A NaN depth never compares equal, so it is never taken from the cache.
            if (! (reuseUnchangedLevels && bits == levelsBits))
            {
                levelsBits = bits;
                levels = makeLevels (bits);
            }

            samples[i] = quantise (samples[i], levels);
        }
    }
}

template <typename SampleType>
typename Bitcrush<SampleType>::Levels Bitcrush<SampleType>::makeLevels (SampleType bits)
{
    Levels l;
    l.count = (SampleType) std::round (std::pow (2.0, (double) bits));
    l.countMinusOne = l.count - SampleType (1);
    l.lowest = SampleType (2) / l.count - SampleType (1);
    l.lowestToTop = SampleType (1) - l.lowest;

    // Every float from 2 / epsilon up is even, so only smaller counts need
    // converting; the test also keeps a count that is not a number out of it.
    const auto evenFrom = SampleType (2) / std::numeric_limits<SampleType>::epsilon();
    const auto whole = l.count > 0 && l.count < evenFrom ? (long long) l.count : 0LL;
    l.odd = (whole & 1) != 0;
    return l;
}

template <typename SampleType>
SampleType Bitcrush<SampleType>::quantise (SampleType x, const Levels& levels)
{
    const auto u = x < SampleType (-1)  ? SampleType (0)
                   : x > SampleType (1) ? SampleType (2)
                                        : x + SampleType (1);

    const auto y = u * levels.countMinusOne * SampleType (0.5);
    const auto t = std::trunc (y);
    const auto f = y - t;

    if (levels.odd)
    {
        // Levels from -1 to +1 inclusive; a fraction of one half rounds up.
        const auto q = f < SampleType (0.5) ? t : t + SampleType (1);
        return SampleType (2) * q / levels.countMinusOne - SampleType (1);
    }

    // Levels from -1 + 2 / count to +1; a fraction of one half rounds down.
    const auto q = f > SampleType (0.5) ? t + SampleType (1) : t;
    return levels.lowest + levels.lowestToTop * q / levels.countMinusOne;
}

template class Bitcrush<float>;
} // namespace Tarvel
