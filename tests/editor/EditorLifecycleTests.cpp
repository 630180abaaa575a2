// Opening and closing the window: the shared look-and-feel, several instances in one
// process, and a processor that keeps working after any number of editors.

#include "EditorTestKit.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace EditorTestKit;

namespace
{
    // True while JUCE's default look-and-feel is a UserInterface, which the tests expect exactly
    // while an editor is open.
    bool defaultIsUserInterface()
    {
        return dynamic_cast<UserInterface*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
    }
}

TEST (EditorLifecycle, CreateEditorGivesTheEditorWithItsChildrenInStackingOrder)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);

    ASSERT_NE (dynamic_cast<KrelmoxAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_NE (dynamic_cast<juce::DragAndDropContainer*> (editor.get()), nullptr);
    // The processor reports this editor as its active one until closeEditor; a later test checks
    // it is null afterwards.
    EXPECT_EQ (processor.getActiveEditor(), editor.get());

    const auto& children = editor->getChildren();
    // Fourteen children, in this order: the face, five controls, the preset box, six buttons and
    // the corner grip.
    ASSERT_EQ (children.size(), 14);
    EXPECT_NE (dynamic_cast<FlumoxFace*> (children[0]), nullptr);

    const char* names[] = { "Sample Rate", "Range Boost", "Bits", "Envelope", "Mix" };

    for (int i = 0; i < 5; ++i)
    {
        auto* control = dynamic_cast<SliderController*> (children[i + 1]);
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->slider.getName(), names[i]);
        EXPECT_TRUE (control->isVisible());
    }

    // The preset bar: its menu, then its buttons in the order they were added.
    auto* presetBox = dynamic_cast<juce::ComboBox*> (children[6]);
    ASSERT_NE (presetBox, nullptr);
    EXPECT_TRUE (presetBox->isVisible());

    const char* buttons[] = { "Save", "Delete", "Last", "Next", "Random", "Information" };

    for (int i = 0; i < 6; ++i)
    {
        auto* button = dynamic_cast<juce::DrawableButton*> (children[i + 7]);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getName(), buttons[i]);
        EXPECT_TRUE (button->isVisible());
    }

    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (children[13]), nullptr);

    // The two step sequencers are held but never become part of the window.
    std::function<bool (juce::Component&)> containsSequencer = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
            if (dynamic_cast<StepSequencerComponent*> (child) != nullptr || containsSequencer (*child))
                return true;

        return false;
    };

    EXPECT_FALSE (containsSequencer (*editor));

    closeEditor (processor, editor);
}

TEST (EditorLifecycle, TheFaceAndTheKnobsReadTheProcessorsPublishedValues)
{
    KrelmoxAudioProcessor processor;
    auto editor = openEditor (processor);

    EXPECT_EQ (findFace (*editor)->levelSource, &processor.differenceLevel);

    // Pairs each control name with the processor atomic its knob must display.
    const std::pair<const char*, const std::atomic<float>*> expected[] = {
        { "Sample Rate", &processor.decimRateShown }, { "Range Boost", &processor.rangeShown },
        { "Bits", &processor.bitsShown }, { "Envelope", &processor.envShown }, { "Mix", &processor.mixShown },
    };

    for (const auto& [name, value] : expected)
    {
        SCOPED_TRACE (name);
        auto* control = findControl (*editor, name);
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->shownValue, value);
        EXPECT_EQ (control->layoutMode, 2);
    }

    closeEditor (processor, editor);
}

TEST (EditorLifecycle, TwoInstancesShareOneLookAndFeelAndCloseInEitherOrder)
{
    for (const auto closeFirstOneFirst : { true, false })
    {
        SCOPED_TRACE (closeFirstOneFirst ? "first closed first" : "second closed first");

        KrelmoxAudioProcessor first, second;
        auto firstEditor = openEditor (first);
        auto secondEditor = openEditor (second);
        // The first editor is resized, so the two windows differ in size while sharing one
        // look-and-feel.
        firstEditor->setSize (400, 400);

        auto* shared = dynamic_cast<UserInterface*> (&firstEditor->getLookAndFeel());
        ASSERT_NE (shared, nullptr);
        EXPECT_EQ (&secondEditor->getLookAndFeel(), shared);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

        // These references pick which editor and processor close first; the other pair stays open
        // until the end of the pass.
        auto& closing = closeFirstOneFirst ? firstEditor : secondEditor;
        auto& staying = closeFirstOneFirst ? secondEditor : firstEditor;
        auto& closingProcessor = closeFirstOneFirst ? first : second;
        auto& stayingProcessor = closeFirstOneFirst ? second : first;

        // Closing the other editor must leave this one's rendering pixel-identical.
        const auto before = render (*staying);
        closeEditor (closingProcessor, closing);

        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        EXPECT_EQ (compare (render (*staying), before).largest, 0);

        closeEditor (stayingProcessor, staying);

        // The last editor took the instance with it: JUCE's weak reference to the
        // default has expired, and it falls back to its own.
        EXPECT_FALSE (defaultIsUserInterface());
    }
}

TEST (EditorLifecycle, OpeningAndClosingManyTimesLeavesTheProcessorWorking)
{
    KrelmoxAudioProcessor processor;
    // Kept across passes, so that each open editor sees a change to bits.
    auto* bits = processor.apvts.getParameter ("bits");

    for (int i = 0; i < 40; ++i)
    {
        auto editor = openEditor (processor);
        EXPECT_TRUE (defaultIsUserInterface());
        // Sides step by 37 modulo 724 and stay within 277 to 1000, since 277 + 723 = 1000 at most.
        editor->setSize (277 + (i * 37) % 724, 277 + (i * 37) % 724);

        // Changes made while the window is open post updates; most arrive after it closed.
        bits->setValueNotifyingHost ((float) (i % 10) / 10.0f);

        // Posted updates are delivered while the editor is open only on every third pass; on the
        // other passes they arrive after closeEditor, when the editor is gone.
        if (i % 3 == 0)
        {
            ASSERT_TRUE (MessagePump::deliverPosted());
        }

        closeEditor (processor, editor);
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
        EXPECT_FALSE (defaultIsUserInterface());

        // Flushes everything this pass posted before the next editor opens.
        ASSERT_TRUE (MessagePump::deliverPosted());
    }

    // Nothing the editors attached is left listening to the parameters.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.5f);

    ASSERT_TRUE (MessagePump::deliverPosted());

    // A block of silence through a prepared processor shows that audio still runs after all the
    // editors.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    processor.releaseResources();

    // And a new window still opens at the last width and works.
    auto editor = openEditor (processor);
    // The last pass, i = 39, stored 277 + (39 x 37) mod 724 = 277 + 719 = 996.
    EXPECT_EQ (editor->getWidth(), 277 + (39 * 37) % 724);
    EXPECT_NE (findControl (*editor, "Bits"), nullptr);
    closeEditor (processor, editor);
}
