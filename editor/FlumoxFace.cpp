#include "FlumoxFace.h"

#include <BinaryData.h>

#include <cmath>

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

    juce::Image newPixels (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    /** The drawable's picture as premultiplied ARGB pixels in memory. */
    juce::Image pixelsOf (const juce::Drawable& drawable)
    {
        auto* drawableImage = dynamic_cast<const juce::DrawableImage*> (&drawable);

        if (drawableImage == nullptr)
            return newPixels (1, 1);

        const auto& image = drawableImage->getImage();
        auto copy = newPixels (image.getWidth(), image.getHeight());
        juce::Graphics (copy).drawImageAt (image, 0, 0);
        return copy;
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

    /** Bilinear scaling of a square source into `target`, in device pixels; the
        pixels of `area` are written to the top-left of `destination`. Outside the
        source is transparent, which keeps the edges antialiased. */
    void scaleInto (const juce::Image& source, juce::Image& destination,
                    juce::Rectangle<int> area, juce::Rectangle<double> target)
    {
        const auto size = source.getWidth();
        const Taps columns (area.getWidth(), area.getX(), target.getX(), target.getWidth(), size);
        const Taps rows (area.getHeight(), area.getY(), target.getY(), target.getHeight(), size);

        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (destination, juce::Image::BitmapData::writeOnly);

        // Rows first, over the source columns that the area reads (plain loops the
        // compiler vectorises), then the columns of each blended row; a transparent
        // pixel pads the row at index -1 and at `size`.
        std::vector<juce::uint32> blendedRow ((size_t) size + 3, 0u);
        const std::vector<juce::uint32> transparentRow ((size_t) size, 0u);
        const auto firstColumn = (size_t) juce::jmax (0, columns.index.front());
        const auto endColumn = (size_t) juce::jmin (size, columns.index.back() + 2);

        auto sourceRow = [&] (int y)
        {
            return y >= 0 && y < size ? reinterpret_cast<const juce::uint32*> (in.getLinePointer (y))
                                      : transparentRow.data();
        };

        for (size_t j = 0; j < rows.index.size(); ++j)
        {
            const auto* upper = sourceRow (rows.index[j]);
            const auto* lower = sourceRow (rows.index[j] + 1);
            const auto w = rows.weight[j];

            for (size_t i = firstColumn; i < endColumn; ++i)
                blendedRow[i + 1] = lerpPixel (upper[i], lower[i], w);

            auto* line = reinterpret_cast<juce::uint32*> (out.getLinePointer ((int) j));

            for (size_t i = 0; i < columns.index.size(); ++i)
            {
                const auto k = (size_t) (columns.index[i] + 1);
                line[i] = lerpPixel (blendedRow[k], blendedRow[k + 1], columns.weight[i]);
            }
        }
    }
}

FlumoxFace::FlumoxFace()
    : image0 (juce::Drawable::createFromImageData (BinaryData::Flumox0_png, BinaryData::Flumox0_pngSize)),
      image1 (juce::Drawable::createFromImageData (BinaryData::Flumox1_png, BinaryData::Flumox1_pngSize))
{
    startTimer (33);
}

FlumoxFace::~FlumoxFace() = default;

float FlumoxFace::fitImagesToLevel()
{
    const auto level = juce::jlimit (0.0f, 1.0f, levelSource->load());
    const auto inset = (float) ((getHeight() / 6.0) * (1.0 - level));
    const auto area = getLocalBounds().toFloat().reduced (inset);

    // An empty area leaves both images where they were last drawn.
    if (! area.isEmpty())
    {
        for (auto* image : { image0.get(), image1.get() })
            image->setTransform (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                     .getTransformToFit (image->getDrawableBounds(), area));
    }

    return level;
}

void FlumoxFace::paintWithDrawables (juce::Graphics& g)
{
    if (levelSource == nullptr)
        return;

    const auto level = fitImagesToLevel();

    image0->draw (g, 1.0f);
    image1->draw (g, std::pow (level, 0.33333334f));
}

void FlumoxFace::paint (juce::Graphics& g)
{
    if (levelSource == nullptr)
        return;

    // The cube root lets the second image show through already at small levels.
    const auto opacity = std::pow (fitImagesToLevel(), 0.33333334f);

    // Where the drawables' transforms put the images, in device pixels.
    const auto physicalScale = (double) g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto target = image0->getDrawableBounds().transformedBy (image0->getTransform()).toDouble() * physicalScale;

    if (! (std::isfinite (target.getX()) && std::isfinite (target.getY())
           && std::isfinite (target.getWidth()) && std::isfinite (target.getHeight()))
        || target.isEmpty())
        return;

    // The face's full size, or the drawn size when the images kept a larger placement.
    const auto fullSize = juce::jmin (getWidth(), getHeight()) * physicalScale;
    prepareScaledImages ((int) std::ceil (juce::jmax (fullSize, target.getWidth(), target.getHeight())));

    // Only the pixels that the pictures' visible parts reach, one more on each side
    // for the filter: the rest would be transparent.
    const auto sourceToTarget = target.getWidth() / scaled0.getWidth();
    const auto reached = (content.toDouble() * sourceToTarget + target.getPosition()).expanded (sourceToTarget + 1.0);
    const juce::Rectangle<int> device (juce::roundToInt (getWidth() * physicalScale), juce::roundToInt (getHeight() * physicalScale));
    const auto area = target.getIntersection (reached).getSmallestIntegerContainer().getIntersection (device);

    if (area.isEmpty() || area.getWidth() > frame.getWidth() || area.getHeight() > frame.getHeight())
        return;

    scaleInto (blendFor (opacity), frame, area, target);

    const auto visible = frame.getClippedImage (area.withPosition (0, 0));

    if (physicalScale == 1.0)
        g.drawImageAt (visible, area.getX(), area.getY());
    else
        g.drawImageTransformed (visible, juce::AffineTransform::translation ((float) area.getX(), (float) area.getY())
                                             .scaled ((float) (1.0 / physicalScale)));
}

const juce::Image& FlumoxFace::blendFor (float opacity)
{
    // Seven bits of opacity keep the products in 16 bits, which the compiler turns
    // into vector code.
    const auto alpha = (juce::int16) juce::roundToInt (opacity * 128.0f);

    if (alpha == 0)
        return scaled0;

    const juce::Image::BitmapData base (scaled0, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (blend, juce::Image::BitmapData::writeOnly);
    const auto rowLength = (size_t) base.width * 4;

    for (int y = 0; y < base.height; ++y)
    {
        const auto* b = base.getLinePointer (y);
        const auto* d = difference.data() + (size_t) y * rowLength;
        auto* o = out.getLinePointer (y);

        for (size_t i = 0; i < rowLength; ++i)
        {
            const auto value = (juce::int16) (b[i] + (juce::int16) ((juce::int16) (alpha * d[i]) >> 7));
            o[i] = (juce::uint8) juce::jlimit<juce::int16> (0, 255, value);
        }
    }

    return blend;
}

void FlumoxFace::prepareScaledImages (int side)
{
    if (scaled0.getWidth() == side)
        return;

    auto scaled = [side] (const juce::Drawable& drawable)
    {
        return pixelsOf (drawable).rescaled (side, side, juce::Graphics::highResamplingQuality);
    };

    scaled0 = scaled (*image0);
    const auto scaled1 = scaled (*image1);

    // Source-over of image1 on image0 is p0 + (p1 - a1 p0) per premultiplied
    // channel; the bracket is what image1 adds at full opacity.
    const juce::Image::BitmapData base (scaled0, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData over (scaled1, juce::Image::BitmapData::readOnly);
    difference.assign ((size_t) side * (size_t) side * 4, 0);

    for (int y = 0; y < side; ++y)
    {
        const auto* p0 = base.getLinePointer (y);
        const auto* p1 = over.getLinePointer (y);
        auto* d = difference.data() + (size_t) y * (size_t) side * 4;

        for (int x = 0; x < side; ++x)
        {
            const auto a1 = reinterpret_cast<const juce::PixelARGB*> (p1 + 4 * x)->getAlpha();

            for (int c = 0; c < 4; ++c)
                d[4 * x + c] = (juce::int16) (p1[4 * x + c] - (a1 * p0[4 * x + c] + 127) / 255);
        }
    }

    // The part of the square where either picture is not transparent.
    auto left = side, top = side, right = 0, bottom = 0;

    for (int y = 0; y < side; ++y)
    {
        const auto* p0 = reinterpret_cast<const juce::PixelARGB*> (base.getLinePointer (y));
        const auto* p1 = reinterpret_cast<const juce::PixelARGB*> (over.getLinePointer (y));

        for (int x = 0; x < side; ++x)
        {
            if (p0[x].getAlpha() != 0 || p1[x].getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x + 1);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y + 1);
            }
        }
    }

    content = juce::Rectangle<int>::leftTopRightBottom (left, top, juce::jmax (left, right), juce::jmax (top, bottom));

    blend = newPixels (side, side);

    // Room for the largest frame: the full side plus a partly covered pixel at each edge.
    frame = newPixels (side + 2, side + 2);
}

void FlumoxFace::resized() {}

void FlumoxFace::timerCallback()
{
    repaint();
}
