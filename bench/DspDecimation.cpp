// Decimation on a stereo block, with settled controls (the coefficients stay put)
// and with controls that ramp on every sample (two tangents per sample).

#include "DspBlockRun.h"

#include "dsp/Decimation.h"
#include "tests/support/PlainChain.h"

namespace
{
void runDecimation (benchmark::State& state, bool ramping, bool plain = false)
{
    Tarvel::Decimation<float> decimation;

    if (plain)
        PlainChain::recomputeEveryCoefficient (decimation);

    decimation.setup (StereoBlock::sampleRate, StereoBlock::numSamples, StereoBlock::numChannels, 0);

    runDspBlock (state, decimation, ramping, [&decimation] (int phase)
    {
        const float rates[] = { 12000.0f, 30000.0f, 8000.0f };
        const float blends[] = { 0.4f, 0.7f, 0.2f };

        decimation.rate.setParameterValue (rates[phase], {});
        decimation.preFilterBlend.setParameterValue (blends[phase], {});
        decimation.postFilterBlend.setParameterValue (1.0f - blends[phase], {});
    });
}
} // namespace

static void decimationSettled (benchmark::State& state) { runDecimation (state, false); }
static void decimationRamping (benchmark::State& state) { runDecimation (state, true); }
static void decimationSettledRecomputing (benchmark::State& state) { runDecimation (state, false, true); }

BENCHMARK (decimationSettled);
BENCHMARK (decimationRamping);
BENCHMARK (decimationSettledRecomputing);
