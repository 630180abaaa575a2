// The floor every audio figure is read against: copying one stereo block.

#include "StereoBlock.h"

#include <cstring>

static void memcpyStereoBlock (benchmark::State& state)
{
    juce::AudioBuffer<float> source (StereoBlock::numChannels, StereoBlock::numSamples);
    juce::AudioBuffer<float> destination (StereoBlock::numChannels, StereoBlock::numSamples);
    StereoBlock::fill (source);

    for (auto _ : state)
    {
        for (int c = 0; c < StereoBlock::numChannels; ++c)
            std::memcpy (destination.getWritePointer (c), source.getReadPointer (c), sizeof (float) * StereoBlock::numSamples);

        benchmark::DoNotOptimize (destination.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    StereoBlock::report (state);
}

BENCHMARK (memcpyStereoBlock);
