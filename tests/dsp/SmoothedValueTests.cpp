/*
 * Pins down how SmoothedValue<float> steps toward a target. setTargetValue sets countdown to
 * sampleRate x rampSeconds, truncated, or to one step for a zero ramp time, and sets stepSize to
 * the distance divided by that count. Each getNextValue adds one step until the countdown runs out
 * and then returns the target. The tests cover rounding at the end, zero and sub-step ramp times,
 * repeated or already reached targets, retargeting mid-ramp and NaN.
 */
#include "dsp/SmoothedValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds a smoother by setting its fields directly, at rest on start.
Tarvel::SmoothedValue<float> smoother (double sampleRate, float rampSeconds, float start)
{
    Tarvel::SmoothedValue<float> s;
    s.sampleRate = sampleRate;
    s.rampSeconds = rampSeconds;
    s.currentValue = start;
    s.targetValue = start;
    return s;
}
} // namespace

TEST (SmoothedValue, RampsInWholeStepsAndEndsExactlyOnTheTarget)
{
    auto s = smoother (48000.0, 0.05f, 0.0f);
    s.setTargetValue (1.0f);

    // The ramp time is the float nearest 0.05, a hair longer, so the step count is
    // 48000 x 0.05 truncated and the step a hair below 1 / 2400 after rounding.
    const auto step = (float) (1.0 / (48000.0 * (double) 0.05f));
    EXPECT_EQ (s.countdown, 2400u);
    EXPECT_EQ (s.stepSize, step);
    EXPECT_EQ (step, std::nextafter (1.0f / 2400.0f, 0.0f));

    auto reached = 0.0f;

    for (int n = 1; n <= 2400; ++n)
    {
        reached += step;
        ASSERT_EQ (s.getNextValue(), reached) << "step " << n;
    }

    EXPECT_NE (reached, 1.0f); // the summed steps miss the target by their rounding

    // Once the countdown is spent, reads return the target itself even though currentValue stays
    // at the summed value.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (s.getNextValue(), 1.0f);

    EXPECT_EQ (s.currentValue, reached); // not snapped to the target
}

TEST (SmoothedValue, WithoutRampTimeTheTargetComesInOneStep)
{
    auto s = smoother (48000.0, 0.0f, 0.1f);
    s.setTargetValue (0.7f);

    EXPECT_EQ (s.countdown, 1u);
    // The single step adds the whole difference, which in float need not land exactly on 0.7; the
    // next read returns the target itself.
    EXPECT_EQ (s.getNextValue(), 0.1f + (0.7f - 0.1f));
    EXPECT_EQ (s.getNextValue(), 0.7f);
    EXPECT_EQ (s.getNextValue(), 0.7f);
}

TEST (SmoothedValue, ARampShorterThanOneStepJumpsToTheTarget)
{
    // 10 Hz x 0.05 s is half a step, which truncates to a countdown of zero, so the first read
    // already gives the target.
    auto s = smoother (10.0, 0.05f, 0.0f);
    s.setTargetValue (3.0f);

    EXPECT_EQ (s.countdown, 0u);
    EXPECT_EQ (s.getNextValue(), 3.0f);
}

TEST (SmoothedValue, SettingTheSameTargetLetsTheRampRunOn)
{
    // At 1000 Hz and 0.01 s the ramp is 10 steps; 12 reads cover its end, and setting the same
    // target again at read 4 must neither restart nor reshape it.
    auto interrupted = smoother (1000.0, 0.01f, 0.0f);
    auto reference = interrupted;
    interrupted.setTargetValue (5.0f);
    reference.setTargetValue (5.0f);

    for (int i = 0; i < 12; ++i)
    {
        if (i == 4)
            interrupted.setTargetValue (5.0f);

        ASSERT_EQ (interrupted.getNextValue(), reference.getNextValue()) << i;
    }
}

TEST (SmoothedValue, ATargetEqualToTheValueReachedEndsTheRampThere)
{
    auto s = smoother (1000.0, 0.01f, 0.0f);
    s.setTargetValue (1.0f);
    s.getNextValue();
    s.getNextValue();
    const auto reached = s.getNextValue();

    s.setTargetValue (reached);

    EXPECT_EQ (s.countdown, 0u);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (s.getNextValue(), reached);
}

TEST (SmoothedValue, ANewTargetRestartsFromTheValueReachedWithAFullRamp)
{
    auto s = smoother (48000.0, 0.05f, 0.0f);
    s.setTargetValue (1.0f);

    for (int i = 0; i < 1000; ++i)
        s.getNextValue();

    const auto reached = s.currentValue;
    // After 1000 of 2400 steps, the new target gets a full 2400-step countdown starting from the
    // value reached, with a negative step.
    s.setTargetValue (-1.0f);

    EXPECT_EQ (s.currentValue, reached);
    EXPECT_EQ (s.countdown, 2400u);
    EXPECT_EQ (s.getNextValue(), reached + s.stepSize);
    EXPECT_LT (s.stepSize, 0.0f);

    for (int i = 1; i < 2400; ++i)
        s.getNextValue();

    EXPECT_NEAR (s.currentValue, -1.0f, 1.0e-4f);
    EXPECT_EQ (s.getNextValue(), -1.0f);
}

TEST (SmoothedValue, ANotANumberTargetNeitherHangsNorSticks)
{
    auto s = smoother (48000.0, 0.05f, 0.0f);
    s.setTargetValue (std::nanf (""));
    EXPECT_TRUE (std::isnan (s.getNextValue()));

    // A fresh finite start and target must give the usual 2400-step countdown, so the NaN target
    // left nothing behind in the ramp length.
    s.currentValue = 0.0f;
    s.setTargetValue (0.5f);
    EXPECT_EQ (s.countdown, 2400u);
}
