// Bitcrush on a stereo block, with a settled bit depth and with one that ramps on
// every sample (a new level count per sample).

#include "DspBlockRun.h"

#include "dsp/Bitcrush.h"
#include "tests/support/PlainChain.h"

namespace
{
void runBitcrush (benchmark::State& state, bool ramping, bool plain = false)
{
    Tarvel::Bitcrush<float> bitcrush;

    if (plain)
        PlainChain::recomputeEveryCoefficient (bitcrush);

    bitcrush.setup (StereoBlock::sampleRate, StereoBlock::numSamples, StereoBlock::numChannels, 0);

    runDspBlock (state, bitcrush, ramping, [&bitcrush] (int phase)
    {
        const float depths[] = { 7.3f, 12.0f, 4.0f };
        bitcrush.bitDepth.setParameterValue (depths[phase], {});
    });
}
} // namespace

static void bitcrushSettled (benchmark::State& state) { runBitcrush (state, false); }
static void bitcrushRamping (benchmark::State& state) { runBitcrush (state, true); }
static void bitcrushSettledRecomputing (benchmark::State& state) { runBitcrush (state, false, true); }

BENCHMARK (bitcrushSettled);
BENCHMARK (bitcrushRamping);
BENCHMARK (bitcrushSettledRecomputing);
