/*
 * Blends each channel of the processed block with the same channel of dryBuffer, reading mixAmount
 * per sample while it ramps and, with the shortcuts on, once for the rest. setup must run first,
 * as it sizes dryBuffer.
 */
#include "Mix.h"

#include <algorithm>
#include <cstdint>

namespace Tarvel
{
template <typename SampleType>
void Mix<SampleType>::setup (double sampleRate, int blockSize, int numChannels, int numModulators)
{
    // Starts at 0 percent, fully dry, with a 0.1 s ramp.
    mixAmount.setup (sampleRate, numChannels, SampleType (0), SampleType (0.1), numModulators, SampleType (1));
    mixAmount.minimum = SampleType (0);
    mixAmount.maximum = SampleType (100);

    if (dryBuffer.getNumChannels() != numChannels || dryBuffer.getNumSamples() != blockSize)
        dryBuffer.setSize (numChannels, blockSize);
}

template <typename SampleType>
void Mix<SampleType>::processAudio (AudioBufferInfo<SampleType>& info)
{
    if (info.channelPointers.empty() || info.numSamples < 1)
        return;

    jassert ((int) info.channelPointers.size() <= dryBuffer.getNumChannels());
    jassert (info.numSamples <= dryBuffer.getNumSamples());

    // m is the processed share as a fraction: m = 0.25 with dry 1 and wet 0 gives 0.75.
    const auto blend = [] (SampleType dry, SampleType wet, double m)
    {
        const auto w = (SampleType) (m * (double) wet);
        return (SampleType) ((double) dry * (1.0 - m) + (double) w);
    };

    for (std::size_t c = 0; c < info.channelPointers.size(); ++c)
    {
        const auto channel = (int) c;
        auto* wet = info.channelPointers[c];
        const auto* dry = dryBuffer.getReadPointer (channel);

        auto rampEnd = info.numSamples;

        if (useShortcuts && mixAmount.modulators.empty())
            rampEnd = (int) std::min (mixAmount.values[c].countdown, (std::uint32_t) info.numSamples);

        for (int i = 0; i < rampEnd; ++i)
            wet[i] = blend (dry[i], wet[i], (double) mixAmount.getNextModulatedParameterValue (channel, i) / 100.0);

        if (rampEnd < info.numSamples)
        {
            // After rampEnd reads the countdown is 0, so this read gives the target, as every
            // later one would. For example, a countdown of 10 in a 64-sample block gives ten
            // ramped reads, then one value for samples 10 to 63.
            const auto m = (double) mixAmount.getNextModulatedParameterValue (channel, rampEnd) / 100.0;

            for (int i = rampEnd; i < info.numSamples; ++i)
                wet[i] = blend (dry[i], wet[i], m);
        }
    }
}

template class Mix<float>;
} // namespace Tarvel
