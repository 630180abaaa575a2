#pragma once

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
*/
class KrelmoxAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::DragAndDropContainer
{
public:
    KrelmoxAudioProcessorEditor (KrelmoxAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~KrelmoxAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** The row along the top: Random, Last, Next, the preset menu, Save, Delete and
        Information. The menu is shared with the preset manager. */
    void createPresetBar();

    /** Bounds of a child from its rectangle in the 555 by 555 design space. */
    juce::Rectangle<int> scaled (double x, double y, double width, double height) const;

    /** The fill, background and logo as one opaque image at the window's physical
        resolution, drawn once per size: every repaint of the face needs them. */
    const juce::Image& getBackdrop (float physicalScale);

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
    float backdropScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KrelmoxAudioProcessorEditor)
};
