#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Bilinear scaling in plain loops that the compiler turns into vector code: several
    times faster than the renderer's transformed image fill.

    A source is scaled so that it covers `target`, in device pixels, and the pixels of
    `area` are written a band of rows at a time to the top-left of a band image: the
    band stays in the cache while the renderer copies it, and no image of the whole
    area is needed. Buffers are kept between frames, so a frame allocates nothing once
    the sizes stop growing.
*/
class BilinearScaler
{
public:
    /** Premultiplied ARGB rows of a source, made on demand: rows are asked for in
        order, each at most twice in a row. */
    struct SourceRows
    {
        virtual ~SourceRows() = default;

        /** Row y, at least its pixels [begin, end) valid; y lies inside the source. */
        virtual const juce::uint32* row (int y, int begin, int end) = 0;
    };

    /** Prepares for the pixels of `area` of a source of this size drawn over `target`. */
    void setUp (int sourceWidth, int sourceHeight, juce::Rectangle<int> area, juce::Rectangle<double> target);

    /** Premultiplied ARGB, rows first, then each output pixel from two of a blended
        row: suits shrinking. Outside the source reads as transparent, which keeps the
        edges antialiased. Writes the area's rows [rows) to the top of `band`. */
    void scaleRowsFirst (SourceRows&, juce::Image& band, juce::Range<int> rows);

    /** An opaque RGB picture into an RGB band, each source row stretched once and each
        output row blended from two of them: suits enlarging, where the output has
        several rows per source row. Outside the source reads as the given colour. */
    void scaleOpaque (const juce::Image& source, juce::Image& band, juce::Range<int> rows, juce::Colour outside);

    /** The whole area at once into `destination`, which must be at least that big. */
    static void scaleRowsFirst (const juce::Image& source, juce::Image& destination,
                                juce::Rectangle<int> area, juce::Rectangle<double> target);

    static void scaleOpaque (const juce::Image& source, juce::Image& destination,
                             juce::Rectangle<int> area, juce::Rectangle<double> target, juce::Colour outside);

    /** The picture of an image drawable as premultiplied ARGB pixels in memory; one
        transparent pixel for any other drawable. */
    static juce::Image pixelsOf (const juce::Drawable&);

    /** An image of at least this size and format: `image` itself unless it is smaller,
        else one with room to grow. */
    static void reserve (juce::Image& image, juce::Image::PixelFormat, int width, int height);

private:
    /** For each destination pixel along one axis, the two source pixels around its
        centre and the weight of the second. Index -1 and `size` lie outside the source. */
    struct Taps
    {
        std::vector<int> index;
        std::vector<juce::uint32> weight; // 0..256

        void set (int count, int first, double start, double length, int size);
    };

    int sourceWidth = 0, sourceHeight = 0;
    Taps columns, rowTaps;

    // Rows first: a blended row padded with a transparent pixel at either end.
    std::vector<juce::uint32> blendedRow;
    std::vector<juce::uint32> transparentRow;

    // Opaque: a source row padded with the outside colour, and the last two source
    // rows stretched to the area's width, by source row index.
    std::vector<juce::uint8> padded, outsideRow;
    std::vector<juce::uint8> stretched[2];
    std::vector<juce::uint8> leftBytes, rightBytes;
    std::vector<juce::uint16> leftWeights, rightWeights;
    int stretchedRow[2] = {};
    juce::uint32 stretchedOutside = 0;
};
