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

    /** A lerp rounded to the nearest level, each channel's two products summed before
        the shift: no bias towards dark, where lerpPixel loses up to a level. */
    inline juce::uint32 lerpPixelRounded (juce::uint32 a, juce::uint32 b, juce::uint32 w) noexcept // w: 0..256
    {
        const auto v = 256 - w;
        const auto low = ((a & 0x00ff00ffu) * v + (b & 0x00ff00ffu) * w + 0x00800080u) >> 8;
        const auto high = ((a >> 8) & 0x00ff00ffu) * v + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u;
        return (low & 0x00ff00ffu) | (high & 0xff00ff00u);
    }

    inline void lerpBytesRounded (const juce::uint8* a, const juce::uint8* b, juce::uint8* out, size_t bytes, juce::uint32 w) noexcept
    {
        const auto wa = (juce::uint16) (256 - w), wb = (juce::uint16) w;

        for (size_t i = 0; i < bytes; ++i)
            out[i] = (juce::uint8) ((juce::uint16) (a[i] * wa + b[i] * wb + 128) >> 8);
    }

    /** lerpPixel for every channel of whole rows, one 16-bit product per channel: the
        same sums, in a form that vector units without 32-bit multiplies take too. */
    inline void lerpBytes (const juce::uint8* a, const juce::uint8* b, juce::uint8* out, size_t bytes, juce::uint32 w) noexcept
    {
        const auto wa = (juce::uint16) (256 - w), wb = (juce::uint16) w;

        for (size_t i = 0; i < bytes; ++i)
            out[i] = (juce::uint8) ((juce::uint16) (a[i] * wa) >> 8) + (juce::uint8) ((juce::uint16) (b[i] * wb) >> 8);
    }

    /** For each destination pixel along one axis, the two source pixels around its
        centre and the weight of the second: pixel `first + i` of a source of `size`
        pixels drawn from `start` over `length`. Index -1 and `size` lie outside the
        source and read as transparent. */
    struct Taps
    {
        std::vector<int> index;
        std::vector<juce::uint32> weight; // 0..256

        Taps (int count, int first, double start, double length, int size)
            : index ((size_t) count), weight ((size_t) count)
        {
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
    };

    /** Rows of the source by index, a transparent row outside it. */
    class SourceRows
    {
    public:
        explicit SourceRows (const juce::Image& source)
            : data (source, juce::Image::BitmapData::readOnly),
              transparent ((size_t) source.getWidth(), 0u)
        {
        }

        const juce::uint32* operator[] (int y) const
        {
            return y >= 0 && y < data.height ? reinterpret_cast<const juce::uint32*> (data.getLinePointer (y))
                                             : transparent.data();
        }

        int width() const { return data.width; }
        int height() const { return data.height; }

    private:
        const juce::Image::BitmapData data;
        const std::vector<juce::uint32> transparent;
    };
}

void BilinearScaler::scaleRowsFirst (const juce::Image& source, juce::Image& destination,
                                     juce::Rectangle<int> area, juce::Rectangle<double> target)
{
    if (area.isEmpty())
        return;

    const SourceRows sourceRows (source);
    const auto width = sourceRows.width();
    const Taps columns (area.getWidth(), area.getX(), target.getX(), target.getWidth(), width);
    const Taps rows (area.getHeight(), area.getY(), target.getY(), target.getHeight(), sourceRows.height());

    juce::Image::BitmapData out (destination, juce::Image::BitmapData::writeOnly);

    // Rows first, over the source columns that the area reads, then the columns of
    // each blended row; a transparent pixel pads the row at index -1 and at `width`.
    std::vector<juce::uint32> blendedRow ((size_t) width + 3, 0u);
    const auto firstColumn = (size_t) juce::jmax (0, columns.index.front());
    const auto endColumn = (size_t) juce::jmin (width, columns.index.back() + 2);

    for (size_t j = 0; j < rows.index.size(); ++j)
    {
        const auto* upper = sourceRows[rows.index[j]];
        const auto* lower = sourceRows[rows.index[j] + 1];
        const auto w = rows.weight[j];

        if (endColumn > firstColumn)
            lerpBytes (reinterpret_cast<const juce::uint8*> (upper + firstColumn), reinterpret_cast<const juce::uint8*> (lower + firstColumn),
                       reinterpret_cast<juce::uint8*> (blendedRow.data() + firstColumn + 1), (endColumn - firstColumn) * 4, w);

        auto* line = reinterpret_cast<juce::uint32*> (out.getLinePointer ((int) j));

        for (size_t i = 0; i < columns.index.size(); ++i)
        {
            const auto k = (size_t) (columns.index[i] + 1);
            line[i] = lerpPixel (blendedRow[k], blendedRow[k + 1], columns.weight[i]);
        }
    }
}

void BilinearScaler::scaleOpaque (const juce::Image& source, juce::Image& destination,
                                  juce::Rectangle<int> area, juce::Rectangle<double> target, juce::Colour outside)
{
    jassert (source.getFormat() == juce::Image::RGB && destination.getFormat() == juce::Image::RGB);

    if (area.isEmpty())
        return;

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (destination, juce::Image::BitmapData::writeOnly);
    const Taps columns (area.getWidth(), area.getX(), target.getX(), target.getWidth(), in.width);
    const Taps rows (area.getHeight(), area.getY(), target.getY(), target.getHeight(), in.height);
    const auto outWidth = (size_t) area.getWidth();

    // A source row with a pixel of the outside colour at index -1 and at the row's end.
    juce::PixelRGB pad;
    pad.set (outside.getPixelARGB());
    std::vector<juce::PixelRGB> padded ((size_t) in.width + 2, pad);
    const std::vector<juce::PixelRGB> outsideRow ((size_t) in.width, pad);

    // The last two source rows stretched to the area's width, by source row index, with
    // a spare byte: each pixel is written as four bytes, the fourth overwritten next.
    std::vector<juce::uint8> stretched[2] = { std::vector<juce::uint8> (outWidth * 3 + 1), std::vector<juce::uint8> (outWidth * 3 + 1) };
    int stretchedRow[2] = { std::numeric_limits<int>::min(), std::numeric_limits<int>::min() };

    // Two pixels a lerp apart as one four-byte load each, reaching a byte past the
    // second: the padded row has room for it.
    padded.push_back (pad);

    auto stretch = [&] (int y) -> const juce::uint8*
    {
        for (int s = 0; s < 2; ++s)
            if (stretchedRow[s] == y)
                return stretched[s].data();

        // Rows are visited in order: the older of the two is the one to replace.
        const auto s = stretchedRow[0] < stretchedRow[1] ? 0 : 1;
        const auto* row = y >= 0 && y < in.height ? reinterpret_cast<const juce::PixelRGB*> (in.getLinePointer (y))
                                                  : outsideRow.data();
        std::copy (row, row + in.width, padded.begin() + 1);

        const auto* from = reinterpret_cast<const juce::uint8*> (padded.data());
        auto* into = stretched[s].data();

        for (size_t i = 0; i < outWidth; ++i)
        {
            const auto* a = from + 3 * (size_t) (columns.index[i] + 1);
            juce::uint32 left, right;
            std::memcpy (&left, a, 4);
            std::memcpy (&right, a + 3, 4);

            const auto mixed = lerpPixelRounded (left, right, columns.weight[i]);
            std::memcpy (into + 3 * i, &mixed, 4);
        }

        stretchedRow[s] = y;
        return into;
    };

    for (size_t j = 0; j < rows.index.size(); ++j)
    {
        const auto* upper = stretch (rows.index[j]);
        const auto* lower = stretch (rows.index[j] + 1);
        lerpBytesRounded (upper, lower, out.getLinePointer ((int) j), outWidth * 3, rows.weight[j]);
    }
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
