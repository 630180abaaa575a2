#pragma once

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <vector>

/** The block every audio benchmark processes: stereo, 48 kHz, 512 samples. */
namespace StereoBlock
{
    constexpr int numChannels = 2;
    constexpr int numSamples = 512;
    constexpr double sampleRate = 48000.0;

    /** A deterministic test signal: two detuned sines with a slow amplitude swell. */
    inline void fill (juce::AudioBuffer<float>& buffer, int blockIndex = 0)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto n = (double) (blockIndex * buffer.getNumSamples() + i);
                const auto swell = 0.5 + 0.5 * std::sin (n * 0.0005);
                buffer.setSample (c, i, (float) (swell * (0.6 * std::sin (n * 0.031 + c) + 0.3 * std::sin (n * 0.173))));
            }
    }

    /** Fresh input for every block, as a host hands over new audio: sixteen distinct
        blocks in turn. Processing the same buffer again would feed a block its own
        output, which a quantiser has made far more predictable than audio. */
    class Inputs
    {
    public:
        Inputs()
        {
            for (int i = 0; i < numBlocks; ++i)
            {
                blocks.emplace_back (numChannels, numSamples);
                fill (blocks.back(), i);
            }
        }

        /** Copies the next block in, with the fixed-size copy that the memcpy floor
            measures: part of every figure that reads fresh input. */
        void copyNextInto (juce::AudioBuffer<float>& buffer)
        {
            const auto& block = blocks[(std::size_t) next];
            next = (next + 1) % numBlocks;

            for (int c = 0; c < numChannels; ++c)
                std::memcpy (buffer.getWritePointer (c), block.getReadPointer (c), sizeof (float) * numSamples);
        }

        const juce::AudioBuffer<float>& operator[] (int index) const { return blocks[(std::size_t) (index % numBlocks)]; }

    private:
        static constexpr int numBlocks = 16;
        std::vector<juce::AudioBuffer<float>> blocks;
        int next = 0;
    };

    /** Reports ns per stereo frame and the multiple of real time, for comparison with
        the memcpy floor measured in the same run. */
    inline void report (benchmark::State& state)
    {
        const auto frames = (double) state.iterations() * numSamples;
        // Printed with SI prefixes: "per_frame=1.2n" is 1.2 ns per stereo frame,
        // "x_realtime=150k/s" runs 150 000 times faster than real time.
        state.counters["per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    }
}
