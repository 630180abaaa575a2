// Saving a preset once the dialog has returned a file: the bytes written, the name and
// the menu afterwards, and what happens to an existing preset when writing fails.

#include "PresetsOnScreen.h"

#include "BinaryData.h"

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <sys/resource.h>

using namespace PresetFixtures;

using PresetSave = CleanHome;

namespace
{
    juce::MemoryBlock resourceBytes (const char* resourceName)
    {
        int size = 0;
        // Fills size through its reference; a missing resource gives null and is reported by name.
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        EXPECT_NE (data, nullptr) << resourceName;
        return { data, (size_t) size };
    }

    juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        // A failed read fails the test and returns an empty block, so the comparison that follows
        // fails too.
        EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
        return block;
    }

    /** Lets no file of this process grow beyond a few bytes while it lives. */
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit (rlim_t bytes)
        {
            // Kept so that the destructor can put back both the soft and the hard limit.
            getrlimit (RLIMIT_FSIZE, &previous);
            // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process;
            // ignoring it makes the write fail instead, which is the failure under test.
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered; the hard limit stays, so the destructor can raise
            // the soft one again.
            rlimit limit { bytes, previous.rlim_max };
            EXPECT_EQ (setrlimit (RLIMIT_FSIZE, &limit), 0);
        }

        ~FileSizeLimit()
        {
            // The limit comes back before the handler, so no write in between can meet the ignored
            // signal under the lowered limit.
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };

    /** Every path below a folder with its content, folders marked as such. */
    std::map<juce::String, juce::String> snapshotOf (const juce::File& folder)
    {
        std::map<juce::String, juce::String> entries;

        // Recursive, and symlinks are not followed; two snapshots compare equal only when no file
        // or folder was added, removed or changed.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            entries[f.getRelativePathFrom (folder)] = f.isDirectory() ? "<folder>" : f.loadFileAsString();

        return entries;
    }

    juce::String namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        // Files only, in the folder itself, so a temporary file left beside a preset shows up
        // here.
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (f.getFileName());

        // Sorted case-sensitively, so the joined text does not depend on the order the directory
        // lists its files in.
        names.sort (false);
        return names.joinIntoString ("|");
    }
}

TEST_F (PresetSave, WritesExactlyTheFactoryFileFormat)
{
    // Loading a factory preset and saving it again gives back the bytes it came from.
    const char* resources[] = {
        "Holy_Crunch_zorvanePreset",
        "_10bit_Commandments_zorvanePreset",
        "Passoverride_zorvanePreset",
        "Parallel_Saviour_Squash_zorvanePreset",
        "Hopocalypse_zorvanePreset",
        "Cyber_Hop_zorvanePreset",
        "Eggsorcism_zorvanePreset",
        "Crisp_Haremonics_zorvanePreset",
        "Resurreggtion_zorvanePreset",
        "Vintage_Sampler_Eggulator_zorvanePreset",
        "Init_zorvanePreset",
    };

    KrelmoxAudioProcessor processor;

    for (const auto* resource : resources)
    {
        // Drops the extension from the resource's original file name, e.g. "Cyber
        // Hop.zorvanePreset" becomes "Cyber Hop", the name loadPreset takes.
        const juce::String name = juce::String (BinaryData::getNamedResourceOriginalFilename (resource))
                                      .upToLastOccurrenceOf (".zorvanePreset", false, false);
        SCOPED_TRACE (name);

        processor.loadPreset (name, false);
        // Saved under a new name, so the factory preset is read but never overwritten.
        const auto file = userPresets().getChildFile ("Copy of " + name + ".zorvanePreset");
        processor.savePresetToFile (file);

        // Byte for byte, including line endings and the XML declaration.
        EXPECT_EQ (fileBytes (file), resourceBytes (resource));
    }
}

TEST_F (PresetSave, AFreshProcessorSavesTheInitFile)
{
    KrelmoxAudioProcessor processor;
    const auto file = userPresets().getChildFile ("Defaults.zorvanePreset");

    processor.savePresetToFile (file);

    EXPECT_EQ (fileBytes (file), resourceBytes ("Init_zorvanePreset"));
    // The file starts with the XML declaration, CRLF line endings and "bits" as the first
    // parameter.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Krelmox>\r\n  <PARAM id=\"bits\" value=\"16.0\"/>\r\n"));
}

TEST_F (PresetSave, SavedPresetLoadsBackAndBecomesTheName)
{
    KrelmoxAudioProcessor processor;
    setOddValues (processor);
    endGracePeriod (processor);
    // Set by hand so that the test can check the save clears it.
    processor.parameterChangePending = true;

    // Saving into a subfolder that does not yet exist; the name taken is the file name without
    // folder or extension.
    processor.savePresetToFile (userPresets().getChildFile ("Drums/Snare Dust.zorvanePreset"));

    EXPECT_EQ (processor.presetName.toString(), "Snare Dust");
    EXPECT_FALSE (processor.parameterChangePending.load());

    // Init is loaded first, so the values checked below can only have come from the saved file.
    processor.loadPreset ("Init", false);
    processor.loadPreset ("Snare Dust", true);
    EXPECT_EQ (valuesOf (processor), oddValues);
}

TEST_F (PresetSave, OverwritingReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    // The old content is longer than the Init preset, so any leftover tail would break the byte
    // comparison.
    const auto file = writeFile (userPresets(), "Warm.zorvanePreset", juce::String::repeatedString ("long old content ", 100));

    KrelmoxAudioProcessor processor;
    processor.savePresetToFile (file);

    EXPECT_EQ (fileBytes (file), resourceBytes ("Init_zorvanePreset"));
    // Only the preset itself is in the folder: no temporary file is left behind.
    EXPECT_EQ (namesIn (userPresets()), "Warm.zorvanePreset");
}

TEST_F (PresetSave, AFailedWriteKeepsTheExistingPresetAndSaysSo)
{
    const auto oldText = presetText (oddValues);
    const auto file = writeFile (userPresets(), "Warm.zorvanePreset", oldText);

    PresetsOnScreen p;

    // No byte at all, and a short write as a full disk gives it.
    for (const auto bytesAllowed : { rlim_t { 0 }, rlim_t { 16 } })
    {
        SCOPED_TRACE (bytesAllowed);
        // Reloaded each round, because the round before changed the name and the flag.
        p.processor->loadPreset ("Cyber Hop", false);
        p.processor->parameterChangePending = true;
        auto saved = true;

        {
            // Scoped to the save alone, so the checks below and the next round read and write
            // without a limit.
            const FileSizeLimit limit (bytesAllowed);
            saved = p.processor->savePresetToFile (file, &p.parent);
        }

        EXPECT_FALSE (saved);
        // The old preset is untouched, byte for byte, even after a partial write.
        EXPECT_EQ (file.loadFileAsString(), oldText);
        EXPECT_EQ (namesIn (userPresets()), "Warm.zorvanePreset");
        EXPECT_EQ (p.processor->presetName.toString(), "Cyber Hop");
        EXPECT_TRUE (p.processor->parameterChangePending.load());

        EXPECT_TRUE (p.shows ("Preset Not Saved", "'Warm' could not be written to its file.", {}, "OK"));
        // Closes the message before the next round, which expects exactly one window.
        EXPECT_TRUE (p.answer (true));
    }
}

TEST_F (PresetSave, ASaveThatCannotBeWrittenSaysSoAndChangesNothing)
{
    struct Case
    {
        const char* what;
        juce::String chosen;   // below the user preset folder
        juce::String preset;
        juce::String message;
    };

    // The two messages the four cases expect, depending on whether a folder or a file stands in
    // the way.
    const juce::String folder ("'Warm' is already the name of a folder."), unwritable ("'Kick' could not be written to its file.");

    // Made another way than by permissions, which root passes. A folder in the preset's
    // place is refused at once, without offering to replace it.
    const Case cases[] = {
        { "a preset name that is a folder", "Warm.zorvanePreset", "Warm", folder },
        { "the same, typed without the extension", "Warm", "Warm", folder },
        { "a folder that cannot be made, a file standing in its place", "Drums/Kick.zorvanePreset", "Kick", unwritable },
        { "the same, typed without the extension", "Drums/Kick", "Kick", unwritable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty documents folder, so the earlier case's files cannot get
        // in the way.
        documents().deleteRecursively();
        // Writing a file inside makes "Warm.zorvanePreset" a folder.
        writeFile (userPresets(), "Warm.zorvanePreset/inside.txt", "keep");
        // A plain file called "Drums", so no folder of that name can be made for "Drums/Kick".
        writeFile (userPresets(), "Drums", "keep");
        writePreset (userPresets(), "Cold", oddValues);
        const auto before = snapshotOf (documents());

        PresetsOnScreen p;
        p.processor->loadPreset ("Cold", true);
        p.processor->parameterChangePending = true;

        EXPECT_FALSE (p.processor->savePresetToFile (userPresets().getChildFile (c.chosen), &p.parent));

        EXPECT_TRUE (p.shows ("Preset Not Saved", c.message, {}, "OK"));
        // Nothing under documents changed: no file, folder or temporary file was created or
        // removed.
        EXPECT_EQ (snapshotOf (documents()), before);
        EXPECT_EQ (p.processor->presetName.toString(), "Cold");
        EXPECT_TRUE (p.processor->parameterChangePending.load());
        // The refused name must not turn up in the preset menu.
        EXPECT_FALSE (p.menuLists (c.preset));
    }
}

TEST_F (PresetSave, APresetThatWouldNotLoadAgainIsNotWrittenAndTheSaveSaysSo)
{
    // The writer turns every character outside plain ASCII into a character reference
    // and quotes into entities, so a preset that loads can save as one past the size
    // that a preset may have; a host state has no such limit at all.
    const auto loaded = Values { 5.5f, 15.0f, 60.0f, 25.0f, 12000.0f };
    const auto presetWithNote = [&] (const std::string& note)
    {
        // Puts the note as an attribute on the root element, followed by the rest of the normal
        // preset text.
        return "<Krelmox note='" + note + "'>" + presetText (loaded).fromFirstOccurrenceOf ("<Krelmox>", false, false).toStdString();
    };
    const auto repeat = [] (const std::string& s, int times)
    {
        std::string text;

        for (int i = 0; i < times; ++i)
            text += s;

        return text;
    };

    struct Case
    {
        const char* what;
        std::function<void (KrelmoxAudioProcessor&)> take;
        bool saves;
    };

    const auto fromPreset = [&] (std::string content)
    {
        // content is captured by value because the lambda is called after fromPreset has returned.
        return [&, content] (KrelmoxAudioProcessor& p)
        {
            // Creates the folder and file first; replaceWithData then writes the raw bytes
            // unchanged.
            writeFile (userPresets(), "Taken.zorvanePreset", {});
            ASSERT_TRUE (userPresets().getChildFile ("Taken.zorvanePreset").replaceWithData (content.data(), content.size()));
            p.loadPreset ("Taken", true);
            ASSERT_EQ (valuesOf (p), loaded);
        };
    };

    const auto fromState = [&] (std::string note)
    {
        return [&, note] (KrelmoxAudioProcessor& p)
        {
            // The Preset attribute gives the state the name "Taken", which the failed save must
            // leave as it is.
            const auto text = "<Krelmox Preset=\"Taken\" note=\"" + note + "\">"
                            + presetText (loaded).fromFirstOccurrenceOf ("<Krelmox>", false, false).toStdString();
            const auto block = blockOf (juce::String::fromUTF8 (text.data(), (int) text.size()));
            p.setStateInformation (block.getData(), (int) block.getSize());
            ASSERT_EQ (valuesOf (p), loaded);

            // Such a project keeps opening: only a preset cannot hold it.
            juce::MemoryBlock written;
            // The host state written back is read again by a second processor, showing that a
            // state of that size is still accepted.
            p.getStateInformation (written);
            KrelmoxAudioProcessor reopened;
            reopened.setStateInformation (written.getData(), (int) written.getSize());
            ASSERT_EQ (valuesOf (reopened), loaded);
            ASSERT_EQ (reopened.presetName.toString(), "Taken");
        };
    };

    const std::string accent ("\xc3\xa9");

    const Case cases[] = {
        { "a preset of accented letters that fits once written", fromPreset (presetWithNote (repeat (accent, 1000))), true },
        { "a preset of accented letters three times as long once written", fromPreset (presetWithNote (repeat (accent, 500 * 1000))), false },
        { "a preset of quotes six times as long once written", fromPreset (presetWithNote (repeat ("\"", 300 * 1000))), false },
        { "a host state with a text of its own past the size of a preset", fromState (repeat ("x", 1100 * 1000)), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        documents().deleteRecursively();
        const auto oldText = presetText (oddValues);
        const auto old = writeFile (userPresets(), "Old.zorvanePreset", oldText);

        PresetsOnScreen p;
        // Loads the content into the processor behind the dialogs, so the failed save's message
        // opens over the parent.
        c.take (*p.processor);
        p.processor->parameterChangePending = true;

        EXPECT_EQ (p.processor->savePresetToFile (old, &p.parent), c.saves);

        if (c.saves)
        {
            // A successful save shows no message at all.
            EXPECT_EQ (p.window(), nullptr);
            EXPECT_EQ (p.processor->presetName.toString(), "Old");

            KrelmoxAudioProcessor other;
            other.loadPreset ("Old", true);
            EXPECT_EQ (valuesOf (other), loaded);
            continue;
        }

        EXPECT_TRUE (p.shows ("Preset Not Saved", "'Old' would be too large to load again.", {}, "OK"));
        // A refused save leaves the old preset as it was.
        EXPECT_EQ (old.loadFileAsString(), oldText);
        EXPECT_EQ (p.processor->presetName.toString(), "Taken");
        EXPECT_TRUE (p.processor->parameterChangePending.load());
    }
}

TEST_F (PresetSave, ACancelledDialogChangesNothing)
{
    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Cyber Hop", false);
    processor.parameterChangePending = true;

    // An empty File is what a cancelled file dialog returns.
    processor.savePresetToFile ({});

    EXPECT_EQ (processor.presetName.toString(), "Cyber Hop");
    EXPECT_TRUE (processor.parameterChangePending.load());
    // Not even the user preset folder gets created.
    EXPECT_FALSE (userPresets().exists());
}

TEST_F (PresetSave, ANameTypedWithoutTheExtensionGetsItAndReplacesAPresetOnlyOnceConfirmed)
{
    struct Case
    {
        const char* answer;
        // Each case runs on a freshly emptied documents folder and a new screen.
        std::optional<bool> ok;   // nothing: no window over which to ask
        bool diskFull;
        bool replaces;
    };

    const Case cases[] = {
        { "Replace", true, false, true },
        { "Replace, on a full disk", true, true, false },
        { "Cancel", false, false, false },
        { "nobody to ask", std::nullopt, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        documents().deleteRecursively();
        const auto oldText = presetText ({ 2.0f, 10.0f, 50.0f, 20.0f, 8000.0f });
        const auto file = writeFile (userPresets(), "Plain.zorvanePreset", oldText);

        PresetsOnScreen p;
        p.processor->loadPreset ("Cyber Hop", false);
        endGracePeriod (*p.processor);
        // Edits after the grace period, so the name reads "Cyber Hop*" while the save waits for an
        // answer.
        setOddValues (*p.processor);

        // Returns false in every case: with a parent it waits for the answer, and without one
        // there is no one to ask, so nothing is replaced.
        EXPECT_FALSE (p.processor->savePresetToFile (userPresets().getChildFile ("Plain"), c.ok ? &p.parent : nullptr));

        if (c.ok)
        {
            // Nothing happens before the answer.
            EXPECT_TRUE (p.shows ("Replace Preset", "'Plain' already exists. Do you want to replace it?", "Cancel", "Replace"));
            EXPECT_EQ (file.loadFileAsString(), oldText);
            EXPECT_EQ (p.processor->presetName.toString(), "Cyber Hop*");

            if (c.diskFull)
            {
                // The write after the answer still says over the parent that it failed.
                const FileSizeLimit limit (0);
                // Clicking Replace starts the write under the zero limit, which fails.
                PresetBarDialogs::buttonsOf (*p.window()).ok->triggerClick();
                // The failure message replaces the question, over the same parent.
                ASSERT_TRUE (MessagePump::runUntil ([&] { return p.shows ("Preset Not Saved", "'Plain' could not be written to its file.", {}, "OK"); }));
            }

            // In the full-disk case this dismisses the failure message; in the others it answers
            // the question.
            ASSERT_TRUE (p.answer (*c.ok));
        }

        EXPECT_EQ (namesIn (userPresets()), "Plain.zorvanePreset");
        // The old text is gone only when the preset was replaced.
        EXPECT_EQ (file.loadFileAsString() == oldText, ! c.replaces);
        EXPECT_EQ (p.processor->presetName.toString(), c.replaces ? "Plain" : "Cyber Hop*");

        // Loading the file shows whether the odd values were written.
        p.processor->loadPreset ("Plain", true);
        EXPECT_EQ (valuesOf (*p.processor) == oddValues, c.replaces);
    }
}

TEST_F (PresetSave, ANameTypedWithoutTheExtensionIsSavedWithItWithoutAsking)
{
    PresetsOnScreen p;
    setOddValues (*p.processor);

    // True at once, since no file of that name exists and there is nothing to confirm.
    EXPECT_TRUE (p.processor->savePresetToFile (userPresets().getChildFile ("Plain"), &p.parent));

    EXPECT_EQ (p.window(), nullptr);
    EXPECT_EQ (namesIn (userPresets()), "Plain.zorvanePreset");
    EXPECT_EQ (p.processor->presetName.toString(), "Plain");
    EXPECT_TRUE (p.menuLists ("Plain"));

    p.processor->loadPreset ("Init", false);
    p.processor->loadPreset ("Plain", true);
    EXPECT_EQ (valuesOf (*p.processor), oddValues);
}
