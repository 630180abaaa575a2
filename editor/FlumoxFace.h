#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

/** The mascot in the middle of the window. The more the effect changes the
    signal, the larger the face is drawn and the more its second image shows
    over the first. Repaints about thirty times a second from its own timer.
*/
class FlumoxFace : public juce::Component,
                   private juce::Timer
{
public:
    FlumoxFace();
    ~FlumoxFace() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The processor's difference level; null draws nothing. */
    const std::atomic<float>* levelSource = nullptr;

private:
    void timerCallback() override;

    std::unique_ptr<juce::Drawable> image0;
    std::unique_ptr<juce::Drawable> image1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlumoxFace)
};
