// Decimation on a stereo block, with settled controls (the coefficients stay put)
// and with controls that ramp on every sample (two tangents per sample).

#include "StereoBlock.h"

#include "dsp/Decimation.h"

namespace
{
void setTargets (Tarvel::Decimation<float>& decimation, float rate, float blend)
{
    decimation.rate.setParameterValue (rate, {});
    decimation.preFilterBlend.setParameterValue (blend, {});
    decimation.postFilterBlend.setParameterValue (1.0f - blend, {});
}

/** Sets both cutoffs on every sample, as it would without its cache. */
struct RecomputingDecimation : Tarvel::Decimation<float>
{
    RecomputingDecimation() { skipUnchangedCutoffs = false; }
};

template <typename Block = Tarvel::Decimation<float>>
void runDecimation (benchmark::State& state, bool ramping)
{
    juce::AudioBuffer<float> buffer (StereoBlock::numChannels, StereoBlock::numSamples);
    StereoBlock::fill (buffer);
    Tarvel::AudioBufferInfo<float> info { { buffer.getWritePointer (0), buffer.getWritePointer (1) }, StereoBlock::numSamples };

    Block decimation;
    decimation.setup (StereoBlock::sampleRate, StereoBlock::numSamples, StereoBlock::numChannels, 0);

    // As the processor's audio path runs: denormals off, targets set every block.
    juce::ScopedNoDenormals noDenormals;

    for (int block = 0; block < 20; ++block)
    {
        setTargets (decimation, 12000.0f, 0.4f);
        decimation.processAudio (info);
    }

    bool up = false;

    for (auto _ : state)
    {
        // Ramping: every block turns the ramps round before they can settle.
        up = ! up;

        if (ramping)
            setTargets (decimation, up ? 30000.0f : 8000.0f, up ? 0.7f : 0.2f);
        else
            setTargets (decimation, 12000.0f, 0.4f);

        decimation.processAudio (info);
        benchmark::DoNotOptimize (info.channelPointers[0]);
        benchmark::ClobberMemory();
    }

    StereoBlock::report (state);
}
} // namespace

static void decimationSettled (benchmark::State& state) { runDecimation (state, false); }
static void decimationRamping (benchmark::State& state) { runDecimation (state, true); }
static void decimationSettledRecomputing (benchmark::State& state) { runDecimation<RecomputingDecimation> (state, false); }

BENCHMARK (decimationSettled);
BENCHMARK (decimationRamping);
BENCHMARK (decimationSettledRecomputing);
