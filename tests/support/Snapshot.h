#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Snapshot
{
    /** Writes the image as <name>.png into the build's snapshot folder, to be looked at. */
    bool save (const juce::Image& image, const juce::String& name);

    /** Whether every pixel has the colour of the first: nothing was drawn, or only a fill. */
    bool isBlank (const juce::Image& image);

    /** Number of pixels whose colours differ between two images of the same size. */
    int countDifferentPixels (const juce::Image& a, const juce::Image& b);
}
