#include "FlumoxFace.h"

#include "BandBudget.h"
#include "BilinearScaler.h"

#include <BinaryData.h>

#include <cmath>
#include <limits>

namespace
{
    juce::Image newPixels (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }
}

FlumoxFace::FlumoxFace()
    : image0 (juce::Drawable::createFromImageData (BinaryData::Flumox0_png, BinaryData::Flumox0_pngSize)),
      image1 (juce::Drawable::createFromImageData (BinaryData::Flumox1_png, BinaryData::Flumox1_pngSize)),
      source0 (BilinearScaler::pixelsOf (*image0)),
      source1 (BilinearScaler::pixelsOf (*image1))
{
    // The images at their own size need no scaling, so they are quick to prepare and
    // stand in until the first size has been prepared.
    startPreparation (source0.getWidth());
    continuePreparation (std::numeric_limits<double>::infinity());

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
    lastPaintedSide = (int) std::ceil (juce::jmax (fullSize, target.getWidth(), target.getHeight()));

    // Only the pixels that the pictures' visible parts reach, one more on each side
    // for the filter: the rest would be transparent.
    const auto sourceToTarget = target.getWidth() / prepared.side;
    const auto reached = (prepared.content.toDouble() * sourceToTarget + target.getPosition()).expanded (sourceToTarget + 1.0);
    const juce::Rectangle<int> device (juce::roundToInt (getWidth() * physicalScale), juce::roundToInt (getHeight() * physicalScale));
    const auto area = target.getIntersection (reached).getSmallestIntegerContainer().getIntersection (device);

    if (area.isEmpty())
        return;

    // Seven bits of opacity keep the products in 16 bits, which the compiler turns
    // into vector code.
    BlendedRows rows (prepared, (juce::int16) juce::roundToInt (opacity * 128.0f), blendedRows);

    // A band's pixels are still in the cache when the renderer blends them.
    constexpr int bandRows = 32;
    BilinearScaler::reserve (band, juce::Image::ARGB, area.getWidth(), bandRows);
    scaler.setUp (prepared.side, prepared.side, area, target);

    for (int top = 0; top < area.getHeight(); top += bandRows)
    {
        const juce::Range<int> bandRange (top, juce::jmin (area.getHeight(), top + bandRows));
        scaler.scaleRowsFirst (rows, band, bandRange);

        const auto visible = band.getClippedImage ({ area.getWidth(), bandRange.getLength() });
        const auto x = area.getX(), y = area.getY() + top;

        if (physicalScale == 1.0)
            g.drawImageAt (visible, x, y);
        else
            g.drawImageTransformed (visible, juce::AffineTransform::translation ((float) x, (float) y)
                                                 .scaled ((float) (1.0 / physicalScale)));
    }
}

FlumoxFace::BlendedRows::BlendedRows (const Pictures& p, juce::int16 a, std::vector<juce::uint8> (&buffers)[2])
    : pictures (p), base (p.scaled0, juce::Image::BitmapData::readOnly), alpha (a), rows (buffers)
{
    for (auto& r : rows)
        r.resize ((size_t) p.side * 4);
}

const juce::uint32* FlumoxFace::BlendedRows::row (int y, int begin, int end)
{
    const auto* b = base.getLinePointer (y);

    if (alpha == 0)
        return reinterpret_cast<const juce::uint32*> (b);

    for (int s = 0; s < 2; ++s)
        if (rowIndex[s] == y)
            return reinterpret_cast<const juce::uint32*> (rows[s].data());

    // Rows are asked for in order: the older of the two is the one to replace.
    const auto s = rowIndex[0] < rowIndex[1] ? 0 : 1;
    const auto* d = pictures.difference.get() + (size_t) y * (size_t) pictures.side * 4;
    auto* o = rows[s].data();

    for (auto i = (size_t) begin * 4; i < (size_t) end * 4; ++i)
    {
        const auto value = (juce::int16) (b[i] + (juce::int16) ((juce::int16) (alpha * d[i]) >> 7));
        o[i] = (juce::uint8) juce::jlimit<juce::int16> (0, 255, value);
    }

    rowIndex[s] = y;
    return reinterpret_cast<const juce::uint32*> (o);
}

void FlumoxFace::startPreparation (int side)
{
    preparation = std::make_unique<Preparation>();
    auto& p = *preparation;

    p.pictures.side = side;
    p.pictures.scaled0 = newPixels (side, side);
    // Not cleared: the memory is touched a band at a time, over the ticks that fill it.
    p.pictures.difference.malloc ((size_t) side * (size_t) side * 4);
    p.scaled1 = newPixels (side, side);
    p.left = p.top = side;
}

bool FlumoxFace::continuePreparation (double milliseconds)
{
    auto& p = *preparation;
    const auto side = p.pictures.side;
    BandBudget budget (milliseconds);

    // What Image::rescaled draws, a band of rows at a time: each row comes out the same.
    const auto rescaleRows = [side] (const juce::Image& source, juce::Image& scaled, juce::Range<int> rows)
    {
        juce::Graphics g (scaled);
        g.reduceClipRegion (0, rows.getStart(), side, rows.getLength());
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (source, juce::AffineTransform::scale ((float) side / (float) source.getWidth(),
                                                                      (float) side / (float) source.getHeight()), false);
    };

    while (p.nextRow < side)
    {
        const juce::Range<int> rows (p.nextRow, juce::jmin (side, p.nextRow + 16));
        rescaleRows (source0, p.pictures.scaled0, rows);
        rescaleRows (source1, p.scaled1, rows);

        // Source-over of image1 on image0 is p0 + (p1 - a1 p0) per premultiplied
        // channel; the bracket is what image1 adds at full opacity.
        const juce::Image::BitmapData base (p.pictures.scaled0, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData over (p.scaled1, juce::Image::BitmapData::readOnly);

        for (auto y = rows.getStart(); y < rows.getEnd(); ++y)
        {
            const auto* p0 = base.getLinePointer (y);
            const auto* p1 = over.getLinePointer (y);
            auto* d = p.pictures.difference.get() + (size_t) y * (size_t) side * 4;
            auto opaqueRow = false;

            for (int x = 0; x < side; ++x)
            {
                const auto a0 = reinterpret_cast<const juce::PixelARGB*> (p0 + 4 * x)->getAlpha();
                const auto a1 = reinterpret_cast<const juce::PixelARGB*> (p1 + 4 * x)->getAlpha();

                for (int c = 0; c < 4; ++c)
                    d[4 * x + c] = (juce::int16) (p1[4 * x + c] - (a1 * p0[4 * x + c] + 127) / 255);

                // The part of the square where either picture is not transparent.
                if (a0 != 0 || a1 != 0)
                {
                    p.left = juce::jmin (p.left, x);
                    p.right = juce::jmax (p.right, x + 1);
                    opaqueRow = true;
                }
            }

            if (opaqueRow)
            {
                p.top = juce::jmin (p.top, y);
                p.bottom = juce::jmax (p.bottom, y + 1);
            }
        }

        p.nextRow = rows.getEnd();

        if (! budget.fitsAnotherBand())
            break;
    }

    if (p.nextRow < side)
        return false;

    p.pictures.content = juce::Rectangle<int>::leftTopRightBottom (p.left, p.top, juce::jmax (p.left, p.right), juce::jmax (p.top, p.bottom));
    prepared = std::move (p.pictures);
    preparation.reset();
    return true;
}

bool FlumoxFace::isPreparedForLastPaint() const noexcept
{
    return lastPaintedSide == 0 || prepared.side == lastPaintedSide;
}

void FlumoxFace::prepareForLastPaint()
{
    if (isPreparedForLastPaint())
        return;

    if (preparation == nullptr || preparation->pictures.side != lastPaintedSide)
        startPreparation (lastPaintedSide);

    continuePreparation (std::numeric_limits<double>::infinity());
}

void FlumoxFace::resized() {}

void FlumoxFace::timerCallback()
{
    // A new size is prepared only once it has rested for a tick; while it keeps changing,
    // the last prepared pictures are scaled to it.
    if (lastPaintedSide == sideAtLastTick)
        prepareTickForLastPaint();

    sideAtLastTick = lastPaintedSide;
    repaint();
}

void FlumoxFace::prepareTickForLastPaint()
{
    if (isPreparedForLastPaint())
        return;

    // Making the pictures' memory is a tick's work of its own.
    if (preparation == nullptr || preparation->pictures.side != lastPaintedSide)
        startPreparation (lastPaintedSide);
    else
        continuePreparation (BandBudget::millisecondsPerTick);
}
