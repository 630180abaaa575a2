// The modal message window over a stand-in editor: answers, keys, deletion, geometry, pixels.

#include "editor/MessageWindow.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>


namespace
{
    // The same values go onto the look and feel in the fixture's constructor and into the pixel
    // checks below, so changing one here changes what the window must paint.
    const juce::Colour textColour { 0xffb3b7bf };
    const juce::Colour backgroundColour { 0xff151515 };
    const juce::Colour outlineColour { 0xff282828 };
    const juce::Colour editorColour { 0xff3a6ea5 };

    const juce::String aboutMessage = "v1.0.0\nhttps://ondrelaudio.example";
    const juce::String deleteMessage = "Are you sure you want to delete 'Warm'?";

    // Chooses the setMessage call that open makes: with three arguments only OK shows, with four
    // the cancel button shows as well.
    enum class Form
    {
        oneButton,
        twoButton
    };

    /** Stands in for the editor: a plain component that paints a recognisable backdrop
        and records every key that travels up to it. */
    struct Backdrop : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (editorColour);

            // A few knob-like shapes so the dimming shows in the snapshots.
            g.setColour (juce::Colour (0xffffa41c));
            // Five circles 80 wide, 102 apart from x 30, at y 380 to 460: below the box at the
            // default 555 by 555, so they show under the dimming in the snapshots.
            for (int i = 0; i < 5; ++i)
                g.drawEllipse (juce::Rectangle<float> (30.0f + 102.0f * (float) i, 380.0f, 80.0f, 80.0f), 4.0f);

            g.setColour (juce::Colours::white);
            g.setFont (28.0f);
            g.drawText ("Zorvane", getLocalBounds().removeFromTop (60), juce::Justification::centred);
        }

        // Returns false so the key is not consumed and keeps travelling up; the on-screen tests
        // read keysReceived to tell which keys the window let pass.
        bool keyPressed (const juce::KeyPress& key) override
        {
            keysReceived.add (key);
            return false;
        }

        juce::Array<juce::KeyPress> keysReceived;
    };

    // Raw pointers to the window's children, usable only while that window exists.
    struct Parts
    {
        juce::TextButton* ok;
        juce::TextButton* cancel;
        juce::TextEditor* field;
    };

    // The window adds its children in the order OK, cancel, text field.
    Parts partsOf (MessageWindow& window)
    {
        // A failed count is recorded but the function still returns; a child that is not of the
        // expected type gives a null pointer in its place.
        EXPECT_EQ (window.getNumChildComponents(), 3);
        return { dynamic_cast<juce::TextButton*> (window.getChildComponent (0)),
                 dynamic_cast<juce::TextButton*> (window.getChildComponent (1)),
                 dynamic_cast<juce::TextEditor*> (window.getChildComponent (2)) };
    }

    // A key code and modifiers only, with no text character.
    juce::KeyPress escape (juce::ModifierKeys mods = {}) { return { juce::KeyPress::escapeKey, mods, 0 }; }
    juce::KeyPress enter (juce::ModifierKeys mods = {}) { return { juce::KeyPress::returnKey, mods, 0 }; }

    struct KeyCase
    {
        Form form;
        juce::KeyPress key;
        // The answer the modal callback must receive.
        int expected;
    };

    /** Escape answers 0 and Return 1, whether or not the cancel button shows. */
    std::vector<KeyCase> unmodifiedKeyCases()
    {
        return { { Form::oneButton, escape(), 0 },
                 { Form::oneButton, enter(), 1 },
                 { Form::twoButton, escape(), 0 },
                 { Form::twoButton, enter(), 1 } };
    }
}

class MessageWindowTest : public testing::Test
{
protected:
    MessageWindowTest()
    {
        // The window is expected to paint with these alert window colours, which it reaches
        // through the look and feel set on the backdrop it is added to.
        lookAndFeel.setColour (juce::AlertWindow::textColourId, textColour);
        lookAndFeel.setColour (juce::AlertWindow::backgroundColourId, backgroundColour);
        lookAndFeel.setColour (juce::AlertWindow::outlineColourId, outlineColour);

        backdrop.setLookAndFeel (&lookAndFeel);
        backdrop.setSize (555, 555);
    }

    ~MessageWindowTest() override
    {
        // A window still open at the end of a test is dismissed with 0, and the loop runs until it
        // is deleted, so its callback does not run into a destroyed fixture.
        if (window != nullptr)
        {
            window->exitModalState (0);
            MessagePump::runUntil ([this] { return window == nullptr; });
        }

        backdrop.setLookAndFeel (nullptr);
    }

    /** Puts the stand-in editor on screen, as a host window would be. */
    void showBackdrop()
    {
                // A peer is needed for keyboard focus, for keys dispatched through the window
                // system and for mouse events; the assertion records a failure when none is
                // created.
                backdrop.addToDesktop (0);
        backdrop.setVisible (true);
        ASSERT_NE (backdrop.getPeer(), nullptr);
    }

    /** Gives the editor's window the X keyboard focus, without which no component takes
        the focus. Other test processes on the same X server may take it back at any time;
        only the message loop tells JUCE so, hence tests press keys without pumping between
        a focus check and the key. */
    bool holdSystemFocus()
    {
        auto* peer = backdrop.getPeer();
        return MessagePump::runUntil ([peer]
        {
            // Grabbed again on every poll, since another process may take the focus between polls;
            // the result is false if the focus never holds before runUntil gives up.
            peer->grabFocus();
            return peer->isFocused();
        });
    }

    /** Opens a window that takes the focus, retrying while another process steals it. */
    bool openWithFocus (Form form)
    {
        // Up to 20 attempts; a failed one dismisses the window, waits for its deletion and clears
        // the answer it gave, so the next attempt starts as a fresh open.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            if (holdSystemFocus())
            {
                open (form);

                // Checked right after opening, with no pumping between, so the focus the window
                // took is seen before another process can take it.
                if (window->hasKeyboardFocus (true))
                    return true;

                window->exitModalState (0);
                closes();
                answers.clear();
            }
        }

        return false;
    }

    /** Moves the focus to a component of the window while holding the X focus. */
    bool focus (juce::Component& target)
    {
        return MessagePump::runUntil ([this, &target]
        {
            // The peer focus is grabbed on each poll before the component asks for the keyboard
            // focus, which it cannot take without it.
            backdrop.getPeer()->grabFocus();
            target.grabKeyboardFocus();
            return target.hasKeyboardFocus (false);
        });
    }

    /** Opens a window in the order the editor's callers use, over an editor on screen
        as a click in it needs. */
    void open (Form form)
    {
        if (! backdrop.isOnDesktop())
            showBackdrop();

        // Not owned by the fixture: enterModalState below deletes it on dismissal, and window only
        // watches it through a SafePointer.
        auto* w = new MessageWindow();

        // Records each answer and whether window still pointed at the window while the callback
        // ran; the click test expects it did, so the answer comes before the deletion.
        auto* callback = juce::ModalCallbackFunction::create ([this] (int result)
        {
            answers.push_back (result);
            windowAliveDuringCallback = window != nullptr;
        });

        w->setVisible (true);
        backdrop.addChildComponent (w);

        if (form == Form::oneButton)
            w->setMessage ("About", aboutMessage, "Close");
        else
            w->setMessage ("Delete Preset", deleteMessage, "Cancel", "Delete");

        // Covers the whole backdrop, so the dimming spans the editor and a click outside the box
        // still lands on the window.
        w->setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
        // Takes the keyboard focus, registers the callback and deletes the window once it leaves
        // the modal state.
        w->enterModalState (true, callback, true);

        // Set after entering the modal state; answers come later through the message loop, when
        // the callback reads it.
        window = w;
    }

    /** Runs the message loop until the window is gone; returns whether it went. */
    bool closes()
    {
        // Works because window is a SafePointer, which becomes null when the window is deleted.
        return MessagePump::runUntil ([this] { return window == nullptr; });
    }

    /** Delivers what is posted and tells whether the window stayed untouched. */
    bool staysOpen()
    {
        // Posted messages are delivered first, so a posted click or dismissal has had its chance
        // before the window is checked.
        return MessagePump::deliverPosted() && window != nullptr && window->isCurrentlyModal() && answers.empty();
    }

    // Calls the window's key handler straight, with no focus or peer involved; its return value
    // tells whether the window took the key.
    bool pressDirectly (const juce::KeyPress& key) { return window->keyPressed (key, window.getComponent()); }
    // Dispatches through the peer, from the focused component upward to the window and then to the
    // backdrop.
    bool pressOnScreen (const juce::KeyPress& key) { return backdrop.getPeer()->handleKeyPress (key); }

    // Declared before backdrop, so it is destroyed after it.
    juce::LookAndFeel_V4 lookAndFeel;
    Backdrop backdrop;
    juce::Component::SafePointer<MessageWindow> window;
    std::vector<int> answers;
    bool windowAliveDuringCallback = false;
};

//==============================================================================
TEST_F (MessageWindowTest, EachFormShowsItsButtonsWithTheirTextsAndHidesTheTextField)
{
    open (Form::oneButton);
    auto one = partsOf (*window);
    EXPECT_EQ (one.ok->getButtonText(), "Close");
    EXPECT_TRUE (one.ok->isVisible());
    EXPECT_FALSE (one.cancel->isVisible());
    EXPECT_FALSE (one.field->isVisible());
    // Dismissed and waited for before the second form opens, so the backdrop never holds two
    // windows.
    window->exitModalState (0);
    ASSERT_TRUE (closes());

    open (Form::twoButton);
    auto two = partsOf (*window);
    EXPECT_EQ (two.ok->getButtonText(), "Delete");
    EXPECT_EQ (two.cancel->getButtonText(), "Cancel");
    EXPECT_TRUE (two.ok->isVisible());
    EXPECT_TRUE (two.cancel->isVisible());
    EXPECT_FALSE (two.field->isVisible());
    // The field stays hidden, but it must still be blank, one-line and without a password
    // character.
    EXPECT_TRUE (two.field->getText().isEmpty());
    EXPECT_FALSE (two.field->isMultiLine());
    EXPECT_EQ (two.field->getPasswordCharacter(), 0);
}

TEST_F (MessageWindowTest, AButtonClickAnswersThroughTheCallbackThenTheWindowIsDeleted)
{
    struct Case
    {
        Form form;
        bool clickOk;
        int expected;
    };

    const Case cases[] = {
        { Form::oneButton, true, 1 },
        { Form::oneButton, false, 0 }, // the hidden cancel button still answers
        { Form::twoButton, true, 1 },
        { Form::twoButton, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "two buttons " << (c.form == Form::twoButton) << ", OK " << c.clickOk);
        answers.clear();
        windowAliveDuringCallback = false;

        open (c.form);
        // One window as the only child, and none after closing: the window is deleted, not merely
        // hidden.
        ASSERT_EQ (backdrop.getNumChildComponents(), 1);
        auto parts = partsOf (*window);
        (c.clickOk ? parts.ok : parts.cancel)->triggerClick();

        // The click is posted, so nothing has happened yet.
        EXPECT_TRUE (answers.empty());

        ASSERT_TRUE (closes());
        EXPECT_EQ (answers, std::vector<int> { c.expected });
        EXPECT_TRUE (windowAliveDuringCallback);
        EXPECT_EQ (backdrop.getNumChildComponents(), 0);
    }
}

TEST_F (MessageWindowTest, EscapeClicksCancelAndReturnClicksOkInBothForms)
{
    for (const auto& c : unmodifiedKeyCases())
    {
        SCOPED_TRACE (c.key.getTextDescription() + (c.form == Form::twoButton ? ", two buttons" : ", one button"));
        answers.clear();

        open (c.form);
        // True means the key was taken; the answer still waits for the message loop.
        EXPECT_TRUE (pressDirectly (c.key));
        EXPECT_TRUE (answers.empty()) << "the answer must come from the posted click";
        ASSERT_TRUE (closes());
        EXPECT_EQ (answers, std::vector<int> { c.expected });
    }
}

TEST_F (MessageWindowTest, KeysWithModifiersAndOtherKeysAreLeftAlone)
{
    const juce::KeyPress keys[] = {
        enter (juce::ModifierKeys::shiftModifier),
        enter (juce::ModifierKeys::ctrlModifier),
        enter (juce::ModifierKeys::altModifier),
        escape (juce::ModifierKeys::commandModifier),
        escape (juce::ModifierKeys::shiftModifier),
        escape (juce::ModifierKeys::altModifier),
        { juce::KeyPress::spaceKey, {}, ' ' },
        { 'a', {}, 'a' },
        { juce::KeyPress::tabKey, {}, 0 },
    };

    open (Form::twoButton);

    for (const auto& key : keys)
    {
        SCOPED_TRACE (key.getTextDescription());
        EXPECT_FALSE (pressDirectly (key));
        // Neither the key press nor the key state change is claimed by the window.
        EXPECT_FALSE (window->keyStateChanged (true, window.getComponent()));
    }

    EXPECT_TRUE (staysOpen());
}

TEST_F (MessageWindowTest, TheFirstAnswerWinsAndIsDeliveredOnce)
{
    open (Form::twoButton);
    // Escape answers 0 first; the Return and the click after it are ignored, and the extra
    // delivery of posted messages below shows that no second answer comes late.
    pressDirectly (escape());
    pressDirectly (enter());
    partsOf (*window).ok->triggerClick();

    ASSERT_TRUE (closes());
    ASSERT_TRUE (MessagePump::deliverPosted());
    EXPECT_EQ (answers, std::vector<int> { 0 });
}

//==============================================================================
// On screen: keys come through the window system's dispatch, from the focused component up.

TEST_F (MessageWindowTest, OnScreenKeysReachTheWindowWhenTheFocusIsOutsideItsChildren)
{
    showBackdrop();

    for (const auto& c : unmodifiedKeyCases())
    {
        SCOPED_TRACE (c.key.getTextDescription() + (c.form == Form::twoButton ? ", two buttons" : ", one button"));
        answers.clear();

        open (c.form);
        // With no component focused, no button of the window can take a key first; the window must
        // still answer, and the backdrop must see none of these keys.
        juce::Component::unfocusAllComponents();

        EXPECT_TRUE (pressOnScreen (c.key));
        ASSERT_TRUE (closes());
        EXPECT_EQ (answers, std::vector<int> { c.expected });
    }

    EXPECT_TRUE (backdrop.keysReceived.isEmpty());
}

TEST_F (MessageWindowTest, OnScreenKeysWithModifiersPassOnToTheEditor)
{
    showBackdrop();
    open (Form::twoButton);
    juce::Component::unfocusAllComponents();

    const juce::KeyPress keys[] = {
        enter (juce::ModifierKeys::shiftModifier),
        escape (juce::ModifierKeys::commandModifier),
        { 'a', {}, 'a' },
    };

    for (const auto& key : keys)
        pressOnScreen (key);

    // All three keys reach the backdrop once and in order, so the window passed them on without
    // consuming them.
    ASSERT_EQ (backdrop.keysReceived.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (backdrop.keysReceived[i], keys[i]);

    EXPECT_TRUE (staysOpen());
}

TEST_F (MessageWindowTest, OnScreenTheFocusedChildSeesAKeyFirst)
{
    showBackdrop();

    enum class Focus
    {
        asOpened,
        ok,
        cancel,
        field
    };

    struct Case
    {
        const char* name;
        Form form;
        Focus focus;
        juce::KeyPress key;
        int expected;
    };

    // Opening takes the focus for the first visible button in reading order: OK alone,
    // or cancel when both show. A focused button clicks itself on Return; Escape passes
    // through to the window. The field, when shown, hands both keys on.
    const Case cases[] = {
        { "about, Return", Form::oneButton, Focus::asOpened, enter(), 1 },
        { "about, Escape", Form::oneButton, Focus::asOpened, escape(), 0 },
        { "delete, Return on focused cancel", Form::twoButton, Focus::asOpened, enter(), 0 },
        { "delete, Escape", Form::twoButton, Focus::asOpened, escape(), 0 },
        { "delete, Return on focused OK", Form::twoButton, Focus::ok, enter(), 1 },
        { "delete, Escape on focused OK", Form::twoButton, Focus::ok, escape(), 0 },
        { "field, Return", Form::twoButton, Focus::field, enter(), 1 },
        { "field, Escape", Form::twoButton, Focus::field, escape(), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        answers.clear();

        // Fails after 20 attempts in which the window could not keep the focus.
        ASSERT_TRUE (openWithFocus (c.form));
        auto parts = partsOf (*window);

        if (c.focus == Focus::asOpened)
            ASSERT_TRUE ((c.form == Form::oneButton ? parts.ok : parts.cancel)->hasKeyboardFocus (false));
        else if (c.focus == Focus::ok)
            ASSERT_TRUE (focus (*parts.ok));
        else
        {
            // Made visible only so it can take the focus; both forms keep it hidden.
            parts.field->setVisible (true);
            ASSERT_TRUE (focus (*parts.field));
        }

        EXPECT_TRUE (pressOnScreen (c.key));
        ASSERT_TRUE (closes());
        EXPECT_EQ (answers, std::vector<int> { c.expected });
    }
}

TEST_F (MessageWindowTest, OnScreenOnlyTheButtonsAnswerAMouseClick)
{
    showBackdrop();
    open (Form::twoButton);
    auto* peer = backdrop.getPeer();

    // A move, a press and a release at the point, each a millisecond apart, in the backdrop's
    // coordinates since it is the peer's component.
    const auto click = [peer] (juce::Point<float> at)
    {
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time + 1);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, time + 2);
    };

    click ({ 10.0f, 10.0f }); // the dimmed editor
    click ({ 140.0f, 100.0f }); // inside the box, clear of the buttons
    // At 555 the cancel button spans x 152 to 252 and OK 302 to 402, both at y 205 to 230, so this
    // point lies in the gap.
    click ({ 277.0f, 217.0f }); // between the two buttons
    EXPECT_TRUE (staysOpen());

    // The button's bounds serve as peer coordinates because the window fills the backdrop from 0,
    // 0.
    click (partsOf (*window).ok->getBounds().getCentre().toFloat());
    ASSERT_TRUE (closes());
    EXPECT_EQ (answers, std::vector<int> { 1 });
}

//==============================================================================
TEST_F (MessageWindowTest, ClosingTheEditorWhileOpenAnswersCancelAndDeletesTheWindow)
{
    // An editor of the test's own rather than the fixture's backdrop, so it can be deleted while
    // the window is modal.
    auto editor = std::make_unique<Backdrop>();
    editor->setSize (555, 555);
    editor->addToDesktop (0);
    editor->setVisible (true);

    auto* w = new MessageWindow();
    auto* callback = juce::ModalCallbackFunction::create ([this] (int result) { answers.push_back (result); });
    w->setVisible (true);
    editor->addChildComponent (w);
    w->setMessage ("About", aboutMessage, "Close");
    w->setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
    w->enterModalState (true, callback, true);
    window = w;

    // Deleting the parent deletes the window at once, as the null SafePointer shows; the answer 0
    // arrives later through the message loop.
    editor.reset();
    EXPECT_EQ (window, nullptr);

    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! answers.empty(); }));
    EXPECT_EQ (answers, std::vector<int> { 0 });
}

//==============================================================================
TEST_F (MessageWindowTest, LayoutFollowsTheEditorSizeAndTheBoxKeepsItsSize)
{
    struct Case
    {
        int width, height;
        juce::Point<int> field; // top-left of the 250 by 25 field area
    };

    // The field sits at half of the width less 250 and a third of the height less 25, truncated:
    // at 555, 152.5 gives 152 and 185 less 25 gives 160.
    const Case cases[] = {
        { 555, 555, { 152, 160 } },
        { 277, 277, { 13, 67 } },
        { 1000, 1000, { 375, 308 } },
        { 555, 50, { 152, -8 } }, // a third less 25 is -8.3, truncated toward zero
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " by " << c.height);
        backdrop.setSize (c.width, c.height);
        open (Form::twoButton);
        const auto parts = partsOf (*window);
        const auto fx = c.field.x;
        const auto fy = c.field.y;

        EXPECT_EQ (window->getBounds(), backdrop.getLocalBounds());
        EXPECT_EQ (parts.field->getBounds(), juce::Rectangle<int> (fx, fy, 250, 25));
        // The buttons sit 45 below the field's top; cancel starts at its left edge and OK 150
        // further, so together they span its 250 pixels with a 50 gap.
        EXPECT_EQ (parts.cancel->getBounds(), juce::Rectangle<int> (fx, fy + 45, 100, 25));
        EXPECT_EQ (parts.ok->getBounds(), juce::Rectangle<int> (fx + 150, fy + 45, 100, 25));

        // The window's own painting, against one drawn from the documented geometry.
        const juce::String title = "A title far too long to fit its line without squeezing";
        // Texts too long for their lines, so the title must be fitted into one line and the
        // message cut within five.
        const juce::String message = "Are you sure you want to delete 'A preset whose name runs on and on, far past what five lines of this narrow box can hold, so the end is cut'?";
        window->setMessage (title, message, "Cancel", "Delete");

        juce::Image painted (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (painted);
            window->paint (g);
        }

        juce::Image expected (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (expected);
            g.fillAll (juce::Colour (0x80000000));
            g.setColour (backgroundColour);
            // The box reaches 20 pixels beyond the field at each side, 65 above it and 20 below
            // the buttons: 290 by 155.
            g.fillRect (fx - 20, fy - 65, 290, 155);
            g.setColour (outlineColour);
            g.drawRect (juce::Rectangle<float> ((float) fx - 20.0f, (float) fy - 65.0f, 290.0f, 155.0f), 1.0f);
            g.setColour (textColour);
            g.drawFittedText (message, fx, fy - 20, 250, 65, juce::Justification::centred, 5, 1.0f);
            g.setFont (20.0f);
            g.drawFittedText (title, fx, fy - 45, 250, 25, juce::Justification::centred, 1);
        }

        // Not one pixel may differ, so any change to how the window lays out or paints must be
        // made here as well.
        EXPECT_EQ (Snapshot::countDifferentPixels (painted, expected), 0);

        // A resize of the editor while open leaves the window where it was.
        const auto bounds = window->getBounds();
        // The window keeps the bounds it had, though it was laid out to fill the backdrop.
        backdrop.setSize (c.width + 100, c.height + 100);
        EXPECT_EQ (window->getBounds(), bounds);

        window->exitModalState (0);
        ASSERT_TRUE (closes());
    }
}

TEST_F (MessageWindowTest, Snapshots)
{
    struct Case
    {
        Form form;
        const char* name;
    };

    for (const auto& c : { Case { Form::oneButton, "MessageWindow-About" }, Case { Form::twoButton, "MessageWindow-DeletePreset" } })
    {
        SCOPED_TRACE (c.name);
        open (c.form);

        // Taken at the 555 by 555 size from the fixture's constructor.
        const auto image = backdrop.createComponentSnapshot (backdrop.getLocalBounds());
        EXPECT_TRUE (Snapshot::save (image, c.name));

        // Dimmed editor outside the box, the box's outline and its fill inside.
        const auto dimmed = editorColour.overlaidWith (juce::Colour (0x80000000));
        const auto corner = image.getPixelAt (10, 10);
        EXPECT_NEAR (corner.getRed(), dimmed.getRed(), 1);
        EXPECT_NEAR (corner.getGreen(), dimmed.getGreen(), 1);
        EXPECT_NEAR (corner.getBlue(), dimmed.getBlue(), 1);
        // At 555 the box spans x 132 to 421 and y 95 to 249, so these are the outline's opposite
        // corners and the first pixel inside it.
        EXPECT_EQ (image.getPixelAt (132, 95), outlineColour);
        EXPECT_EQ (image.getPixelAt (421, 249), outlineColour);
        EXPECT_EQ (image.getPixelAt (133, 96), backgroundColour);

        window->exitModalState (0);
        ASSERT_TRUE (closes());
    }
}
