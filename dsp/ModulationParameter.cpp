#include "ModulationParameter.h"

#include <algorithm>
#include <cmath>

namespace Tarvel
{
namespace
{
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
    const auto channels = (std::size_t) std::max (0, numChannels);
    const auto sources = (std::size_t) std::max (0, numModulators);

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
    for (std::size_t j = 0; j < modulationDepths.size(); ++j)
        for (auto& depth : modulationDepths[j])
            depth.setTargetValue (depths[j]);

    for (auto& channelValue : values)
        channelValue.setTargetValue (value);
}

template <typename SampleType>
SampleType ModulationParameter<SampleType>::getModulationSum (std::size_t channel, int sampleIndex)
{
    SampleType sum = 0;

    for (std::size_t j = 0; j < modulators.size(); ++j)
    {
        auto d = modulationDepths[j][channel].getNextValue();

        if (depthPower != SampleType (1))
        {
            if (d < 0)
                d = -std::pow (std::abs (d), depthPower);
            else
                d = (SampleType) std::pow ((double) d, 1.0 / (double) depthPower);
        }

        const auto term = modulators[j] != nullptr ? d * modulators[j]->getModulationValue (sampleIndex)
                                                   : SampleType (0);
        sum = (SampleType) ((double) sum + (double) term);
    }

    return sum;
}

template class ModulationParameter<float>;
} // namespace Tarvel
