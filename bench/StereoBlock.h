#pragma once

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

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
