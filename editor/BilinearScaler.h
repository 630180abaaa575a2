#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Bilinear scaling in plain loops that the compiler turns into vector code: several
    times faster than the renderer's transformed image fill.

    Both scale `source` so that it covers `target`, in device pixels, and write the
    pixels of `area` to the top-left of `destination`, which must be at least that big.
*/
class BilinearScaler
{
public:
    /** Premultiplied ARGB, rows first, then each output pixel from two of a blended
        row: suits shrinking. Outside the source reads as transparent, which keeps the
        edges antialiased. */
    static void scaleRowsFirst (const juce::Image& source, juce::Image& destination,
                                juce::Rectangle<int> area, juce::Rectangle<double> target);

    /** An opaque RGB picture into an RGB image, each source row stretched once and each
        output row blended from two of them: suits enlarging, where the output has
        several rows per source row. Outside the source reads as the given colour. */
    static void scaleOpaque (const juce::Image& source, juce::Image& destination,
                             juce::Rectangle<int> area, juce::Rectangle<double> target, juce::Colour outside);

    /** The picture of an image drawable as premultiplied ARGB pixels in memory; one
        transparent pixel for any other drawable. */
    static juce::Image pixelsOf (const juce::Drawable&);
};
