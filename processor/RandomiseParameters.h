#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Gives a fixed set of parameters new random values, as the Random button asks:
    each draw is uniform in the parameter's normalised domain and reaches the host as
    one change gesture of its own. */
class RandomiseParameters
{
public:
    struct ParamSettings
    {
        juce::String paramID;
        juce::NormalisableRange<float> drawRange;
    };

    RandomiseParameters (juce::AudioProcessorValueTreeState& parameterState, std::vector<ParamSettings> parametersToDraw);

    /** Draws every parameter of the table once, in table order, with a freshly seeded
        generator, and traces each draw on standard output. Message thread only. */
    void randomise();

    std::vector<ParamSettings> params;
    juce::AudioProcessorValueTreeState* state = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomiseParameters)
};
