#include "Bitcrush.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Tarvel
{
namespace
{
    template <typename T>
    bool sameBits (const T& a, const T& b)
    {
        return std::memcmp (&a, &b, sizeof (T)) == 0;
    }

    /** Two ramps that hold the same bits take the same steps. */
    template <typename SampleType>
    bool sameRamp (const SmoothedValue<SampleType>& a, const SmoothedValue<SampleType>& b)
    {
        return sameBits (a.currentValue, b.currentValue) && sameBits (a.targetValue, b.targetValue)
               && sameBits (a.stepSize, b.stepSize) && sameBits (a.rampSeconds, b.rampSeconds)
               && a.countdown == b.countdown && sameBits (a.sampleRate, b.sampleRate);
    }
} // namespace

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

    if (useShortcuts && depthsMoveAlike (numChannels))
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
bool Bitcrush<SampleType>::depthsMoveAlike (std::size_t numChannels) const
{
    if (! bitDepth.modulators.empty())
        return false;

    for (std::size_t c = 1; c < numChannels; ++c)
        if (! sameRamp (bitDepth.values[c], bitDepth.values.front()))
            return false;

    return true;
}

template <typename SampleType>
void Bitcrush<SampleType>::processAlike (AudioBufferInfo<SampleType>& info)
{
    const auto& channels = info.channelPointers;
    const auto& depth = bitDepth.values.front();
    int i = 0;

    // Channel 0's depth stands for all of them: sample by sample while it ramps...
    for (; i < info.numSamples && depth.countdown > 0; ++i)
    {
        const auto& l = levelsFor (bitDepth.getNextModulatedParameterValue (0, i));

        for (auto* samples : channels)
            samples[i] = quantise (samples[i], l);
    }

    // ...and once for the rest of the block when it rests, as every read then gives the same.
    if (i < info.numSamples)
    {
        const auto l = levelsFor (bitDepth.getNextModulatedParameterValue (0, i));

        for (auto* samples : channels)
            for (int j = i; j < info.numSamples; ++j)
                samples[j] = quantise (samples[j], l);
    }

    // The other channels end where channel 0 did, as reading each of them would have left them.
    for (std::size_t c = 1; c < channels.size(); ++c)
    {
        bitDepth.values[c] = depth;
        bitDepth.lastValues[c] = bitDepth.lastValues.front();
    }
}

template <typename SampleType>
const typename Bitcrush<SampleType>::Levels& Bitcrush<SampleType>::levelsFor (SampleType bits)
{
    if (! useShortcuts)
    {
        levels = makeLevels (levelCount (bits));
        return levels;
    }

    // A NaN depth never compares equal, so it is never taken from the cache.
    if (bits == levelsBits)
        return levels;

    levelsBits = bits;
    const auto count = levelCountWithoutPow (bits);

    if (! (count == levels.count))
        levels = makeLevels (count);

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
