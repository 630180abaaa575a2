#include "Mix.h"

namespace Tarvel
{
template <typename SampleType>
void Mix<SampleType>::setup (double sampleRate, int blockSize, int numChannels, int numModulators)
{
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

    for (std::size_t c = 0; c < info.channelPointers.size(); ++c)
    {
        const auto channel = (int) c;
        auto* wet = info.channelPointers[c];
        const auto* dry = dryBuffer.getReadPointer (channel);

        for (int i = 0; i < info.numSamples; ++i)
        {
            const auto m = (double) mixAmount.getNextModulatedParameterValue (channel, i) / 100.0;
            const auto w = (SampleType) (m * (double) wet[i]);
            wet[i] = (SampleType) ((double) dry[i] * (1.0 - m) + (double) w);
        }
    }
}

template class Mix<float>;
} // namespace Tarvel
