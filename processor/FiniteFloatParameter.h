#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A float parameter that never holds NaN.

    JUCE lets NaN through every clamp and snap: a host's normalised value, typed text
    that reads as "nan" or a conversion would store it, and a slider bound to the
    parameter then re-posts its update to itself without end. Every value that reaches
    the parameter, and every conversion of one, passes its range's snap, so there NaN
    becomes the value held: the parameter keeps what it had. Other values snap exactly
    as with JUCE's own range; infinities clip to its ends.
*/
class FiniteFloatParameter : public juce::AudioParameterFloat
{
public:
    FiniteFloatParameter (const juce::ParameterID& parameterId,
                          const juce::String& parameterName,
                          juce::NormalisableRange<float> normalisableRange,
                          float defaultValue);

    ~FiniteFloatParameter() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteFloatParameter)
};
