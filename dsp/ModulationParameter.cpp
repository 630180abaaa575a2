/*
 * Prepares and reads the per-channel smoothers of a modulated control. setup sizes the per-channel
 * values and the per-modulator depths and puts them at rest, and setParameterValue retargets them
 * all once per block. channelsMoveAlike and followChannelZero let a block read channel 0 alone and
 * then copy its state to the other channels. getModulationSum adds up the modulators' outputs,
 * each scaled by its own shaped, smoothed depth.
 */
#include "ModulationParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarvel
{
namespace
{
    // countdown 0 makes getNextValue return targetValue, and a later setTargetValue ramps from
    // currentValue, so both must hold the same value for the smoother to be at rest.
    template <typename SampleType>
    void restartAt (SmoothedValue<SampleType>& smoother, SampleType value, SampleType rampSeconds, double sampleRate)
    {
        smoother.currentValue = value;
        smoother.targetValue = value;
        smoother.stepSize = 0;
        smoother.rampSeconds = rampSeconds;
        smoother.countdown = 0;
        smoother.sampleRate = sampleRate;
    }
} // namespace

template <typename SampleType>
void ModulationParameter<SampleType>::setup (const double& sampleRate,
                                             const int& numChannels,
                                             const SampleType& initialValue,
                                             const SampleType& rampSeconds,
                                             const int& numModulators,
                                             const SampleType& power)
{
    // Negative counts become zero, so resize never gets a wrapped huge size.
    const auto channels = (std::size_t) std::max (0, numChannels);
    const auto sources = (std::size_t) std::max (0, numModulators);

    // Existing modulator pointers are kept; new slots are null and add nothing to the sum.
    modulators.resize (sources);
    modulationDepths.resize (sources);
    values.resize (channels);
    modulatorEnabled.resize (sources);
    lastValues.resize (channels, SampleType (0));

    for (std::size_t j = 0; j < sources; ++j)
    {
        modulationDepths[j].resize (channels);

        for (auto& depth : modulationDepths[j])
            restartAt (depth, SampleType (0), rampSeconds, sampleRate);

        modulatorEnabled[j] = false;
    }

    for (auto& value : values)
        restartAt (value, initialValue, rampSeconds, sampleRate);

    depthPower = power;
}

template <typename SampleType>
void ModulationParameter<SampleType>::setParameterValue (const SampleType& value, const std::vector<SampleType>& depths)
{
    // depths must hold an entry for every modulator slot, as it is indexed by slot.
    for (std::size_t j = 0; j < modulationDepths.size(); ++j)
        for (auto& depth : modulationDepths[j])
            depth.setTargetValue (depths[j]);

    for (auto& channelValue : values)
        channelValue.setTargetValue (value);
}

template <typename SampleType>
bool ModulationParameter<SampleType>::channelsMoveAlike (std::size_t numChannels) const
{
    // An attached modulator adds per-channel modulation that channel 0's ramp does not show, so
    // channels never count as alike then; neither do zero channels or more than values holds.
    if (! modulators.empty() || numChannels == 0 || numChannels > values.size())
        return false;

    // Bit for bit, so that even the sign of a zero takes the same path.
    const auto same = [] (const auto& a, const auto& b) { return std::memcmp (&a, &b, sizeof (a)) == 0; };
    const auto& first = values.front();

    for (std::size_t c = 1; c < numChannels; ++c)
    {
        const auto& v = values[c];

        if (! (same (v.currentValue, first.currentValue) && same (v.targetValue, first.targetValue) && same (v.stepSize, first.stepSize)
               && same (v.rampSeconds, first.rampSeconds) && v.countdown == first.countdown && same (v.sampleRate, first.sampleRate)))
            return false;
    }

    return true;
}

template <typename SampleType>
void ModulationParameter<SampleType>::followChannelZero (std::size_t numChannels)
{
    for (std::size_t c = 1; c < numChannels; ++c)
    {
        // Copies the whole smoother, ramp and countdown included, so each channel continues
        // exactly where channel 0 stands.
        values[c] = values.front();
        lastValues[c] = lastValues.front();
    }
}

template <typename SampleType>
SampleType ModulationParameter<SampleType>::getModulationSum (std::size_t channel, int sampleIndex)
{
    SampleType sum = 0;

    for (std::size_t j = 0; j < modulators.size(); ++j)
    {
        auto d = modulationDepths[j][channel].getNextValue();

        // A power other than 1 bends the depth: negative depths become -|d|^power, positive ones
        // d^(1/power). With power 2, -0.5 gives -0.25 and 0.25 gives 0.5.
        if (depthPower != SampleType (1))
        {
            if (d < 0)
                d = -std::pow (std::abs (d), depthPower);
            else
                d = (SampleType) std::pow ((double) d, 1.0 / (double) depthPower);
        }

        // A null slot adds nothing, but its depth has still advanced, so all depths stay in step.
        const auto term = modulators[j] != nullptr ? d * modulators[j]->getModulationValue (sampleIndex)
                                                   : SampleType (0);
        sum = (SampleType) ((double) sum + (double) term);
    }

    return sum;
}

template class ModulationParameter<float>;
} // namespace Tarvel
