// The face: its two images grow and blend with the difference level. The fast paint
// is compared with the picture as defined, drawn here with JUCE's own transforms.

#include "EditorTestKit.h"
#include "editor/BilinearScaler.h"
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

    /** The face as its fast paint draws it with the pictures prepared in one go, as
        they were before preparing was spread over ticks: both images rescaled by JUCE to
        the face's full size, image1 over image0 at full opacity or none, then scaled
        into place. */
    juce::Image preparedInOneGo (int width, int height, float scale, bool fullLevel)
    {
        const auto source0 = BilinearScaler::pixelsOf (*juce::Drawable::createFromImageData (BinaryData::Flumox0_png, BinaryData::Flumox0_pngSize));
        const auto source1 = BilinearScaler::pixelsOf (*juce::Drawable::createFromImageData (BinaryData::Flumox1_png, BinaryData::Flumox1_pngSize));

        const auto inset = fullLevel ? 0.0f : (float) (height / 6.0);
        const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced (inset);
        const auto bounds = source0.getBounds().toFloat();
        const auto target = bounds.transformedBy (juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (bounds, area))
                                .toDouble() * (double) scale;
        const auto side = (int) std::ceil (juce::jmax (juce::jmin (width, height) * (double) scale, target.getWidth(), target.getHeight()));

        auto base = source0.rescaled (side, side, juce::Graphics::highResamplingQuality);

        if (fullLevel)
        {
            const auto over = source1.rescaled (side, side, juce::Graphics::highResamplingQuality);
            const juce::Image::BitmapData b (base, juce::Image::BitmapData::readWrite);
            const juce::Image::BitmapData o (over, juce::Image::BitmapData::readOnly);

            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    auto* p0 = b.getPixelPointer (x, y);
                    const auto* p1 = o.getPixelPointer (x, y);
                    const auto a1 = reinterpret_cast<const juce::PixelARGB*> (p1)->getAlpha();

                    for (int c = 0; c < 4; ++c)
                        p0[c] = (juce::uint8) juce::jlimit (0, 255, p0[c] + p1[c] - (a1 * p0[c] + 127) / 255);
                }
        }

        const juce::Rectangle<int> device (juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale));
        const auto pixels = target.getSmallestIntegerContainer().getIntersection (device);
        juce::Image frame (juce::Image::ARGB, side + 2, side + 2, true, juce::SoftwareImageType());
        BilinearScaler::scaleRowsFirst (base, frame, pixels, target);

        juce::Image face (juce::Image::ARGB, device.getWidth(), device.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics (face).drawImageAt (frame.getClippedImage (pixels.withPosition (0, 0)), pixels.getX(), pixels.getY());
        return face;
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

        /** The picture once the size has rested: a first frame, then the message loop
            until the face's timer has prepared the pictures for that size. */
        juce::Image renderAtRest (float scale = 1.0f)
        {
            render (face, scale);
            EXPECT_TRUE (MessagePump::runUntil ([this] { return face.isPreparedForLastPaint(); }, preparationTimeoutMilliseconds));
            return render (face, scale);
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
        const auto fast = face.renderAtRest();
        EXPECT_LT (compare (fast, defined).mean, 2.0);

        const auto seen = compare (blockMeans (fast), blockMeans (defined));
        EXPECT_LT (seen.mean, 1.0);
        EXPECT_LT (seen.largest, 40);

    }
}

TEST (FlumoxFace, AtRestThePictureIsTheOnePreparedInOneGo)
{
    struct Case
    {
        int width, height;
        float scale;
    };

    const Case cases[] = { { 310, 310, 1.0f }, { 558, 558, 1.0f }, { 155, 155, 2.0f }, { 558, 558, 2.0f }, { 300, 333, 1.5f } };

    for (const auto& c : cases)
    {
        for (const auto fullLevel : { false, true })
        {
            SCOPED_TRACE (juce::String (c.width) + " by " + juce::String (c.height) + " at scale " + juce::String (c.scale)
                          + (fullLevel ? ", level 1" : ", level 0"));
            FaceAt face (c.width, c.height, fullLevel ? 1.0f : 0.0f);
            EXPECT_EQ (compare (face.renderAtRest (c.scale), preparedInOneGo (c.width, c.height, c.scale, fullLevel)).largest, 0);
        }
    }
}

TEST (FlumoxFace, WhileTheSizeChangesFramesAreALikenessOfThePictureAtRest)
{
    // A window dragged from 555 to 1000 pixels: the face grows from 310 to 558.
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        FaceAt face (310, 310, 0.3f);
        face.renderAtRest (scale);

        face.face.setSize (558, 558);
        const auto likeness = render (face.face, scale);
        EXPECT_FALSE (face.face.isPreparedForLastPaint());

        const auto atRest = face.renderAtRest (scale);
        EXPECT_GT (compare (likeness, atRest).largest, 0);
        EXPECT_LT (compare (likeness, atRest).mean, 2.0);
        EXPECT_LT (compare (blockMeans (likeness), blockMeans (atRest)).mean, 1.0);
    }
}

TEST (FlumoxFace, PaintsAtFullResolutionOnADenserDisplay)
{
    // A 155-pixel face at twice the density is the 310-pixel picture.
    FaceAt face (155, 155, 0.125f);
    const auto painted = face.renderAtRest (2.0f);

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
        EXPECT_EQ (compare (beyond.renderAtRest(), within.renderAtRest()).largest, 0);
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
    const auto square = face.renderAtRest();

    // 99 wide is less than twice the 50-pixel inset: the images stay where they were,
    // and the strip shows the left part of the face, from x 50.
    face.face.setSize (99, 300);
    const auto strip = face.renderAtRest();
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

        const auto defined = onFill (face.paintWithDrawables()), painted = onFill (face.renderAtRest());
        EXPECT_EQ (painted.getBounds(), juce::Rectangle<int> (c.side, c.side));
        EXPECT_FALSE (Snapshot::isBlank (defined));
        EXPECT_FALSE (Snapshot::isBlank (painted));
        EXPECT_TRUE (writeSnapshot (sideBySide (defined, painted), c.name));
    }
}
