/*
 * Starts a linear ramp whose step is the distance divided by sampleRate * rampSeconds, over the
 * truncated number of steps.
 */
#include "SmoothedValue.h"

namespace Tarvel
{
template <typename SampleType>
void SmoothedValue<SampleType>::setTargetValue (SampleType newTarget)
{
    if (newTarget == targetValue)
        return;

    targetValue = newTarget;

    if (currentValue == newTarget)
    {
        countdown = 0;
        return;
    }

    if (rampSeconds <= 0)
    {
        stepSize = newTarget - currentValue;
        countdown = 1;
        return;
    }

    const auto steps = sampleRate * (double) rampSeconds;
    // At 48000 Hz and 0.1 s that is 4800 steps of 1/4800 from 0 to 1; under one step, countdown 0
    // jumps straight to the target.
    stepSize = (SampleType) ((double) (newTarget - currentValue) / steps);

    // Truncation, saturated so that no product of the two is an undefined conversion.
    if (steps >= 4294967295.0)
        countdown = 4294967295u;
    else
        countdown = steps >= 1.0 ? (std::uint32_t) steps : 0u;
}

template class SmoothedValue<float>;
} // namespace Tarvel
