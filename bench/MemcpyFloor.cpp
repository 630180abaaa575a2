// The floors every audio figure is read against: copying one fresh stereo block in, as
// the audio benchmarks do on every iteration. The fixed-size copy is what they use; the
// compiler may expand it, so the same copy through the C library with a size known only
// at run time is reported too, and means the same in every binary.

#include "StereoBlock.h"

static void memcpyStereoBlock (benchmark::State& state)
{
    StereoBlock::Inputs inputs;
    juce::AudioBuffer<float> destination (StereoBlock::numChannels, StereoBlock::numSamples);

    for (auto _ : state)
    {
        inputs.copyNextInto (destination);
        benchmark::DoNotOptimize (destination.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    StereoBlock::report (state);
}

static void memcpyStereoBlockRunTimeSize (benchmark::State& state)
{
    StereoBlock::Inputs inputs;
    juce::AudioBuffer<float> destination (StereoBlock::numChannels, StereoBlock::numSamples);
    auto bytes = sizeof (float) * StereoBlock::numSamples;
    int block = 0;

    for (auto _ : state)
    {
        // Hidden from the compiler on every iteration, so it can only call memcpy.
        benchmark::DoNotOptimize (bytes);
        const auto& source = inputs[block++];

        for (int c = 0; c < StereoBlock::numChannels; ++c)
            std::memcpy (destination.getWritePointer (c), source.getReadPointer (c), bytes);

        benchmark::DoNotOptimize (destination.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    StereoBlock::report (state);
}

BENCHMARK (memcpyStereoBlock);
BENCHMARK (memcpyStereoBlockRunTimeSize);
