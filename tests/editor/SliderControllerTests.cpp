// One parameter's control: the knob bound to its parameter, the name and value
// labels, typed values, the placement of its parts, the poll of the published value
// and the modulation machinery that modulator controls would drive.

#include "EditorTestKit.h"
#include "support/MessagePump.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>

using namespace EditorTestKit;

namespace
{
    /** A modulator control for the tests: a source id, a depth and counted drops. */
    class TestModulator : public ModulatorSlider
    {
    public:
        // The range is set before the value because setValue clips to the range the slider has at
        // that moment.
        TestModulator (int source, double depthPercent)
        {
            sourceId = source;
            depthSlider.setRange (-100.0, 100.0);
            depthSlider.setValue (depthPercent);
        }

        // This accepts every drag, so the drag tests check only which modulator the control picks;
        // entered and dropped count what reached this one.
        bool isInterestedInDragSource (const SourceDetails&) override { return true; }
        void itemDragEnter (const SourceDetails&) override { ++entered; }
        void itemDropped (const SourceDetails&) override { ++dropped; }

        int entered = 0, dropped = 0;
    };

    /** A control bound to one of the processor's parameters, laid out as in the window. */
    struct BoundControl
    {
        // The processor is built before the control binds to its apvts and is destroyed after the
        // control, since members are destroyed in reverse order.
        KrelmoxAudioProcessor processor;
        // A SharedResourcePointer shares one UserInterface among all BoundControls alive at once.
        juce::SharedResourcePointer<UserInterface> userInterface;
        SliderController control;

        BoundControl (const juce::String& name, const char* suffix, const char* id)
        {
            // This is set before setParameter because the value label's colour is copied from the
            // look-and-feel at binding time.
            juce::LookAndFeel::setDefaultLookAndFeel (&userInterface.get());
            control.setParameter (name, suffix, id, processor.apvts, 0, ModulatorSlider::Direction::upward, {});
            control.setSize (124, 174);
            // Mode 2, then resized, then setLabelHeight reproduce the window's placement;
            // LabelsSitAboveAndBelowTheKnob shows that a later resized alone narrows the name
            // label again.
            control.layoutMode = 2;
            control.resized();
            control.setLabelHeight (15);
        }

        void addModulator (int source, double depth)
        {
            // This keeps three lists in step, one modulator, its last seen source and one mark at
            // the same index, as updateDisplay and the poll read them together.
            control.modulatorSliders.push_back (std::make_unique<TestModulator> (source, depth));
            control.addAndMakeVisible (*control.modulatorSliders.back());
            control.lastSources.push_back (source);
            control.slider.modulationMarks.push_back ({});
        }

        // The cast holds only for modulators added through addModulator.
        TestModulator& modulator (size_t i) { return static_cast<TestModulator&> (*control.modulatorSliders[i]); }
    };

    juce::TextEditor* openValueEditor (SliderController& control)
    {
        auto& label = control.valueLabel;
        // The call goes through the Component base with a click count of 2, which acts as a
        // double-click at (10, 5) inside the label.
        static_cast<juce::Component&> (label).mouseDoubleClick (mouseAt (label, { 10.0f, 5.0f }, 2));
        // Null when the click opened no editor.
        return label.getCurrentTextEditor();
    }

    juce::DragAndDropTarget::SourceDetails drag (const juce::String& description, juce::Component& source)
    {
        // A drag description with the given text, the source component and a zero position.
        return { description, &source, {} };
    }
}

TEST (SliderController, ValueTextsCarryTheSuffixWithoutASpace)
{
    struct Case
    {
        juce::String name;
        const char *suffix, *id;
        juce::String text;
        double minimum, maximum;
    };

    // The texts are read straight after binding, so they show each parameter's default: whole
    // numbers for Hz and %, and one decimal for bits.
    const Case cases[] = {
        { "Sample Rate", "Hz", "sRate", "48000Hz", 20.0, 48000.0 },
        { "Bits", "-bit", "bits", "16.0-bit", 1.0, 16.0 },
        { "Envelope", "%", "env", "0%", 0.0, 100.0 },
        { "Range Boost", "%", "range", "0%", 0.0, 100.0 },
        { "Mix", "%", "mix", "100%", 0.0, 100.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BoundControl bound (c.name, c.suffix, c.id);
        auto& control = bound.control;

        EXPECT_EQ (control.valueLabel.getText(), c.text);
        EXPECT_EQ (control.nameLabel.getText(), c.name);
        EXPECT_EQ (control.slider.getName(), c.name);
        EXPECT_EQ (control.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (control.slider.getMinimum(), c.minimum);
        EXPECT_EQ (control.slider.getMaximum(), c.maximum);
        EXPECT_EQ (control.nameLabel.getParentComponent(), &control);
        EXPECT_EQ (control.valueLabel.getJustificationType(), juce::Justification::centred);

        // Copied from the look-and-feel's colour table once, when bound.
        EXPECT_EQ (control.valueLabel.findColour (juce::Label::textColourId), juce::Colour (0x52d3d8e5));
    }
}

TEST (SliderController, AnEmptyNameLeavesTheNameLabelOut)
{
    KrelmoxAudioProcessor processor;
    SliderController control;
    // With an empty name the knob and value label are still added; only the name label is not made
    // a child.
    control.setParameter ({}, "%", "mix", processor.apvts, 0, ModulatorSlider::Direction::upward, {});

    EXPECT_EQ (control.nameLabel.getParentComponent(), nullptr);
    EXPECT_EQ (control.valueLabel.getParentComponent(), &control);
    EXPECT_EQ (control.slider.getParentComponent(), &control);
}

TEST (SliderController, KnobLabelAndParameterFollowEachOther)
{
    BoundControl bound ("Bits", "-bit", "bits");
    auto* bits = bound.processor.apvts.getParameter ("bits");

    // A host-side change in normalised form, which the knob and label follow without any messages
    // being pumped.
    bits->setValueNotifyingHost (bits->convertTo0to1 (8.0f));
    EXPECT_DOUBLE_EQ (bound.control.slider.getValue(), 8.0);
    EXPECT_EQ (bound.control.valueLabel.getText(), "8.0-bit");

    bound.control.slider.setValue (4.5);
    // The knob-to-parameter path needs the message loop, so messages are pumped until the
    // processor's raw value reads 4.5.
    MessagePump::runUntil ([&] { return bound.processor.bitsParameter->load() == 4.5f; });
    EXPECT_FLOAT_EQ (bound.processor.bitsParameter->load(), 4.5f);
    EXPECT_EQ (bound.control.valueLabel.getText(), "4.5-bit");
}

TEST (SliderController, OnlyADoubleClickOpensTheValueEditor)
{
    // On screen, as only a shown label can be clicked (the editor takes the focus).
    BoundControl bound ("Sample Rate", "Hz", "sRate");
    bound.control.addToDesktop (0);
    bound.control.setVisible (true);
    auto& label = bound.control.valueLabel;

    // A single click (count 1) must leave the label without an editor.
    static_cast<juce::Component&> (label).mouseUp (mouseAt (label, { 10.0f, 5.0f }, 1, { 10.0f, 5.0f }));
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);

    auto* editor = openValueEditor (bound.control);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centred);
}

/** The editor in a window on the virtual screen, where a control's value box takes the
    keyboard focus and key presses reach it through the window, as a user's do. */
class ValueBox : public testing::Test
{
protected:
    ValueBox()
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~ValueBox() override
    {
        editor->removeFromDesktop();
        closeEditor (processor, editor);
    }

    /** Opens the control's value box with the keyboard focus in it. Other test processes
        on the same X server may take the focus at any time; only the message loop tells
        JUCE so, hence the keys follow without pumping in between. */
    juce::TextEditor* openWithFocus (SliderController& control)
    {
        auto* peer = editor->getPeer();

        for (int attempt = 0; attempt < 20; ++attempt)
        {
            // Pumps until the window's peer holds focus; on a timeout this attempt is spent
            // without opening the box.
            if (! MessagePump::runUntil ([peer] { peer->grabFocus(); return peer->isFocused(); }))
                continue;

            // The box counts only if it opened and holds the focus itself.
            if (auto* box = openValueEditor (control); box != nullptr && box->hasKeyboardFocus (false))
                return box;

            // Closes a box that opened without focus, discarding its text, so the next attempt
            // opens a fresh one.
            control.valueLabel.hideEditor (true);
        }

        // Null after 20 failed attempts, which makes the test stop with "no keyboard focus".
        return nullptr;
    }

    void press (const juce::KeyPress& key)
    {
        // Sent through the peer, so the key goes to whatever holds the focus.
        editor->getPeer()->handleKeyPress (key);
    }

    void type (const juce::String& text)
    {
        // Each character becomes a key press whose code and text are both that character, with no
        // modifiers.
        for (auto character : text)
            press (juce::KeyPress ((int) character, {}, character));
    }

    KrelmoxAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { openEditor (processor) };
};

TEST_F (ValueBox, TypedValuesSetTheParameter)
{
    // No key has code 0, so this value marks cases that end by moving the focus to another
    // control.
    constexpr int focusLost = 0;

    struct Case
    {
        float start;
        const char* typed;
        int key;
        float parameter;
        juce::String shown;
    };

    // Sample Rate spans 20 to 48000. "7000.4" becomes 7000, and "word" ends at the minimum 20.
    // "99999" clips to 48000, which equals the start value, so nothing changes and the typed text
    // stays.
    const Case cases[] = {
        { 48000.0f, "12000", juce::KeyPress::returnKey, 12000.0f, "12000Hz" },
        { 48000.0f, "12000Hz", juce::KeyPress::returnKey, 12000.0f, "12000Hz" },
        { 48000.0f, "  7000.4", juce::KeyPress::returnKey, 7000.0f, "7000Hz" },
        { 48000.0f, "9000", focusLost, 9000.0f, "9000Hz" },
        { 48000.0f, "word", juce::KeyPress::returnKey, 20.0f, "20Hz" },
        { 48000.0f, "12000", juce::KeyPress::escapeKey, 48000.0f, "48000Hz" },
        // No change of value, so nothing rewrites what was typed.
        { 48000.0f, "48000.0", juce::KeyPress::returnKey, 48000.0f, "48000.0" },
        { 48000.0f, "99999", juce::KeyPress::returnKey, 48000.0f, "99999" },
        // Text that reads as not a number changes nothing; infinities clip.
        { 12000.0f, "nan", juce::KeyPress::returnKey, 12000.0f, "nan" },
        { 12000.0f, "NaN", juce::KeyPress::returnKey, 12000.0f, "NaN" },
        { 12000.0f, "nanHz", focusLost, 12000.0f, "nanHz" },
        { 12000.0f, "inf", juce::KeyPress::returnKey, 48000.0f, "48000Hz" },
        { 12000.0f, "-inf", juce::KeyPress::returnKey, 20.0f, "20Hz" },
        { 12000.0f, "1e999", juce::KeyPress::returnKey, 48000.0f, "48000Hz" },
        { 12000.0f, "-1e999Hz", juce::KeyPress::returnKey, 20.0f, "20Hz" },
    };

    // Today's JUCE loops in its message queue on a value that is not a number.
    Watchdog watchdog ("typing into a value box", 60);

    auto* control = findControl (*editor, "Sample Rate");
    ASSERT_NE (control, nullptr);
    auto* parameter = processor.apvts.getParameter ("sRate");
    // The first combo box serves only to take the focus away in the focusLost cases.
    auto* other = childrenOfType<juce::ComboBox> (*editor).front();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Each case restarts from its own value, and the label is reset as well, because a case
        // that changed nothing leaves its typed text showing.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.start));
        control->valueLabel.setText (control->slider.getTextFromValue (c.start), juce::dontSendNotification);

        auto* box = openWithFocus (*control);
        ASSERT_NE (box, nullptr) << "no keyboard focus";

        // Over the old text, which the box selects when it opens.
        type (c.typed);

        if (c.key == focusLost)
            other->grabKeyboardFocus();
        else
            press (juce::KeyPress (c.key));

        // The wait's result is not checked; the assertions below report any mismatch once the
        // posted messages are delivered.
        MessagePump::runUntil ([&] { return control->valueLabel.getText() == c.shown; });
        ASSERT_TRUE (MessagePump::deliverPosted());

        EXPECT_EQ (control->valueLabel.getCurrentTextEditor(), nullptr);
        // Compared exactly: the parameter holds the whole-number value that the text became.
        EXPECT_EQ (processor.sRateParameter->load(), c.parameter);
        EXPECT_EQ (control->slider.getValue(), (double) c.parameter);
        EXPECT_EQ (control->valueLabel.getText(), c.shown);
    }
}

TEST (SliderController, NotANumberFromTheHostLeavesKnobAndParameterAsTheyWere)
{
   #if JUCE_DEBUG
    GTEST_SKIP() << "JUCE's debug build asserts on a value outside its range before the parameter sees it";
   #else
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);
    auto* mix = findControl (*editor, "Mix");
    ASSERT_NE (mix, nullptr);

    auto* parameter = processor.apvts.getParameter ("mix");
    // On mix's 0 to 100 range, 0.5 normalised is 50%, as the wait for "50%" confirms.
    parameter->setValueNotifyingHost (0.5f);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return mix->valueLabel.getText() == "50%"; }));

    Watchdog watchdog ("a value that is not a number from the host", 60);

    // Automation arrives on the audio thread.
    std::thread automation ([parameter] { parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN()); });
    automation.join();
    // Runs after the join, so anything the NaN posted from the other thread is handled before the
    // checks.
    ASSERT_TRUE (MessagePump::deliverPosted());

    // The raw value, the normalised value, the knob and the label must all still read 50.
    EXPECT_EQ (processor.mixParameter->load(), 50.0f);
    EXPECT_EQ (parameter->getValue(), 0.5f);
    EXPECT_EQ (mix->slider.getValue(), 50.0);
    EXPECT_EQ (mix->valueLabel.getText(), "50%");

    closeEditor (processor, editor);
   #endif
}

TEST (SliderController, LabelsSitAboveAndBelowTheKnob)
{
    BoundControl bound ("Mix", "%", "mix");
    auto& control = bound.control;

    EXPECT_EQ (control.getLabelHeight(), 15);
    // With label height 15, the name label's bottom edge is at 43, one pixel above the knob's top
    // at 44. The value label's top at 130 overlaps the knob's bottom at 131 by one pixel.
    EXPECT_EQ (control.nameLabel.getBounds(), juce::Rectangle<int> (0, 28, 93, 15));
    EXPECT_EQ (control.valueLabel.getBounds(), juce::Rectangle<int> (0, 130, 93, 15));

    // Relative bounds round to the nearest pixel while the labels truncate.
    EXPECT_EQ (control.slider.getBounds(), juce::Rectangle<int> (16, 44, 62, 87));
    EXPECT_EQ (control.slider.getTextBoxPosition(), juce::Slider::NoTextBox);

    // The control's own pass places the name label narrower, until the owner's
    // setLabelHeight follows it.
    control.resized();
    EXPECT_EQ (control.nameLabel.getBounds(), juce::Rectangle<int> (15, 28, 18, 15));
    EXPECT_EQ (control.valueLabel.getBounds(), juce::Rectangle<int> (0, 130, 93, 15));

    KrelmoxAudioProcessor processor;
    SliderController unlabelled;
    unlabelled.setParameter ("Mix", "%", "mix", processor.apvts, 0, ModulatorSlider::Direction::upward, {});
    unlabelled.setSize (124, 174);
    // Without a layout mode or setLabelHeight, the name label takes the knob's x and width and
    // reaches down to the knob's top at 44.
    EXPECT_EQ (unlabelled.nameLabel.getBounds(), juce::Rectangle<int> (16, 0, 62, 44));
}

TEST (SliderController, LayoutModesPlaceKnobAndModulators)
{
    using R = juce::Rectangle<int>;

    struct Case
    {
        int mode;
        bool knobVisible;
        R knob, first, second;
    };

    // A placement no layout produces, so any part still here after resized was not placed in that
    // mode.
    const R before { 1, 2, 3, 4 };

    // Mode 0 puts the knob at the left and stacks both modulators at x 62. Mode 1 hides the knob
    // and stacks the modulators 93 wide. Modes 2 and 3 only move the knob, to x 16 and x 31. Mode
    // 7 places nothing.
    const Case cases[] = {
        { 0, true, { 0, 44, 62, 87 }, { 62, 44, 62, 44 }, { 62, 87, 62, 44 } },
        { 1, false, before, { 8, 44, 93, 65 }, { 8, 109, 93, 65 } },
        { 2, true, { 16, 44, 62, 87 }, before, before },
        { 3, true, { 31, 44, 62, 87 }, before, before },
        { 7, true, before, before, before },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        BoundControl bound ("Mix", "%", "mix");
        auto& control = bound.control;
        bound.addModulator (0, 0.0);
        bound.addModulator (0, 0.0);

        control.slider.setBounds (before);
        control.modulatorSliders[0]->setBounds (before);
        control.modulatorSliders[1]->setBounds (before);
        // Made visible first, so that mode 1 can be seen to hide it.
        control.slider.setVisible (true);

        control.layoutMode = c.mode;
        control.resized();

        EXPECT_EQ (control.slider.isVisible(), c.knobVisible);
        EXPECT_EQ (control.slider.getBounds(), c.knob);
        EXPECT_EQ (control.modulatorSliders[0]->getBounds(), c.first);
        EXPECT_EQ (control.modulatorSliders[1]->getBounds(), c.second);
        // The name label keeps the narrow placement in every mode.
        EXPECT_EQ (control.nameLabel.getBounds(), R (15, 28, 18, 15));
    }
}

TEST (SliderController, ClicksBesideTheKnobReachWhatLiesBeneath)
{
    juce::Component parent;
    parent.setSize (300, 300);
    parent.setVisible (true);

    BoundControl bound ("Mix", "%", "mix");
    parent.addAndMakeVisible (bound.control);
    bound.control.setTopLeftPosition (0, 0);

    // The control is 124 by 174 at the origin, so (110, 10) and (100, 160) lie inside it, yet the
    // parent receives them. Points on the knob and on the value label still reach those parts.
    EXPECT_EQ (parent.getComponentAt (110, 10), &parent);
    EXPECT_EQ (parent.getComponentAt (100, 160), &parent);
    EXPECT_EQ (parent.getComponentAt (47, 87), &bound.control.slider);
    EXPECT_EQ (parent.getComponentAt (40, 135), &bound.control.valueLabel);
}

TEST (SliderController, ModulatorSourcesDragOntoTheFirstFreeModulator)
{
    juce::Component source;
    BoundControl bound ("Mix", "%", "mix");
    auto& control = bound.control;

    // With no modulators there is no target.
    EXPECT_FALSE (control.isInterestedInDragSource (drag ("Modulator Source", source)));

    bound.addModulator (3, 0.0);
    // Source 3 marks the only modulator as taken; a source of 0 marks a free one.
    EXPECT_FALSE (control.isInterestedInDragSource (drag ("Modulator Source", source)));

    bound.addModulator (0, 0.0);
    // Only the exact, case-sensitive text "Modulator Source" is accepted.
    EXPECT_FALSE (control.isInterestedInDragSource (drag ("modulator source", source)));
    EXPECT_FALSE (control.isInterestedInDragSource (drag ("Preset", source)));
    ASSERT_TRUE (control.isInterestedInDragSource (drag ("Modulator Source", source)));

    // Enter and drop go to modulator 1, the first with source 0, and not to modulator 0.
    control.itemDragEnter (drag ("Modulator Source", source));
    control.itemDropped (drag ("Modulator Source", source));
    EXPECT_EQ (bound.modulator (1).entered, 1);
    EXPECT_EQ (bound.modulator (1).dropped, 1);
    EXPECT_EQ (bound.modulator (0).dropped, 0);
}

TEST (SliderController, MarksShowWhereEachModulationReaches)
{
    struct Case
    {
        int source;
        double depth, power;
        double target; // in parameter units, from the knob's value 24010
        int markSource;
    };

    // On 20 to 48000 with the knob at 24010, depth 50 reaches 24010 + 0.5 × 23990 = 36005, and
    // depth -50 reaches 24010 - 0.5 × 23990 = 12015. With power 2, the fraction 0.5 becomes
    // sqrt(0.5) upward and 0.25 downward. Source 0 leaves the mark at the knob's value.
    const Case cases[] = {
        { 0, 50.0, 1.0, 24010.0, 0 },          // no source: the knob's own value
        { 2, 50.0, 1.0, 36005.0, 2 },          // half-way up to the maximum
        { 2, -50.0, 1.0, 12015.0, 2 },         // half-way down to the minimum
        { 5, 100.0, 1.0, 48000.0, 5 },
        { 2, 50.0, 2.0, 24010.0 + 23990.0 * std::sqrt (0.5), 2 },
        { 2, -50.0, 2.0, 24010.0 - 23990.0 * 0.25, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " " + juce::String (c.depth) + " " + juce::String (c.power));
        BoundControl bound ("Sample Rate", "Hz", "sRate");
        auto& control = bound.control;
        control.slider.setValue (24010.0);
        control.modulationPower = c.power;
        bound.addModulator (c.source, c.depth);

        control.updateDisplay();

        ASSERT_EQ (control.slider.modulationMarks.size(), 1u);
        EXPECT_EQ (control.slider.modulationMarks[0].source, c.markSource);
        // Marks are proportions of the 47980 span, so 36005 gives (36005 - 20) / 47980 = 0.75.
        EXPECT_NEAR (control.slider.modulationMarks[0].position, (c.target - 20.0) / 47980.0, 1.0e-6);
    }
}

TEST (SliderController, ThePollMovesTheKnobsPositionToThePublishedValue)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);
    auto* sampleRate = findControl (*editor, "Sample Rate");
    auto* bits = findControl (*editor, "Bits");
    ASSERT_NE (sampleRate, nullptr);
    ASSERT_NE (bits, nullptr);

    struct Case
    {
        float published;
        float position;
    };

    // 24010 is the midpoint of 20 to 48000, hence 0.5. Values below, above or at infinity clip to
    // 0 or 1.
    const Case cases[] = {
        { 24010.0f, 0.5f },
        { 20.0f, 0.0f },
        { 1.0e6f, 1.0f },   // clipped to the range
        { -5.0f, 0.0f },
        { std::numeric_limits<float>::infinity(), 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.published);
        // The published value is written directly, and the editor's poll copies its proportion
        // into modulatedPosition.
        processor.decimRateShown = c.published;
        EXPECT_TRUE (MessagePump::runUntil ([&] { return sampleRate->slider.modulatedPosition == c.position; }));
    }

    // The proportion follows the parameter's skew; the knob itself stays put.
    processor.bitsShown = 8.0f;
    // Bits spans 1 to 16, so 8 lies (8 - 1) / (16 - 1) = 7/15 along it, raised to the power 0.9.
    const auto skewed = (float) std::pow (7.0 / 15.0, 0.9);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return std::abs (bits->slider.modulatedPosition - skewed) < 1.0e-6f; }));
    // The knob stays at 16, the value Bits shows after binding.
    EXPECT_EQ (bits->slider.getValue(), 16.0);

    closeEditor (processor, editor);
}

TEST (SliderController, ANotANumberIsReportedOnEveryTickAndMovesNothing)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);
    auto* sampleRate = findControl (*editor, "Sample Rate");

    processor.decimRateShown = 12000.0f;
    // Waits for a real position first, so the NaN has something to leave unchanged.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return sampleRate->slider.modulatedPosition > 0.0f; }));
    const auto position = sampleRate->slider.modulatedPosition;

    // Standard output into a buffer that can be read while the ticks come in.
    std::ostringstream output;
    // The deleter puts back std::cout's previous buffer however the test ends, including early
    // returns from failed assertions.
    const std::unique_ptr<std::streambuf, std::function<void (std::streambuf*)>> restore (
        std::cout.rdbuf (output.rdbuf()), [] (std::streambuf* previous) { std::cout.rdbuf (previous); });

    processor.decimRateShown = std::numeric_limits<float>::quiet_NaN();

    juce::StringArray lines;
    EXPECT_TRUE (MessagePump::runUntil ([&]
    {
        // Re-read on every pump; at least three lines show that the report repeats on each tick.
        lines = juce::StringArray::fromLines (juce::String (output.str()).trimEnd());
        return lines.size() >= 3;
    }));

    // Every captured line must be exactly the report, so nothing else may reach standard output
    // meanwhile.
    for (const auto& line : lines)
        EXPECT_EQ (line, "NAN: Sample Rate");

    EXPECT_EQ (sampleRate->slider.modulatedPosition, position);

    processor.decimRateShown = 48000.0f;
    // A real value moves the knob again: 48000 is the maximum, so the position is 1.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return sampleRate->slider.modulatedPosition == 1.0f; }));

    closeEditor (processor, editor);
}

TEST (SliderController, APollNoticesANewSourceAndUpdatesTheMarks)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);
    auto* mix = findControl (*editor, "Mix");
    ASSERT_NE (mix, nullptr);

    // Added without a parent or a layout: only the lists that updateDisplay and the poll read.
    mix->modulatorSliders.push_back (std::make_unique<TestModulator> (0, -100.0));
    mix->lastSources.push_back (0);
    mix->slider.modulationMarks.push_back ({});
    mix->updateDisplay();
    EXPECT_EQ (mix->slider.modulationMarks[0].source, 0);
    // With source 0 the mark sits at the knob, and mix starts at its maximum, so the position is 1
    // whatever the depth.
    EXPECT_FLOAT_EQ (mix->slider.modulationMarks[0].position, 1.0f);

    // The source changes on the modulator itself, without a drop, so only the poll's comparison
    // with lastSources can notice it.
    mix->modulatorSliders[0]->sourceId = 4;

    EXPECT_TRUE (MessagePump::runUntil ([&] { return mix->slider.modulationMarks[0].source == 4; }));
    EXPECT_EQ (mix->lastSources[0], 4);
    // Source 4 at depth -100 pulls the mark fully down to the minimum, position 0.
    EXPECT_FLOAT_EQ (mix->slider.modulationMarks[0].position, 0.0f);

    closeEditor (processor, editor);
}
