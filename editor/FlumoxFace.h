#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

/** The mascot in the middle of the window. The more the effect changes the
    signal, the larger the face is drawn and the more its second image shows
    over the first. Repaints about thirty times a second from its own timer.

    The two 1000-pixel images are scaled once per face size and kept; each frame
    then blends them and scales the blend into place, which costs a fraction of
    drawing both full-size images through the renderer's transforms.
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

    /** Draws the two images through their drawables' transforms, as the face is
        defined; paint gives the same picture faster. For comparisons. */
    void paintWithDrawables (juce::Graphics&);

private:
    void timerCallback() override;

    /** Level clamped to 0..1, after fitting both drawables for it. */
    float fitImagesToLevel();

    /** Scales the two images to `side` device pixels, when that size changed. */
    void prepareScaledImages (int side);

    /** image0 with image1 over it at this opacity, at the prepared size. */
    const juce::Image& blendFor (float opacity);

    std::unique_ptr<juce::Drawable> image0;
    std::unique_ptr<juce::Drawable> image1;

    // image0 at the face's full size, and what image1 at full opacity adds to it, per
    // premultiplied channel: a frame's blend is scaled0 + opacity * difference.
    juce::Image scaled0;
    std::vector<juce::int16> difference;
    juce::Image blend, frame;
    juce::Rectangle<int> content; // of the prepared pictures' pixels that are not transparent

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlumoxFace)
};
