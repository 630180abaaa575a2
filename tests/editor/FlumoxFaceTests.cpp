// The face: its two images grow and blend with the difference level. The fast paint
// is compared with the picture as defined, drawn here with JUCE's own transforms.

#include "EditorTestKit.h"
#include "support/MessagePump.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace EditorTestKit;

namespace
{
    juce::Image decoded (const void* data, int size)
    {
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    /** The face as defined: both images fitted into the bounds reduced by a sixth of
        the height times (1 - level), the second at the cube root of the level. */
    juce::Image definedFace (int width, int height, float level)
    {
        static const auto image0 = decoded (BinaryData::Flumox0_png, BinaryData::Flumox0_pngSize);
        static const auto image1 = decoded (BinaryData::Flumox1_png, BinaryData::Flumox1_pngSize);

        const auto t = juce::jlimit (0.0f, 1.0f, level);
        const auto inset = (float) (height / 6.0 * (1.0 - t));
        const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced (inset);
        const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (image0.getBounds().toFloat(), area);

        juce::Image face (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (face);
        g.drawImageTransformed (image0, fit);
        g.setOpacity (std::pow (t, 1.0f / 3.0f));
        g.drawImageTransformed (image1, fit);
        return face;
    }

    /** The image at a quarter of its size, each pixel the mean of a 4 by 4 block: what
        the eye sees of it, without the aliasing of single pixels. */
    juce::Image blockMeans (const juce::Image& image)
    {
        const auto argb = image.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
        juce::Image means (juce::Image::ARGB, image.getWidth() / 4, image.getHeight() / 4, true, juce::SoftwareImageType());
        juce::Image::BitmapData out (means, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < means.getHeight(); ++y)
            for (int x = 0; x < means.getWidth(); ++x)
            {
                int sums[4] = {};

                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        for (int c = 0; c < 4; ++c)
                            sums[c] += in.getPixelPointer (4 * x + i, 4 * y + j)[c];

                for (int c = 0; c < 4; ++c)
                    out.getPixelPointer (x, y)[c] = (juce::uint8) ((sums[c] + 8) / 16);
            }

        return means;
    }

    struct FaceAt
    {
        std::atomic<float> level { 0.0f };
        FlumoxFace face;

        FaceAt (int width, int height, float initialLevel)
        {
            level = initialLevel;
            face.levelSource = &level;
            face.setSize (width, height);
        }

        juce::Image paintWithDrawables()
        {
            juce::Image image (juce::Image::ARGB, face.getWidth(), face.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            face.paintWithDrawables (g);
            return image;
        }
    };

    /** Counts its paints, on screen. */
    class CountedFace : public FlumoxFace
    {
    public:
        void paint (juce::Graphics& g) override
        {
            ++paints;
            FlumoxFace::paint (g);
        }

        std::atomic<int> paints { 0 };
    };
}

TEST (FlumoxFace, LooksLikeTheDefinedPictureAtEveryLevel)
{
    struct Case
    {
        int width, height;
        float level;
    };

    const Case cases[] = {
        { 310, 310, 0.0f }, { 310, 310, 0.008f }, { 310, 310, 0.125f }, { 310, 310, 0.5f }, { 310, 310, 1.0f },
        { 154, 154, 0.3f }, { 558, 558, 0.7f },
        { 310, 310, -0.5f }, { 310, 310, 4.0f }, // clamped to 0 and 1
        { 400, 300, 0.25f }, { 300, 420, 0.6f }, // the inset follows the height
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " by " + juce::String (c.height) + " at " + juce::String (c.level));
        FaceAt face (c.width, c.height, c.level);
        const auto defined = definedFace (c.width, c.height, c.level);

        // Drawn through the drawables it is the defined picture exactly.
        EXPECT_LE (compare (face.paintWithDrawables(), defined).largest, 1);

        // The fast paint scales in two steps, the second by at most 1.5, so it aliases
        // less than one bilinear step from 1000 pixels: single pixels along sharp edges
        // differ, the picture does not.
        const auto fast = render (face.face);
        EXPECT_LT (compare (fast, defined).mean, 2.0);

        const auto seen = compare (blockMeans (fast), blockMeans (defined));
        EXPECT_LT (seen.mean, 1.0);
        EXPECT_LT (seen.largest, 40);

    }
}

TEST (FlumoxFace, PaintsAtFullResolutionOnADenserDisplay)
{
    // A 155-pixel face at twice the density is the 310-pixel picture.
    FaceAt face (155, 155, 0.125f);

    juce::Image painted (juce::Image::ARGB, 310, 310, true, juce::SoftwareImageType());
    {
        juce::Graphics g (painted);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        face.face.paint (g);
    }

    const auto defined = definedFace (310, 310, 0.125f);
    EXPECT_LT (compare (painted, defined).mean, 2.0);
    EXPECT_LT (compare (blockMeans (painted), blockMeans (defined)).largest, 40);
}

TEST (FlumoxFace, LevelsBeyondTheRangeDrawAsTheirLimits)
{
    const std::pair<float, float> cases[] = { { -0.5f, 0.0f }, { -1.0e9f, 0.0f }, { 1.5f, 1.0f }, { 1.0e9f, 1.0f } };

    for (const auto& [level, limit] : cases)
    {
        SCOPED_TRACE (level);
        FaceAt beyond (310, 310, level), within (310, 310, limit);
        EXPECT_EQ (compare (render (beyond.face), render (within.face)).largest, 0);
    }
}

TEST (FlumoxFace, WithoutALevelSourceNothingIsDrawn)
{
    FlumoxFace face;
    face.setSize (310, 310);

    const auto image = render (face);
    const auto empty = juce::Image (juce::Image::ARGB, 310, 310, true);
    EXPECT_EQ (compare (image, empty).largest, 0);
}

TEST (FlumoxFace, AnEmptyAreaKeepsTheLastPlacement)
{
    FaceAt face (300, 300, 0.0f);
    const auto square = render (face.face);

    // 99 wide is less than twice the 50-pixel inset: the images stay where they were,
    // and the strip shows the left part of the face, from x 50.
    face.face.setSize (99, 300);
    const auto strip = render (face.face);
    const auto expected = square.getClippedImage ({ 0, 0, 99, 300 });
    EXPECT_GT (compare (strip, juce::Image (juce::Image::ARGB, 99, 300, true)).mean, 1.0);
    EXPECT_LT (compare (strip, expected).mean, 0.5);
    EXPECT_LT (compare (blockMeans (strip), blockMeans (expected)).largest, 20);

    // No height at all: an empty area too, and nothing to fit the images into.
    face.face.setSize (300, 0);
    juce::Image image (juce::Image::ARGB, 300, 10, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    face.face.paint (g);
}

TEST (FlumoxFace, RepaintsAboutThirtyTimesASecondWithOrWithoutALevel)
{
    std::atomic<float> level { 0.5f };

    for (const auto withLevel : { false, true })
    {
        SCOPED_TRACE (withLevel ? "with a level" : "without a level");
        CountedFace face;
        face.levelSource = withLevel ? &level : nullptr;
        face.setBounds (100, 100, 200, 200);
        face.addToDesktop (0);
        face.setVisible (true);

        // Repaints keep coming, however late a loaded machine delivers them, and at the
        // timer's pace rather than back to back: ten of them span nine periods, less
        // the jitter of when the window system paints after each tick.
        ASSERT_TRUE (MessagePump::runUntil ([&] { return face.paints > 0; }));
        const auto first = juce::Time::getMillisecondCounterHiRes();
        const auto firstCount = face.paints.load();
        EXPECT_TRUE (MessagePump::runUntil ([&] { return face.paints >= firstCount + 9; }));
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - first;

        EXPECT_GE (elapsed, 5 * 33);
        face.removeFromDesktop();
    }
}

TEST (FlumoxFace, SnapshotsBesideThePictureAsDefined)
{
    struct Case
    {
        int side;
        float level;
        const char* name;
    };

    const Case cases[] = {
        { 310, 0.0f, "face-310-level-0" }, { 310, 0.125f, "face-310-level-0.125" }, { 310, 1.0f, "face-310-level-1" },
        { 558, 0.0f, "face-558-level-0" }, { 558, 0.125f, "face-558-level-0.125" }, { 558, 1.0f, "face-558-level-1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FaceAt face (c.side, c.side, c.level);

        // Left: drawn through the drawables as defined; right: the fast paint. On the
        // window's fill, as it is seen.
        auto onFill = [] (const juce::Image& image)
        {
            juce::Image filled (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
            juce::Graphics g (filled);
            g.fillAll (juce::Colour (0xff151515));
            g.drawImageAt (image, 0, 0);
            return filled;
        };

        const auto defined = onFill (face.paintWithDrawables()), painted = onFill (render (face.face));
        EXPECT_EQ (painted.getBounds(), juce::Rectangle<int> (c.side, c.side));
        EXPECT_FALSE (Snapshot::isBlank (defined));
        EXPECT_FALSE (Snapshot::isBlank (painted));
        EXPECT_TRUE (writeSnapshot (sideBySide (defined, painted), c.name));
    }
}
