#pragma once

#include "BilinearScaler.h"
#include "FlumoxFace.h"
#include "SliderController.h"
#include "StepSequencerComponent.h"
#include "UserInterface.h"

#include "processor/PluginProcessor.h"

#include <memory>

/** The plug-in's window. One 555 by 555 layout is scaled into the largest centred
    square that fits the window; a window that is not square is letterboxed. The
    width is written back to the processor on every layout, so the next editor
    opens at the same size.

    The fill, background and logo are drawn once per size into one opaque image at
    the window's physical resolution, since every repaint of the face needs them.
    Drawing that image for a new size takes longer than a frame, so it waits until
    the size has rested for a tick and is spread over the following ticks; until
    then frames show a quick likeness of it.
*/
class KrelmoxAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::DragAndDropContainer,
                                    private juce::Timer
{
public:
    KrelmoxAudioProcessorEditor (KrelmoxAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~KrelmoxAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Whether the backdrop and the face are prepared for the size of the last paint. */
    bool isPreparedForLastPaint() const;

    /** Prepares at once what the timers would prepare over their ticks, for the size
        of the last paint: for benchmarks and tests that paint without a message loop. */
    void prepareForLastPaint();

    /** One tick's share of preparing for the size of the last paint, as the timers do
        once that size has rested: for benchmarks that time a tick with a frame. */
    void prepareTickForLastPaint();

private:
    void timerCallback() override;

    /** The row along the top: Random, Last, Next, the preset menu, Save, Delete and
        Information. The menu is shared with the preset manager. */
    void createPresetBar();

    /** Bounds of a child from its rectangle in the 555 by 555 design space. */
    juce::Rectangle<int> scaled (double x, double y, double width, double height) const;

    /** A window size at a display scale, for which a backdrop is drawn. */
    struct BackdropSize
    {
        int width = 0, height = 0;
        float scale = 0.0f;

        bool operator== (const BackdropSize& other) const noexcept
        {
            return width == other.width && height == other.height && scale == other.scale;
        }

        bool operator!= (const BackdropSize& other) const noexcept { return ! operator== (other); }
    };

    /** The fill around the background, the background scaled in plain loops, and the
        logo: close to the backdrop, and quick enough for every frame of a resize. */
    void paintBackdropLikeness (juce::Graphics&, float physicalScale);

    void startBackdrop (BackdropSize);

    /** Draws rows until the time is up; returns whether the backdrop is complete. */
    bool continueBackdrop (double milliseconds);

    /** A tick's share of the backdrop for the size of the last paint. */
    void continueBackdropForLastPaint();

    void drawLogo (juce::Graphics&);

    double aspectRatio = 1.0;
    std::unique_ptr<juce::Drawable> background;

    KrelmoxAudioProcessor& audioProcessor;

    SliderController bitsController;
    SliderController rangeController;
    SliderController envelopeController;
    SliderController sampleRateController;
    SliderController mixController;

    FlumoxFace face;

    juce::SharedResourcePointer<UserInterface> userInterface;

    // Held, but never shown or configured.
    StepSequencerComponent stepSequencer1;
    StepSequencerComponent stepSequencer2;

    std::shared_ptr<juce::DrawableButton> saveButton;
    std::shared_ptr<juce::DrawableButton> deleteButton;
    std::shared_ptr<juce::DrawableButton> lastButton;
    std::shared_ptr<juce::DrawableButton> nextButton;
    std::shared_ptr<juce::DrawableButton> randomButton;
    std::shared_ptr<juce::DrawableButton> infoButton;
    std::shared_ptr<juce::ComboBox> presetBox;

    float inverseDesignWidth = 1.0f / 555.0f;
    float inverseDesignHeight = 1.0f / 555.0f;
    int offsetX = 0;
    float scaleX = 1.0f;
    int offsetY = 0;
    float scaleY = 1.0f;

    std::unique_ptr<juce::Drawable> logo;

    std::unique_ptr<juce::Drawable> saveIconHighlighted;
    std::unique_ptr<juce::Drawable> saveIconNormal;
    std::unique_ptr<juce::Drawable> deleteIconHighlighted;
    std::unique_ptr<juce::Drawable> deleteIconNormal;
    std::unique_ptr<juce::Drawable> randomIconHighlighted;
    std::unique_ptr<juce::Drawable> randomIconNormal;
    std::unique_ptr<juce::Drawable> lastIconHighlighted;
    std::unique_ptr<juce::Drawable> lastIconNormal;
    std::unique_ptr<juce::Drawable> nextIconHighlighted;
    std::unique_ptr<juce::Drawable> nextIconNormal;
    std::unique_ptr<juce::Drawable> infoIconHighlighted;
    std::unique_ptr<juce::Drawable> infoIconNormal;

    juce::Image backdrop;
    BackdropSize backdropSize;
    juce::Image nextBackdrop;
    BackdropSize nextBackdropSize;
    int nextBackdropRow = 0;
    BackdropSize lastPaintedSize, sizeAtLastTick;

    // The background as pixels, and a band of rows of its likeness.
    juce::Image backgroundPixels, likenessBand;
    BilinearScaler likenessScaler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KrelmoxAudioProcessorEditor)
};
