/*
 * Draws the editor's controls in its own style on top of JUCE's LookAndFeel_V4, with the
 * constructor setting the shared colour palette. Rotary and linear sliders are sent to special
 * drawing by their "Type" property: "Modulation" knobs and "Meter" sliders get their own routines,
 * and the rest use the default or the standard knob. positionComboBoxText marks the preset label
 * through its description, so that drawLabel keeps that label's font instead of sizing text to the
 * label height. Knob shadows are blurred once per body geometry and kept in a small cache that
 * drawBodyShadow manages, with a second copy for whole display scales.
 */
#include "UserInterface.h"

#include "AnimatedSlider.h"
#include "MeterSlider.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
    // Reads the "Type" property as text; a component without it never matches "Meter" or
    // "Modulation", so it takes the default paths.
    juce::String typeOf (const juce::Component& component)
    {
        return component.getProperties()["Type"].toString();
    }

    // Callers multiply text and outline alpha by this, so disabled controls draw at half opacity.
    float alphaFactor (const juce::Component& component)
    {
        // Component::isEnabled() also asks the parents.
        return component.isEnabled() ? 1.0f : 0.5f;
    }
}

// createFromImageData gives null when the data can't be parsed; drawCornerResizer checks for that.
// The seven modulation colours are reached only through getModulationColour.
UserInterface::UserInterface()
    : zoomIcon (juce::Drawable::createFromImageData (BinaryData::zoom_svg, BinaryData::zoom_svgSize)),
      modulationColours { juce::Colour (0xff08a4bd), juce::Colour (0xff43aa8b), juce::Colour (0xff04e762),
                          juce::Colour (0xffdb504a), juce::Colour (0xffdb4bbe), juce::Colour (0xff735cdd),
                          juce::Colour (0xffeff9f0) }
{
    // Colours set on the look-and-feel are what findColour falls back to for any component that
    // sets none of its own.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0x52d3d8e5));
    setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0x00000000));
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0x00000000));
    setColour (juce::Label::textColourId, juce::Colour (0x85d3d8e5));
    setColour (juce::ToggleButton::textColourId, juce::Colour (0xffb3b7bf));
    setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffb3b7bf));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff1c77ff));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1c77ff));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffffa41c));
    setColour (juce::Slider::trackColourId, juce::Colour (0x1cffffff));
    setColour (juce::ComboBox::textColourId, juce::Colour (0x8fffffff));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0x8fffffff));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff292a2d));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3d3e41));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffb3b7bf));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffb3b7bf));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffb3b7bf));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xffb3b7bf));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff151515));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff282828));
    setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff292a2d));
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (0xff3d3e41));
}

UserInterface::~UserInterface() = default;

juce::Colour UserInterface::getModulationColour (int source) const
{
    // Ids beyond the table wrap around rather than reading past it.
    const auto index = (size_t) (std::max (source, 1) - 1) % modulationColours.size();
    return modulationColours[index];
}

//==============================================================================
void UserInterface::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                   bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                   bool isMouseOver, bool)
{
    // The track colour comes from the look-and-feel and the thumb colour from the scrollbar
    // itself, so a scrollbar can recolour only its thumb.
    g.setColour (findColour (juce::ScrollBar::backgroundColourId));
    g.fillAll();

    // thumbStartPosition runs along the scrollbar's axis: it is the y of a vertical thumb and the
    // x of a horizontal one.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId);

    if (isMouseOver)
        colour = colour.brighter (0.25f);

    g.setColour (colour);
    g.fillRoundedRectangle (thumb.reduced (1).toFloat(), 1.0f);
}

//==============================================================================
void UserInterface::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool, bool shouldDrawButtonAsDown)
{
    // Only an outline is drawn; the background colour and the highlight flag are ignored. Hover on
    // an untoggled button is tested first, so it wins over the pressed state.
    const auto toggled = button.getToggleState();
    const auto hovered = button.isMouseOver();
    juce::Colour outline;

    if (! toggled && hovered)
    {
        outline = juce::Colour (0xff828181);
        // TextButton paints its background before its text, so the text colour set on the button
        // here is the one drawButtonText reads in the same paint. The toggled branch leaves that
        // colour unchanged.
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff828181));
    }
    else if (toggled || shouldDrawButtonAsDown)
    {
        outline = findColour (juce::TextButton::buttonOnColourId);
    }
    else
    {
        outline = juce::Colour (0x24ffffff);
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0x47ffffff));
    }

    g.setColour (outline);
    // Inset one pixel so that the one-pixel stroke stays inside the bounds; the max keeps the size
    // non-negative for buttons narrower than two pixels.
    g.drawRoundedRectangle (1.0f, 1.0f,
                            (float) std::max (0, button.getWidth() - 2),
                            (float) std::max (0, button.getHeight() - 2),
                            2.0f, 1.0f);
}

juce::Font UserInterface::getTextButtonFont (juce::TextButton&, int)
{
    // The button height is ignored; every text button uses buttonFontHeight.
    return juce::Font (buttonFontHeight, juce::Font::plain);
}

void UserInterface::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId
                                                  : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (alphaFactor (button)));

    // The text is inset 4 pixels on each side and 2 pixels at top and bottom, and wraps to at most
    // two lines.
    const juce::Rectangle<int> area (4, 2, std::max (0, button.getWidth() - 8), std::max (0, button.getHeight() - 4));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

//==============================================================================
void UserInterface::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                       bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Passing false for isTicked stops the base from drawing its tick; a dot is drawn in that
    // place below.
    LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, false,
                                       hasSubMenu, text, shortcutKeyText, icon, textColour);

    // An item with an icon is left as the base drew it, since the icon takes the slot where the
    // dot would go.
    if (isSeparator || ! isTicked || icon != nullptr)
        return;

    // The base's geometry, with a dot where it would draw the tick.
    auto r = area.reduced (1);
    // The inset is 5 pixels for areas 100 or more wide, and less for narrower ones: a 60-pixel
    // area gives 3.
    r.reduce (std::min (5, area.getWidth() / 20), 0);

    // An item 28 high gives an r 26 high, a maxFontHeight of 20 and a 20-pixel icon slot. With a
    // 17-pixel menu font, the dot's diameter is 4.25.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;
    const auto fontHeight = std::min (getPopupMenuFont().getHeight(), maxFontHeight);
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (isHighlighted && isActive)
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    else
        g.setColour ((textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId))
                         .withMultipliedAlpha (isActive ? 1.0f : 0.5f));

    const auto diameter = fontHeight / 4.0f;
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (iconArea.getCentre()));
}

//==============================================================================
void UserInterface::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    // The button geometry and the pressed state are ignored; the whole box takes one rounded shape
    // with a fixed fill.
    juce::Path shape;
    shape.addRoundedRectangle (juce::Rectangle<float> ((float) width, (float) height), 4.0f);

    g.setColour (juce::Colour (0xff151515));
    g.fillPath (shape);

    {
        // An inner shadow: the shadow of a frame around the box, seen only inside it.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);

        juce::Path frame (shape);
        frame.addRectangle (shape.getBounds().expanded (10.0f));
        // Even-odd winding makes the box's own area a hole in the frame; with non-zero winding the
        // frame would cover the box, and its shadow would darken the box evenly.
        frame.setUsingNonZeroWinding (false);

        // The saved state restores the clip once this block ends, so the chevron isn't clipped to
        // the box.
        juce::DropShadow (juce::Colour (0x59000000), 4, {}).drawForPath (g, frame);
    }

    // The chevron's right tip sits half a height in from the right edge. For a 120 × 24 box, m is
    // 12 and c is 108, which gives the points (100, 10.5), (104, 13.5) and (108, 10.5).
    const auto h = (double) height;
    const auto m = (double) (height / 2);
    const auto c = (double) (width - height + height / 2);

    juce::Path chevron;
    chevron.startNewSubPath ((float) (c - h / 3.0), (float) (m - h / 16.0));
    chevron.lineTo ((float) (c - h / 6.0), (float) (m + h / 16.0));
    chevron.lineTo ((float) c, (float) (m - h / 16.0));

    g.setColour (juce::Colour (0xffb3b7bf));
    g.strokePath (chevron, juce::PathStrokeType (2.0f));
}

juce::Font UserInterface::getComboBoxFont (juce::ComboBox& box)
{
    // The font grows with the box: a box 27 pixels high gives 14, and one 54 high gives 28.
    return juce::Font ((float) box.getHeight() / 27.0f * 14.0f, juce::Font::plain);
}

void UserInterface::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts half a height in from the left, and its width is the box width less one
    // height, which leaves room for the chevron at the right.
    label.setBounds (box.getHeight() / 2, 1, box.getWidth() - box.getHeight(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));

    // drawLabel keeps this label's font; the description is how it tells.
    label.setDescription ("Presets");
}

//==============================================================================
void UserInterface::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled in every state, including while the text is being edited.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While editing, only the outline is drawn, and only if the label is enabled; the label's
    // editor shows the text.
    if (! label.isBeingEdited())
    {
        const auto alpha = alphaFactor (label);
        // The line count is the label height divided by the font height. getLabelFont's font is as
        // tall as the label, so most labels get one line; the max keeps at least one.
        const auto font = label.getDescription() == "Presets" ? label.getFont() : getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(),
                          std::max (1, (int) ((float) label.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

juce::Font UserInterface::getLabelFont (juce::Label& label)
{
    // The font height equals the label height, so text fills the label vertically.
    return juce::Font ((float) label.getHeight(), juce::Font::plain);
}

//==============================================================================
void UserInterface::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPos, float minSliderPos, float maxSliderPos,
                                      juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Bar-style sliders and any slider not typed "Meter" get the default drawing.
    if (slider.isBar() || typeOf (slider) != "Meter")
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    drawMeter (g, x, y, width, height, sliderPos, slider);
}

void UserInterface::drawMeter (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider& slider)
{
    // A "Meter" slider that isn't a MeterSlider draws nothing at all, not even its thumb.
    auto* meter = dynamic_cast<MeterSlider*> (&slider);

    if (meter == nullptr)
        return;

    const auto numLevels = (int) meter->meterLevels.size();

    if (numLevels > 0)
    {
        // The rows and the gaps between them fill the height, each gap half a row. For a height of
        // 40 with two levels, a row is 40 / 2.5 = 16 and the gap is 8; a single level takes the
        // whole height.
        const auto barHeight = (double) height / (numLevels + (numLevels - 1) / 2.0);
        const auto barPixels = (int) barHeight;
        const auto gap = numLevels > 1 ? ((double) height - numLevels * barHeight) / (numLevels - 1) : 0.0;

        const auto positionOf = [&slider] (double value)
        {
            // Only horizontal and vertical styles map a value to a pixel; any other style maps
            // every value to 0.
            return slider.isHorizontal() || slider.isVertical() ? (int) slider.getPositionOfValue (value) : 0;
        };

        for (int i = 0; i < numLevels; ++i)
        {
            const auto top = (int) (y + i * barHeight + i * gap);
            const auto level = meter->meterLevels[(size_t) i]->load();
            const auto levelPosition = positionOf (level);

            g.setColour (juce::Colour (0x80ffffff));
            g.fillRect (x, top, width, barPixels);

            g.setColour (juce::Colours::white);
            // White runs from the left edge to the level's position, over the dimmer full-width
            // track.
            g.fillRect (x, top, levelPosition - x, barPixels);

            // A level above 0 has the stretch from value 0 up to the level redrawn in red.
            if (level > 0.0f)
            {
                const auto zeroPosition = positionOf (0.0);
                g.setColour (juce::Colours::red);
                g.fillRect (zeroPosition, top, levelPosition - zeroPosition, barPixels);
            }
        }
    }

    // The thumb's diameter is set to the number getSliderThumbRadius returns, and the thumb is
    // centred at sliderPos on the vertical middle of the whole area.
    const auto diameter = (float) getSliderThumbRadius (slider);
    g.setColour (juce::Colours::darkgrey);
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre ({ sliderPos, (float) y + (float) height / 2.0f }));
}

//==============================================================================
void UserInterface::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPos, float startAngle, float endAngle, juce::Slider& slider)
{
    auto area = juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height);

    // Modulation knobs get the full area, not the centred square below.
    if (typeOf (slider) == "Modulation")
    {
        drawModulationKnob (g, area, sliderPos, slider);
        return;
    }

    auto square = area;

    // Centres a square in the area: a 100 × 60 area gives a 60 × 60 square starting 20 pixels in.
    if (width < height)
        square = square.withY (square.getY() + (float) (height - width) / 2.0f).withHeight ((float) width);
    else
        square = square.withX (square.getX() + (float) (width - height) / 2.0f).withWidth ((float) height);

    // For a 60-pixel square the ring is 56 across, and an inner proportion of about 0.967 leaves
    // an arc a little under one pixel thick.
    const auto ring = square.reduced ((float) (square.getHeight() * (1.0 / 30.0)));
    const auto ringInner = 0.96666664f;
    // Interpolates between the rotary limits; sliderPos 0.5 lands halfway.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);

    juce::Path track;
    track.addPieSegment (ring, startAngle, endAngle, ringInner);
    g.setColour (findColour (juce::Slider::trackColourId));
    g.fillPath (track);

    juce::Path value;
    value.addPieSegment (ring, startAngle, angle, ringInner);
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillPath (value);

    // The body is the ring inset by a twelfth of its width on each side: a 56-pixel ring gives a
    // body about 46.7 across.
    const auto body = ring.reduced (ring.getWidth() / 12.0f);

    juce::Path bodyShape;
    bodyShape.addEllipse (body);

    // A 46.7-pixel body gives radius 3; bodies under 15 pixels across give 0 and get no shadow.
    const auto shadowRadius = (int) (body.getWidth() / 60.0 * 4.0);

    if (shadowRadius > 0)
        drawBodyShadow (g, body, shadowRadius);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff202020), body.getX(), body.getY(),
                                             juce::Colour (0xff1a1a1a), body.getX(), body.getBottom(), false));
    g.fillPath (bodyShape);

    juce::Path rim;
    rim.addPieSegment (body, 0.0f, 6.2831855f, 0.96f);
    g.setColour (juce::Colour (0x14ffffff));
    g.fillPath (rim);

    const auto* animated = dynamic_cast<const AnimatedSlider*> (&slider);
    // Once any mark has a non-zero source, every mark gets an arc, those with source 0 included.
    const auto modulated = animated != nullptr
                        && std::any_of (animated->modulationMarks.begin(), animated->modulationMarks.end(),
                                        [] (const ModulationMark& mark) { return mark.source != 0; });

    if (modulated)
    {
        const auto t = modulationLineThickness;

        for (size_t i = 0; i < animated->modulationMarks.size(); ++i)
        {
            const auto& mark = animated->modulationMarks[i];
            // Each mark gets its own track, t further out than the previous, running from the
            // knob's angle to the mark's position.
            const auto offset = t * (float) (i + 1);

            juce::Path arc;
            arc.addCentredArc (body.getCentreX(), body.getCentreY(),
                               body.getWidth() / 2.0f + offset, body.getHeight() / 2.0f + offset,
                               0.0f, angle, startAngle + mark.position * (endAngle - startAngle), true);

            g.setColour (getModulationColour (mark.source));
            g.strokePath (arc, juce::PathStrokeType (t));
        }
    }

    // The pointer is laid out on a 50-unit grid: units 24 to 26 across and 4 to 15 down, which is
    // at the top of the body. Rotating by angle about the centre turns it to the value, since
    // angle 0 is straight up.
    const auto u = body.getWidth() / 50.0;
    const auto v = body.getHeight() / 50.0;

    juce::Path pointer;
    pointer.addRoundedRectangle ((float) (body.getX() + 24.0 * u), (float) (body.getY() + 4.0 * v),
                                 (float) (2.0 * u), (float) (11.0 * v),
                                 (float) u, (float) v, true, true, true, true);
    pointer.applyTransform (juce::AffineTransform::rotation (angle, body.getCentreX(), body.getCentreY()));
    g.setColour (juce::Colour (0xff8b8b8b));
    g.fillPath (pointer);

    if (modulated)
    {
        // The dot's radius is one thirtieth of the ring height. It is placed near the ring's top
        // edge, then turned about the ring's centre by an angle worked out from modulatedPosition
        // and the rotary limits.
        const auto dotRadius = (float) (ring.getHeight() * (1.0 / 30.0));
        const auto dot = juce::Rectangle<float> (2.0f * dotRadius, 2.0f * dotRadius)
                             .withCentre ({ ring.getCentreX(), ring.getY() + dotRadius / 4.0f });

        juce::Path dotShape;
        dotShape.addEllipse (dot);
        dotShape.applyTransform (juce::AffineTransform::rotation ((endAngle - startAngle) * animated->modulatedPosition - endAngle,
                                                                  ring.getCentreX(), ring.getCentreY()));
        g.setColour (juce::Colours::white);
        g.fillPath (dotShape);
    }
}

void UserInterface::drawBodyShadow (juce::Graphics& g, juce::Rectangle<float> body, int radius)
{
    // The position is split into a whole pixel and a fraction, and the fraction alone keys the
    // cache. A body at (10.3, 20.5) and one of equal size at (110.3, 20.5) share one image.
    const juce::Point<float> wholePixel (std::floor (body.getX()), std::floor (body.getY()));
    const auto local = body - wholePixel;

    auto cached = std::find_if (shadows.begin(), shadows.end(), [&] (const ShadowImage& s)
    {
        return s.body == local && s.radius == radius;
    });

    if (cached == shadows.end())
    {
        // All knobs of one window share a geometry; a few entries cover several windows.
        if (shadows.size() >= 4)
            shadows.erase (shadows.begin());

        juce::Path shape;
        shape.addEllipse (local);

        ShadowImage entry { local, radius, {}, {}, {}, 0.0f };
        // The image covers the ellipse moved down by the shadow's offset, grown by the blur radius
        // plus a pixel on every side.
        entry.area = (shape.getBounds().getSmallestIntegerContainer() + juce::Point<int> (0, radius)).expanded (radius + 1);
        entry.image = juce::Image (juce::Image::ARGB, entry.area.getWidth(), entry.area.getHeight(), true, juce::SoftwareImageType());

        juce::Graphics shadowGraphics (entry.image);
        // Shifts the origin so that drawing in the body's local frame lands inside the image.
        shadowGraphics.setOrigin (-entry.area.getPosition());
        juce::DropShadow (juce::Colour (0x40000000), radius, { 0, radius }).drawForPath (shadowGraphics, shape);

        shadows.push_back (std::move (entry));
        cached = std::prev (shadows.end());
    }

    // Moves the image's corner back into the caller's coordinates.
    const auto x = (int) wholePixel.x + cached->area.getX(), y = (int) wholePixel.y + cached->area.getY();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // At scale 1, or at a fractional scale, the logical-size image is drawn directly.
    if (scale == 1.0f || scale != std::round (scale))
    {
        g.drawImageAt (cached->image, x, y);
        return;
    }

    // At a whole display scale the image lands on whole device pixels: drawn through
    // the scale once and kept, it gives the same pixels without resampling every frame.
    if (cached->deviceScale != scale)
    {
        // Rebuilt only when the scale differs from the one cached. At scale 2 the copy is twice
        // the size and is drawn at half scale, one image pixel to one device pixel.
        cached->atDeviceScale = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) cached->area.getWidth() * scale),
                                             juce::roundToInt ((float) cached->area.getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics device (cached->atDeviceScale);
        device.addTransform (juce::AffineTransform::scale (scale));
        device.drawImageAt (cached->image, 0, 0);
        cached->deviceScale = scale;
    }

    g.drawImageTransformed (cached->atDeviceScale, juce::AffineTransform::scale (1.0f / scale).translated ((float) x, (float) y));
}

void UserInterface::drawModulationKnob (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, juce::Slider& slider)
{
    // The circle is inset by a tenth of the area height on each side; an area that isn't square
    // gives an ellipse.
    const auto circle = area.reduced (area.getHeight() * 0.1f);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.drawEllipse (circle, modulationLineThickness);

    const auto twoPi = juce::MathConstants<float>::twoPi;
    const auto pi = juce::MathConstants<float>::pi;

    juce::Path depth;

    // Angles run clockwise from the top. 0.75 fills the quarter from 0 to π/2, 0.5 fills nothing,
    // and 0.25 fills the quarter from 1.5π to 2π.
    if (sliderPos >= 0.5f)
        depth.addPieSegment (circle, 0.0f, (sliderPos - 0.5f) * twoPi, 0.0f);
    else
        depth.addPieSegment (circle, pi * (1.0f + 2.0f * sliderPos), twoPi, 0.0f);

    // The wedge uses the thumb colour set above for the outline.
    g.fillPath (depth);
}

//==============================================================================
void UserInterface::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    // Without a parsed icon the corner is left blank.
    if (zoomIcon == nullptr)
        return;

    // The icon is fitted, centred with its proportions kept, into the box from (9, 9) to two
    // pixels short of the far corner: for a 20 × 20 resizer, a 9 × 9 box.
    const auto target = juce::Rectangle<float> (9.0f, 9.0f, (float) (w - 11), (float) (h - 11));
    zoomIcon->draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                 .getTransformToFit (zoomIcon->getDrawableBounds(), target));
}
