#pragma once

#include <cstdint>

namespace Tarvel
{
/** A value that moves linearly to a new target over rampSeconds, one step per
    getNextValue() call.

    A new ramp always starts from the value reached so far. When a ramp ends, the
    value returned is the target itself, so the last step's rounding never lingers.
*/
template <typename SampleType>
class SmoothedValue
{
public:
    /** Starts a ramp towards the new target, unless it is already the target. */
    void setTargetValue (SampleType newTarget);

    /** Advances the ramp by one step and returns the value reached. Defined here, as it
        runs once per sample and channel and must be inlined into the blocks' loops. */
    SampleType getNextValue()
    {
        if (countdown > 0)
        {
            --countdown;
            currentValue += stepSize;
            return currentValue;
        }

        return targetValue;
    }

    SampleType currentValue = 0;
    SampleType targetValue = 0;
    SampleType stepSize = 0;
    SampleType rampSeconds = 0;
    std::uint32_t countdown = 0; // steps left; 0 when at rest
    double sampleRate = 1.0;
};
} // namespace Tarvel
