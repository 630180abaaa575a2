// Deleting the current user preset after a confirmation laid over a parent component:
// which names reach a file, the dialog, its answers, and an answer that comes after the
// preset manager is gone.

#include "PresetFixtures.h"

#include "editor/PresetBarDialogs.h"
#include "support/MessagePump.h"

using namespace PresetFixtures;
using namespace PresetBarDialogs;

using PresetDeletion = CleanHome;

namespace
{
    const Values warmValues { 6.5f, 20.0f, 80.0f, 40.0f, 11025.0f };

    /** A preset manager with a shared combo box, as an open editor leaves it, and a
        plain component on screen in the editor's place. */
    struct Deletion
    {
        Deletion()
        {
            parent.setSize (555, 555);
            parent.addToDesktop (0);
            parent.setVisible (true);
            processor->presetBox = box;
            processor->populatePresets();
            processor->startTimer (100);
        }

        ~Deletion()
        {
            for (auto* window : windowsIn (parent))
                window->exitModalState (0);

            MessagePump::runUntil ([this] { return windowsIn (parent).isEmpty(); });
        }

        MessageWindow* askToDelete (const juce::String& name)
        {
            processor->presetName = name;
            processor->deletePreset (&parent);
            const auto windows = windowsIn (parent);
            return windows.size() == 1 ? windows.getFirst() : nullptr;
        }

        bool menuLists (const juce::String& text) const
        {
            for (juce::PopupMenu::MenuItemIterator it (*box->getRootMenu(), true); it.next();)
                if (it.getItem().text == text)
                    return true;

            return false;
        }

        bool windowsGone()
        {
            return MessagePump::runUntil ([this] { return parent.getNumChildComponents() == 0; });
        }

        std::unique_ptr<TickCountingProcessor> processor = std::make_unique<TickCountingProcessor>();
        std::shared_ptr<juce::ComboBox> box = std::make_shared<juce::ComboBox>();
        juce::Component parent;
    };
}

TEST_F (PresetDeletion, OnlyAFileOfTheNameDirectlyInTheUserPresetFolderOpensTheDialog)
{
    struct Case
    {
        const char* why;
        juce::String name;
        juce::String fileToWrite; // below the documents folder
    };

    // A preset name comes from the project file as well: none may reach a file
    // anywhere but directly in the user preset folder.
    const Case cases[] = {
        { "factory preset", "Init", {} },
        { "modified mark", "Warm*", "Ondrel Audio/Zorvane/User Presets/Warm.zorvanePreset" },
        { "after a delete", "*deleted*", {} },
        { "lives in a subfolder", "Kick", "Ondrel Audio/Zorvane/User Presets/Drums/Kick.zorvanePreset" },
        { "folder of that name", "Folder", "Ondrel Audio/Zorvane/User Presets/Folder.zorvanePreset/inside.txt" },
        { "path into a subfolder", "Drums/Kick", "Ondrel Audio/Zorvane/User Presets/Drums/Kick.zorvanePreset" },
        { "path up and out", "../Outside", "Ondrel Audio/Zorvane/Outside.zorvanePreset" },
        { "backslash path", "..\\Outside", "Ondrel Audio/Zorvane/Outside.zorvanePreset" },
        { "absolute path", documents().getChildFile ("Ondrel Audio/Zorvane/User Presets/Warm").getFullPathName(),
          "Ondrel Audio/Zorvane/User Presets/Warm.zorvanePreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        documents().deleteRecursively();
        const auto file = c.fileToWrite.isEmpty() ? juce::File() : writeFile (documents(), c.fileToWrite, "keep");

        Deletion d;
        EXPECT_EQ (d.askToDelete (c.name), nullptr);
        ASSERT_TRUE (MessagePump::deliverPosted());

        EXPECT_EQ (d.parent.getNumChildComponents(), 0);
        EXPECT_EQ (d.processor->presetName.toString(), c.name);

        if (file != juce::File())
        {
            EXPECT_TRUE (file.existsAsFile());
        }
    }
}

TEST_F (PresetDeletion, ConfirmationCoversTheParentAndAsksAboutTheBareName)
{
    const auto file = writePreset (userPresets(), "Warm", warmValues);
    Deletion d;

    auto* window = d.askToDelete ("Warm");
    ASSERT_NE (window, nullptr);

    EXPECT_EQ (d.parent.getChildren().getLast(), window);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isCurrentlyModal());
    EXPECT_EQ (window->getBounds(), d.parent.getLocalBounds());

    const auto buttons = buttonsOf (*window);
    ASSERT_NE (buttons.ok, nullptr);
    ASSERT_NE (buttons.cancel, nullptr);
    EXPECT_EQ (buttons.cancel->getButtonText(), "Cancel");
    EXPECT_EQ (buttons.ok->getButtonText(), "Delete");
    EXPECT_TRUE (buttons.cancel->isVisible());
    EXPECT_TRUE (buttons.ok->isVisible());

    EXPECT_TRUE (showsTexts (*window, "Delete Preset", "Are you sure you want to delete 'Warm'?", "Cancel", "Delete"));
    EXPECT_FALSE (showsTexts (*window, "Delete Preset", "Are you sure you want to delete 'Warm.zorvanePreset'?", "Cancel", "Delete"));

    // Nothing happens before the answer.
    ASSERT_TRUE (d.processor->runUntilNextTick());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (d.processor->presetName.toString(), "Warm");
}

TEST_F (PresetDeletion, OnlyAConfirmationDeletesRebuildsTheMenuAndNamesItDeleted)
{
    struct Case
    {
        const char* answer;
        std::function<void (MessageWindow&)> give;
        bool deletes;
    };

    const Case cases[] = {
        { "Delete button", [] (MessageWindow& w) { buttonsOf (w).ok->triggerClick(); }, true },
        { "Cancel button", [] (MessageWindow& w) { buttonsOf (w).cancel->triggerClick(); }, false },
        { "Return", [] (MessageWindow& w) { w.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &w); }, true },
        { "Escape", [] (MessageWindow& w) { w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &w); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        documents().deleteRecursively();
        const auto file = writePreset (userPresets(), "Warm", warmValues);
        const auto other = writePreset (userPresets(), "Cold", warmValues);

        Deletion d;
        ASSERT_TRUE (d.menuLists ("Warm"));
        setOddValues (*d.processor);
        auto* window = d.askToDelete ("Warm");
        ASSERT_NE (window, nullptr);

        c.give (*window);
        ASSERT_TRUE (d.windowsGone());

        EXPECT_EQ (file.existsAsFile(), ! c.deletes);
        EXPECT_TRUE (other.existsAsFile());
        EXPECT_EQ (d.menuLists ("Warm"), ! c.deletes);
        EXPECT_TRUE (d.menuLists ("Cold"));

        const auto name = c.deletes ? "*deleted*" : "Warm";
        EXPECT_EQ (d.processor->presetName.toString(), name);

        // A timer tick puts the name into the box.
        EXPECT_TRUE (MessagePump::runUntil ([&] { return d.box->getText() == name; }));

        // Deleting leaves the parameters as they were.
        EXPECT_EQ (valuesOf (*d.processor), oddValues);
    }
}

TEST_F (PresetDeletion, AfterADeleteAnotherClickFindsNothingToDelete)
{
    writePreset (userPresets(), "Warm", warmValues);
    Deletion d;

    auto* window = d.askToDelete ("Warm");
    ASSERT_NE (window, nullptr);
    buttonsOf (*window).ok->triggerClick();
    ASSERT_TRUE (d.windowsGone());
    ASSERT_EQ (d.processor->presetName.toString(), "*deleted*");

    d.processor->deletePreset (&d.parent);
    ASSERT_TRUE (MessagePump::deliverPosted());
    EXPECT_EQ (d.parent.getNumChildComponents(), 0);
}

TEST_F (PresetDeletion, AFileThatWentWhileTheDialogWasOpenStillEndsAsDeleted)
{
    const auto file = writePreset (userPresets(), "Warm", warmValues);
    Deletion d;

    auto* window = d.askToDelete ("Warm");
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (file.deleteFile());

    buttonsOf (*window).ok->triggerClick();
    ASSERT_TRUE (d.windowsGone());

    EXPECT_EQ (d.processor->presetName.toString(), "*deleted*");
    EXPECT_FALSE (d.menuLists ("Warm"));
}

TEST_F (PresetDeletion, TheDialogDeletesTheFileItAskedAbout)
{
    // A load while the dialog is open (a host's program change) does not redirect it.
    const auto warm = writePreset (userPresets(), "Warm", warmValues);
    const auto cold = writePreset (userPresets(), "Cold", warmValues);
    Deletion d;

    auto* window = d.askToDelete ("Warm");
    ASSERT_NE (window, nullptr);
    d.processor->loadPreset ("Cold", true);

    buttonsOf (*window).ok->triggerClick();
    ASSERT_TRUE (d.windowsGone());

    EXPECT_FALSE (warm.existsAsFile());
    EXPECT_TRUE (cold.existsAsFile());
    EXPECT_EQ (d.processor->presetName.toString(), "*deleted*");
}

TEST_F (PresetDeletion, AnAnswerArrivingAfterThePresetManagerIsGoneDoesNothing)
{
    const auto file = writePreset (userPresets(), "Warm", warmValues);

    juce::Component parent;
    parent.setSize (555, 555);
    parent.addToDesktop (0);
    parent.setVisible (true);

    auto processor = std::make_unique<KrelmoxAudioProcessor>();
    processor->presetName = "Warm";
    processor->deletePreset (&parent);
    ASSERT_EQ (windowsIn (parent).size(), 1);
    juce::Component::SafePointer<MessageWindow> window (windowsIn (parent).getFirst());

    // Confirmed, but the message loop delivers the answer only after the processor
    // has been destroyed.
    window->exitModalState (1);
    processor.reset();

    ASSERT_TRUE (MessagePump::runUntil ([&] { return window == nullptr; }));
    ASSERT_TRUE (MessagePump::deliverPosted());

    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (PresetDeletion, NamesThatLookLikePathsSaveLoadAndDeleteLikeAnyOther)
{
    // The working folder is one in which nothing can be created, not even by root: it
    // has been removed. A save that put its temporary file anywhere but beside its
    // target would fail there.
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    const auto removed = documents().getSiblingFile ("Removed");
    ASSERT_TRUE (removed.createDirectory().wasOk());
    ASSERT_TRUE (removed.setAsCurrentWorkingDirectory());
    ASSERT_TRUE (removed.deleteRecursively());

    for (const auto* name : { "~Warm", "~", " Warm ", "-Warm", "..Warm", "Warm" })
    {
        SCOPED_TRACE ("\"" + std::string (name) + "\"");
        documents().deleteRecursively();

        // What the save dialog hands back for that name.
        const juce::File chosen (userPresets().getFullPathName() + "/" + name + ".zorvanePreset");

        Deletion d;
        setOddValues (*d.processor);
        d.processor->savePresetToFile (chosen);

        EXPECT_TRUE (chosen.existsAsFile());
        EXPECT_EQ (userPresets().findChildFiles (juce::File::findFiles, true, "*").size(), 1);
        EXPECT_EQ (d.processor->presetName.toString(), name);
        EXPECT_TRUE (d.menuLists (name));

        d.processor->loadPreset ("Init", false);
        d.processor->loadPreset (name, true);
        EXPECT_EQ (valuesOf (*d.processor), oddValues);

        auto* window = d.askToDelete (name);
        ASSERT_NE (window, nullptr);
        buttonsOf (*window).ok->triggerClick();
        ASSERT_TRUE (d.windowsGone());

        EXPECT_FALSE (chosen.exists());
        EXPECT_EQ (d.processor->presetName.toString(), "*deleted*");
    }

    previousWorkingFolder.setAsCurrentWorkingDirectory();
}
