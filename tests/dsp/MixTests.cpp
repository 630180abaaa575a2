/*
 * Checks how Mix<float> blends the dry copy with the processed signal. A settled mix amount, given
 * in percent, weights the two; after setup at 48 kHz the amount fades in from fully dry over 4800
 * samples. Setup keeps the dry buffer's memory and contents, even at a new sample rate, as long as
 * the channel count and length stay the same.
 */
#include "DspTestSignals.h"

#include "dsp/Mix.h"

#include <gtest/gtest.h>

using DspTest::Channels;

namespace
{
// Builds a guarded Channels buffer with every sample of every channel set to value; used for the
// dry, processed and expected signals alike.
Channels constant (int numChannels, int numSamples, float value)
{
    Channels result (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        std::fill_n (result.channel (c), numSamples, value);

    return result;
}
} // namespace

TEST (Mix, BlendsDryAndProcessedByTheSettledAmount)
{
    struct Case
    {
        float percent, dry, wet, expected;
    };

    // Output is dry times (1 - percent / 100) plus processed times percent / 100: at 25, 1 x 0.75
    // + 0 x 0.25 = 0.75; at 50, 0.125 + 0.375 = 0.5.
    const Case cases[] = {
        { 0.0f, 0.3f, -0.7f, 0.3f }, // dry exactly
        { 100.0f, 0.3f, -0.7f, -0.7f }, // processed exactly
        { 50.0f, 0.25f, 0.75f, 0.5f },
        { 25.0f, 1.0f, 0.0f, 0.75f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);

        Tarvel::Mix<float> mix;
        mix.setup (48000.0, 8192, 2, 0);
        mix.mixAmount.setParameterValue (c.percent, {});
        // Without this 4800-sample settle the fade from dry would still be moving during the
        // checked block, as the fade-in test shows.
        DspTest::settle (mix, 2, 4800);

        const auto dry = constant (2, 64, c.dry);
        const auto output = DspTest::runInBlocks<Tarvel::Mix<float>> (mix, constant (2, 64, c.wet), { 64 }, {}, &dry);

        EXPECT_TRUE (output.sameBits (constant (2, 64, c.expected)));
    }
}

TEST (Mix, FadesInFromDryOverATenthOfASecondAfterSetup)
{
    Tarvel::Mix<float> mix;
    mix.setup (48000.0, 512, 1, 0);
    mix.mixAmount.setParameterValue (100.0f, {});

    const auto dry = constant (1, 6000, 0.5f);
    const auto output = DspTest::runInBlocks<Tarvel::Mix<float>> (mix, constant (1, 6000, -0.5f), { 512 }, {}, &dry);

    EXPECT_LT (output.at (0, 0), 0.5f);
    EXPECT_GT (output.at (0, 0), 0.49f);

    for (int i = 1; i < 4800; ++i)
        ASSERT_LT (output.at (0, i), output.at (0, i - 1)) << i;

    for (int i = 4800; i < 6000; ++i)
        ASSERT_EQ (output.at (0, i), -0.5f) << i;

    EXPECT_EQ (mix.mixAmount.lastValues[0], 100.0f);
}

TEST (Mix, SetupReallocatesTheDryBufferOnlyWhenItsSizeChanges)
{
    Tarvel::Mix<float> mix;
    mix.setup (48000.0, 256, 2, 0);
    mix.dryBuffer.setSample (1, 255, 0.25f);
    const auto* memory = mix.dryBuffer.getReadPointer (1);

    mix.setup (96000.0, 256, 2, 0);
    EXPECT_EQ (mix.dryBuffer.getReadPointer (1), memory);
    EXPECT_EQ (mix.dryBuffer.getSample (1, 255), 0.25f);

    mix.setup (96000.0, 1024, 1, 0);
    EXPECT_EQ (mix.dryBuffer.getNumChannels(), 1);
    EXPECT_EQ (mix.dryBuffer.getNumSamples(), 1024);
}
