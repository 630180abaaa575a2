// Mix on a stereo block, with a settled and with a ramping amount. The owner's copy
// of the dry signal is not part of it.

#include "DspBlockRun.h"

#include "dsp/Mix.h"

namespace
{
void runMix (benchmark::State& state, bool ramping)
{
    Tarvel::Mix<float> mix;
    mix.setup (StereoBlock::sampleRate, StereoBlock::numSamples, StereoBlock::numChannels, 0);
    StereoBlock::fill (mix.dryBuffer, 1);

    runDspBlock (state, mix, ramping, [&mix] (int phase)
    {
        const float amounts[] = { 60.0f, 80.0f, 30.0f };
        mix.mixAmount.setParameterValue (amounts[phase], {});
    });
}
} // namespace

static void mixSettled (benchmark::State& state) { runMix (state, false); }
static void mixRamping (benchmark::State& state) { runMix (state, true); }

BENCHMARK (mixSettled);
BENCHMARK (mixRamping);
