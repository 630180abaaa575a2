#pragma once

#include "AudioEffect.h"
#include "ModulationParameter.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace Tarvel
{
/** Imitates a lower sample rate by sample-and-hold.

    Each channel holds a sample and refreshes it every sampleRate / rate samples,
    keeping the fractional remainder so that fractional hold lengths alternate.
    A low-pass pre-filter that follows the target rate and a low-pass post-filter
    behind the hold are blended in by their own controls. Channel 0's control
    values drive every channel.
*/
template <typename SampleType>
class Decimation : public AudioEffect<SampleType>
{
public:
    Decimation() = default;

    void setup (double sampleRate, int blockSize, int numChannels, int numModulators) override;
    void processAudio (AudioBufferInfo<SampleType>& info) override;

    ModulationParameter<SampleType> rate; // target rate in hertz, [20, 48000]
    ModulationParameter<SampleType> preFilterBlend; // share of the pre-filter's output, [0, 1]
    ModulationParameter<SampleType> postFilterBlend; // share of the post-filter's output, [0, 1]

protected:
    /** Setting a cutoff costs a tangent; an unchanged one gives the same coefficients, so
        it is skipped. A post-filter whose blend is 0 is not heard, so it does not run at
        all, and starts from silence when its blend rises again. Off only to compare
        against the plain path. */
    bool useShortcuts = true;

private:
    void setCutoff (juce::dsp::StateVariableTPTFilter<SampleType>& filter, SampleType cutoff);

    std::vector<SampleType> heldValues;
    std::vector<SampleType> holdCounters;
    juce::dsp::ProcessSpec spec {};
    juce::dsp::StateVariableTPTFilter<SampleType> preFilter;
    juce::dsp::StateVariableTPTFilter<SampleType> postFilter;
    bool postFilterIdle = false; // skipped since it was last cleared or run

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Decimation)
};
} // namespace Tarvel
