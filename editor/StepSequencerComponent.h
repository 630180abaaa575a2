#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

/** A row of steps drawn as vertical bars. Pressing or dragging over the row sets
    the parameter of the step under the mouse, with one change gesture per step.

    The owner gives it one value and one attachment per step, and optionally a
    swing amount, a playing-step source and a corner-size source; a running timer
    makes the bars follow them.
*/
class StepSequencerComponent : public juce::Component,
                               private juce::Timer
{
public:
    StepSequencerComponent();
    ~StepSequencerComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    using juce::Timer::startTimer;
    using juce::Timer::stopTimer;

    /** One value per step, 0 to 1: the height of its bar. */
    std::vector<float> stepValues;

    /** One attachment per step, in step order. */
    std::vector<std::unique_ptr<juce::ParameterAttachment>> stepAttachments;

    /** Widens even steps and narrows and delays odd ones, in percent. */
    float swingPercent = 0.0f;

    /** The step drawn highlighted; null highlights none. */
    const std::atomic<juce::uint32>* playingStepSource = nullptr;

    /** Size of the bars' curved top corners in percent; null gives square corners. */
    const std::atomic<float>* cornerSizeSource = nullptr;

private:
    void timerCallback() override;

    /** The step whose plain grid cell contains x, or -1. */
    int stepAt (float x) const;

    int currentStep = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSequencerComponent)
};
