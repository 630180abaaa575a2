// The preset bar in a real editor: its place, its icons under the mouse, stepping through
// the menu, picking from it, randomising, saving through the toolkit's own file chooser,
// the About box and the delete confirmation, and a combo box that outlives its editor.

#include "EditorTestKit.h"
#include "PresetBarDialogs.h"

#include "processor/PresetFixtures.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace EditorTestKit;
using namespace PresetBarDialogs;
using namespace PresetFixtures;

namespace
{
    // Values written into every user preset in these tests, so a user load is recognised by
    // valuesOf returning exactly these and a factory load by differing from the odd values set
    // beforehand.
    const Values userValues { 2.5f, 12.0f, 64.0f, 30.0f, 9000.0f };
    // The About box's expected message; its line break matters, since a version with a space
    // instead must fail the pixel comparison.
    const juce::String aboutText = "v1.0.0\nhttps://ondrelaudio.example";

    // One recorded call to loadPreset; equality and the stream operator below let gtest compare
    // vectors of them and print both sides when they differ.
    struct Load
    {
        juce::String name;
        bool isUserPreset;

        bool operator== (const Load& other) const { return name == other.name && isUserPreset == other.isUserPreset; }
    };

    // Prints e.g. "user Warm" or "factory Init" in a failed expectation.
    std::ostream& operator<< (std::ostream& out, const Load& load)
    {
        return out << (load.isUserPreset ? "user " : "factory ") << load.name;
    }

    /** The real processor, recording every preset load on its way through. */
    struct RecordingProcessor : public TickCountingProcessor
    {
        // Records before forwarding, so every call is kept, including ones the tests make
        // themselves; those tests clear the record afterwards so only the loads under test are
        // compared.
        void loadPreset (juce::String name, bool isUserPreset) override
        {
            loads.push_back ({ name, isUserPreset });
            TickCountingProcessor::loadPreset (name, isUserPreset);
        }

        std::vector<Load> loads;
    };

    /** Saves the processor's state into a project and opens that again, as a host does:
        the name comes back as it was shown, marks and all. */
    void reopenAsAProject (KrelmoxAudioProcessor& processor)
    {
        // The state goes out and straight back in, so whatever the name is written as, such as
        // "Cyber Hop*" or "*deleted*", is what the processor shows afterwards.
        juce::MemoryBlock project;
        processor.getStateInformation (project);
        processor.setStateInformation (project.getData(), (int) project.getSize());
    }

    /** A processor with its editor open, as a host shows it. */
    struct Bar
    {
        // The name is set before the editor opens, so the box is first built around that name
        // rather than around the default.
        explicit Bar (const juce::String& presetName = "Init")
        {
            processor.presetName = presetName;
            editor = openEditor (processor);
        }

        ~Bar()
        {
            // Skips the close when there is no editor, so a test that has already closed it and
            // left the pointer empty does not close it a second time.
            if (editor != nullptr)
                closeEditor (processor, editor);
        }

        juce::DrawableButton& button (const juce::String& name)
        {
            // Matches by component name, and only among the editor's direct children, so the name
            // passed must be the button's exact name.
            for (auto* b : childrenOfType<juce::DrawableButton> (*editor))
                if (b->getName() == name)
                    return *b;

            // A reference must be returned, so a missing button records the failure and then
            // throws to end the test.
            ADD_FAILURE() << "no button " << name;
            throw std::runtime_error ("missing button");
        }

        juce::ComboBox& box()
        {
            // Exactly one combo box is expected; the count check reports anything else before the
            // first one is used.
            auto boxes = childrenOfType<juce::ComboBox> (*editor);
            EXPECT_EQ (boxes.size(), 1u);
            return *boxes.front();
        }

        /** Clicks a button as the toolkit does (the click is posted) and delivers the
            click with what it posts in turn, such as the box's change callback. */
        void click (const juce::String& name)
        {
            // triggerClick only posts the click, so without the delivery below nothing would have
            // happened yet when the test checks.
            button (name).triggerClick();
            EXPECT_TRUE (MessagePump::deliverPosted());
        }

        /** After a click on screen: the button has drawn its flash and is back at rest. */
        bool flashEnded (const juce::String& name)
        {
            // Polls the message loop until the button is back in buttonNormal; false means it
            // never got there within runUntil's limit.
            return MessagePump::runUntil ([this, name] { return button (name).getState() == juce::Button::buttonNormal; });
        }

        void showOnScreen()
        {
            // Gives the editor a native peer, which the mouse and key tests drive and the modal
            // windows need.
            editor->addToDesktop (0);
            editor->setVisible (true);
            ASSERT_NE (editor->getPeer(), nullptr);
        }

        MessageWindow* dialog()
        {
            // Returns null both when no message window is open and when more than one is, so two
            // stacked dialogs fail a test just as a missing one does.
            const auto windows = windowsIn (*editor);
            return windows.size() == 1 ? windows.getFirst() : nullptr;
        }

        bool dialogGone()
        {
            // Waits until no message window remains among the editor's children, not merely until
            // it is hidden.
            return MessagePump::runUntil ([this] { return windowsIn (*editor).isEmpty(); });
        }

        RecordingProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    void mouseEvent (juce::ComponentPeer& peer, juce::Point<float> at, bool buttonDown)
    {
        // Static, so every call across all tests gets a timestamp one millisecond after the
        // previous one, starting from the time of the first call.
        static juce::int64 time = juce::Time::currentTimeMillis();
        // Goes straight to the peer, as an operating system event would, so hit-testing and button
        // states behave as under a real mouse; the left button is held only when buttonDown is
        // set.
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                               buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ++time);
    }

    /** Counts the nearly opaque pixels of one colour in a rendering. */
    int pixelsOf (const juce::Image& image, juce::Colour colour)
    {
        // A pixel counts when its alpha is at least 0xf0 and each colour channel is within 3 of
        // the target, e.g. red 0x84 against 0x82 passes, 0x86 does not.
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);

                if (p.getAlpha() >= 0xf0
                    && std::abs (p.getRed() - colour.getRed()) <= 3
                    && std::abs (p.getGreen() - colour.getGreen()) <= 3
                    && std::abs (p.getBlue() - colour.getBlue()) <= 3)
                    ++count;
            }

        return count;
    }

    // Grey is the resting colour and blue the one under the mouse; drawnIn must appear in no
    // rendering of any icon in any state.
    const juce::Colour grey { 0xff828181 }, blue { 0xff1c77ff }, drawnIn { 0xff42dfb0 };

    /** A menu entry of an open popup menu, found on screen by its text. */
    juce::AccessibilityHandler* findMenuItem (juce::Component& c, const juce::String& text)
    {
        // Checks the component itself before its children, so a depth-first search returns the
        // first menu item with this title in child order.
        if (auto* handler = c.getAccessibilityHandler())
            if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
                return handler;

        for (auto* child : c.getChildren())
            if (auto* found = findMenuItem (*child, text))
                return found;

        return nullptr;
    }

    /** Opens the box's menu and picks an entry the way assistive technology does: each
        submenu is opened, then the item is pressed. The box takes the pick on a message
        and announces it to its change callback on a later one; whatever afterPress
        posts comes through in between. */
    bool pick (juce::ComboBox& box, const juce::StringArray& path, const std::function<void()>& afterPress = {})
    {
        // Opens the menu asynchronously; the loop below waits for each entry to appear before
        // pressing it.
        box.showPopup();

        for (const auto& text : path)
        {
            juce::AccessibilityHandler* item = nullptr;

            // Polls until the entry exists, because an entry in a submenu only appears after the
            // press on its parent entry has been handled.
            const auto found = MessagePump::runUntil ([&]
            {
                auto& desktop = juce::Desktop::getInstance();

                // Searches desktop windows from the highest index down and stops at the first hit,
                // so the most recently added window, such as a freshly opened submenu, is searched
                // first.
                for (int i = desktop.getNumComponents(); --i >= 0 && item == nullptr;)
                    item = findMenuItem (*desktop.getComponent (i), text);

                return item != nullptr;
            });

            // An entry that never appears ends the pick with false and leaves the remaining path
            // unpressed.
            if (! found)
                return false;

            // Pressing via the accessibility action follows the same route as assistive
            // technology, needing no mouse coordinates.
            item->getActions().invoke (juce::AccessibilityActionType::press);
        }

        // Runs after the last press but before the loop below pumps messages, so anything it posts
        // lands between the box taking the pick and announcing it.
        if (afterPress != nullptr)
            afterPress();

        // Success is the popup having closed; whether the load happened is left to the caller.
        return MessagePump::runUntil ([&] { return ! box.isPopupActive(); });
    }

    template <typename T>
    T* findDescendant (juce::Component& parent, std::function<bool (T&)> matches = [] (T&) { return true; })
    {
        for (auto* child : parent.getChildren())
        {
            // A matching component is returned before its own children are searched, so an outer
            // match wins over a nested one.
            if (auto* typed = dynamic_cast<T*> (child); typed != nullptr && matches (*typed))
                return typed;

            if (auto* found = findDescendant<T> (*child, matches))
                return found;
        }

        return nullptr;
    }

    void writeUserPresets (const juce::StringArray& relativePaths)
    {
        // Clears the whole documents folder first, so each case sees only the user presets it
        // lists and nothing left by an earlier case.
        documents().deleteRecursively();

        // A path with a slash, such as "Drums/Kick", becomes a preset in a subfolder; the pick
        // test reaches it through the User and Drums submenus.
        for (const auto& path : relativePaths)
            writePreset (userPresets(), path, userValues);
    }
}

using PresetBar = CleanHome;

//==============================================================================
TEST_F (PresetBar, SitsInTheTopRowAtEverySize)
{
    using Bounds = juce::Rectangle<int>;

    // Expected bounds as x, y, width and height for each control at one editor size.
    struct Case
    {
        int width, height;
        Bounds box, last, next, save, random, remove, info;
    };

    // At the same height of 555, widening from 555 to 601 moves every control 22 pixels right and
    // leaves every size unchanged, whereas 800 by 600 changes both sizes and places.
    const Case cases[] = {
        { 555, 555, { 167, 12, 221, 27 }, { 102, 14, 21, 23 }, { 128, 14, 21, 23 }, { 406, 12, 27, 27 }, { 62, 12, 27, 27 }, { 450, 12, 27, 27 }, { 509, 12, 27, 27 } },
        { 277, 277, { 83, 5, 110, 13 }, { 50, 6, 10, 11 }, { 63, 6, 10, 11 }, { 202, 5, 13, 13 }, { 30, 5, 13, 13 }, { 224, 5, 13, 13 }, { 254, 5, 13, 13 } },
        { 1000, 1000, { 300, 21, 398, 48 }, { 183, 25, 37, 41 }, { 230, 25, 37, 41 }, { 731, 21, 48, 48 }, { 111, 21, 48, 48 }, { 810, 21, 48, 48 }, { 917, 21, 48, 48 } },
        { 800, 600, { 280, 12, 238, 29 }, { 210, 15, 22, 24 }, { 238, 15, 22, 24 }, { 538, 12, 29, 29 }, { 167, 12, 29, 29 }, { 586, 12, 29, 29 }, { 650, 12, 29, 29 } },
        { 601, 555, { 189, 12, 221, 27 }, { 124, 14, 21, 23 }, { 150, 14, 21, 23 }, { 428, 12, 27, 27 }, { 84, 12, 27, 27 }, { 472, 12, 27, 27 }, { 531, 12, 27, 27 } },
    };

    // One editor is resized through every case, so each layout must come from the current size
    // alone and not from the size before.
    Bar bar;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " by " + juce::String (c.height));
        bar.editor->setBounds (0, 0, c.width, c.height);

        EXPECT_EQ (bar.box().getBounds(), c.box);
        EXPECT_EQ (bar.button ("Last").getBounds(), c.last);
        EXPECT_EQ (bar.button ("Next").getBounds(), c.next);
        EXPECT_EQ (bar.button ("Save").getBounds(), c.save);
        EXPECT_EQ (bar.button ("Random").getBounds(), c.random);
        EXPECT_EQ (bar.button ("Delete").getBounds(), c.remove);
        EXPECT_EQ (bar.button ("Information").getBounds(), c.info);
    }

    // The box carries no component name, unlike the buttons, which are found by theirs.
    EXPECT_TRUE (bar.box().getName().isEmpty());

    for (auto* b : childrenOfType<juce::DrawableButton> (*bar.editor))
    {
        EXPECT_EQ (b->getStyle(), juce::DrawableButton::ImageFitted) << b->getName();
        EXPECT_TRUE (b->isVisible()) << b->getName();
        EXPECT_FALSE (b->getClickingTogglesState()) << b->getName();
    }
}

// With the single user preset Warm the menu holds 12 items: Init, ten factory presets and Warm;
// Holy Crunch has id 6.
TEST_F (PresetBar, SharesItsMenuWithThePresetManagerAndShowsTheCurrentName)
{
    writePreset (userPresets(), "Warm", userValues);
    Bar bar ("Holy Crunch");

    // The editor's box is the very object the processor keeps, not a copy of it.
    EXPECT_EQ (bar.processor.presetBox.get(), &bar.box());
    EXPECT_EQ (bar.box().getNumItems(), 12);
    EXPECT_EQ (bar.box().getText(), "Holy Crunch");
    EXPECT_EQ (bar.box().getSelectedId(), 6);
    EXPECT_TRUE (bar.processor.isTimerRunning());

    // Showing the name selected its item without loading it.
    ASSERT_TRUE (bar.processor.runUntilNextTick());
    EXPECT_TRUE (bar.processor.loads.empty());

    // The preset manager's timer keeps the box on the name.
    bar.processor.presetName = "Somewhere else";
    // Only the timer moves the box here; the name changes directly on the processor and no load is
    // made on the way.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == "Somewhere else"; }));
    EXPECT_TRUE (bar.processor.loads.empty());
}

TEST_F (PresetBar, IconsAreGreyAtRestAndBlueUnderThePressingMouse)
{
    Bar bar;
    // At 1000 by 1000 the side buttons are 48 by 48 pixels, enough to require more than 20 pixels
    // of the expected colour.
    bar.editor->setSize (1000, 1000); // larger icons, more pixels to tell the colours by
    bar.showOnScreen();
    auto& peer = *bar.editor->getPeer();
    // A point far below the top row, where no preset bar control lies.
    const juce::Point<float> away { 500.0f, 500.0f };

    std::vector<juce::Image> atRest, under;

    for (const auto* name : { "Random", "Last", "Next", "Save", "Delete", "Information" })
    {
        SCOPED_TRACE (name);
        auto& button = bar.button (name);
        const auto centre = button.getBounds().getCentre().toFloat();

        // Each state must show the expected colour on more than 20 pixels, the other colour on
        // none, and drawnIn on none.
        const auto expectColour = [&] (juce::Colour shown, juce::Colour notShown, const char* when)
        {
            const auto image = render (button);
            EXPECT_GT (pixelsOf (image, shown), 20) << when;
            EXPECT_EQ (pixelsOf (image, notShown), 0) << when;
            EXPECT_EQ (pixelsOf (image, drawnIn), 0) << when;
            return image;
        };

        // Moves the mouse away first, so every button starts at rest whatever the previous
        // iteration left.
        mouseEvent (peer, away, false);
        atRest.push_back (expectColour (grey, blue, "at rest"));

        mouseEvent (peer, centre, false);
        EXPECT_EQ (button.getState(), juce::Button::buttonOver);
        under.push_back (expectColour (blue, grey, "under the mouse"));

        mouseEvent (peer, centre, true);
        EXPECT_EQ (button.getState(), juce::Button::buttonDown);
        expectColour (blue, grey, "pressed");

        // Dragged off and let go elsewhere: no click, grey again.
        mouseEvent (peer, away, true);
        mouseEvent (peer, away, false);
        EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
        expectColour (grey, blue, "after leaving");
    }

    // Delivers anything the presses might have posted before checking that nothing came of them.
    ASSERT_TRUE (MessagePump::deliverPosted());
    EXPECT_TRUE (bar.processor.loads.empty());
    EXPECT_EQ (bar.dialog(), nullptr);
    EXPECT_EQ (bar.processor.presetName.toString(), "Init");

    // Two rows of six icons, at rest and under the mouse, four times their size.
    juce::Image strip (juce::Image::ARGB, 6 * 48 * 4, 2 * 48 * 4, true);
    {
        juce::Graphics g (strip);
        g.fillAll (juce::Colour (0xff151515));

        for (size_t i = 0; i < atRest.size(); ++i)
        {
            // Centred placement keeps the aspect ratio, so narrower icons such as the 37 by 41
            // arrows sit in the middle of their cells.
            g.drawImage (atRest[i], juce::Rectangle<float> ((float) i * 192.0f, 0.0f, 192.0f, 192.0f), juce::RectanglePlacement::centred);
            g.drawImage (under[i], juce::Rectangle<float> ((float) i * 192.0f, 192.0f, 192.0f, 192.0f), juce::RectanglePlacement::centred);
        }
    }
    EXPECT_TRUE (writeSnapshot (strip, "PresetBar-Icons"));
}

//==============================================================================
TEST_F (PresetBar, LastAndNextStepThroughTheMenuFromTheNamesItem)
{
    // How the name came to be shown: as a preset's own name, marked by an edit, or as a
    // project kept it.
    enum Shown { asGiven, afterAnEdit, fromAProject };

    // name is what the processor holds; shown says how the box came to show it, and loads is every
    // load the single click must cause, empty for a click that does nothing.
    struct Case
    {
        const char* name;
        Shown shown;
        const char* button;
        juce::StringArray userPresets;
        std::vector<Load> loads;
    };

    // Ids follow the menu: Init is 1, the ten factory presets are 2 to 11, and user presets follow
    // from 12, so Next from Init loads the first factory preset.
    const Case cases[] = {
        { "Init", asGiven, "Last", {}, {} },
        { "Init", asGiven, "Next", {}, { { "10-bit Commandments", false } } },
        { "Vintage Sampler Eggulator", asGiven, "Next", {}, {} },
        { "Vintage Sampler Eggulator", asGiven, "Next", { "Warm" }, { { "Warm", true } } },
        { "Warm", asGiven, "Next", { "Warm" }, {} },
        { "Warm", asGiven, "Last", { "Warm" }, { { "Vintage Sampler Eggulator", false } } },
        { "Warm", asGiven, "Next", { "Warm", "Drums/Kick" }, { { "Kick", true } } },
        { "Cyber Hop", afterAnEdit, "Next", {}, { { "Eggsorcism", false } } },
        { "Cyber Hop", afterAnEdit, "Last", {}, { { "Crisp Haremonics", false } } },
        { "Cyber Hop*", fromAProject, "Next", {}, { { "Eggsorcism", false } } },
        // A star that the plug-in did not add is part of the name.
        { "Star*Dust", asGiven, "Last", { "Star*Dust", "Warm" }, { { "Vintage Sampler Eggulator", false } } },
        { "Star*Dust", asGiven, "Next", { "Star*Dust", "Warm" }, { { "Warm", true } } },
        { "Star*Dust", afterAnEdit, "Last", { "Star*Dust", "Warm" }, { { "Vintage Sampler Eggulator", false } } },
        { "Star*Dust", afterAnEdit, "Next", { "Star*Dust", "Warm" }, { { "Warm", true } } },
        { "Warm*", asGiven, "Last", { "Warm", "Warm*" }, { { "Vintage Sampler Eggulator", false } } },
        { "Warm*", asGiven, "Next", { "Warm", "Warm*" }, { { "Warm", true } } },
        { "*deleted*", asGiven, "Next", {}, { { "Init", false } } },
        { "*deleted*", asGiven, "Last", {}, {} },
        { "*deleted*", fromAProject, "Next", { "*deleted" }, { { "Init", false } } },
        { "*deleted*", fromAProject, "Last", { "*deleted" }, {} },
        { "Not in the menu", asGiven, "Next", {}, { { "Init", false } } },
        { "Init", asGiven, "Next", { "Init" }, { { "10-bit Commandments", false } } }, // from the first "Init"
    };

    for (const auto& c : cases)
    {
        // An edit appends the star itself, so the text the box must show is "Cyber Hop*" for the
        // name "Cyber Hop"; the project case already carries its star in the name.
        const juce::String shownName = c.name + juce::String (c.shown == afterAnEdit ? "*" : "");
        SCOPED_TRACE (juce::String (c.button) + " from " + shownName + " with " + c.userPresets.joinIntoString (","));
        // Written before the Bar is built, so the editor's menu is built with exactly these user
        // presets.
        writeUserPresets (c.userPresets);

        Bar bar;
        // Odd values first, so a factory load is seen to change them while a click that loads
        // nothing is seen to keep them.
        setOddValues (bar.processor);
        bar.processor.presetName = c.name;

        if (c.shown == afterAnEdit)
        {
            endGracePeriod (bar.processor);
            auto* parameter = bar.processor.apvts.getParameter ("env");
            // Moves env to the other side of 0.5, so the new value always differs from the old and
            // counts as an edit.
            parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.25f : 0.75f);
        }
        else if (c.shown == fromAProject)
        {
            reopenAsAProject (bar.processor);
        }

        // Waits for the timer to bring the box to the expected text, so the click starts from the
        // name as the box shows it.
        ASSERT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == shownName; }));
        const auto valuesShown = valuesOf (bar.processor);
        // Drops any load made while setting up, so only the click's loads are compared below.
        bar.processor.loads.clear();

        bar.click (c.button);

        // One load per click, never a second one through the box's change callback.
        EXPECT_EQ (bar.processor.loads, c.loads);

        if (c.loads.empty())
        {
            EXPECT_EQ (bar.processor.presetName.toString(), shownName);
            EXPECT_EQ (valuesOf (bar.processor), valuesShown);
        }
        else
        {
            // A step takes the loaded preset's own name, without any star it started from.
            EXPECT_EQ (bar.processor.presetName.toString(), c.loads.front().name);
            EXPECT_EQ (bar.box().getText(), c.loads.front().name);

            if (c.loads.front().isUserPreset)
            {
                EXPECT_EQ (valuesOf (bar.processor), userValues);
            }
            else
            {
                // Factory values are only required to differ from those at the start; no exact
                // value is checked.
                EXPECT_NE (valuesOf (bar.processor), valuesShown);
            }
        }
    }
}

TEST_F (PresetBar, SteppingWalksTheWholeMenuAndStopsAtBothEnds)
{
    // Two user presets make 13 ids: Init, ten factory presets, Warm as 12 and Kick as 13.
    writeUserPresets ({ "Warm", "Drums/Kick" });
    Bar bar;

    // Fourteen clicks from Init give twelve loads, up to Kick; the last two find no further item
    // and load nothing.
    for (int i = 0; i < 14; ++i)
        bar.click ("Next");

    juce::StringArray forward;
    for (const auto& load : bar.processor.loads)
        forward.add (load.name);

    EXPECT_EQ (forward.size(), 12);
    EXPECT_EQ (forward[0], "10-bit Commandments");
    EXPECT_EQ (forward[9], "Vintage Sampler Eggulator");
    EXPECT_EQ (forward[10], "Warm");
    EXPECT_EQ (forward[11], "Kick");
    // The box ends on Kick's id 13 rather than wrapping round to the top.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.box().getSelectedId() == 13; }));

    bar.processor.loads.clear();

    // Fourteen clicks back from Kick give twelve loads, down to Init, and again two that do
    // nothing.
    for (int i = 0; i < 14; ++i)
        bar.click ("Last");

    EXPECT_EQ (bar.processor.loads.size(), 12u);
    EXPECT_EQ (bar.processor.loads.back(), (Load { "Init", false }));
    EXPECT_EQ (bar.processor.presetName.toString(), "Init");
}

TEST_F (PresetBar, AStepThatLoadsNothingShowsTheBareTextUntilTheNextTick)
{
    struct Case
    {
        const char* what;
        std::function<void (Bar&)> show;
        // shown is the text the box settles on; bare is the text right after a click on Last that
        // loads nothing, before the next tick restores shown.
        juce::String shown, bare;
    };

    const Case cases[] = {
        { "an edit",
          [] (Bar& bar)
          {
              endGracePeriod (bar.processor);
              // After the grace period the odd values count as an edit, marking the name as
              // "Init*".
              setOddValues (bar.processor);
          },
          "Init*", "Init" },
        // The deleted mark stands for no item at all, whatever files there are.
        { "a project kept the deleted mark",
          [] (Bar& bar)
          {
              bar.processor.presetName = "*deleted*";
              reopenAsAProject (bar.processor);
          },
          "*deleted*", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bar bar;
        c.show (bar);
        ASSERT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == c.shown; }));

        // The tick is held back until the bare text has been seen, so a slow machine
        // cannot let it slip in first.
        bar.processor.stopTimer();
        bar.button ("Last").triggerClick();
        EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == c.bare; }));

        // Starting the timer again lets the next tick put the marked or deleted name back; the
        // empty record of loads confirms the restored text came without a load.
        bar.processor.startTimer (100);
        EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == c.shown; }));
        EXPECT_TRUE (bar.processor.loads.empty());
    }
}

TEST_F (PresetBar, PickingFromTheMenuLoadsTheEntryOnce)
{
    // User Cyber Hop shares a name with the factory one; the menu's submenu decides which of them
    // loads.
    writeUserPresets ({ "Cyber Hop", "Drums/Kick" });
    Bar bar;
    // On screen so the popup menu opens as a real desktop window that pick can search.
    bar.showOnScreen();

    struct Case
    {
        juce::StringArray path;
        Load load;
        int id;
    };

    // Ids: factory Cyber Hop is 4, user Cyber Hop 12, Kick 13 and Init 1.
    const Case cases[] = {
        { { "Factory Presets", "Cyber Hop" }, { "Cyber Hop", false }, 4 },
        { { "User", "Cyber Hop" }, { "Cyber Hop", true }, 12 },
        { { "User", "Drums", "Kick" }, { "Kick", true }, 13 },
        { { "Init" }, { "Init", false }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path.joinIntoString ("/"));
        bar.processor.loads.clear();
        setOddValues (bar.processor);

        // A preset-timer tick that comes between the pick and its announcement must
        // leave the pick alone; here one always does.
        const auto tickInBetween = [&] { juce::MessageManager::callAsync ([&] { bar.processor.timerCallback(); }); };
        ASSERT_TRUE (pick (bar.box(), c.path, tickInBetween));

        // Waits for the load instead of asserting on it, so a missing load shows up in the
        // comparison below as an empty record.
        MessagePump::runUntil ([&] { return ! bar.processor.loads.empty(); });
        // A further tick after the load must leave the name and selection where the pick put them.
        ASSERT_TRUE (bar.processor.runUntilNextTick());

        EXPECT_EQ (bar.processor.loads, std::vector<Load> { c.load });
        EXPECT_EQ (bar.processor.presetName.toString(), c.load.name);
        EXPECT_EQ (bar.box().getSelectedId(), c.id);

        if (c.load.isUserPreset)
        {
            EXPECT_EQ (valuesOf (bar.processor), userValues);
        }
    }
}

//==============================================================================
TEST_F (PresetBar, RandomDrawsFourParametersAndMarksTheName)
{
    Bar bar;
    // Loaded directly, so this load is recorded too; only the click's effects are checked below.
    bar.processor.loadPreset ("Holy Crunch", false);
    const auto mix = valuesOf (bar.processor).mix;
    endGracePeriod (bar.processor);

    // The random draws are traced to standard output, one line each, and captured for the checks
    // below.
    testing::internal::CaptureStdout();
    bar.click ("Random");
    const auto trace = juce::StringArray::fromLines (juce::String (testing::internal::GetCapturedStdout()).trim());

    // One draw per parameter, in table order; Mix is not among them.
    ASSERT_EQ (trace.size(), 4) << trace.joinIntoString ("\n");
    // sRate, range, bits and env must be drawn in this order, each line starting with its id
    // followed by " Random: ".
    const char* ids[] = { "sRate", "range", "bits", "env" };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (trace[i].startsWith (juce::String (ids[i]) + " Random: ")) << trace[i];

    // Mix is compared exactly, so not even a draw that happens to land on the same value is
    // permitted for it.
    EXPECT_EQ (valuesOf (bar.processor).mix, mix);
    EXPECT_EQ (bar.processor.presetName.toString(), "Holy Crunch*");
    EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == "Holy Crunch*"; }));
}

//==============================================================================
// Saving: without a desktop file dialog on this system, the toolkit shows its own chooser
// as a window of its own, which a test can fill in and confirm.

namespace
{
    /** The toolkit's save dialog where it is open on the desktop. */
    juce::FileChooserDialogBox* saveDialogOnDesktop()
    {
        // Only top-level desktop windows are searched, since the chooser opens as a window of its
        // own rather than inside the editor.
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
                return dialog;

        return nullptr;
    }

    juce::FileChooserDialogBox* saveDialog()
    {
        juce::FileChooserDialogBox* found = nullptr;
        // found is assigned inside the predicate, so it holds the dialog on success and stays null
        // if runUntil gives up.
        MessagePump::runUntil ([&] { return (found = saveDialogOnDesktop()) != nullptr; });
        return found;
    }

    bool saveDialogGone()
    {
        return MessagePump::runUntil ([] { return saveDialogOnDesktop() == nullptr; });
    }

    juce::TextButton* dialogButton (juce::Component& dialog, const juce::String& text)
    {
        // Depth-first by button text, e.g. "Save" or "Cancel", which is how the chooser's buttons
        // are told apart here.
        return findDescendant<juce::TextButton> (dialog, [&] (juce::TextButton& b) { return b.getButtonText() == text; });
    }
}

TEST_F (PresetBar, WithoutANativeDialogSaveOpensTheBrowserOnTheDesktopWithEveryControlInIt)
{
    // A desktop file dialog would be a window the toolkit cannot reach, so the test runs only
    // where the toolkit's own chooser is used.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog would open outside the test's reach";

    // At the size the window opens with, which a browser inside it did not fit.
    Bar bar;
    bar.showOnScreen();
    // 555 is the width the editor opens with, checked so the test keeps covering that size.
    ASSERT_EQ (bar.editor->getWidth(), 555);

    bar.click ("Save");
    auto* dialog = saveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isOnDesktop());
    // No parent and no browser inside the editor: the chooser is its own window, not a child
    // fitted into the editor.
    EXPECT_EQ (dialog->getParentComponent(), nullptr);
    EXPECT_EQ (findDescendant<juce::FileBrowserComponent> (*bar.editor), nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (dialog->getScreenBounds());
    ASSERT_NE (display, nullptr);
    // The whole dialog must lie in the display's user area, keeping it clear of task bars and
    // off-screen space.
    EXPECT_TRUE (display->userArea.contains (dialog->getScreenBounds())) << dialog->getScreenBounds().toString();

    // Every control, down to the file name's label and the Save button, lies inside it;
    // only the rows of the file list scroll within their own view.
    int controls = 0;
    std::function<void (juce::Component&)> expectInside = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // A viewport and everything in it is skipped along with hidden components, since the
            // file list's rows scroll by design and may lie outside.
            if (! child->isVisible() || dynamic_cast<juce::Viewport*> (child) != nullptr)
                continue;

            if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Label*> (child) != nullptr
                || dynamic_cast<juce::TextEditor*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            {
                ++controls;
                // Converts the control's bounds into the dialog's coordinates, however deeply it
                // is nested.
                const auto area = dialog->getLocalArea (child, child->getLocalBounds());
                EXPECT_TRUE (dialog->getLocalBounds().contains (area)) << child->getName() << " at " << area.toString();
            }

            expectInside (*child);
        }
    };

    expectInside (*dialog);
    // At least six visible controls must have been checked, so an empty or mostly hidden dialog
    // cannot pass by having nothing to count.
    EXPECT_GE (controls, 6);
    EXPECT_NE (dialogButton (*dialog, "Save"), nullptr);
    EXPECT_NE (dialogButton (*dialog, "Cancel"), nullptr);
    EXPECT_TRUE (writeSnapshot (render (*dialog), "PresetBar-SaveDialog"));

    // Cancelling closes the chooser, so it is not left behind for the Bar's destructor.
    dialogButton (*dialog, "Cancel")->triggerClick();
    EXPECT_TRUE (saveDialogGone());
}

TEST_F (PresetBar, SaveWritesTheChosenFileListsItAndTakesItsName)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog would open outside the test's reach";

    Bar bar;
    bar.showOnScreen();
    setOddValues (bar.processor);

    bar.click ("Save");
    auto* dialog = saveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save as");

    auto* browser = findDescendant<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    // The chooser opens in the user presets folder in save mode, so the typed name becomes a new
    // file there.
    EXPECT_EQ (browser->getRoot(), userPresets());
    EXPECT_TRUE (browser->isSaveMode());

    browser->setFileName ("Dusty.zorvanePreset");
    auto* save = dialogButton (*dialog, "Save");
    ASSERT_NE (save, nullptr);
    save->triggerClick();

    const auto file = userPresets().getChildFile ("Dusty.zorvanePreset");
    // Saving finishes asynchronously; the name takes the file's base name, without the extension.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return bar.processor.presetName.toString() == "Dusty"; }));
    EXPECT_TRUE (file.existsAsFile());
    // Dusty is the only user preset, so it gets the first user id, 12.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == "Dusty" && bar.box().getSelectedId() == 12; }));
    EXPECT_TRUE (saveDialogGone());

    // What was written loads back.
    bar.processor.loadPreset ("Init", false);
    bar.processor.loadPreset ("Dusty", true);
    EXPECT_EQ (valuesOf (bar.processor), oddValues);
}

TEST_F (PresetBar, ACancelledOrAbandonedSaveChangesNothing)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog would open outside the test's reach";

    Bar bar;
    bar.showOnScreen();

    bar.click ("Save");
    auto* dialog = saveDialog();
    ASSERT_NE (dialog, nullptr);
    findDescendant<juce::FileBrowserComponent> (*dialog)->setFileName ("Never.zorvanePreset");
    dialogButton (*dialog, "Cancel")->triggerClick();
    ASSERT_TRUE (saveDialogGone());
    // Delivers anything the cancel posted, so a late save would be seen in the checks below.
    ASSERT_TRUE (MessagePump::deliverPosted());

    EXPECT_EQ (bar.processor.presetName.toString(), "Init");
    EXPECT_FALSE (userPresets().getChildFile ("Never.zorvanePreset").exists());

    // Closing the window with the dialog open closes the dialog and abandons the save;
    // a later one works.
    bar.click ("Save");
    ASSERT_NE (saveDialog(), nullptr);
    // Closing the editor while the chooser is open must also remove the chooser from the desktop.
    closeEditor (bar.processor, bar.editor);
    EXPECT_TRUE (saveDialogGone());
    ASSERT_TRUE (MessagePump::deliverPosted());
    EXPECT_EQ (bar.processor.presetName.toString(), "Init");

    // A fresh editor on the same processor; the Bar's destructor closes this one.
    bar.editor = openEditor (bar.processor);
    bar.showOnScreen();
    bar.click ("Save");
    dialog = saveDialog();
    ASSERT_NE (dialog, nullptr);
    findDescendant<juce::FileBrowserComponent> (*dialog)->setFileName ("Later.zorvanePreset");
    dialogButton (*dialog, "Save")->triggerClick();
    EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.processor.presetName.toString() == "Later"; }));
    EXPECT_TRUE (userPresets().getChildFile ("Later.zorvanePreset").existsAsFile());
}

TEST_F (PresetBar, ANameTypedWithoutTheExtensionIsSavedWithItAndAFailedSaveSaysSoInTheEditor)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog would open outside the test's reach";

    Bar bar;
    bar.showOnScreen();
    setOddValues (bar.processor);

    // Opens the chooser, types the name and confirms, waiting for the chooser to close before
    // returning.
    const auto saveAs = [&] (const juce::String& typed)
    {
        bar.click ("Save");
        auto* dialog = saveDialog();
        ASSERT_NE (dialog, nullptr);
        findDescendant<juce::FileBrowserComponent> (*dialog)->setFileName (typed);
        dialogButton (*dialog, "Save")->triggerClick();
        ASSERT_TRUE (saveDialogGone());
    };

    saveAs ("Dusty");
    EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == "Dusty" && bar.box().getSelectedId() == 12; }));
    EXPECT_TRUE (userPresets().getChildFile ("Dusty.zorvanePreset").existsAsFile());
    // Typing no extension must not also leave a file under the bare name.
    EXPECT_FALSE (userPresets().getChildFile ("Dusty").exists());

    // A name too long for a file: the preset stays what it was, and the editor says why.
    saveAs (juce::String::repeatedString ("a", 300));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return bar.dialog() != nullptr; }));
    // The failure shows a one-button message in the editor, with OK as the only button.
    EXPECT_TRUE (showsTexts (*bar.dialog(), "Preset Not Saved", "The name is too long for a file on this disk.", {}, "OK"));
    EXPECT_EQ (bar.processor.presetName.toString(), "Dusty");

    buttonsOf (*bar.dialog()).ok->triggerClick();
    EXPECT_TRUE (bar.dialogGone());
    // Searching non-recursively with a wildcard finds only Dusty's file; the failed save left
    // nothing behind.
    EXPECT_EQ (userPresets().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

//==============================================================================
TEST_F (PresetBar, InformationOpensTheAboutBoxOverTheWholeEditor)
{
    Bar bar;
    bar.showOnScreen();
    // Waits for the editor's size to settle so the before and after renderings cover the same
    // area.
    ASSERT_TRUE (letSizeRest (*bar.editor));
    const auto before = render (*bar.editor);

    // On screen, and after the button's click flash, for the snapshot.
    bar.click ("Information");
    // Waits out the button's click flash so the snapshot shows it at rest.
    ASSERT_TRUE (bar.flashEnded ("Information"));

    auto* about = bar.dialog();
    ASSERT_NE (about, nullptr);
    EXPECT_TRUE (about->isCurrentlyModal());
    // The box covers the editor's whole local area, which is what lets its dimming reach the
    // preset bar.
    EXPECT_EQ (about->getBounds(), bar.editor->getLocalBounds());

    // Above every child but the corner grip, which the toolkit keeps always on top.
    const auto& children = bar.editor->getChildren();
    // Second from the top: only the corner resizer, last among the children, stays above it.
    EXPECT_EQ (children.indexOf (about), children.size() - 2);
    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (children.getLast()), nullptr);

    const auto buttons = buttonsOf (*about);
    EXPECT_EQ (buttons.ok->getButtonText(), "Close");
    EXPECT_TRUE (buttons.ok->isVisible());
    // The About box uses the one-button form, so the cancel button exists but is hidden.
    EXPECT_FALSE (buttons.cancel->isVisible());
    EXPECT_TRUE (showsTexts (*about, "About", aboutText, {}, "Close"));
    // The same words on one line must paint differently, which proves the line break is drawn.
    EXPECT_FALSE (showsTexts (*about, "About", "v1.0.0 https://ondrelaudio.example", {}, "Close"));

    // Everything around the box is dimmed, the preset bar included.
    const auto after = render (*bar.editor);
    EXPECT_TRUE (writeSnapshot (after, "PresetBar-About-555"));

    // Points on the background and on the preset bar, all outside the box's panel, where dimming
    // is the only change.
    for (const auto& [x, y] : { std::pair { 20, 300 }, { 75, 25 }, { 419, 25 }, { 522, 25 }, { 250, 25 }, { 87, 230 } })
    {
        SCOPED_TRACE (testing::Message() << x << ", " << y);
        // Dimming is expected to equal the old pixel under half-opaque black, within one step per
        // channel.
        const auto expected = before.getPixelAt (x, y).overlaidWith (juce::Colour (0x80000000));
        const auto shown = after.getPixelAt (x, y);
        EXPECT_NEAR (shown.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (shown.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (shown.getBlue(), expected.getBlue(), 1);
    }
}

TEST_F (PresetBar, TheAboutBoxClosesByItsButtonOrEitherKeyAndDoesNothingElse)
{
    Bar bar;
    bar.showOnScreen();

    struct Case
    {
        const char* how;
        std::function<void (Bar&, MessageWindow&)> close;
    };

    // Each case closes the same kind of box in its own way, against a fresh box each time.
    const Case cases[] = {
        { "Close", [] (Bar&, MessageWindow& w) { buttonsOf (w).ok->triggerClick(); } },
        { "Escape", [] (Bar& b, MessageWindow&) { b.editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "Return", [] (Bar& b, MessageWindow&) { b.editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        bar.click ("Information");
        auto* about = bar.dialog();
        ASSERT_NE (about, nullptr);

        // With the keyboard focus outside its buttons, keys reach the window itself.
        juce::Component::unfocusAllComponents();
        c.close (bar, *about);

        EXPECT_TRUE (bar.dialogGone());
        // The editor is back to its 14 children, so the box was removed rather than left hidden.
        EXPECT_EQ (bar.editor->getNumChildComponents(), 14);
        EXPECT_TRUE (bar.processor.loads.empty());
        EXPECT_EQ (bar.processor.presetName.toString(), "Init");
    }
}

//==============================================================================
TEST_F (PresetBar, DeleteAsksFirstThenRemovesTheUserPreset)
{
    const auto file = writePreset (userPresets(), "Warm", userValues);
    Bar bar;
    bar.showOnScreen();
    bar.processor.loadPreset ("Warm", true);
    bar.processor.loads.clear();
    // Warm is the only user preset, at id 12, and must be selected before Delete counts it as
    // deletable.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return bar.box().getSelectedId() == 12; }));

    bar.click ("Delete");
    ASSERT_TRUE (bar.flashEnded ("Delete"));
    auto* confirmation = bar.dialog();
    ASSERT_NE (confirmation, nullptr);
    EXPECT_EQ (confirmation->getBounds(), bar.editor->getLocalBounds());
    // Two buttons this time, Cancel and Delete, with the preset's name quoted in the message.
    EXPECT_TRUE (showsTexts (*confirmation, "Delete Preset", "Are you sure you want to delete 'Warm'?", "Cancel", "Delete"));
    EXPECT_TRUE (writeSnapshot (render (*bar.editor), "PresetBar-DeleteConfirmation-555"));

    // Escape on screen cancels.
    juce::Component::unfocusAllComponents();
    bar.editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (bar.dialogGone());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (bar.processor.presetName.toString(), "Warm");

    // Return on screen confirms.
    bar.click ("Delete");
    ASSERT_NE (bar.dialog(), nullptr);
    juce::Component::unfocusAllComponents();
    bar.editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (bar.dialogGone());

    EXPECT_FALSE (file.exists());
    // The deleted mark replaces the name, and the menu drops from 12 items to 11.
    EXPECT_EQ (bar.processor.presetName.toString(), "*deleted*");
    EXPECT_TRUE (MessagePump::runUntil ([&] { return bar.box().getText() == "*deleted*"; }));
    EXPECT_EQ (bar.box().getNumItems(), 11);
    EXPECT_TRUE (bar.processor.loads.empty());

    // Nothing more to delete; Last stays, Next goes to the top of the menu.
    bar.click ("Delete");
    EXPECT_EQ (bar.dialog(), nullptr);
    bar.click ("Last");
    EXPECT_TRUE (bar.processor.loads.empty());
    bar.click ("Next");
    EXPECT_EQ (bar.processor.loads, (std::vector<Load> { { "Init", false } }));
}

TEST_F (PresetBar, DeleteOnAFactoryOrModifiedPresetOpensNothing)
{
    writePreset (userPresets(), "Warm", userValues);

    // A factory name, another factory name, and an edited user preset: none of them may be
    // deleted.
    for (const auto* name : { "Init", "Cyber Hop", "Warm*" })
    {
        SCOPED_TRACE (name);
        Bar bar (name);
        bar.click ("Delete");
        EXPECT_EQ (bar.dialog(), nullptr);
        // Still 14 children, so nothing was added to the editor even briefly and left behind.
        EXPECT_EQ (bar.editor->getNumChildComponents(), 14);
    }

    EXPECT_TRUE (userPresets().getChildFile ("Warm.zorvanePreset").existsAsFile());
}

//==============================================================================
TEST_F (PresetBar, ClosingTheWindowWithADialogOpenOrAClickPendingIsHarmless)
{
    const auto file = writePreset (userPresets(), "Warm", userValues);

    // Each button is run through both endings: a dialog open at close, and a click still queued at
    // close.
    for (const auto* button : { "Information", "Delete" })
    {
        SCOPED_TRACE (button);

        {
            Bar bar ("Warm");
            bar.showOnScreen();
            bar.click (button);
            ASSERT_NE (bar.dialog(), nullptr);
            closeEditor (bar.processor, bar.editor);
            // Delivering the queue after the close must neither crash nor act on the closed
            // editor.
            ASSERT_TRUE (MessagePump::deliverPosted());
            EXPECT_EQ (bar.processor.presetName.toString(), "Warm");
        }

        {
            // The click is still in the queue when the window goes.
            Bar bar ("Warm");
            bar.showOnScreen();
            // Only posted, not delivered, so the click is still waiting when the editor goes.
            bar.button (button).triggerClick();
            closeEditor (bar.processor, bar.editor);
            ASSERT_TRUE (MessagePump::deliverPosted());
        }

        // No modal window may survive either ending, and Warm's file must still exist because
        // Delete was never confirmed.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_TRUE (file.existsAsFile());
    }
}

TEST_F (PresetBar, TheMenuOutlivesItsEditorAndLoadsThroughThePresetManager)
{
    RecordingProcessor processor;
    auto editor = openEditor (processor);
    // A weak pointer tells when the box is destroyed without keeping it alive.
    std::weak_ptr<juce::ComboBox> firstBox = processor.presetBox;
    auto* box = processor.presetBox.get();

    // A selection whose change notification is still queued when the window closes.
    box->setSelectedId (5, juce::sendNotificationAsync);
    closeEditor (processor, editor);
    // The box lives on after the editor, so its queued notification still has a box to come from.
    ASSERT_FALSE (firstBox.expired());

    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! processor.loads.empty(); }));
    ASSERT_TRUE (MessagePump::deliverPosted());
    // Id 5 loads Eggsorcism, once, through the processor.
    EXPECT_EQ (processor.loads, (std::vector<Load> { { "Eggsorcism", false } }));

    // A pick in the orphaned box still loads.
    box->setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (processor.loads.back(), (Load { "Holy Crunch", false }));
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");

    // The next window brings a new box showing the current name; the old one goes.
    editor = openEditor (processor);
    // The box is only replaced when an editor opens again, and the new box shows the current name
    // with no further load.
    EXPECT_TRUE (firstBox.expired());
    auto boxes = childrenOfType<juce::ComboBox> (*editor);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.front()->getText(), "Holy Crunch");
    EXPECT_EQ (boxes.front()->getSelectedId(), 6);
    EXPECT_EQ (processor.loads.size(), 2u);
    closeEditor (processor, editor);
}
