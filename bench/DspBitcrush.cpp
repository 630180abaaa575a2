// Bitcrush on a stereo block, with a settled bit depth and with one that ramps on
// every sample (a new level count per sample).

#include "DspBlockRun.h"

#include "dsp/Bitcrush.h"

namespace
{
/** Derives its levels on every sample, as it would without its cache. */
struct RecomputingBitcrush : Tarvel::Bitcrush<float>
{
    RecomputingBitcrush() { reuseUnchangedLevels = false; }
};

template <typename Block = Tarvel::Bitcrush<float>>
void runBitcrush (benchmark::State& state, bool ramping)
{
    Block bitcrush;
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
static void bitcrushSettledRecomputing (benchmark::State& state) { runBitcrush<RecomputingBitcrush> (state, false); }

BENCHMARK (bitcrushSettled);
BENCHMARK (bitcrushRamping);
BENCHMARK (bitcrushSettledRecomputing);
