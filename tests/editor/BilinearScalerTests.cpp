// Band by band, the scaler must give the pixels of the whole area in one go: a row
// cached from one band and read in the next must be the row of the right index.

#include "editor/BilinearScaler.h"

#include <gtest/gtest.h>

namespace
{
    // Image of the given format filled from a fixed seed, so every run scales the same pixels; RGB
    // pixels stay opaque and ARGB pixels also get a random alpha.
    juce::Image noise (juce::Image::PixelFormat format, int width, int height)
    {
        juce::Image image (format, width, height, true, juce::SoftwareImageType());
        juce::Random random (7);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha (format == juce::Image::RGB ? 1.0f : random.nextFloat()));

        return image;
    }

    // Compares pixels only within area, returning false at the first difference.
    bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // Feeds scaleRowsFirst its rows straight from an image: row y is the image's line pointer read
    // as 32-bit pixels, and the other two arguments are ignored. The BitmapData member keeps the
    // read-only mapping open for as long as this object lives.
    class SourceImageRows : public BilinearScaler::SourceRows
    {
    public:
        explicit SourceImageRows (const juce::Image& image) : data (image, juce::Image::BitmapData::readOnly) {}
        const juce::uint32* row (int y, int, int) override { return reinterpret_cast<const juce::uint32*> (data.getLinePointer (y)); }

    private:
        const juce::Image::BitmapData data;
    };
}

TEST (BilinearScaler, BandsGiveThePixelsOfTheWholeArea)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> area;
        juce::Rectangle<double> target;
    };

    const Case cases[] = {
        { "enlarged, past every edge", { 0, 0, 90, 90 }, { 5.5, 3.25, 80.0, 83.0 } },
        { "shrunk, part of it", { 4, 6, 20, 25 }, { 0.0, 0.0, 27.0, 29.0 } },
        { "enlarged a lot", { 10, 10, 60, 60 }, { 2.0, 2.0, 300.0, 300.0 } },
    };

    const auto rgb = noise (juce::Image::RGB, 37, 41);
    const auto argb = noise (juce::Image::ARGB, 37, 41);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // size is the area moved to the origin, which is the frame of the output images and of the
        // comparison.
        const auto size = c.area.withPosition (0, 0);

        // Reference output: each scaler's static call renders the whole area at once.
        juce::Image opaqueWhole (juce::Image::RGB, c.area.getWidth(), c.area.getHeight(), true, juce::SoftwareImageType());
        BilinearScaler::scaleOpaque (rgb, opaqueWhole, c.area, c.target, juce::Colours::orange);
        juce::Image premultipliedWhole (juce::Image::ARGB, c.area.getWidth(), c.area.getHeight(), true, juce::SoftwareImageType());
        BilinearScaler::scaleRowsFirst (argb, premultipliedWhole, c.area, c.target);

        // Band heights of one row, a few rows, and more rows than the smaller areas have; for
        // height 25 and bands of 7, the bands are rows 0-7, 7-14, 14-21 and 21-25.
        for (const auto bandRows : { 1, 7, 32 })
        {
            SCOPED_TRACE (bandRows);
            juce::Image opaqueBands (juce::Image::RGB, c.area.getWidth(), c.area.getHeight(), true, juce::SoftwareImageType());
            juce::Image premultipliedBands (juce::Image::ARGB, c.area.getWidth(), c.area.getHeight(), true, juce::SoftwareImageType());
            BilinearScaler opaque, premultiplied;
            opaque.setUp (rgb.getWidth(), rgb.getHeight(), c.area, c.target);
            premultiplied.setUp (argb.getWidth(), argb.getHeight(), c.area, c.target);
            // The premultiplied scaler reads its source through this row feed, not from the image
            // directly.
            SourceImageRows rows (argb);

            for (int top = 0; top < c.area.getHeight(); top += bandRows)
            {
                const juce::Range<int> band (top, juce::jmin (c.area.getHeight(), top + bandRows));
                // Each band writes into a sub-image of the output that starts at the band's top
                // row, while band itself gives the rows in area coordinates.
                auto opaqueBand = opaqueBands.getClippedImage (size.withTop (top));
                auto premultipliedBand = premultipliedBands.getClippedImage (size.withTop (top));
                opaque.scaleOpaque (rgb, opaqueBand, band, juce::Colours::orange);
                premultiplied.scaleRowsFirst (rows, premultipliedBand, band);
            }

            EXPECT_TRUE (samePixels (opaqueBands, opaqueWhole, size));
            EXPECT_TRUE (samePixels (premultipliedBands, premultipliedWhole, size));
        }
    }
}
