// Bitcrush on a stereo block, with a settled bit depth and with one that ramps on
// every sample (a new level count per sample).

#include "StereoBlock.h"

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
    juce::AudioBuffer<float> buffer (StereoBlock::numChannels, StereoBlock::numSamples);
    StereoBlock::fill (buffer);
    Tarvel::AudioBufferInfo<float> info { { buffer.getWritePointer (0), buffer.getWritePointer (1) }, StereoBlock::numSamples };

    Block bitcrush;
    bitcrush.setup (StereoBlock::sampleRate, StereoBlock::numSamples, StereoBlock::numChannels, 0);

    // As the processor's audio path runs: denormals off, targets set every block.
    juce::ScopedNoDenormals noDenormals;

    for (int block = 0; block < 20; ++block)
    {
        bitcrush.bitDepth.setParameterValue (7.3f, {});
        bitcrush.processAudio (info);
    }

    bool up = false;

    for (auto _ : state)
    {
        // Ramping: every block turns the ramp round before it can settle.
        up = ! up;
        bitcrush.bitDepth.setParameterValue (ramping ? (up ? 12.0f : 4.0f) : 7.3f, {});
        bitcrush.processAudio (info);
        benchmark::DoNotOptimize (info.channelPointers[0]);
        benchmark::ClobberMemory();
    }

    StereoBlock::report (state);
}
} // namespace

static void bitcrushSettled (benchmark::State& state) { runBitcrush (state, false); }
static void bitcrushRamping (benchmark::State& state) { runBitcrush (state, true); }
static void bitcrushSettledRecomputing (benchmark::State& state) { runBitcrush<RecomputingBitcrush> (state, false); }

BENCHMARK (bitcrushSettled);
BENCHMARK (bitcrushRamping);
BENCHMARK (bitcrushSettledRecomputing);
