// What every block owes the audio thread: state carried exactly across block
// boundaries, no allocation while processing, and no harm from wild samples.

#include "DspTestSignals.h"
#include "support/AllocationCounter.h"
#include "support/PlainChain.h"

#include "dsp/Bitcrush.h"
#include "dsp/Decimation.h"
#include "dsp/Mix.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    // Never 0: a post-filter that went unheard starts from silence again, which the
    // plain path, running it all along, does not.
    d.postFilterBlend.setParameterValue (1.0f - 0.9f * position, {});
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
    // Ramping and settled stretches alike: targets move every twentieth block, so even
    // the 0.1 s ramps end before the next move.
    const auto moveNowAndThen = [] (auto& effect, int block)
    { setTargets (effect, (float) ((block / 20 * 7) % 11) / 10.0f); };
    const auto input = DspTest::noise (2, 48000, 9);
    const auto dry = DspTest::noise (2, 48000, 10);

    Block fast;
    fast.setup (sampleRate, maxBlock, 2, 0);
    Block plain;
    PlainChain::recomputeEveryCoefficient (plain);
    plain.setup (sampleRate, maxBlock, 2, 0);

    const auto fastOutput = DspTest::runInBlocks<Block> (fast, input, { maxBlock, 100 }, moveNowAndThen, &dry);
    const auto plainOutput = DspTest::runInBlocks<Block> (plain, input, { maxBlock, 100 }, moveNowAndThen, &dry);

    EXPECT_FALSE (fastOutput.sameBits (input));
    EXPECT_TRUE (fastOutput.sameBits (plainOutput));
}
} // namespace

TEST (FastPath, DecimationAgreesWithThePlainPathWhileItsControlsMoveAndRest)
{
    expectFastAndPlainAgree<Tarvel::Decimation<float>>();
}

TEST (FastPath, BitcrushAgreesWithThePlainPathWhileItsDepthMovesAndRests)
{
    expectFastAndPlainAgree<Tarvel::Bitcrush<float>>();
}

TEST (FastPath, MixAgreesWithThePlainPathWhileItsAmountMovesAndRests)
{
    expectFastAndPlainAgree<Tarvel::Mix<float>>();
}

TEST (FastPath, BitcrushDerivesItsLevelsOnceForAllChannelsAndOnlyWhenTheirCountChanges)
{
    struct Counted : Tarvel::Bitcrush<float>
    {
        using Bitcrush::levelCount;
        using Bitcrush::levelsDerived;
    };

    struct Case
    {
        const char* what;
        float from, to;
    };

    const Case cases[] = {
        { "resting", 8.0f, 8.0f },
        // A new depth on every sample, but the count stays 2 throughout.
        { "ramping within one count", 1.0f, 1.3f },
        { "ramping down through every count", 16.0f, 1.0f },
        { "ramping up", 3.3f, 11.0f },
    };

    for (const auto& c : cases)
    {
        for (const auto numChannels : { 1, 2, 5 })
        {
            SCOPED_TRACE (std::string (c.what) + ", channels: " + std::to_string (numChannels));

            Counted bitcrush;
            bitcrush.setup (sampleRate, maxBlock, numChannels, 0);
            bitcrush.bitDepth.setParameterValue (c.from, {});
            DspTest::settle (bitcrush, numChannels, 4800);

            // The depths the block will read, on a copy of its control: a new set of
            // levels is owed only where the count they give changes.
            auto depth = bitcrush.bitDepth;
            auto count = Counted::levelCount (depth.getNextModulatedParameterValue (0, 0));
            depth.setParameterValue (c.to, {});
            bitcrush.bitDepth.setParameterValue (c.to, {});

            constexpr int length = 4800;
            std::uint64_t countChanges = 0;

            for (int i = 0; i < length; ++i)
            {
                const auto next = Counted::levelCount (depth.getNextModulatedParameterValue (0, i));

                if (next != count)
                    ++countChanges;

                count = next;
            }

            const auto before = bitcrush.levelsDerived;
            DspTest::runInBlocks<Counted> (bitcrush, DspTest::noise (numChannels, length, 3), { maxBlock, 37 });

            EXPECT_EQ (bitcrush.levelsDerived - before, countChanges);
        }
    }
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

TEST (FastPath, BitcrushAtRestRoundsOnEveryLevelBoundaryAsThePlainPath)
{
    // Where rounding is decided: every half-way point between two levels, the floats on
    // either side of it, and the levels themselves, at counts odd and even, small and large.
    for (auto bits : { 1.0f, 1.5f, 2.33f, 7.3f, 8.0f, 12.01f, 15.99f, 16.0f })
    {
        SCOPED_TRACE (bits);

        const auto count = (int) std::round (std::pow (2.0, (double) bits));
        std::vector<float> inputs { 0.0f, -0.0f, std::numeric_limits<float>::infinity(), -1.5f, std::numeric_limits<float>::quiet_NaN() };

        for (int k = 0; k < 2 * count; ++k)
        {
            const auto x = (float) ((double) k / (count - 1) - 1.0);
            inputs.insert (inputs.end(), { std::nextafter (x, -2.0f), x, std::nextafter (x, 2.0f) });
        }

        Channels signal (1, (int) inputs.size());
        std::copy (inputs.begin(), inputs.end(), signal.channel (0));

        auto crushed = [&] (bool plain)
        {
            Tarvel::Bitcrush<float> bitcrush;

            if (plain)
                PlainChain::recomputeEveryCoefficient (bitcrush);

            bitcrush.setup (sampleRate, signal.getNumSamples(), 1, 0);
            bitcrush.bitDepth.setParameterValue (bits, {});
            DspTest::settle (bitcrush, 1, 2400);
            return DspTest::runInBlocks (bitcrush, signal, { signal.getNumSamples() });
        };

        EXPECT_TRUE (crushed (false).sameBits (crushed (true)));
    }
}

TEST (FastPath, BitcrushRampingRoundsOnEveryLevelBoundaryAsThePlainPath)
{
    // The depth ramps from 16 down to 1, rests, and ramps up towards 9.7, the second
    // target set with the block that starts on sample 2708; each sample lies on or next
    // to a level or a half-way point of the count that its own depth gives.
    Tarvel::ModulationParameter<float> depth;
    depth.setup (sampleRate, 1, 16.0f, 0.05f, 0, 1.0f);
    depth.minimum = 1.0f;
    depth.maximum = 16.0f;

    constexpr int length = 4800;
    Channels signal (2, length);
    std::mt19937 random (17);

    for (int i = 0; i < length; ++i)
    {
        if (i == 0 || i == 2708)
            depth.setParameterValue (i == 0 ? 1.0f : 9.7f, {});

        const auto count = std::round (std::pow (2.0, (double) depth.getNextModulatedParameterValue (0, i)));
        const auto k = std::uniform_int_distribution<int> (0, 2 * (int) count - 2) (random);
        const auto x = (float) ((double) k / (count - 1.0) - 1.0);
        signal.at (0, i) = x;
        signal.at (1, i) = std::nextafter (x, i % 2 == 0 ? 2.0f : -2.0f);
    }

    auto crushed = [&] (bool plain)
    {
        Tarvel::Bitcrush<float> bitcrush;

        if (plain)
            PlainChain::recomputeEveryCoefficient (bitcrush);

        bitcrush.setup (sampleRate, maxBlock, 2, 0);
        return DspTest::runInBlocks<Tarvel::Bitcrush<float>> (bitcrush, signal, { maxBlock, 37 }, [] (auto& b, int block)
                                                              { b.bitDepth.setParameterValue (block < 9 ? 1.0f : 9.7f, {}); });
    };

    EXPECT_TRUE (crushed (false).sameBits (crushed (true)));
}
