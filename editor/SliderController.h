#pragma once

#include "AnimatedSlider.h"
#include "ModulatorSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

/** One parameter's control: a rotary knob bound to the parameter, its name above
    and its value below, which a double-click lets the user type.

    The owner points shownValue at the value the audio path publishes for the
    parameter and starts the timer; each tick moves the knob's modulated position
    to that value. Modulator controls, when an owner adds them, get one entry in
    lastSources and one mark on the knob each, in the same order.
*/
class SliderController : public juce::Component,
                         public juce::DragAndDropTarget,
                         public juce::Slider::Listener,
                         private juce::Timer
{
public:
    SliderController();
    ~SliderController() override;

    /** Binds the knob to a parameter. The last three arguments are for modulator
        controls, which this control does not configure. */
    void setParameter (juce::String name,
                       juce::String suffix,
                       juce::String parameterId,
                       juce::AudioProcessorValueTreeState& state,
                       int modulatorCount,
                       ModulatorSlider::Direction direction,
                       std::vector<juce::Colour> colours);

    /** Places both labels for the current size, above and below the knob. */
    void setLabelHeight (int height);
    int getLabelHeight() const noexcept { return labelHeight; }

    /** Recomputes the marks from the modulator controls and repaints the knob. */
    void updateDisplay();

    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void sliderValueChanged (juce::Slider*) override;

    AnimatedSlider slider;
    juce::Label nameLabel;
    juce::Label valueLabel;

    std::vector<std::unique_ptr<ModulatorSlider>> modulatorSliders;
    std::vector<int> lastSources;

    /** The value the processor publishes for this parameter; null shows nothing. */
    const std::atomic<float>* shownValue = nullptr;

    double modulationPower = 1.0;

    /** Placement of the knob: 0 knob left and modulators right, 1 modulators only,
        2 knob left of centre, 3 knob centred. */
    int layoutMode = 0;

private:
    // The owner alone starts the poll.
    friend class KrelmoxAudioProcessorEditor;

    void timerCallback() override;
    void postUpdateDisplay();

    int labelHeight = 0;
    int dragTargetIndex = 0;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderController)
};
