#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Where one modulator control moves a knob's value. */
struct ModulationMark
{
    int source = 0;        // 0: no modulation source assigned
    float position = 0.0f; // proportion of the knob's travel that the modulation reaches
};

/** A knob that also carries what the look-and-feel needs to draw modulation: one
    mark per modulator control and the position of the value currently in use.
*/
class AnimatedSlider : public juce::Slider
{
public:
    AnimatedSlider();
    ~AnimatedSlider() override;

    std::vector<ModulationMark> modulationMarks;

    /** Proportion of the travel at which the value the audio path uses lies. */
    float modulatedPosition = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedSlider)
};
