// What every block owes the audio thread: state carried exactly across block
// boundaries, no allocation while processing, and no harm from wild samples.

#include "DspTestSignals.h"
#include "support/AllocationCounter.h"
#include "support/PlainChain.h"

#include "dsp/Bitcrush.h"
#include "dsp/Decimation.h"
#include "dsp/Mix.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>

using DspTest::Channels;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 512;

// One control setting per block kind, driven by a position from 0 to 1.
void setTargets (Tarvel::Decimation<float>& d, float position)
{
    d.rate.setParameterValue (20.0f + 47980.0f * position * position, {});
    d.preFilterBlend.setParameterValue (position, {});
    d.postFilterBlend.setParameterValue (1.0f - position, {});
}

void setTargets (Tarvel::Bitcrush<float>& b, float position) { b.bitDepth.setParameterValue (1.0f + 15.0f * position, {}); }
void setTargets (Tarvel::Mix<float>& m, float position) { m.mixAmount.setParameterValue (100.0f * position, {}); }

/** Targets that move on every block, so ramps run and restart all the time. */
template <typename Effect>
void moveEveryBlock (Effect& effect, int block)
{
    setTargets (effect, (float) ((block * 7) % 11) / 10.0f);
}

template <typename Effect>
class EveryBlock : public testing::Test
{
};

using Blocks = testing::Types<Tarvel::Decimation<float>, Tarvel::Bitcrush<float>, Tarvel::Mix<float>>;

struct BlockNames
{
    template <typename Effect>
    static std::string GetName (int)
    {
        if constexpr (std::is_same_v<Effect, Tarvel::Decimation<float>>)
            return "Decimation";
        else if constexpr (std::is_same_v<Effect, Tarvel::Bitcrush<float>>)
            return "Bitcrush";
        else
            return "Mix";
    }
};

TYPED_TEST_SUITE (EveryBlock, Blocks, BlockNames);
} // namespace

TYPED_TEST (EveryBlock, GivesTheSameBitsHoweverTheSignalIsSplitIntoBlocks)
{
    const auto input = DspTest::noise (2, 6000, 42);
    const auto dry = DspTest::noise (2, 6000, 43);

    const std::vector<std::vector<int>> splits = {
        { maxBlock },
        { 1 },
        { 7, 1, 300, 64, 3, 511, 2 },
    };

    std::vector<Channels> outputs;

    for (const auto& split : splits)
    {
        TypeParam effect;
        effect.setup (sampleRate, maxBlock, 2, 0);

        // Set once: the ramps run on across every block boundary.
        setTargets (effect, 0.3f);
        outputs.push_back (DspTest::runInBlocks<TypeParam> (effect, input, split, {}, &dry));
    }

    EXPECT_FALSE (outputs[0].sameBits (input));
    EXPECT_TRUE (outputs[1].sameBits (outputs[0]));
    EXPECT_TRUE (outputs[2].sameBits (outputs[0]));
}

TYPED_TEST (EveryBlock, ProcessesWithoutAllocating)
{
    TypeParam effect;
    effect.setup (sampleRate, maxBlock, 2, 0);

    auto signal = DspTest::noise (2, maxBlock, 5);
    auto info = signal.info();
    std::size_t allocations = 0;

    {
        AllocationCounter counter;

        for (int block = 0; block < 40; ++block)
        {
            moveEveryBlock (effect, block);
            effect.processAudio (info);
        }

        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}

TYPED_TEST (EveryBlock, SurvivesWildSamplesWithinItsBounds)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    const float wild[] = { nan, infinity, -infinity, 1.0e30f, -1.0e30f, std::numeric_limits<float>::denorm_min(), 0.5f };

    Channels signal (2, 3000);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.at (c, i) = wild[(std::size_t) (i + c) % std::size (wild)];

    TypeParam effect;
    effect.setup (sampleRate, maxBlock, 2, 0);
    const auto output = DspTest::runInBlocks<TypeParam> (effect, signal, { maxBlock, 5 }, moveEveryBlock<TypeParam>, &signal);

    EXPECT_TRUE (output.guardsIntact());
}

namespace
{
template <typename Block>
void expectFastAndPlainAgree()
{
    // Ramping and settled stretches alike: targets move every twelfth block.
    const auto moveNowAndThen = [] (auto& effect, int block)
    { setTargets (effect, (float) ((block / 12 * 7) % 11) / 10.0f); };
    const auto input = DspTest::noise (2, 48000, 9);

    Block fast;
    fast.setup (sampleRate, maxBlock, 2, 0);
    Block plain;
    PlainChain::recomputeEveryCoefficient (plain);
    plain.setup (sampleRate, maxBlock, 2, 0);

    const auto fastOutput = DspTest::runInBlocks<Block> (fast, input, { maxBlock, 100 }, moveNowAndThen);
    const auto plainOutput = DspTest::runInBlocks<Block> (plain, input, { maxBlock, 100 }, moveNowAndThen);

    EXPECT_FALSE (fastOutput.sameBits (input));
    EXPECT_TRUE (fastOutput.sameBits (plainOutput));
}
} // namespace

TEST (FastPath, DecimationSkipsOnlyCutoffsThatDidNotChange)
{
    expectFastAndPlainAgree<Tarvel::Decimation<float>>();
}

TEST (FastPath, BitcrushDerivesItsLevelsOnceForAllChannelsAndOnlyWhenTheirCountChanges)
{
    expectFastAndPlainAgree<Tarvel::Bitcrush<float>>();
}

TEST (FastPath, BitcrushCountsItsLevelsWithoutPowExactlyAtEveryDepth)
{
    struct Counts : Tarvel::Bitcrush<float>
    {
        using Bitcrush::levelCount;
        using Bitcrush::levelCountWithoutPow;
    };

    // Every float the control can give, and the non-finite ones it could pass on.
    std::size_t differences = 0;

    for (auto bits = 1.0f; bits <= 16.0f; bits = std::nextafter (bits, 17.0f))
        if (Counts::levelCountWithoutPow (bits) != Counts::levelCount (bits))
            ++differences;

    EXPECT_EQ (differences, 0u);

    for (auto bits : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.0f, -3.0f, 40.0f })
        EXPECT_EQ (Counts::levelCountWithoutPow (bits), Counts::levelCount (bits)) << bits;

    EXPECT_TRUE (std::isnan (Counts::levelCountWithoutPow (std::numeric_limits<float>::quiet_NaN())));
}

TEST (FastPath, BitcrushChannelsWhoseDepthsRampApartAgreeToo)
{
    // A block of channel 0 alone leaves channel 1's ramp behind; from then on each
    // channel walks a ramp of its own.
    auto run = [] (bool plain)
    {
        Tarvel::Bitcrush<float> bitcrush;

        if (plain)
            PlainChain::recomputeEveryCoefficient (bitcrush);

        bitcrush.setup (sampleRate, maxBlock, 2, 0);
        auto signal = DspTest::noise (2, 8000, 21);

        bitcrush.bitDepth.setParameterValue (3.3f, {});
        auto first = signal.info (0, 300);
        first.channelPointers.pop_back();
        bitcrush.processAudio (first);

        return DspTest::runInBlocks<Tarvel::Bitcrush<float>> (bitcrush, signal, { maxBlock }, [] (auto& b, int block)
                                                              { b.bitDepth.setParameterValue (block % 4 == 0 ? 11.0f : 3.3f, {}); });
    };

    EXPECT_TRUE (run (false).sameBits (run (true)));
}
