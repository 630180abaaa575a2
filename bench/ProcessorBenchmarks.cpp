// The processor's whole chain on a stereo block: with settled parameters and with
// parameters that move on every block, each also with every coefficient derived again
// on every sample as the DSP blocks would without their shortcuts. Each iteration first
// copies a fresh input block in, as a host hands over new audio: the memcpy floor of
// the figure.

#include "StereoBlock.h"
#include "TemporaryHome.h"

#include "processor/PluginProcessor.h"
#include "tests/support/PlainChain.h"

namespace
{
struct Values
{
    float sRate, bits, env, range, mix;
};

/** Written straight into the values that the audio thread reads, as automation leaves
    them, so that no listener's work is timed. */
void store (KrelmoxAudioProcessor& processor, const Values& v)
{
    *processor.sRateParameter = v.sRate;
    *processor.bitsParameter = v.bits;
    *processor.envParameter = v.env;
    *processor.rangeParameter = v.range;
    *processor.mixParameter = v.mix;
}

void runProcessor (benchmark::State& state, bool moving, bool plain)
{
    TemporaryHome home;
    auto processor = std::make_unique<KrelmoxAudioProcessor>();
    processor->prepareToPlay (StereoBlock::sampleRate, StereoBlock::numSamples);

    if (plain)
    {
        PlainChain::recomputeEveryCoefficient (*processor);
    }

    StereoBlock::Inputs inputs;
    juce::AudioBuffer<float> buffer (StereoBlock::numChannels, StereoBlock::numSamples);
    juce::MidiBuffer midi;

    const Values settled { 12000.0f, 7.3f, 50.0f, 50.0f, 70.0f };
    const Values up { 30000.0f, 12.0f, 70.0f, 80.0f, 90.0f };
    const Values down { 8000.0f, 4.0f, 30.0f, 20.0f, 60.0f };

    // Past every ramp of the preparation (0.1 s at most).
    store (*processor, settled);

    for (int block = 0; block < 20; ++block)
    {
        inputs.copyNextInto (buffer);
        processor->processBlock (buffer, midi);
    }

    int block = 0;

    for (auto _ : state)
    {
        // Moving: every block turns the ramps round before they can settle.
        if (moving)
            store (*processor, block++ % 2 == 0 ? up : down);

        inputs.copyNextInto (buffer);
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    StereoBlock::report (state);
    processor.reset();
}
} // namespace

static void processorSettled (benchmark::State& state) { runProcessor (state, false, false); }
static void processorMoving (benchmark::State& state) { runProcessor (state, true, false); }
static void processorSettledRecomputing (benchmark::State& state) { runProcessor (state, false, true); }
static void processorMovingRecomputing (benchmark::State& state) { runProcessor (state, true, true); }

BENCHMARK (processorSettled);
BENCHMARK (processorMoving);
BENCHMARK (processorSettledRecomputing);
BENCHMARK (processorMovingRecomputing);
