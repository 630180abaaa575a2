/*
 * Exercises ModulationParameter<float>: per-channel ramps toward a set value, what setup resets
 * and what it keeps, clamping of reads to minimum and maximum, and how enabled modulators push the
 * value toward either bound. rateLikeParameter starts at 48000 and, at 48 kHz, ramps over 2400
 * reads. Each test reads through getNextModulatedParameterValue and checks lastValues, which keeps
 * each channel's latest unclamped value.
 */
#include "dsp/ModulationParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
Tarvel::ModulationParameter<float> rateLikeParameter (int numChannels)
{
    Tarvel::ModulationParameter<float> p;
    p.setup (48000.0, numChannels, 48000.0f, 0.05f, 0, 1.0f);
    p.minimum = 20.0f;
    p.maximum = 48000.0f;
    return p;
}

// Modulation source that reports the same value whatever index it is asked for.
struct ConstantSource : Tarvel::ModulationSource<float>
{
    explicit ConstantSource (float v) : value (v) {}
    float getModulationValue (int) override { return value; }
    float value;
};
} // namespace

TEST (ModulationParameter, EachChannelWalksItsOwnRampToTheValue)
{
    auto p = rateLikeParameter (2);
    p.setParameterValue (12000.0f, {});

    // From 48000 toward 12000 in 2400 reads the step is (12000 - 48000) / 2400 = -15, so read n
    // gives 48000 - 15n and read 2400 lands on 12000.
    for (int read = 1; read <= 2400; ++read)
    {
        ASSERT_EQ (p.getNextModulatedParameterValue (0, read - 1), 48000.0f - 15.0f * (float) read) << read;
        ASSERT_EQ (p.lastValues[0], 48000.0f - 15.0f * (float) read);
    }

    EXPECT_EQ (p.getNextModulatedParameterValue (0, 0), 12000.0f);

    // Channel 1 has not moved while channel 0 ramped.
    EXPECT_EQ (p.lastValues[1], 0.0f);
    // Channel 1's first read takes its own first step, 48000 - 15, unaffected by channel 0's
    // finished ramp.
    EXPECT_EQ (p.getNextModulatedParameterValue (1, 0), 47985.0f);
    EXPECT_EQ (p.getNextModulatedParameterValue (1, 1), 47970.0f);
}

TEST (ModulationParameter, SetupRestartsAtTheInitialValueAndKeepsLastValues)
{
    auto p = rateLikeParameter (1);
    EXPECT_EQ (p.lastValues, std::vector<float> { 0.0f });

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (p.getNextModulatedParameterValue (0, i), 48000.0f);

    p.setParameterValue (100.0f, {});
    p.getNextModulatedParameterValue (0, 0);
    const auto lastBefore = p.lastValues[0];

    // Growing to two channels keeps channel 0's lastValues entry, appends a zero for the new
    // channel, and restarts both channels' reads at 48000.
    p.setup (48000.0, 2, 48000.0f, 0.05f, 0, 1.0f);

    EXPECT_EQ (p.lastValues, (std::vector<float> { lastBefore, 0.0f }));
    EXPECT_EQ (p.getNextModulatedParameterValue (0, 0), 48000.0f);
    EXPECT_EQ (p.getNextModulatedParameterValue (1, 0), 48000.0f);
}

TEST (ModulationParameter, ReadsAreClampedButLastValuesAreNot)
{
    auto p = rateLikeParameter (1);
    p.maximum = 30000.0f;

    EXPECT_EQ (p.getNextModulatedParameterValue (0, 0), 30000.0f);
    EXPECT_EQ (p.lastValues[0], 48000.0f);

    p.minimum = 47990.0f;
    p.maximum = 48000.0f;
    p.setParameterValue (12000.0f, {});
    // One step from 48000 toward 12000 gives 47985, which lastValues keeps, but the read is raised
    // to the new minimum 47990.
    EXPECT_EQ (p.getNextModulatedParameterValue (0, 0), 47990.0f);
    EXPECT_EQ (p.lastValues[0], 47985.0f);

    p.setParameterValue (std::nanf (""), {});
    // A NaN target passes through the clamp as NaN rather than being pinned to a bound.
    EXPECT_TRUE (std::isnan (p.getNextModulatedParameterValue (0, 0)));
}

TEST (ModulationParameter, ModulatorsPushTowardsEitherEnd)
{
    struct Case
    {
        const char* name;
        float power;
        std::vector<float> depths;
        std::vector<float> sourceValues; // NaN: an empty slot
        std::vector<bool> enabled;
        float expected;
    };

    // NaN marks a slot with no source, so modulators[j] is left unset for it.
    const auto empty = std::nanf ("");

    // Base value 4 in [0, 10]; every ramp is instant.
    const Case cases[] = {
        { "no modulator enabled", 1.0f, { 1.0f }, { 0.5f }, { false }, 4.0f },
        { "half way up", 1.0f, { 1.0f }, { 0.5f }, { true }, 7.0f },
        { "half way down", 1.0f, { 1.0f }, { -0.5f }, { true }, 2.0f },
        { "sum clamped to one", 1.0f, { 1.0f, 1.0f }, { 0.75f, 0.75f }, { true, false }, 10.0f },
        { "an empty slot adds nothing", 1.0f, { 1.0f, 1.0f }, { 0.5f, empty }, { false, true }, 7.0f },
        { "positive depth shaped by the root", 2.0f, { 0.25f }, { 1.0f }, { true }, 7.0f },
        { "negative depth shaped by the power", 2.0f, { -0.5f }, { 1.0f }, { true }, 3.0f },
        { "opposite modulators cancel", 1.0f, { 0.5f, 0.5f }, { 1.0f, -1.0f }, { true, true }, 4.0f },
    };

    // Upward pushes scale the room above the base and downward ones the room below: 0.5 up gives 4
    // + 0.5 x 6 = 7, 0.5 down gives 4 - 0.5 x 4 = 2. With power 2, depth 0.25 becomes its root
    // 0.5, giving 7, and depth -0.5 becomes -0.25, giving 4 - 1 = 3.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Tarvel::ModulationParameter<float> p;
        p.setup (48000.0, 1, 0.0f, 0.0f, (int) c.depths.size(), c.power);
        p.minimum = 0.0f;
        p.maximum = 10.0f;

        for (std::size_t j = 0; j < c.depths.size(); ++j)
        {
            if (! std::isnan (c.sourceValues[j]))
                p.modulators[j] = std::make_shared<ConstantSource> (c.sourceValues[j]);

            p.modulatorEnabled[j] = c.enabled[j];
        }

        p.setParameterValue (4.0f, c.depths);

        EXPECT_EQ (p.getNextModulatedParameterValue (0, 0), c.expected);
        EXPECT_EQ (p.lastValues[0], c.expected);
    }
}
