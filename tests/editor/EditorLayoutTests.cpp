// The window's scaled square layout: pixel bounds of every child at the sizes a host
// may give, the labels inside the controls, the size limits and the stored width.

#include "EditorTestKit.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace EditorTestKit;

namespace
{
    using Bounds = juce::Rectangle<int>;

    // Expected pixel bounds at one window size: the face, each of the five controls, the name and
    // value labels inside every control, and the shared button font height.
    struct LayoutCase
    {
        int width, height;
        Bounds face, sampleRate, rangeBoost, bits, envelope, mix;
        Bounds nameLabel, valueLabel;
        float buttonFontHeight;
    };

    // Design rectangles times the fitted scale plus the letterbox offset, truncated.
    const LayoutCase layoutCases[] = {
        { 555, 555,
          { 122, 80, 310, 310 }, { 41, 174, 124, 174 }, { 107, 348, 124, 174 }, { 231, 368, 124, 174 }, { 355, 348, 124, 174 }, { 420, 174, 124, 174 },
          { 0, 28, 93, 15 }, { 0, 130, 93, 15 }, 15.0f },
        { 277, 277,
          { 61, 39, 154, 154 }, { 20, 86, 61, 86 }, { 53, 173, 61, 86 }, { 115, 183, 61, 86 }, { 177, 173, 61, 86 }, { 209, 86, 61, 86 },
          { 0, 14, 45, 7 }, { 0, 64, 45, 7 }, 7.4864864f },
        { 1000, 1000,
          { 220, 144, 558, 558 }, { 74, 313, 223, 313 }, { 192, 627, 223, 313 }, { 416, 663, 223, 313 }, { 639, 627, 223, 313 }, { 757, 313, 223, 313 },
          { 0, 51, 167, 27 }, { 0, 234, 167, 27 }, 27.027027f },
        { 800, 600, // letterboxed: a 600 square, 100 in from the left
          { 232, 86, 335, 335 }, { 144, 188, 134, 188 }, { 215, 376, 134, 188 }, { 349, 397, 134, 188 }, { 483, 376, 134, 188 }, { 554, 188, 134, 188 },
          { 0, 31, 100, 16 }, { 0, 141, 100, 16 }, 16.216217f },
        { 601, 555, // the 555 layout moved right by 22
          { 144, 80, 310, 310 }, { 63, 174, 124, 174 }, { 129, 348, 124, 174 }, { 253, 368, 124, 174 }, { 377, 348, 124, 174 }, { 442, 174, 124, 174 },
          { 0, 28, 93, 15 }, { 0, 130, 93, 15 }, 15.0f },
        { 555, 601, // and down by 22
          { 122, 102, 310, 310 }, { 41, 196, 124, 174 }, { 107, 370, 124, 174 }, { 231, 390, 124, 174 }, { 355, 370, 124, 174 }, { 420, 196, 124, 174 },
          { 0, 28, 93, 15 }, { 0, 130, 93, 15 }, 15.0f },
    };
}

TEST (EditorLayout, ChildrenAtTheScaledDesignRectangles)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);
    // The shared look-and-feel, held so its button font height can be read after each resize.
    juce::SharedResourcePointer<UserInterface> userInterface;

    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (juce::String (c.width) + " by " + juce::String (c.height));
        // One editor is resized through every case, so each layout has to follow from the current
        // size alone.
        editor->setBounds (0, 0, c.width, c.height);

        // The next line dereferences findFace's result, so this ASSERT ends the case first if
        // there is no face.
        ASSERT_NE (findFace (*editor), nullptr);
        EXPECT_EQ (findFace (*editor)->getBounds(), c.face);

        const std::pair<const char*, Bounds> controls[] = {
            { "Sample Rate", c.sampleRate }, { "Range Boost", c.rangeBoost }, { "Bits", c.bits },
            { "Envelope", c.envelope }, { "Mix", c.mix },
        };

        for (const auto& [name, bounds] : controls)
        {
            SCOPED_TRACE (name);
            auto* control = findControl (*editor, name);
            ASSERT_NE (control, nullptr);
            EXPECT_EQ (control->getBounds(), bounds);
            EXPECT_EQ (control->getLabelHeight(), c.nameLabel.getHeight());
            EXPECT_EQ (control->nameLabel.getBounds(), c.nameLabel);
            EXPECT_EQ (control->valueLabel.getBounds(), c.valueLabel);
        }

        // The font height is 15 times the fitted side over 555: 15 x 277 / 555 = 7.486..., 15 x
        // 1000 / 555 = 27.027..., and for 800 by 600 the fitted side is 600, giving 16.216....
        EXPECT_FLOAT_EQ (userInterface->buttonFontHeight, c.buttonFontHeight);
        // The width is what gets stored, even when the window is letterboxed, as at 800 by 600.
        EXPECT_EQ (processor.windowSize.load(), c.width);
    }

    closeEditor (processor, editor);
}

TEST (EditorLayout, OpensSquareAtTheStoredWidthWithinTheLimits)
{
    struct Case
    {
        int stored, opened;
    };

    // A stored width below 277 opens at 277 and one above 1000 opens at 1000; widths in range open
    // unchanged, and the clamped width is written back to windowSize.
    const Case cases[] = { { 555, 555 }, { 700, 700 }, { 277, 277 }, { 1000, 1000 }, { 276, 277 }, { 100, 277 }, { 1001, 1000 }, { 4000, 1000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        KrelmoxAudioProcessor processor;
        processor.windowSize = c.stored;

        auto editor = openEditor (processor);
        EXPECT_EQ (editor->getWidth(), c.opened);
        EXPECT_EQ (editor->getHeight(), c.opened);
        EXPECT_EQ (processor.windowSize.load(), c.opened);
        closeEditor (processor, editor);
    }
}

TEST (EditorLayout, ReopensAtTheLastWidthWhileTheProcessorLives)
{
    KrelmoxAudioProcessor processor;
    EXPECT_EQ (processor.windowSize.load(), 555);

    {
        auto editor = openEditor (processor);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 555, 555));
        // Resizing an open editor updates the processor's stored width, and the next editor opens
        // at that width.
        editor->setSize (700, 700);
        closeEditor (processor, editor);
    }

    auto editor = openEditor (processor);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 700, 700));
    closeEditor (processor, editor);

    // A new processor, as after reloading the project, starts at the design size.
    KrelmoxAudioProcessor reloaded;
    auto fresh = openEditor (reloaded);
    EXPECT_EQ (fresh->getBounds(), juce::Rectangle<int> (0, 0, 555, 555));
    closeEditor (reloaded, fresh);
}

TEST (EditorLayout, ResizesByHostOrCornerStaySquareWithin277And1000)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);

    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 277);
    EXPECT_EQ (constrainer->getMinimumHeight(), 277);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1000);
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 1.0);

    struct Case
    {
        Bounds requested;
        int side;
    };

    // Dragging the bottom-right corner, as the corner grip and most hosts do.
    const Case cases[] = { { { 0, 0, 800, 600 }, 800 }, { { 0, 0, 640, 640 }, 640 }, { { 0, 0, 100, 120 }, 277 }, { { 0, 0, 1500, 1400 }, 1000 } };

    for (const auto& c : cases)
    {
        auto bounds = c.requested;
        // checkBounds acts as if the bottom and right edges are being dragged, within a 4000-pixel
        // limit. The width decides the side, so 800 by 600 gives 800, and the side is then
        // clamped: 100 gives 277 and 1500 gives 1000.
        constrainer->checkBounds (bounds, editor->getBounds(), { 0, 0, 4000, 4000 }, false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), bounds.getHeight());
        EXPECT_EQ (bounds.getWidth(), c.side);
    }

    // The grip is JUCE's corner resizer, above every other child.
    auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (editor->getChildren().getLast());
    ASSERT_NE (corner, nullptr);
    // The 18-pixel grip sits in the bottom-right corner of the 555 window: 555 - 18 = 537.
    EXPECT_EQ (corner->getBounds(), Bounds (537, 537, 18, 18));

    closeEditor (processor, editor);
}

TEST (EditorLayout, PaintsFillBackgroundAndLogoIntoTheFittedSquare)
{
    // Where paint should draw the background and the logo at one window size, in window
    // coordinates.
    struct Case
    {
        int width, height;
        juce::Rectangle<float> backgroundArea, logoArea;
    };

    // The background's top edge is the unrounded centre, half a pixel above offsetY
    // in an odd-sized window.
    const Case cases[] = {
        { 555, 555, { 0.0f, -0.5f, 555.0f, 555.0f }, { 8.0f, 8.0f, 35.0f, 35.0f } },
        { 277, 277, { 0.0f, -0.5f, 277.0f, 277.0f }, { 3.9927928f, 3.9927928f, 17.468469f, 17.468469f } },
        { 800, 600, { 100.0f, 0.0f, 600.0f, 600.0f }, { 108.64865f, 8.648649f, 37.837841f, 37.837841f } },
        { 555, 601, { 0.0f, 22.5f, 555.0f, 555.0f }, { 8.0f, 30.0f, 35.0f, 35.0f } },
    };

    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);

    auto background = juce::Drawable::createFromImageData (BinaryData::background_png, BinaryData::background_pngSize);
    auto logo = juce::Drawable::createFromImageData (BinaryData::LogoFill_svg, BinaryData::LogoFill_svgSize);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " by " + juce::String (c.height));
        editor->setBounds (0, 0, c.width, c.height);
        // Waits until the editor has settled at the new size, so paint draws its finished backdrop
        // rather than the likeness used during a resize; the ASSERT stops the case if that fails.
        ASSERT_TRUE (letSizeRest (*editor));

        juce::Image painted (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (painted);
            editor->paint (g);
        }

        juce::Image expected (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.fillAll (juce::Colour (0xff151515));
            // The expected image repeats paint's drawing by hand: dark fill, background centred in
            // its square, logo at 75 percent opacity. A logo box is the design box 8, 8, 35, 35
            // times side / 555 plus the letterbox offset: 8 x 277 / 555 = 3.9928, and 100 + 8 x
            // 600 / 555 = 108.649 for 800 by 600.
            background->setTransformToFit (c.backgroundArea, juce::RectanglePlacement::centred);
            background->draw (g, 1.0f);
            logo->setTransformToFit (c.logoArea, juce::RectanglePlacement::centred);
            logo->draw (g, 0.75f);
        }

        const auto difference = compare (painted, expected);
        // A largest difference of zero means every pixel matches exactly.
        EXPECT_EQ (difference.largest, 0);

        // Letterbox bands show the fill.
        if (c.width > c.height)
        {
            // x = 50 lies inside the 100-pixel band to the left of the 600 square.
            EXPECT_EQ (painted.getPixelAt (50, c.height / 2).getARGB(), 0xff151515u);
        }
    }

    closeEditor (processor, editor);
}

TEST (EditorLayout, WhileTheSizeChangesTheBackdropIsALikenessOfIt)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);

    // Renders paint at a display scale, into an image of the scaled size, as a denser display
    // would.
    const auto paintBackdrop = [&editor] (float scale)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) editor->getWidth() * scale),
                           juce::roundToInt ((float) editor->getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paint (g);
        return image;
    };

    // Dragged from 555 to 1000 pixels, at both display scales.
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        editor->setSize (555, 555);
        ASSERT_TRUE (letSizeRest (*editor, scale));

        // Painting straight after the resize, before the size rests, must give the likeness and
        // leave the editor not prepared for that paint.
        editor->setSize (1000, 1000);
        const auto likeness = paintBackdrop (scale);
        EXPECT_FALSE (dynamic_cast<KrelmoxAudioProcessorEditor&> (*editor).isPreparedForLastPaint());

        ASSERT_TRUE (letSizeRest (*editor, scale));
        const auto atRest = paintBackdrop (scale);

        // Bilinear scaling either way, the likeness perhaps rounded a little differently
        // along the way; that it was a likeness is told above, so only closeness is bounded.
        const auto difference = compare (likeness, atRest);
        EXPECT_LT (difference.mean, 0.1);
        EXPECT_LT (difference.largest, 16);
    }

    closeEditor (processor, editor);
}

TEST (EditorLayout, PaintsAtFullResolutionOnADenserDisplay)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);
    editor->setSize (300, 300);

    auto background = juce::Drawable::createFromImageData (BinaryData::background_png, BinaryData::background_pngSize);
    auto logo = juce::Drawable::createFromImageData (BinaryData::LogoFill_svg, BinaryData::LogoFill_svgSize);
    // Design-to-window factor for a 300 window, used to place the logo's design box 8, 8, 35, 35.
    const auto scale = 300.0f / 555.0f;

    for (const auto density : { 2.0f, 1.5f })
    {
        SCOPED_TRACE (density);
        // Device pixels per side: 600 at density 2 and 450 at density 1.5.
        const auto pixels = juce::roundToInt (300 * density);
        ASSERT_TRUE (letSizeRest (*editor, density));

        juce::Image painted (juce::Image::ARGB, pixels, pixels, true, juce::SoftwareImageType());
        {
            juce::Graphics g (painted);
            g.addTransform (juce::AffineTransform::scale (density));
            editor->paint (g);
        }

        juce::Image expected (juce::Image::ARGB, pixels, pixels, true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (density));
            g.fillAll (juce::Colour (0xff151515));
            background->setTransformToFit ({ 0.0f, 0.0f, 300.0f, 300.0f }, juce::RectanglePlacement::centred);
            background->draw (g, 1.0f);
            logo->setTransformToFit ({ 8.0f * scale, 8.0f * scale, 35.0f * scale, 35.0f * scale }, juce::RectanglePlacement::centred);
            logo->draw (g, 0.75f);
        }

        // The reference draws the artwork straight at the device density, so a match within one
        // level shows that paint did not just enlarge a 300-pixel picture.
        EXPECT_LE (compare (painted, expected).largest, 1);
    }

    closeEditor (processor, editor);
}
