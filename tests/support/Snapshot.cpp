/*
 * Image helpers for drawing tests. save writes a PNG into the build's snapshot folder, replacing
 * any earlier file of that name. The other two read pixels through read-only bitmap data.
 */
#include "Snapshot.h"

namespace Snapshot
{
    bool save (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::File (ZORVANE_SNAPSHOT_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        // A JUCE FileOutputStream on an existing file appends, so the old file goes first.
        file.deleteFile();

        juce::FileOutputStream stream (file);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    bool isBlank (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // Every pixel is compared with the top-left one.
        const auto first = data.getPixelColour (0, 0);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (data.getPixelColour (x, y) != first)
                    return false;

        return true;
    }

    // Only a's width and height are walked, so b must be at least as large; the result is a count,
    // e.g. one changed pixel in a 10 by 10 image gives 1.
    int countDifferentPixels (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        int differences = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differences += da.getPixelColour (x, y) != db.getPixelColour (x, y) ? 1 : 0;

        return differences;
    }
}
