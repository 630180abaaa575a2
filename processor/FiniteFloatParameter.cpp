#include "FiniteFloatParameter.h"

#include <cmath>

FiniteFloatParameter::FiniteFloatParameter (const juce::ParameterID& parameterId,
                                            const juce::String& parameterName,
                                            juce::NormalisableRange<float> normalisableRange,
                                            float defaultValue)
    : AudioParameterFloat (parameterId, parameterName, std::move (normalisableRange), defaultValue)
{
    const auto interval = range.interval;

    // Runs on whichever thread sets the parameter: an atomic read, nothing else.
    auto snap = [this, interval] (float start, float end, float v)
    {
        if (std::isnan (v))
            return get();

        // JUCE's own snap, unchanged.
        if (interval > 0.0f)
            v = start + interval * std::floor ((v - start) / interval + 0.5f);

        return (v <= start || end <= start) ? start : (v >= end ? end : v);
    };

    // Only the snap is replaced: without conversion functions the range keeps mapping
    // through its interval and skew.
    juce::NormalisableRange<float> guarded (range.start, range.end, {}, {}, std::move (snap));
    guarded.interval = interval;
    guarded.skew = range.skew;
    guarded.symmetricSkew = range.symmetricSkew;
    range = std::move (guarded);
}

FiniteFloatParameter::~FiniteFloatParameter() = default;
