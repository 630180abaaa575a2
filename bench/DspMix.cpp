// Mix on a stereo block, with a settled and with a ramping amount. The owner's copy
// of the dry signal is not part of it.

#include "StereoBlock.h"

#include "dsp/Mix.h"

namespace
{
void runMix (benchmark::State& state, bool ramping)
{
    juce::AudioBuffer<float> buffer (StereoBlock::numChannels, StereoBlock::numSamples);
    StereoBlock::fill (buffer);
    Tarvel::AudioBufferInfo<float> info { { buffer.getWritePointer (0), buffer.getWritePointer (1) }, StereoBlock::numSamples };

    Tarvel::Mix<float> mix;
    mix.setup (StereoBlock::sampleRate, StereoBlock::numSamples, StereoBlock::numChannels, 0);
    StereoBlock::fill (mix.dryBuffer, 1);

    // As the processor's audio path runs: denormals off, targets set every block.
    juce::ScopedNoDenormals noDenormals;

    for (int block = 0; block < 20; ++block)
    {
        mix.mixAmount.setParameterValue (60.0f, {});
        mix.processAudio (info);
    }

    bool up = false;

    for (auto _ : state)
    {
        // Ramping: every block turns the ramp round before it can settle.
        up = ! up;
        mix.mixAmount.setParameterValue (ramping ? (up ? 80.0f : 30.0f) : 60.0f, {});
        mix.processAudio (info);
        benchmark::DoNotOptimize (info.channelPointers[0]);
        benchmark::ClobberMemory();
    }

    StereoBlock::report (state);
}
} // namespace

static void mixSettled (benchmark::State& state) { runMix (state, false); }
static void mixRamping (benchmark::State& state) { runMix (state, true); }

BENCHMARK (mixSettled);
BENCHMARK (mixRamping);
