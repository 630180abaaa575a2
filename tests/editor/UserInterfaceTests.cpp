// The look-and-feel: its colour table and the exact shapes, colours and fonts of the
// controls it draws, recorded from JUCE's own software renderer.

#include "EditorTestKit.h"
#include "RecordingRenderer.h"
#include "editor/MeterSlider.h"

#include <gtest/gtest.h>

#include <limits>

using namespace EditorTestKit;

namespace
{
    // The knob arc runs from 1.2π to 2.8π, a span of 1.6π; the half-way angle 1.2π + 0.8π = 2π is
    // a whole turn.
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float startAngle = 1.2f * pi;
    constexpr float endAngle = 2.8f * pi;

    /** A target image and its recording renderer, drawn into through a Graphics. */
    struct Recording
    {
        // Members are initialised in declaration order: the renderer needs the constructed image
        // and the Graphics the constructed renderer, so reordering the fields would break
        // construction.
        explicit Recording (int width, int height)
            : image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType()),
              renderer (image),
              g (renderer)
        {
        }

        juce::Image image;
        RecordingRenderer renderer;
        juce::Graphics g;
    };

    // Compares each edge separately within a tolerance, since bounds of flattened float paths
    // carry rounding.
    void expectRectangleNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 1.0e-3f)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
        EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
    }

    // Builds an expected shape with the same addPieSegment call the drawing code is checked
    // against; inner is the inner radius as a proportion of the outer.
    juce::Path pie (juce::Rectangle<float> area, float from, float to, float inner)
    {
        juce::Path p;
        p.addPieSegment (area, from, to, inner);
        return p;
    }

    /** Centre of the box around the points on a path (not its control points): the
        centre of a circle however it was rotated. */
    juce::Point<float> centreOf (const juce::Path& path)
    {
        // Extremes start inverted so the first point sets all four.
        auto left = std::numeric_limits<float>::max(), right = -left, top = left, bottom = -left;

        // x2/y2 are segment end points on the flattened curve, so Bézier control points that lie
        // outside the shape never widen the box.
        for (juce::PathFlatteningIterator i (path); i.next();)
        {
            left = std::min (left, i.x2);
            right = std::max (right, i.x2);
            top = std::min (top, i.y2);
            bottom = std::max (bottom, i.y2);
        }

        return { (left + right) / 2.0f, (top + bottom) / 2.0f };
    }

    /** Largest distance from a centre over all points of a path. */
    float reachOf (const juce::Path& path, juce::Point<float> centre)
    {
        // Starts at zero, so an empty path reaches 0.
        float reach = 0.0f;

        for (juce::PathFlatteningIterator i (path); i.next();)
            reach = std::max (reach, centre.getDistanceFrom ({ i.x2, i.y2 }));

        return reach;
    }
}

TEST (UserInterface, ColourTable)
{
    // Each id must map to exactly this ARGB value from findColour.
    const std::pair<int, juce::uint32> table[] = {
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxTextColourId, 0x52d3d8e5 },
        { juce::Label::outlineWhenEditingColourId, 0x00000000 },
        { juce::Label::backgroundWhenEditingColourId, 0x00000000 },
        { juce::Label::textColourId, 0x85d3d8e5 },
        { juce::ToggleButton::textColourId, 0xffb3b7bf },
        { juce::ToggleButton::tickColourId, 0xffb3b7bf },
        { juce::TextButton::textColourOnId, 0xff1c77ff },
        { juce::TextButton::buttonOnColourId, 0xff1c77ff },
        { juce::Slider::thumbColourId, 0xffffa41c },
        { juce::Slider::trackColourId, 0x1cffffff },
        { juce::ComboBox::textColourId, 0x8fffffff },
        { juce::ComboBox::arrowColourId, 0x8fffffff },
        { juce::PopupMenu::backgroundColourId, 0xff292a2d },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff3d3e41 },
        { juce::PopupMenu::headerTextColourId, 0xffb3b7bf },
        { juce::PopupMenu::textColourId, 0xffb3b7bf },
        { juce::PopupMenu::highlightedTextColourId, 0xffb3b7bf },
        { juce::AlertWindow::textColourId, 0xffb3b7bf },
        { juce::AlertWindow::backgroundColourId, 0xff151515 },
        { juce::AlertWindow::outlineColourId, 0xff282828 },
        { juce::TreeView::backgroundColourId, 0xff292a2d },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xff3d3e41 },
    };

    UserInterface ui;

    for (const auto& [id, argb] : table)
    {
        SCOPED_TRACE (juce::String::toHexString (id));
        EXPECT_EQ (ui.findColour (id).getARGB(), argb);
    }

    const juce::uint32 modulation[] = { 0xff08a4bd, 0xff43aa8b, 0xff04e762, 0xffdb504a, 0xffdb4bbe, 0xff735cdd, 0xffeff9f0 };
    ASSERT_EQ (ui.modulationColours.size(), 7u);

    // Sources 0 and 1 both map to the first entry (max (0, 1) − 1 = 0); source n above 0 maps to
    // entry n − 1, so 7 reaches the last.
    for (int source = 0; source <= 7; ++source)
        EXPECT_EQ (ui.getModulationColour (source).getARGB(), modulation[std::max (source, 1) - 1]);

    EXPECT_EQ (ui.modulationLineThickness, 1.0f);
    EXPECT_NE (ui.zoomIcon, nullptr);
}

TEST (UserInterface, KnobShapesInA62By87Area)
{
    // A default AnimatedSlider carries no modulation marks, so no arcs or dot are expected here.
    UserInterface ui;
    AnimatedSlider knob;
    Recording r (62, 87);

    // Half-way up the default arc the angle is a whole turn, so the pointer stands upright.
    ui.drawRotarySlider (r.g, 0, 0, 62, 87, 0.5f, startAngle, endAngle, knob);

    // Expected values fit a ring of side × 14/15 centred in the square: 62 × 14/15 = 57.8667,
    // inset (62 − 57.8667) / 2 = 2.0667, and y = (87 − 62) / 2 + 2.0667 = 14.5667. The body is the
    // ring reduced by a twelfth of its width on each side: 2.0667 + 4.8222 = 6.8889.
    const juce::Rectangle<float> ring (2.0666666f, 14.566667f, 57.866667f, 57.866667f);
    const juce::Rectangle<float> body (6.8888888f, 19.388889f, 48.222222f, 48.222222f);

    const auto track = r.renderer.fillsIn (juce::Colour (0x1cffffff));
    ASSERT_EQ (track.size(), 1u);
    // Inner proportion 0.96666664 is 29/30, a ring one thirtieth of the radius thick.
    expectRectangleNear (track[0].path.getBounds(), pie (ring, startAngle, endAngle, 0.96666664f).getBounds());

    const auto value = r.renderer.fillsIn (juce::Colour (0xffffa41c));
    ASSERT_EQ (value.size(), 1u);
    // At 0.5 the value arc ends at the half-way angle 2π.
    expectRectangleNear (value[0].path.getBounds(), pie (ring, startAngle, 2.0f * pi, 0.96666664f).getBounds());

    // The body: a vertical gradient over the inscribed ellipse.
    const auto bodyFill = std::find_if (r.renderer.fills.begin(), r.renderer.fills.end(),
                                        [] (const RecordingRenderer::Fill& f) { return f.fill.isGradient(); });
    ASSERT_NE (bodyFill, r.renderer.fills.end());
    expectRectangleNear (bodyFill->path.getBounds(), body);
    const auto& gradient = *bodyFill->fill.gradient;
    EXPECT_EQ (gradient.getColour (0), juce::Colour (0xff202020));
    EXPECT_EQ (gradient.getColour (1), juce::Colour (0xff1a1a1a));
    EXPECT_NEAR (gradient.point1.y, body.getY(), 1.0e-3f);
    EXPECT_NEAR (gradient.point2.y, body.getBottom(), 1.0e-3f);
    EXPECT_FALSE (gradient.isRadial);

    const auto rim = r.renderer.fillsIn (juce::Colour (0x14ffffff));
    ASSERT_EQ (rim.size(), 1u);
    expectRectangleNear (rim[0].path.getBounds(), pie (body, 0.0f, 6.2831855f, 0.96f).getBounds());

    const auto pointer = r.renderer.fillsIn (juce::Colour (0xff8b8b8b));
    ASSERT_EQ (pointer.size(), 1u);
    // The pointer is centred on x 31, the middle of the 62-wide area, as the angle is a whole
    // turn.
    expectRectangleNear (pointer[0].path.getBounds(), { 30.035555f, 23.246667f, 1.9288889f, 10.608889f });

    // The shadow: black at a quarter alpha, blurred by 3 and dropped by 3 below the body.
    ASSERT_EQ (r.renderer.images.size(), 1u);
    const auto& shadow = r.renderer.images[0];
    // Alpha-weighted centroid of the shadow image, using pixel centres (+0.5), then mapped by the
    // image's transform into the drawing's coordinates.
    double weight = 0.0, sumX = 0.0, sumY = 0.0;
    int strongest = 0;

    for (int y = 0; y < shadow.image.getHeight(); ++y)
        for (int x = 0; x < shadow.image.getWidth(); ++x)
        {
            const auto pixel = shadow.image.getPixelAt (x, y);
            // The OR of the channels is 0 only when red, green and blue all are.
            EXPECT_EQ (pixel.getRed() | pixel.getGreen() | pixel.getBlue(), 0);
            const auto alpha = pixel.getAlpha();
            strongest = std::max (strongest, (int) alpha);
            weight += alpha;
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
        }

    const auto centre = juce::Point<float> ((float) (sumX / weight), (float) (sumY / weight)).transformedBy (shadow.transform);
    EXPECT_NEAR (centre.x, body.getCentreX(), 0.25f);
    EXPECT_NEAR (centre.y, body.getCentreY() + 3.0f, 0.25f);
    EXPECT_EQ (strongest, 0x40);
}

TEST (UserInterface, KnobSquareCentresInTheLongerSide)
{
    struct Case
    {
        int x, y, width, height;
        juce::Rectangle<float> ring;
    };

    // A wide area centres the square horizontally instead: x = (87 − 62) / 2 + 2.0667 = 14.5667.
    // The 60-square case insets by 2 from its origin (10, 20) with side 60 × 14/15 = 56.
    const Case cases[] = {
        { 0, 0, 62, 87, { 2.0666666f, 14.566667f, 57.866667f, 57.866667f } },
        { 0, 0, 87, 62, { 14.566667f, 2.0666666f, 57.866667f, 57.866667f } },
        { 10, 20, 60, 60, { 12.0f, 22.0f, 56.0f, 56.0f } },
    };

    UserInterface ui;
    AnimatedSlider knob;

    for (const auto& c : cases)
    {
        Recording r (100, 100);
        ui.drawRotarySlider (r.g, c.x, c.y, c.width, c.height, 1.0f, startAngle, endAngle, knob);

        // At the top of the range the value covers the whole track.
        const auto track = r.renderer.fillsIn (juce::Colour (0x1cffffff));
        const auto value = r.renderer.fillsIn (juce::Colour (0xffffa41c));
        ASSERT_EQ (track.size(), 1u);
        ASSERT_EQ (value.size(), 1u);
        expectRectangleNear (track[0].path.getBounds(), pie (c.ring, startAngle, endAngle, 0.96666664f).getBounds());
        expectRectangleNear (value[0].path.getBounds(), track[0].path.getBounds());
    }

    // At the bottom the value segment has no angular extent.
    Recording bottom (62, 87);
    ui.drawRotarySlider (bottom.g, 0, 0, 62, 87, 0.0f, startAngle, endAngle, knob);
    const auto value = bottom.renderer.fillsIn (juce::Colour (0xffffa41c));
    ASSERT_EQ (value.size(), 1u);
    // A pie of zero angle is near-degenerate, so its box area stays under 4 square pixels.
    EXPECT_LT (value[0].path.getBounds().getWidth() * value[0].path.getBounds().getHeight(), 4.0f);
}

TEST (UserInterface, ModulationArcsAndDotOnlyWithAnAssignedSource)
{
    struct Case
    {
        std::vector<ModulationMark> marks;
        std::vector<juce::uint32> arcColours;
    };

    // Marks whose sources are all 0 expect no arcs; with sources 0 and 3 the expected colours are
    // getModulationColour of 0 and 3, table entries 0 and 2.
    const Case cases[] = {
        { {}, {} },
        { { { 0, 0.2f }, { 0, 0.9f } }, {} },
        { { { 0, 0.2f }, { 3, 0.8f } }, { 0xff08a4bd, 0xff04e762 } },
        { { { 7, 0.1f } }, { 0xffeff9f0 } },
    };

    UserInterface ui;
    const juce::Rectangle<float> ring (2.0666666f, 14.566667f, 57.866667f, 57.866667f);
    // Same body as drawRotarySlider derives: ring reduced by a twelfth of its width on each side.
    const auto body = ring.reduced (ring.getWidth() / 12.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.marks.size());
        AnimatedSlider knob;
        knob.modulationMarks = c.marks;
        knob.modulatedPosition = 0.25f;

        Recording r (62, 87);
        ui.drawRotarySlider (r.g, 0, 0, 62, 87, 0.5f, startAngle, endAngle, knob);

        std::vector<juce::Path> arcs;

        // Collects every solid fill whose colour is one of the expected arc colours, in draw
        // order.
        for (auto& f : r.renderer.fills)
            for (size_t i = 0; i < c.arcColours.size(); ++i)
                if (f.fill.isColour() && f.fill.colour.getARGB() == c.arcColours[i])
                    arcs.push_back (f.path);

        ASSERT_EQ (arcs.size(), c.arcColours.size());

        // Arc i lies 1 + i outside the body, stroked 1 wide.
        for (size_t i = 0; i < arcs.size(); ++i)
            EXPECT_NEAR (reachOf (arcs[i], body.getCentre()), body.getWidth() / 2.0f + (float) (i + 1) + 0.5f, 0.05f);

        const auto dots = r.renderer.fillsIn (juce::Colours::white);

        if (c.arcColours.empty())
        {
            EXPECT_TRUE (dots.empty());
            continue;
        }

        // The dot rides the middle of the track ring, at the modulated position.
        ASSERT_EQ (dots.size(), 1u);
        const auto dot = centreOf (dots[0].path);
        // u is a thirtieth of the ring, 57.8667 / 30 ≈ 1.929, and is also the dot's expected
        // radius.
        const auto u = ring.getHeight() / 30.0f;
        EXPECT_NEAR (reachOf (dots[0].path, dot), u, 0.05f * u);

        // Position 0.25 gives 1.2π + 0.25 × 1.6π = 1.6π.
        const auto angle = startAngle + 0.25f * (endAngle - startAngle);
        const auto radius = ring.getHeight() / 2.0f - u / 4.0f;
        // Angles run clockwise from straight up: x adds r·sin, y subtracts r·cos.
        EXPECT_NEAR (dot.x, ring.getCentreX() + radius * std::sin (angle), 0.02f);
        EXPECT_NEAR (dot.y, ring.getCentreY() - radius * std::cos (angle), 0.02f);
    }
}

TEST (UserInterface, ModulationKnobShowsItsDepthAsAPie)
{
    struct Case
    {
        float position;
        bool upperRight, upperLeft;
    };

    // For each position, whether red is expected up-right and up-left of the centre.
    const Case cases[] = { { 0.5f, false, false }, { 0.75f, true, false }, { 0.25f, false, true }, { 1.0f, true, false }, { 0.0f, false, true } };

    UserInterface ui;
    juce::Slider knob;
    knob.getProperties().set ("Type", "Modulation");
    knob.setColour (juce::Slider::thumbColourId, juce::Colours::red);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        Recording r (100, 100);
        ui.drawRotarySlider (r.g, 0, 0, 100, 100, c.position, startAngle, endAngle, knob);

        // Pixel (65, 35) lies up-right of the centre (50, 50) and (35, 35) up-left: positions
        // above 0.5 expect only the right one red, below 0.5 only the left, and 0.5 neither.
        const auto isRed = [&] (int x, int y) { return r.image.getPixelAt (x, y) == juce::Colours::red; };
        EXPECT_EQ (isRed (65, 35), c.upperRight);
        EXPECT_EQ (isRed (35, 35), c.upperLeft);
        EXPECT_GT (r.image.getPixelAt (50, 10).getAlpha(), 0); // the outline, inset by a tenth
        // No pointer is expected on a knob marked as a modulation knob.
        EXPECT_TRUE (r.renderer.fillsIn (juce::Colour (0xff8b8b8b)).empty());
    }
}

TEST (UserInterface, MeterBarsShareTheHeightWithHalfBarGaps)
{
    struct Case
    {
        std::vector<float> levels;
        std::vector<int> tops;
        int barHeight;
    };

    // n bars of height h with n − 1 gaps of h/2 fill the 30-pixel height: two bars give h = 30 /
    // 2.5 = 12 and tops 5 and 5 + 12 + 6 = 23; one bar takes all 30.
    const Case cases[] = {
        { { 0.5f, 0.25f }, { 5, 23 }, 12 },
        { { 0.75f }, { 5 }, 30 },
        { {}, {}, 0 },
    };

    UserInterface ui;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.levels.size());
        // Sized once up front: atomics cannot be moved, and the vector never grows after, so the
        // pointers taken below stay valid.
        std::vector<std::atomic<float>> levels (c.levels.size());

        MeterSlider meter;
        meter.setSliderStyle (juce::Slider::LinearHorizontal);
        meter.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        meter.setRange (0.0, 1.0);
        meter.setBounds (0, 0, 200, 40);
        meter.getProperties().set ("Type", "Meter");

        for (size_t i = 0; i < levels.size(); ++i)
        {
            levels[i] = c.levels[i];
            meter.meterLevels.push_back (&levels[i]);
        }

        Recording r (200, 40);
        // Area x 10, y 5, 180 × 30, with the slider position at 100.
        ui.drawLinearSlider (r.g, 10, 5, 180, 30, 100.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, meter);

        const auto strips = r.renderer.fillsIn (juce::Colour (0x80ffffff));
        ASSERT_EQ (strips.size(), c.tops.size());

        for (size_t i = 0; i < strips.size(); ++i)
            EXPECT_EQ (strips[i].path.getBounds(), juce::Rectangle<float> (10.0f, (float) c.tops[i], 180.0f, (float) c.barHeight));

        // Level bars from the left edge and the red part from zero, both to the level.
        const auto red = r.renderer.fillsIn (juce::Colours::red);
        ASSERT_EQ (red.size(), c.levels.size());

        for (size_t i = 0; i < red.size(); ++i)
        {
            const auto bar = red[i].path.getBounds();
            EXPECT_EQ (bar.getY(), (float) c.tops[i]);
            // Right edge at the value's pixel position truncated to an int.
            EXPECT_NEAR (bar.getRight(), (float) (int) meter.getPositionOfValue (c.levels[i]), 0.001f);
        }

        // The thumb: a dark grey circle at the slider position, centred vertically.
        const auto thumb = r.renderer.fillsIn (juce::Colours::darkgrey);
        ASSERT_EQ (thumb.size(), 1u);
        // Centred on the slider position x 100 and on y 5 + 30/2 = 20.
        EXPECT_NEAR (thumb[0].path.getBounds().getCentreX(), 100.0f, 0.01f);
        EXPECT_NEAR (thumb[0].path.getBounds().getCentreY(), 20.0f, 0.01f);
    }

    // Marked as a meter but not a MeterSlider: nothing at all.
    juce::Slider plain;
    plain.getProperties().set ("Type", "Meter");
    Recording r (200, 40);
    ui.drawLinearSlider (r.g, 10, 5, 180, 30, 100.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, plain);
    EXPECT_TRUE (r.renderer.fills.empty());
}

TEST (UserInterface, ComboBoxLabelFontAndChevron)
{
    juce::SharedResourcePointer<UserInterface> ui;
    juce::ComboBox box;
    box.setLookAndFeel (&ui.get());
    box.setSize (221, 27);

    // The look-and-feel lays out the box's single label; its bounds and font follow the box size.
    auto labels = childrenOfType<juce::Label> (box);
    ASSERT_EQ (labels.size(), 1u);
    auto* label = labels.front();
    // Insets 13 either side and 1 above and below; the font is 14 at height 27.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (13, 1, 194, 25));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);
    EXPECT_EQ (label->getDescription(), "Presets");

    box.setSize (442, 54);
    // Doubling the box roughly doubles the side insets (27) and doubles the font to 28; the
    // vertical inset stays 1.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (27, 1, 388, 52));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 28.0f);
    // Back to the original size before drawing.
    box.setSize (221, 27);

    Recording r (221, 27);
    ui->drawComboBox (r.g, 221, 27, false, 0, 0, 221, 27, box);

    const auto shape = r.renderer.fillsIn (juce::Colour (0xff151515));
    ASSERT_EQ (shape.size(), 1u);
    EXPECT_EQ (shape[0].path.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 221.0f, 27.0f));

    // The inner shadow darkens the edges and leaves the middle at the fill.
    EXPECT_EQ (r.image.getPixelAt (110, 13), juce::Colour (0xff151515));
    EXPECT_LT (r.image.getPixelAt (110, 0).getBrightness(), juce::Colour (0xff151515).getBrightness());

    // The chevron through (198, 11.3125), (202.5, 14.6875), (207, 11.3125), stroked 2 wide.
    const auto chevron = r.renderer.fillsIn (juce::Colour (0xffb3b7bf));
    ASSERT_EQ (chevron.size(), 1u);
    const auto& stroke = chevron[0].path;
    EXPECT_TRUE (stroke.contains (198.5f, 11.7f));
    EXPECT_TRUE (stroke.contains (202.5f, 14.5f));
    EXPECT_TRUE (stroke.contains (206.5f, 11.7f));
    // A point between the arms, just above the apex line, lies outside the stroke.
    EXPECT_FALSE (stroke.contains (202.5f, 11.3f));
    EXPECT_NEAR (stroke.getBounds().getCentreX(), 202.5f, 0.01f);
    // Bounds may exceed the chevron's end points by at most 1.5 either side, room for the 2-wide
    // stroke and its ends.
    EXPECT_GT (stroke.getBounds().getX(), 196.5f);
    EXPECT_LT (stroke.getBounds().getRight(), 208.5f);
}

TEST (UserInterface, LabelsDrawAtTheirOwnHeightExceptThePresetsLabel)
{
    UserInterface ui;

    struct Case
    {
        const char* description;
        float fontHeight;
    };

    // An empty and an unrelated description expect the 20-pixel label height; only "Presets"
    // expects the label's own 11.
    const Case cases[] = { { "", 20.0f }, { "Presets", 11.0f }, { "Other", 20.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        juce::Label label ({}, "Value");
        label.setLookAndFeel (&ui);
        label.setSize (80, 20);
        label.setFont (juce::Font (11.0f));
        label.setDescription (c.description);
        label.setColour (juce::Label::outlineColourId, juce::Colours::green);

        Recording r (80, 20);
        ui.drawLabel (r.g, label);

        ASSERT_FALSE (r.renderer.fonts.empty());
        EXPECT_FLOAT_EQ (r.renderer.fonts.back().getHeight(), c.fontHeight);

        // The 1-pixel outline in the label's outline colour.
        EXPECT_EQ (r.image.getPixelAt (0, 10), juce::Colours::green);
        EXPECT_EQ (r.image.getPixelAt (79, 10), juce::Colours::green);
        // Detached while the label is still alive, before it is destroyed at the end of the
        // iteration.
        label.setLookAndFeel (nullptr);
    }
}

TEST (UserInterface, TextButtonOutlineAndTextFollowItsState)
{
    struct Case
    {
        bool toggled, down;
        juce::uint32 outline;
        // 0 marks a case where the off-text colour is expected to stay the orange set below.
        juce::uint32 textOff; // 0: unchanged
    };

    // Only an untoggled, released button expects the faint outline and a replaced off-text colour;
    // any toggled or held-down state expects the button-on colour from the table.
    const Case cases[] = {
        { false, false, 0x24ffffff, 0x47ffffff },
        { false, true, 0xff1c77ff, 0 },
        { true, false, 0xff1c77ff, 0 },
        { true, true, 0xff1c77ff, 0 },
    };

    UserInterface ui;
    ui.buttonFontHeight = 17.5f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.toggled) + (c.down ? " down" : ""));
        juce::TextButton button ("Close");
        button.setSize (100, 25);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::orange);

        Recording r (100, 25);
        // The expected outline depends only on the state, not on the red passed in.
        ui.drawButtonBackground (r.g, button, juce::Colours::red, false, c.down);

        ASSERT_EQ (r.renderer.fills.size(), 1u);
        EXPECT_EQ (r.renderer.fills[0].fill.colour.getARGB(), c.outline);
        // Half-pixel inset: the 100 × 25 button gives 0.5, 0.5, 99 × 24.
        expectRectangleNear (r.renderer.fills[0].path.getBounds(), { 0.5f, 0.5f, 99.0f, 24.0f }, 0.01f);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId).getARGB(), c.textOff != 0 ? c.textOff : juce::Colours::orange.getARGB());

        ui.drawButtonText (r.g, button, false, c.down);
        // The font height comes from buttonFontHeight, not the button's size.
        EXPECT_FLOAT_EQ (r.renderer.fonts.back().getHeight(), 17.5f);
    }
}

TEST (UserInterface, TickedMenuItemShowsADot)
{
    UserInterface ui;
    const juce::Rectangle<int> area (0, 0, 200, 24);

    Recording plain (200, 24);
    ui.drawPopupMenuItem (plain.g, area, false, true, false, false, false, "Init", {}, nullptr, nullptr);

    Recording ticked (200, 24);
    ui.drawPopupMenuItem (ticked.g, area, false, true, false, true, false, "Init", {}, nullptr, nullptr);

    // A tick adds exactly one fill, drawn last.
    ASSERT_EQ (ticked.renderer.fills.size(), plain.renderer.fills.size() + 1);

    // Font capped at 22 / 1.3; the dot a quarter of it, centred in the 17-wide icon area.
    const auto fontHeight = std::min (ui.getPopupMenuFont().getHeight(), 22.0f / 1.3f);
    const auto dot = ticked.renderer.fills.back();
    EXPECT_EQ (dot.fill.colour, juce::Colour (0xffb3b7bf));
    // The dot is a quarter of the capped font height square, centred on x 14.5 and the item's
    // vertical middle, 24 / 2 = 12.
    expectRectangleNear (dot.path.getBounds(), juce::Rectangle<float> (fontHeight / 4.0f, fontHeight / 4.0f).withCentre ({ 14.5f, 12.0f }), 0.01f);

    // A highlighted item: the dot in the highlighted text colour, over the highlight.
    Recording highlighted (200, 24);
    ui.drawPopupMenuItem (highlighted.g, area, false, true, true, true, false, "Init", {}, nullptr, nullptr);
    EXPECT_EQ (highlighted.renderer.fills.back().fill.colour, ui.findColour (juce::PopupMenu::highlightedTextColourId));
    // The highlight background is expected among the fills under the dot.
    EXPECT_FALSE (highlighted.renderer.fillsIn (juce::Colour (0xff3d3e41)).empty());
}

TEST (UserInterface, ScrollbarThumbBrightensUnderTheMouse)
{
    struct Case
    {
        bool vertical, over;
        juce::Rectangle<float> thumb;
    };

    const Case cases[] = {
        { true, false, { 1.0f, 21.0f, 8.0f, 38.0f } },
        { true, true, { 1.0f, 21.0f, 8.0f, 38.0f } },
        { false, false, { 21.0f, 1.0f, 38.0f, 8.0f } },
    };

    UserInterface ui;

    for (const auto& c : cases)
    {
        juce::ScrollBar bar (c.vertical);
        bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff406080));

        Recording r (100, 100);
        // Thumb start 20 and size 40 across a bar 10 wide.
        ui.drawScrollbar (r.g, bar, 0, 0, 10, 10, c.vertical, 20, 40, c.over, false);

        // Under the mouse the expected colour is the thumb colour brightened by 0.25.
        const auto colour = c.over ? juce::Colour (0xff406080).brighter (0.25f) : juce::Colour (0xff406080);
        const auto thumbs = r.renderer.fillsIn (colour);
        ASSERT_EQ (thumbs.size(), 1u);
        // The thumb is inset by 1 on every side: 20..60 along the bar becomes 21, 38 long, and 10
        // across becomes 1, 8 wide.
        expectRectangleNear (thumbs[0].path.getBounds(), c.thumb);
    }

    // Each channel c becomes 255 - 0.8 (255 - c), truncated.
    EXPECT_EQ (juce::Colour (0xff406080).brighter (0.25f), juce::Colour (0xff667f99));
}

TEST (UserInterface, CornerResizerDrawsTheZoomIconInsideItsCorner)
{
    UserInterface ui;
    Recording r (18, 18);
    ui.drawCornerResizer (r.g, 18, 18, false, false);

    ASSERT_FALSE (r.renderer.fills.empty());
    juce::Rectangle<float> drawn;

    for (auto& f : r.renderer.fills)
    {
        // Starts from the first path's bounds, then grows by union over every fill.
        drawn = drawn.isEmpty() ? f.path.getBounds() : drawn.getUnion (f.path.getBounds());
        // Alpha is set aside, so only the colour's channels must match.
        EXPECT_EQ (f.fill.colour.withAlpha (1.0f), juce::Colour (0xffb8cee8));
    }

    // The 12-unit view box scaled into (9, 9, 7, 7): nothing left of or above 9.
    EXPECT_GE (drawn.getX(), 9.0f - 0.01f);
    EXPECT_GE (drawn.getY(), 9.0f - 0.01f);
    EXPECT_LE (drawn.getRight(), 16.0f + 0.01f);
    EXPECT_LE (drawn.getBottom(), 16.0f + 0.01f);
    // A pixel outside the corner stays fully transparent.
    EXPECT_EQ (r.image.getPixelAt (4, 4).getAlpha(), 0);
}
