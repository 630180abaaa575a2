#include "Decimation.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Tarvel
{
template <typename SampleType>
void Decimation<SampleType>::setup (double sampleRate, int blockSize, int numChannels, int numModulators)
{
    rate.setup (sampleRate, numChannels, SampleType (48000), SampleType (0.05), numModulators, SampleType (1));
    rate.minimum = SampleType (20);
    rate.maximum = SampleType (48000);

    for (auto* blend : { &preFilterBlend, &postFilterBlend })
    {
        blend->setup (sampleRate, numChannels, SampleType (0), SampleType (0.1), numModulators, SampleType (1));
        blend->minimum = SampleType (0);
        blend->maximum = SampleType (1);
    }

    spec = { sampleRate, (juce::uint32) std::max (0, blockSize), (juce::uint32) std::max (0, numChannels) };

    const auto channels = (std::size_t) std::max (0, numChannels);
    // Nothing of the audio before a preparation may be heard after it.
    holdCounters.assign (channels, SampleType (0));
    heldValues.assign (channels, SampleType (0));

    // JUCE's filters need a channel; without one no sample is ever filtered.
    if (numChannels < 1)
        return;

    // Replaced before the first sample is filtered; it only has to be valid.
    const auto startingCutoff = (SampleType) (sampleRate * 0.5 > 24000.0 ? 23999.0 : sampleRate * 0.5 - 1.0);

    for (auto* filter : { &postFilter, &preFilter })
    {
        filter->prepare (spec);
        filter->setCutoffFrequency (startingCutoff);
        filter->setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    }

    postFilterIdle = false;
}

template <typename SampleType>
void Decimation<SampleType>::processAudio (AudioBufferInfo<SampleType>& info)
{
    const auto numSamples = info.numSamples;
    const auto numChannels = info.channelPointers.size();

    // Prepared without channels, there is not even a channel 0 to read the controls of.
    if (numSamples < 1 || rate.values.empty())
        return;

    jassert (numChannels <= heldValues.size());

    // Once channel 0's three controls rest, every read gives the same values, so they and
    // all that follows from them are taken once, on the first sample at rest.
    auto steadyFrom = numSamples;

    if (useShortcuts && rate.modulators.empty() && preFilterBlend.modulators.empty() && postFilterBlend.modulators.empty())
    {
        const auto longestRamp = std::max ({ rate.values.front().countdown, preFilterBlend.values.front().countdown, postFilterBlend.values.front().countdown });
        steadyFrom = (int) std::min (longestRamp, (std::uint32_t) numSamples);
    }

    SampleType pre {}, post {}, holdLength {};
    bool postHeard = true;

    for (int i = 0; i < numSamples; ++i)
    {
        if (i <= steadyFrom)
        {
            const auto r = rate.getNextModulatedParameterValue (0, i);
            pre = preFilterBlend.getNextModulatedParameterValue (0, i);
            post = postFilterBlend.getNextModulatedParameterValue (0, i);

            if (numChannels == 0)
                continue;

            // 0.8 of the target Nyquist frequency, and always below the real one.
            const auto preCutoff = (SampleType) std::min (spec.sampleRate * 0.5 - 1.0, (double) r * 0.5 * 0.8);

            holdLength = (SampleType) (spec.sampleRate / (double) r);

            if (holdLength < SampleType (1))
                holdLength = SampleType (1);

            setCutoff (preFilter, preCutoff);

            // Unheard, the post-filter would only cost a tangent and a filter per sample, and
            // could keep a sample that is not a number for good.
            postHeard = ! (useShortcuts && post == SampleType (0));

            if (postHeard)
            {
                if (std::exchange (postFilterIdle, false))
                    postFilter.reset();

                setCutoff (postFilter, (SampleType) ((double) preCutoff * 0.9));
            }
            else
            {
                postFilterIdle = true;
            }
        }
        else if (numChannels == 0)
        {
            break;
        }

        for (std::size_t c = 0; c < numChannels; ++c)
        {
            auto& sample = info.channelPointers[c][i];
            const auto channel = (int) c;

            const auto y = preFilter.processSample (channel, sample);
            const auto x1 = (SampleType) ((1.0 - (double) pre) * (double) sample + (double) (pre * y));

            auto& counter = holdCounters[c];
            counter += SampleType (1);

            if (counter >= holdLength)
            {
                heldValues[c] = x1;
                counter -= holdLength;
            }

            const auto h = heldValues[c];

            if (postHeard)
            {
                const auto z = postFilter.processSample (channel, h);
                sample = (SampleType) ((1.0 - (double) post) * (double) h + (double) (post * z));
            }
            else
            {
                sample = h;
            }
        }
    }
}

template <typename SampleType>
void Decimation<SampleType>::setCutoff (juce::dsp::StateVariableTPTFilter<SampleType>& filter, SampleType cutoff)
{
    if (useShortcuts && filter.getCutoffFrequency() == cutoff)
        return;

    filter.setCutoffFrequency (cutoff);
}

template class Decimation<float>;
} // namespace Tarvel
