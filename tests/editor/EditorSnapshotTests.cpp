// The window as a host shows it, rendered headless and written to the snapshot folder.

#include "EditorTestKit.h"

#include <gtest/gtest.h>

using namespace EditorTestKit;

TEST (EditorSnapshot, WindowAtItsSizes)
{
    struct Case
    {
        int width, height;
        const char* name;
    };

    const Case cases[] = {
        { 277, 277, "editor-277" },
        { 555, 555, "editor-555" },
        { 1000, 1000, "editor-1000" },
        { 800, 600, "editor-letterbox-800x600" },
    };

    KrelmoxAudioProcessor processor;
    // A nonzero level, so each snapshot shows the second image faintly over the first, at the cube
    // root of 0.05, about 0.37 opacity, with the images nearly as large as their area allows.
    processor.differenceLevel = 0.05f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case opens a fresh editor and closes it the host's way before the next, so one
        // processor serves all four sizes.
        auto editor = openEditor (processor);
        editor->setBounds (0, 0, c.width, c.height);
        // Renders the first frame, then runs the message loop until the timers have prepared the
        // pictures for this size; without the wait the render could show the likeness drawn while
        // a size changes.
        ASSERT_TRUE (letSizeRest (*editor));

        const auto image = render (*editor);
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (c.width, c.height));
        EXPECT_FALSE (Snapshot::isBlank (image));
        EXPECT_TRUE (writeSnapshot (image, c.name));
        closeEditor (processor, editor);
    }
}
