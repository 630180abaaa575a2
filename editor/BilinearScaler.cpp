#include "BilinearScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    // Premultiplied 32-bit pixels, two 8-bit channels per multiply; the alpha is the
    // top byte on either endianness.
    inline juce::uint32 scalePixel (juce::uint32 p, juce::uint32 k) noexcept // k: 0..256
    {
        return (((p & 0x00ff00ffu) * k >> 8) & 0x00ff00ffu)
             | ((((p >> 8) & 0x00ff00ffu) * k) & 0xff00ff00u);
    }

    inline juce::uint32 lerpPixel (juce::uint32 a, juce::uint32 b, juce::uint32 w) noexcept // w: 0..256
    {
        return scalePixel (a, 256 - w) + scalePixel (b, w);
    }

    /** A lerp of each byte rounded to the nearest level, the two products summed before
        the shift: no bias towards dark, where lerpPixel loses up to a level. */
    inline void lerpBytesRounded (const juce::uint8* a, const juce::uint8* b, juce::uint8* out, size_t bytes, juce::uint32 w) noexcept
    {
        const auto wa = (juce::uint16) (256 - w), wb = (juce::uint16) w;

        for (size_t i = 0; i < bytes; ++i)
            out[i] = (juce::uint8) ((juce::uint16) (a[i] * wa + b[i] * wb + 128) >> 8);
    }

    /** lerpBytesRounded with a weight of its own for every byte. */
    inline void lerpBytesRounded (const juce::uint8* a, const juce::uint8* b, const juce::uint16* wa, const juce::uint16* wb,
                                  juce::uint8* out, size_t bytes) noexcept
    {
        for (size_t i = 0; i < bytes; ++i)
            out[i] = (juce::uint8) ((juce::uint16) (a[i] * wa[i] + b[i] * wb[i] + 128) >> 8);
    }

    /** lerpPixel for every channel of whole rows, one 16-bit product per channel: the
        same sums, in a form that vector units without 32-bit multiplies take too. */
    inline void lerpBytes (const juce::uint8* a, const juce::uint8* b, juce::uint8* out, size_t bytes, juce::uint32 w) noexcept
    {
        const auto wa = (juce::uint16) (256 - w), wb = (juce::uint16) w;

        for (size_t i = 0; i < bytes; ++i)
            out[i] = (juce::uint8) ((juce::uint16) (a[i] * wa) >> 8) + (juce::uint8) ((juce::uint16) (b[i] * wb) >> 8);
    }

    /** Rows of an image in memory. */
    class ImageRows : public BilinearScaler::SourceRows
    {
    public:
        explicit ImageRows (const juce::Image& source) : data (source, juce::Image::BitmapData::readOnly) {}

        const juce::uint32* row (int y, int, int) override
        {
            return reinterpret_cast<const juce::uint32*> (data.getLinePointer (y));
        }

    private:
        const juce::Image::BitmapData data;
    };

    constexpr int minimumRow = std::numeric_limits<int>::min();
}

void BilinearScaler::Taps::set (int count, int first, double start, double length, int size)
{
    index.resize ((size_t) count);
    weight.resize ((size_t) count);
    const auto step = size / length;

    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const auto u = ((double) first + (double) i + 0.5 - start) * step - 0.5;
        const auto below = std::floor (u);
        const auto clamped = juce::jlimit (-1.0, (double) size, below);

        index[i] = (int) clamped;
        weight[i] = clamped == below ? (juce::uint32) juce::roundToInt ((u - below) * 256.0) : 0u;
    }
}

void BilinearScaler::setUp (int width, int height, juce::Rectangle<int> area, juce::Rectangle<double> target)
{
    sourceWidth = width;
    sourceHeight = height;
    columns.set (area.getWidth(), area.getX(), target.getX(), target.getWidth(), width);
    rowTaps.set (area.getHeight(), area.getY(), target.getY(), target.getHeight(), height);
    stretchedRow[0] = stretchedRow[1] = minimumRow;
    leftWeights.clear();
}

void BilinearScaler::scaleRowsFirst (SourceRows& source, juce::Image& band, juce::Range<int> rows)
{
    if (rows.isEmpty() || columns.index.empty())
        return;

    const auto width = sourceWidth;
    blendedRow.assign ((size_t) width + 3, 0u);
    transparentRow.assign ((size_t) width, 0u);

    juce::Image::BitmapData out (band, 0, 0, (int) columns.index.size(), rows.getLength(), juce::Image::BitmapData::writeOnly);

    // Rows first, over the source columns that the area reads, then the columns of
    // each blended row; a transparent pixel pads the row at index -1 and at `width`.
    const auto firstColumn = (size_t) juce::jmax (0, columns.index.front());
    const auto endColumn = (size_t) juce::jmin (width, columns.index.back() + 2);

    const auto sourceRow = [&] (int y)
    {
        return y >= 0 && y < sourceHeight ? source.row (y, (int) firstColumn, (int) endColumn) : transparentRow.data();
    };

    for (auto j = (size_t) rows.getStart(); j < (size_t) rows.getEnd(); ++j)
    {
        const auto* upper = sourceRow (rowTaps.index[j]);
        const auto* lower = sourceRow (rowTaps.index[j] + 1);
        const auto w = rowTaps.weight[j];

        if (endColumn > firstColumn)
            lerpBytes (reinterpret_cast<const juce::uint8*> (upper + firstColumn), reinterpret_cast<const juce::uint8*> (lower + firstColumn),
                       reinterpret_cast<juce::uint8*> (blendedRow.data() + firstColumn + 1), (endColumn - firstColumn) * 4, w);

        auto* line = reinterpret_cast<juce::uint32*> (out.getLinePointer ((int) j - rows.getStart()));

        for (size_t i = 0; i < columns.index.size(); ++i)
        {
            const auto k = (size_t) (columns.index[i] + 1);
            line[i] = lerpPixel (blendedRow[k], blendedRow[k + 1], columns.weight[i]);
        }
    }
}

void BilinearScaler::scaleOpaque (const juce::Image& source, juce::Image& band, juce::Range<int> rows, juce::Colour outside)
{
    jassert (source.getFormat() == juce::Image::RGB && band.getFormat() == juce::Image::RGB);
    jassert (source.getWidth() == sourceWidth && source.getHeight() == sourceHeight);

    if (rows.isEmpty() || columns.index.empty())
        return;

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const auto outWidth = columns.index.size();
    juce::Image::BitmapData out (band, 0, 0, (int) outWidth, rows.getLength(), juce::Image::BitmapData::writeOnly);

    // A source row with a pixel of the outside colour at index -1 and two past the
    // row's end, and a spare byte: two pixels a lerp apart are read as one four-byte
    // load each, reaching a byte past the second.
    juce::PixelRGB pad;
    pad.set (outside.getPixelARGB());
    const auto* padBytes = reinterpret_cast<const juce::uint8*> (&pad);
    const auto rowBytes = (size_t) in.width * 3;

    if (stretchedOutside != outside.getARGB() || padded.size() != rowBytes + 10)
    {
        padded.resize (rowBytes + 10);
        outsideRow.resize (rowBytes);

        for (size_t i = 0; i < (size_t) in.width + 3; ++i)
            std::copy (padBytes, padBytes + 3, padded.begin() + (std::ptrdiff_t) (3 * i));

        for (size_t i = 0; i < (size_t) in.width; ++i)
            std::copy (padBytes, padBytes + 3, outsideRow.begin() + (std::ptrdiff_t) (3 * i));

        stretchedOutside = outside.getARGB();
        stretchedRow[0] = stretchedRow[1] = minimumRow;
    }

    // Each pixel is written as four bytes, the fourth overwritten next: a spare byte.
    for (auto* bytes : { &stretched[0], &stretched[1], &leftBytes, &rightBytes })
        bytes->resize (outWidth * 3 + 1);

    if (leftWeights.size() != outWidth * 3)
    {
        leftWeights.resize (outWidth * 3);
        rightWeights.resize (outWidth * 3);

        for (size_t i = 0; i < outWidth * 3; ++i)
        {
            rightWeights[i] = (juce::uint16) columns.weight[i / 3];
            leftWeights[i] = (juce::uint16) (256 - rightWeights[i]);
        }
    }

    auto stretch = [&] (int y) -> const juce::uint8*
    {
        for (int s = 0; s < 2; ++s)
            if (stretchedRow[s] == y)
                return stretched[s].data();

        // Rows are visited in order: the older of the two is the one to replace.
        const auto s = stretchedRow[0] < stretchedRow[1] ? 0 : 1;
        const auto* row = y >= 0 && y < in.height ? in.getLinePointer (y) : outsideRow.data();
        std::copy (row, row + rowBytes, padded.begin() + 3);

        // The two pixels around each output pixel side by side, then one lerp per byte
        // that vectorises.
        const auto* from = padded.data();

        for (size_t i = 0; i < outWidth; ++i)
        {
            const auto* a = from + 3 * (size_t) (columns.index[i] + 1);
            std::memcpy (leftBytes.data() + 3 * i, a, 4);
            std::memcpy (rightBytes.data() + 3 * i, a + 3, 4);
        }

        lerpBytesRounded (leftBytes.data(), rightBytes.data(), leftWeights.data(), rightWeights.data(),
                          stretched[s].data(), outWidth * 3);

        stretchedRow[s] = y;
        return stretched[s].data();
    };

    for (auto j = (size_t) rows.getStart(); j < (size_t) rows.getEnd(); ++j)
    {
        const auto* upper = stretch (rowTaps.index[j]);
        const auto* lower = stretch (rowTaps.index[j] + 1);
        lerpBytesRounded (upper, lower, out.getLinePointer ((int) j - rows.getStart()), outWidth * 3, rowTaps.weight[j]);
    }
}

void BilinearScaler::scaleRowsFirst (const juce::Image& source, juce::Image& destination,
                                     juce::Rectangle<int> area, juce::Rectangle<double> target)
{
    BilinearScaler scaler;
    scaler.setUp (source.getWidth(), source.getHeight(), area, target);
    ImageRows rows (source);
    scaler.scaleRowsFirst (rows, destination, { 0, area.getHeight() });
}

void BilinearScaler::scaleOpaque (const juce::Image& source, juce::Image& destination,
                                  juce::Rectangle<int> area, juce::Rectangle<double> target, juce::Colour outside)
{
    BilinearScaler scaler;
    scaler.setUp (source.getWidth(), source.getHeight(), area, target);
    scaler.scaleOpaque (source, destination, { 0, area.getHeight() }, outside);
}

void BilinearScaler::reserve (juce::Image& image, juce::Image::PixelFormat format, int width, int height)
{
    // Whole steps of 256 pixels, so that a window dragged larger reallocates seldom.
    const auto roundedUp = [] (int n) { return (n + 255) & ~255; };

    if (image.isNull() || image.getFormat() != format || image.getWidth() < width || image.getHeight() < height)
        image = juce::Image (format, roundedUp (juce::jmax (width, image.isNull() ? 0 : image.getWidth())),
                             juce::jmax (height, image.isNull() ? 0 : image.getHeight()), false, juce::SoftwareImageType());
}

juce::Image BilinearScaler::pixelsOf (const juce::Drawable& drawable)
{
    auto* drawableImage = dynamic_cast<const juce::DrawableImage*> (&drawable);
    const auto image = drawableImage != nullptr ? drawableImage->getImage() : juce::Image();
    juce::Image pixels (juce::Image::ARGB, juce::jmax (1, image.getWidth()), juce::jmax (1, image.getHeight()), true, juce::SoftwareImageType());

    if (image.isValid())
        juce::Graphics (pixels).drawImageAt (image, 0, 0);

    return pixels;
}
