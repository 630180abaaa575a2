#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The editor's look-and-feel: its dark palette and the drawing of the knobs,
    labels, the preset box and menu, text buttons, scrollbars and the corner grip.

    One instance is shared by every open editor of the loaded module, through a
    juce::SharedResourcePointer.
*/
class UserInterface : public juce::LookAndFeel_V4
{
public:
    UserInterface();
    ~UserInterface() override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    /** Colour of the marks of a modulation source; ids 0 and 1 share the first. */
    juce::Colour getModulationColour (int source) const;

    /** Height of the text-button font; the editor sets it from its scale on every layout. */
    float buttonFontHeight = 15.0f;

    float modulationLineThickness = 1.0f;
    std::unique_ptr<juce::Drawable> zoomIcon;
    std::vector<juce::Colour> modulationColours;

private:
    /** The knob body's drop shadow. Rendered once per body geometry and kept, since
        blurring it on every repaint costs more than the rest of the knob. */
    void drawBodyShadow (juce::Graphics&, juce::Rectangle<float> body, int radius);

    struct ShadowImage
    {
        juce::Rectangle<float> body; // relative to the whole pixel the body starts in
        int radius = 0;
        juce::Rectangle<int> area;   // of the image, in the same frame
        juce::Image image;
        juce::Image atDeviceScale;   // the image drawn through a whole display scale
        float deviceScale = 0.0f;
    };

    std::vector<ShadowImage> shadows;

    void drawModulationKnob (juce::Graphics&, juce::Rectangle<float> area, float sliderPos, juce::Slider&);
    void drawMeter (juce::Graphics&, int x, int y, int width, int height, float sliderPos, juce::Slider&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserInterface)
};
