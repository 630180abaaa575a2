/*
 * Checks Tarvel::Bitcrush at settled and ramping depths. SettledBitcrush prepares one at 48 kHz,
 * sets its depth and runs it until the ramp has reached that depth, so each one-sample crush call
 * sees a fixed set of levels. The tests check that set, where single samples land (out-of-range,
 * infinite and NaN ones too), and that channels keep separate depth ramps.
 */
#include "DspTestSignals.h"

#include "dsp/Bitcrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using DspTest::Channels;

namespace
{
/** A prepared Bitcrush whose depth has settled on bits. */
struct SettledBitcrush
{
    explicit SettledBitcrush (float bits, int numChannels = 1)
    {
        bitcrush.setup (48000.0, 4096, numChannels, 0);
        bitcrush.bitDepth.setParameterValue (bits, {});
        DspTest::settle (bitcrush, numChannels, 2400);
    }

    float crush (float x)
    {
        Channels one (1, 1);
        one.at (0, 0) = x;
        auto info = one.info();
        bitcrush.processAudio (info);
        return one.at (0, 0);
    }

    Tarvel::Bitcrush<float> bitcrush;
};
} // namespace

TEST (Bitcrush, TheLevelCountIsTwoToTheDepthRounded)
{
    struct Case
    {
        float bits;
        int levelCount;
    };

    // The count is 2^bits rounded: 2^1.5 ≈ 2.83 gives 3, and 2^2.33 ≈ 5.03 gives 5.
    const Case cases[] = { { 1.0f, 2 }, { 1.5f, 3 }, { 2.0f, 4 }, { 2.33f, 5 }, { 3.0f, 8 }, { 8.0f, 256 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bits);

        // Odd counts span -1 to +1; even ones start one step above -1.
        std::set<float> expected;

        // For 4 levels the even formula gives -0.5, 0, 0.5, 1; for 3 the odd one gives -1, 0, 1.
        for (int k = 0; k < c.levelCount; ++k)
            expected.insert (c.levelCount % 2 == 1 ? (float) (-1.0 + 2.0 * k / (c.levelCount - 1))
                                                   : (float) (-1.0 + 2.0 * (k + 1) / c.levelCount));

        SettledBitcrush crusher (c.bits);
        // A step of 0.0001 is far finer than the 2/255 between the 256 levels at 8 bits, so the
        // sweep reaches every level.
        constexpr int sweep = 20001;
        Channels input (1, sweep);

        for (int i = 0; i < sweep; ++i)
            input.at (0, i) = -1.0f + 2.0f * (float) i / (float) (sweep - 1);

        const auto output = DspTest::runInBlocks (crusher.bitcrush, input, { 4096 });
        // The set keeps each distinct output once, so the comparison fails on a missing level and
        // on an extra value alike.
        const std::set<float> levels (output.channel (0), output.channel (0) + sweep);

        EXPECT_EQ (levels, expected);
    }
}

TEST (Bitcrush, SamplesLandOnTheirLevels)
{
    const auto infinity = std::numeric_limits<float>::infinity();

    struct Case
    {
        float bits, input, expected;
    };

    // At 8 bits the 256 levels start at -1 + 2/256 = -0.9921875; at 4 bits the 16 levels start at
    // -1 + 2/16 = -0.875, which is where -infinity lands.
    const Case cases[] = {
        { 1.0f, -1.0f, 0.0f },
        { 1.0f, 0.0f, 0.0f }, // at or below 0
        { 1.0f, 0.01f, 1.0f },
        { 1.0f, 1.0f, 1.0f },
        { 1.5f, -0.5001f, -1.0f },
        { 1.5f, -0.5f, 0.0f }, // a fraction of one half rounds up
        { 1.5f, 0.4999f, 0.0f },
        { 1.5f, 0.5f, 1.0f },
        { 2.0f, -1.0f, -0.5f }, // even counts have no -1
        { 2.0f, -0.7f, -0.5f },
        { 2.0f, 0.0f, 0.0f }, // a fraction of one half rounds down
        { 2.0f, 0.01f, 0.5f },
        { 2.0f, 0.7f, 1.0f },
        { 8.0f, -1.0f, -0.9921875f },
        { 8.0f, 1.0f, 1.0f },
        { 16.0f, 0.0f, 0.0f },
        { 16.0f, 1.0f, 1.0f },
        // Beyond the range: the end levels.
        { 8.0f, 1.7f, 1.0f },
        { 8.0f, -3.0f, -0.9921875f },
        { 1.5f, 1.0e30f, 1.0f },
        { 1.5f, -1.0e30f, -1.0f },
        { 4.0f, infinity, 1.0f },
        { 4.0f, -infinity, -0.875f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bits << " bits, input " << c.input);
        SettledBitcrush crusher (c.bits);
        EXPECT_EQ (crusher.crush (c.input), c.expected);
    }

    SettledBitcrush crusher (8.0f);
    // A NaN sample comes out as NaN rather than on any level.
    EXPECT_TRUE (std::isnan (crusher.crush (std::nanf (""))));
}

TEST (Bitcrush, EachChannelWalksItsOwnDepthRamp)
{
    Tarvel::Bitcrush<float> bitcrush;
    bitcrush.setup (48000.0, 512, 2, 0);
    bitcrush.bitDepth.setParameterValue (4.0f, {});

    Channels left (1, 100);
    auto leftOnly = left.info();
    bitcrush.processAudio (leftOnly);

    // Only channel 0 was processed, so only its ramp has moved; slot 1 still holds 0.
    const auto afterHundredSteps = bitcrush.bitDepth.lastValues[0];
    EXPECT_LT (afterHundredSteps, 16.0f);
    EXPECT_EQ (bitcrush.bitDepth.lastValues[1], 0.0f);

    Channels both (2, 100);
    auto stereo = both.info();
    bitcrush.processAudio (stereo);

    // Channel 1 has now caught up with where channel 0 stood after its first 100.
    EXPECT_EQ (bitcrush.bitDepth.lastValues[1], afterHundredSteps);
    // Channel 0 has walked 100 more samples along its own ramp and has moved below that point.
    EXPECT_LT (bitcrush.bitDepth.lastValues[0], afterHundredSteps);
}
