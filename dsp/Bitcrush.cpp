#include "Bitcrush.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    const auto numChannels = info.channelPointers.size();

    if (numChannels == 0 || info.numSamples < 1)
        return;

    // Within the depths that setup() allows, every count is one the vectorised loops take.
    const auto depthsInRange = bitDepth.minimum >= SampleType (1) && bitDepth.maximum <= SampleType (16);

    if (useShortcuts && depthsInRange && bitDepth.channelsMoveAlike (numChannels))
    {
        processAlike (info);
        return;
    }

    for (std::size_t c = 0; c < numChannels; ++c)
    {
        auto* samples = info.channelPointers[c];

        for (int i = 0; i < info.numSamples; ++i)
            samples[i] = quantise (samples[i], levelsFor (bitDepth.getNextModulatedParameterValue ((int) c, i)));
    }
}

template <typename SampleType>
void Bitcrush<SampleType>::processAlike (AudioBufferInfo<SampleType>& info)
{
    // Channel 0's depth stands for all of them. While it ramps, the levels of a stretch
    // of samples are derived first and then applied to every channel...
    constexpr int stretch = 64;
    SampleType countMinusOne[stretch], base[stretch], span[stretch], tieUp[stretch];

    const auto& channels = info.channelPointers;
    const auto k = constants;
    const auto rampEnd = (int) std::min (bitDepth.values.front().countdown, (std::uint32_t) info.numSamples);

    for (int start = 0; start < rampEnd; start += stretch)
    {
        const auto length = std::min (stretch, rampEnd - start);

        for (int j = 0; j < length; ++j)
        {
            const auto& l = levelsFor (bitDepth.getNextModulatedParameterValue (0, start + j));
            countMinusOne[j] = l.countMinusOne;
            base[j] = l.base;
            span[j] = l.span;
            tieUp[j] = l.tieUp;
        }

        for (auto* channel : channels)
        {
            auto* samples = channel + start;

            for (int j = 0; j < length; ++j)
                samples[j] = quantiseAlike (samples[j], countMinusOne[j], base[j], span[j], tieUp[j], k);
        }
    }

    // ...and once it rests every read gives the same, so one serves the rest of the block.
    if (rampEnd < info.numSamples)
    {
        const auto l = levelsFor (bitDepth.getNextModulatedParameterValue (0, rampEnd));

        for (auto* channel : channels)
        {
            auto* samples = channel + rampEnd;

            for (int j = 0; j < info.numSamples - rampEnd; ++j)
                samples[j] = quantiseAlike (samples[j], l.countMinusOne, l.base, l.span, l.tieUp, k);
        }
    }

    bitDepth.followChannelZero (channels.size());
}

template <typename SampleType>
const typename Bitcrush<SampleType>::Levels& Bitcrush<SampleType>::levelsFor (SampleType bits)
{
    if (! useShortcuts)
    {
        levels = makeLevels (levelCount (bits));
        ++levelsDerived;
        return levels;
    }

    // A NaN depth never compares equal, so it is never taken from the cache.
    if (bits == levelsBits)
        return levels;

    levelsBits = bits;
    const auto count = levelCountWithoutPow (bits);

    if (! (count == levels.count))
    {
        levels = makeLevels (count);
        ++levelsDerived;
    }

    return levels;
}

template <typename SampleType>
SampleType Bitcrush<SampleType>::levelCount (SampleType bits)
{
    return (SampleType) std::round (std::pow (2.0, (double) bits));
}

template <typename SampleType>
SampleType Bitcrush<SampleType>::levelCountWithoutPow (SampleType bits)
{
    // exp2() and pow() each come within an ulp, about 1e-16 of the value, of the true
    // power, so they can round it to different whole numbers only where it lies within a
    // hair of the half between two; there, and beyond the range where a whole number is
    // cheap to take, the count is derived as defined.
    const auto power = std::exp2 ((double) bits);

    if (power >= 0.0 && power < 2147483648.0)
    {
        const auto whole = (double) (long long) power;
        const auto fraction = power - whole;

        if (std::abs (fraction - 0.5) > 1.0e-12 * power)
            return (SampleType) (fraction > 0.5 ? whole + 1.0 : whole);
    }

    return levelCount (bits);
}

template <typename SampleType>
typename Bitcrush<SampleType>::Levels Bitcrush<SampleType>::makeLevels (SampleType count)
{
    Levels l;
    l.count = count;
    l.countMinusOne = l.count - SampleType (1);
    l.lowest = SampleType (2) / l.count - SampleType (1);
    l.lowestToTop = SampleType (1) - l.lowest;

    // Every float from 2 / epsilon up is even, so only smaller counts need
    // converting; the test also keeps a count that is not a number out of it.
    const auto evenFrom = SampleType (2) / std::numeric_limits<SampleType>::epsilon();
    const auto whole = l.count > 0 && l.count < evenFrom ? (long long) l.count : 0LL;
    l.odd = (whole & 1) != 0;

    // -1 + 2q / (count - 1) adds the same two numbers as 2q / (count - 1) - 1.
    l.base = l.odd ? SampleType (-1) : l.lowest;
    l.span = l.odd ? SampleType (2) : l.lowestToTop;
    l.tieUp = l.odd ? SampleType (1) : SampleType (0);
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

template <typename SampleType>
SampleType Bitcrush<SampleType>::quantiseAlike (SampleType x, SampleType countMinusOne, SampleType base, SampleType span, SampleType tieUp, const Constants& k)
{
    // quantise() for odd and even counts in one form that compilers vectorise, with the
    // same result for every sample: no branch, selections between values rather than
    // operations, the clamp taken after the shift, and y (0 to 65535, or NaN) truncated
    // by rounding it to a whole number with 2^23 and stepping down where that rounded up.
    static_assert (std::numeric_limits<SampleType>::digits == 24, "the rounding by 2^23 below needs float's 24-bit significand");
    constexpr auto wholeFrom = SampleType (8388608);

    const auto u = std::min (std::max (x + k.one, k.zero), k.two);
    const auto y = u * countMinusOne * SampleType (0.5);
    const auto rounded = (y + wholeFrom) - wholeFrom;
    const auto t = rounded - (rounded > y ? k.one : k.zero);
    const auto f = y - t;
    const auto q = t + (f > k.half ? k.one : (f == k.half ? tieUp : k.zero));
    return base + span * q / countMinusOne;
}

template class Bitcrush<float>;
} // namespace Tarvel
