// Deleting the current user preset after a confirmation laid over a parent component:
// which names reach a file, the dialog, its answers, and an answer that comes after the
// preset manager is gone.

#include "PresetsOnScreen.h"

#include <functional>

using namespace PresetFixtures;
using namespace PresetBarDialogs;

using PresetDeletion = CleanHome;

namespace
{
    // Any values will do here: these tests check which files remain, not what the presets hold.
    const Values warmValues { 6.5f, 20.0f, 80.0f, 40.0f, 11025.0f };

    using Deletion = PresetsOnScreen;
}

TEST_F (PresetDeletion, OnlyAFileOfTheNameDirectlyInTheUserPresetFolderOpensTheDialog)
{
    struct Case
    {
        // Label shown by SCOPED_TRACE when a case fails.
        const char* why;
        juce::String name;
        // Empty means no file is written for the case.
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
        // Each case starts from an empty documents folder, so files from earlier cases cannot
        // match.
        documents().deleteRecursively();
        // A default File stands for no file and is skipped by the check at the end of the loop.
        const auto file = c.fileToWrite.isEmpty() ? juce::File() : writeFile (documents(), c.fileToWrite, "keep");

        Deletion d;
        EXPECT_EQ (d.askToDelete (c.name), nullptr);
        // Flushes posted messages, so a dialog shown asynchronously would now be among the
        // parent's children.
        ASSERT_TRUE (MessagePump::deliverPosted());

        EXPECT_EQ (d.parent.getNumChildComponents(), 0);
        // A refused delete leaves the name as it was, for example "Warm*" stays "Warm*" while
        // Warm.zorvanePreset exists.
        EXPECT_EQ (d.processor->presetName.toString(), c.name);

        // Whatever file was written under that name, even one directly in the user preset folder,
        // must survive.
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

    // As the parent's last child the window is drawn above the other children; equal bounds mean
    // it covers the whole parent.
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
    // The question quotes the preset name without its file extension.
    EXPECT_FALSE (showsTexts (*window, "Delete Preset", "Are you sure you want to delete 'Warm.zorvanePreset'?", "Cancel", "Delete"));

    // Nothing happens before the answer.
    ASSERT_TRUE (d.processor->runUntilNextTick());
    // After a full tick with the dialog open, both the file and the shown name are untouched: the
    // delete waits for the answer.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (d.processor->presetName.toString(), "Warm");
}

TEST_F (PresetDeletion, OnlyAConfirmationDeletesRebuildsTheMenuAndNamesItDeleted)
{
    struct Case
    {
        const char* answer;
        // Gives the answer to the open window; Return acts as the Delete button and Escape as
        // Cancel.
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
        // Parameters set away from the preset's values, so the last check proves deleting neither
        // loads nor resets anything.
        setOddValues (*d.processor);
        auto* window = d.askToDelete ("Warm");
        ASSERT_NE (window, nullptr);

        c.give (*window);
        // Waits until the dialog has closed, so the answer has been handled before the checks.
        ASSERT_TRUE (d.windowsGone());

        EXPECT_EQ (file.existsAsFile(), ! c.deletes);
        // Only the asked preset goes; Cold stays on disk and in the rebuilt menu.
        EXPECT_TRUE (other.existsAsFile());
        EXPECT_EQ (d.menuLists ("Warm"), ! c.deletes);
        EXPECT_TRUE (d.menuLists ("Cold"));

        // A confirmed delete shows "*deleted*"; a declined one keeps "Warm".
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

    // With "*deleted*" shown there is no file to name, so a second request opens nothing, also
    // after posted messages are delivered.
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
    // The file goes before the answer, so the delete finds nothing to remove.
    ASSERT_TRUE (file.deleteFile());

    buttonsOf (*window).ok->triggerClick();
    ASSERT_TRUE (d.windowsGone());

    // The outcome is still shown as deleted and the menu no longer lists the preset.
    EXPECT_EQ (d.processor->presetName.toString(), "*deleted*");
    EXPECT_FALSE (d.menuLists ("Warm"));
}

TEST_F (PresetDeletion, TheDialogDeletesTheFileItAskedAboutAndNamesOnlyThatPresetDeleted)
{
    // A load while the dialog is open (a host's program change, a user preset picked in
    // another window) neither redirects the delete nor loses its own name.
    struct Case
    {
        const char* what;
        std::function<void (TickCountingProcessor&)> loadMeanwhile;
        juce::String nameAfter;
        // 5 after a program change that stands; 0 in every other case, including a program change
        // followed by automation.
        int programAfter;
    };

    // An edit only marks the same preset as changed.
    const auto automate = [] (TickCountingProcessor& p)
    {
        // The edit counts only once the grace period after a load is over; the pending flag then
        // applies the mark at the next tick.
        endGracePeriod (p);
        p.parameterChangePending = true;
        // An ASSERT inside a lambda returns from the lambda only; the test goes on but is marked
        // as failed.
        ASSERT_TRUE (p.runUntilNextTick());
        ASSERT_EQ (p.presetName.toString(), "Warm*");
    };

    const Case cases[] = {
        { "nothing", [] (TickCountingProcessor&) {}, "*deleted*", 0 },
        { "nothing, but host automation", automate, "*deleted*", 0 },
        { "a user preset", [] (TickCountingProcessor& p) { p.loadPreset ("Cold", true); }, "Cold", 0 },
        { "a user preset named as the asked one with a mark",
          [] (TickCountingProcessor& p) { p.loadPreset ("Warm*", true); }, "Warm*", 0 },
        { "a host's program change", [] (TickCountingProcessor& p) { p.setCurrentProgram (5); }, "Holy Crunch", 5 },
        { "a host's program change, then automation",
          [] (TickCountingProcessor& p)
          {
              p.setCurrentProgram (5);
              endGracePeriod (p);
              p.parameterChangePending = true;
              ASSERT_TRUE (p.runUntilNextTick());
          },
          "Holy Crunch*", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("loaded meanwhile: ") + c.what);
        const auto warm = writePreset (userPresets(), "Warm", warmValues);
        const auto cold = writePreset (userPresets(), "Cold", warmValues);
        // A file whose name is the asked one plus the mark must not be taken for it.
        const auto warmMarked = writePreset (userPresets(), "Warm*", warmValues);
        Deletion d;

        d.processor->loadPreset ("Warm", true);
        // The dialog is opened for "Warm" before anything else is loaded.
        d.processor->deletePreset (&d.parent);
        auto* window = d.window();
        ASSERT_NE (window, nullptr);
        // The load happens while the dialog is open, before the answer.
        c.loadMeanwhile (*d.processor);

        buttonsOf (*window).ok->triggerClick();
        ASSERT_TRUE (d.windowsGone());

        // Only Warm.zorvanePreset goes, whatever is shown when the answer comes.
        EXPECT_FALSE (warm.existsAsFile());
        EXPECT_TRUE (cold.existsAsFile());
        EXPECT_TRUE (warmMarked.existsAsFile());
        EXPECT_FALSE (d.menuLists ("Warm"));
        // The name becomes "*deleted*" only if the shown preset is still Warm, with or without its
        // mark; another loaded preset keeps its own name.
        EXPECT_EQ (d.processor->presetName.toString(), c.nameAfter);
        EXPECT_EQ (d.processor->getCurrentProgram(), c.programAfter);
    }
}

TEST_F (PresetDeletion, AMarkShownForNoPresetDeletesNothingWhateverFilesBearItsName)
{
    // Older saves could give a preset such a name; the mark is the plug-in's all the same.
    struct Case
    {
        const char* what;
        std::function<void (Deletion&)> show;
        juce::String shown;
    };

    const auto restore = [] (const char* attributes)
    {
        // Restores a state given as XML attributes, as a project saved by the plug-in would hand
        // it back.
        return [attributes] (Deletion& d)
        {
            const auto block = blockOf ("<Krelmox " + juce::String (attributes) + "/>");
            d.processor->setStateInformation (block.getData(), (int) block.getSize());
        };
    };

    const Case cases[] = {
        { "an edit",
          [] (Deletion& d)
          {
              d.processor->loadPreset ("Warm", true);
              endGracePeriod (*d.processor);
              // A direct parameter edit after the grace period marks the loaded preset as changed.
              d.processor->apvts.getParameter ("mix")->setValueNotifyingHost (0.1f);
          },
          "Warm*" },
        { "host automation",
          [] (Deletion& d)
          {
              d.processor->loadPreset ("Warm", true);
              endGracePeriod (*d.processor);
              d.processor->parameterChangePending = true;
              ASSERT_TRUE (d.processor->runUntilNextTick());
          },
          "Warm*" },
        { "another preset deleted",
          [] (Deletion& d)
          {
              d.processor->loadPreset ("Cold", true);
              d.processor->deletePreset (&d.parent);
              // Confirms deleting Cold, so "*deleted*" is shown by a real deletion.
              ASSERT_TRUE (d.answer (true));
          },
          "*deleted*" },
        { "a project saved with a changed preset", restore ("Preset=\"Warm*\" FirstLoad=\"0\""), "Warm*" },
        { "a project saved after a delete", restore ("Preset=\"*deleted*\" FirstLoad=\"0\""), "*deleted*" },
        { "a state without a name", restore ("FirstLoad=\"0\""), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        documents().deleteRecursively();
        juce::Array<juce::File> marked;

        // Preset files that carry exactly the texts the plug-in shows as marks, one of them empty.
        for (const auto* name : { "Warm*", "*deleted*", "" })
            marked.add (writePreset (userPresets(), name, warmValues));

        writePreset (userPresets(), "Warm", warmValues);
        writePreset (userPresets(), "Cold", warmValues);

        Deletion d;
        c.show (d);
        ASSERT_EQ (d.processor->presetName.toString(), c.shown);

        // Whatever mark is shown, a delete request opens no dialog, also once posted messages are
        // delivered.
        d.processor->deletePreset (&d.parent);
        ASSERT_TRUE (MessagePump::deliverPosted());
        EXPECT_EQ (d.parent.getNumChildComponents(), 0);

        // Every file bearing a mark's text survives.
        for (const auto& file : marked)
            EXPECT_TRUE (file.existsAsFile()) << file.getFileName();
    }

    // Such a preset loaded is the preset shown, and deletes as any other, also after the
    // plug-in showed the same text as its mark.
    struct Loaded
    {
        const char* name;
        const char* after;
        std::function<void (Deletion&)> before;
    };

    const auto nothing = [] (Deletion&) {};
    // The last entry first shows "Warm*" as an edit mark on Warm, then loads the file that is
    // really named "Warm*".
    const Loaded loads[] = {
        { "Warm*", "nothing", nothing },
        { "*deleted*", "nothing", nothing },
        { "", "nothing", nothing },
        { "Warm*", cases[0].what, cases[0].show },
    };

    for (const auto& [name, after, before] : loads)
    {
        // Each load is traced with the name and what came before it.
        SCOPED_TRACE (std::string ("loaded: \"") + name + "\" after " + after);
        documents().deleteRecursively();
        const auto file = writePreset (userPresets(), name, warmValues);
        const auto warm = writePreset (userPresets(), "Warm", warmValues);

        Deletion d;
        before (d);
        d.processor->loadPreset (name, true);
        d.processor->deletePreset (&d.parent);
        // The question quotes the name exactly, stars included, and shows '' for the empty name.
        ASSERT_TRUE (d.shows ("Delete Preset", "Are you sure you want to delete '" + juce::String (name) + "'?", "Cancel", "Delete"));
        ASSERT_TRUE (d.answer (true));

        // exists rather than existsAsFile: nothing of any kind may remain under that name.
        EXPECT_FALSE (file.exists());
        EXPECT_TRUE (warm.existsAsFile());
        EXPECT_EQ (d.processor->presetName.toString(), "*deleted*");
    }
}

TEST_F (PresetDeletion, ADeleteThatFailsSaysSoAndChangesNothing)
{
    // What stands under the preset's name when the answer comes is no longer the file
    // the user agreed to delete: a folder, empty or not, is never removed in its place.
    for (const auto withContent : { false, true })
    {
        SCOPED_TRACE (withContent ? "a folder with a file in it" : "an empty folder");
        documents().deleteRecursively();
        const auto file = writePreset (userPresets(), "Warm", warmValues);
        Deletion d;
        ASSERT_TRUE (d.menuLists ("Warm"));

        auto* window = d.askToDelete ("Warm");
        ASSERT_NE (window, nullptr);
        // Between question and answer the file is replaced by a folder of the same path.
        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (file.createDirectory().wasOk());

        if (withContent)
            writeFile (file, "inside.txt", "keep");

        buttonsOf (*window).ok->triggerClick();

        // The failure is reported in a message that may be posted, so the pump runs until it
        // shows.
        ASSERT_TRUE (MessagePump::runUntil ([&] { return d.shows ("Preset Not Deleted", "'Warm' could not be deleted.", {}, "OK"); }));
        EXPECT_TRUE (file.isDirectory());
        EXPECT_EQ (file.getChildFile ("inside.txt").existsAsFile(), withContent);
        EXPECT_EQ (d.processor->presetName.toString(), "Warm");
        // A failed delete keeps the shown name and the menu entry.
        EXPECT_TRUE (d.menuLists ("Warm"));

        // The message only closes.
        EXPECT_TRUE (d.answer (true));
        EXPECT_EQ (d.processor->presetName.toString(), "Warm");
    }
}

TEST_F (PresetDeletion, AnAnswerArrivingAfterThePresetManagerIsGoneDoesNothing)
{
    const auto file = writePreset (userPresets(), "Warm", warmValues);

    juce::Component parent;
    parent.setSize (555, 555);
    // The parent is put on the desktop so the dialog can be shown over it.
    parent.addToDesktop (0);
    parent.setVisible (true);

    auto processor = std::make_unique<KrelmoxAudioProcessor>();
    processor->presetName = "Warm";
    // The dialog is added at once here: exactly one window is found right after the call.
    processor->deletePreset (&parent);
    ASSERT_EQ (windowsIn (parent).size(), 1);
    // The SafePointer turns null once the window is deleted, which the wait below relies on.
    juce::Component::SafePointer<MessageWindow> window (windowsIn (parent).getFirst());

    // Confirmed, but the message loop delivers the answer only after the processor
    // has been destroyed.
    window->exitModalState (1);
    processor.reset();

    ASSERT_TRUE (MessagePump::runUntil ([&] { return window == nullptr; }));
    // Flushes anything still posted, so any late handler has run before the file is checked.
    ASSERT_TRUE (MessagePump::deliverPosted());

    EXPECT_TRUE (file.existsAsFile());
}
