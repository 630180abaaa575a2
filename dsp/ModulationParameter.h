#pragma once

#include "ModulationSource.h"
#include "SmoothedValue.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Tarvel
{
/** One control value of a DSP block: smoothed per channel, clamped to
    [minimum, maximum] when read, optionally pushed towards either end by a sum of
    modulators.

    Usable only after setup(); the owner writes minimum and maximum right after
    each setup(). Then, per block, setParameterValue() once, and per sample and
    channel getNextModulatedParameterValue(), which advances that channel's ramp.
*/
template <typename SampleType>
class ModulationParameter
{
public:
    /** Restarts every channel at the initial value with no ramp running. */
    void setup (const double& sampleRate,
                const int& numChannels,
                const SampleType& initialValue,
                const SampleType& rampSeconds,
                const int& numModulators,
                const SampleType& power);

    /** Sets the target of every channel, and of every modulator's depth (one
        entry of depths per modulator; empty when there are none). */
    void setParameterValue (const SampleType& value, const std::vector<SampleType>& depths);

    /** The next value of a channel, clamped; its unclamped value goes to lastValues.
        Defined below the class so that the blocks' per-sample loops can inline it. */
    SampleType getNextModulatedParameterValue (const int& channel, const int& sampleIndex);

    /** True when no modulator is attached and the first numChannels channels all hold
        exactly channel 0's ramp, so that reading channel 0 tells what each would read. */
    bool channelsMoveAlike (std::size_t numChannels) const;

    /** Leaves the first numChannels channels where channel 0 stands, as reading each of
        them as often as channel 0 would have left channels that moved alike. */
    void followChannelZero (std::size_t numChannels);

    std::vector<std::shared_ptr<ModulationSource<SampleType>>> modulators;
    std::vector<std::vector<SmoothedValue<SampleType>>> modulationDepths; // [modulator][channel]
    SampleType minimum = 0;
    SampleType maximum = 0;
    std::vector<SmoothedValue<SampleType>> values;
    std::vector<SampleType> lastValues;
    std::vector<bool> modulatorEnabled;
    SampleType depthPower = 1;

private:
    SampleType getModulationSum (std::size_t channel, int sampleIndex);
};

template <typename SampleType>
inline SampleType ModulationParameter<SampleType>::getNextModulatedParameterValue (const int& channel, const int& sampleIndex)
{
    const auto c = (std::size_t) channel;
    auto b = values[c].getNextValue();

    // Once any modulator is switched on, every slot takes part.
    if (! modulators.empty() && std::find (modulatorEnabled.begin(), modulatorEnabled.end(), true) != modulatorEnabled.end())
    {
        const auto sum = getModulationSum (c, sampleIndex);

        if (sum != 0)
        {
            const auto h = std::clamp (sum, SampleType (-1), SampleType (1));

            if (h > 0)
                b = b + (maximum - b) * h;
            else
                b = b + (b - minimum) * h;
        }
    }

    lastValues[c] = b;

    // Like every comparison-based clamp, this lets a NaN through unchanged.
    return std::clamp (b, minimum, maximum);
}
} // namespace Tarvel
