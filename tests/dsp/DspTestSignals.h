#pragma once

#include "dsp/AudioBufferInfo.h"
#include "dsp/Mix.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <type_traits>
#include <vector>

namespace DspTest
{
/** Channels of samples with guard zones on both sides, so that a write out of
    bounds shows up, and an AudioBufferInfo over any stretch of them. */
class Channels
{
public:
    static constexpr int guard = 16;
    static constexpr float guardValue = 12345.0f;

    Channels (int numChannels, int length)
        : numSamples (length),
          data ((std::size_t) numChannels, std::vector<float> ((std::size_t) (length + 2 * guard), guardValue))
    {
        for (int c = 0; c < numChannels; ++c)
            std::fill_n (channel (c), length, 0.0f);
    }

    int getNumChannels() const { return (int) data.size(); }
    int getNumSamples() const { return numSamples; }

    float* channel (int c) { return data[(std::size_t) c].data() + guard; }
    const float* channel (int c) const { return data[(std::size_t) c].data() + guard; }
    float& at (int c, int i) { return channel (c)[i]; }
    float at (int c, int i) const { return channel (c)[i]; }

    Tarvel::AudioBufferInfo<float> info (int start, int length)
    {
        Tarvel::AudioBufferInfo<float> result;

        for (int c = 0; c < getNumChannels(); ++c)
            result.channelPointers.push_back (channel (c) + start);

        result.numSamples = length;
        return result;
    }

    Tarvel::AudioBufferInfo<float> info() { return info (0, numSamples); }

    bool guardsIntact() const
    {
        for (auto& samples : data)
            for (int i = 0; i < guard; ++i)
                if (samples[(std::size_t) i] != guardValue || samples[samples.size() - 1 - (std::size_t) i] != guardValue)
                    return false;

        return true;
    }

    /** Bit-for-bit equality of the samples (so NaNs and signed zeros count too). */
    bool sameBits (const Channels& other) const
    {
        if (other.getNumChannels() != getNumChannels() || other.numSamples != numSamples)
            return false;

        for (int c = 0; c < getNumChannels(); ++c)
            if (std::memcmp (channel (c), other.channel (c), sizeof (float) * (std::size_t) numSamples) != 0)
                return false;

        return true;
    }

private:
    int numSamples;
    std::vector<std::vector<float>> data;
};

/** Uniform noise in [-amplitude, amplitude) from a fixed seed; a different
    stream per channel. */
inline Channels noise (int numChannels, int numSamples, unsigned seed, float amplitude = 1.0f)
{
    Channels result (numChannels, numSamples);
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            result.at (c, i) = distribution (generator);

    return result;
}

/** Runs a whole signal through a prepared effect, in blocks whose lengths cycle
    through blockLengths. beforeBlock (effect, blockIndex) runs before each block,
    as an owner sets its targets. A Mix gets the matching stretch of dry copied
    into its dryBuffer first, as its owner does. */
template <typename Effect>
Channels runInBlocks (Effect& effect,
                      Channels signal,
                      const std::vector<int>& blockLengths,
                      const std::function<void (Effect&, int)>& beforeBlock = {},
                      const Channels* dry = nullptr)
{
    int start = 0;

    for (int block = 0; start < signal.getNumSamples(); ++block)
    {
        const auto length = std::min (blockLengths[(std::size_t) block % blockLengths.size()], signal.getNumSamples() - start);

        if (beforeBlock)
            beforeBlock (effect, block);

        if constexpr (std::is_same_v<Effect, Tarvel::Mix<float>>)
            if (dry != nullptr)
                for (int c = 0; c < signal.getNumChannels(); ++c)
                    effect.dryBuffer.copyFrom (c, 0, dry->channel (c) + start, length);

        auto info = signal.info (start, length);
        effect.processAudio (info);
        start += length;
    }

    return signal;
}

/** A buffer of silence processed so that every channel's ramps reach their targets. */
template <typename Effect>
void settle (Effect& effect, int numChannels, int numSamples)
{
    Channels silence (numChannels, numSamples);
    auto info = silence.info();
    effect.processAudio (info);
}
} // namespace DspTest
