// Preset names through all four of save, menu, load and delete: every name a save
// writes is listed, loads and deletes by that name; a name that cannot be kept is
// refused at the save, which says so and changes nothing.

#include "PresetsOnScreen.h"

#include <fcntl.h>
#include <unistd.h>

using namespace PresetFixtures;

using PresetFileNames = CleanHome;

namespace
{
    /** The longest file name that the disk under HOME takes, found by trying. */
    size_t longestFileNameOnDisk()
    {
        const auto folder = juce::File ("~").getFullPathName().toStdString();
        size_t longest = 0;

        // Each length is tried by creating a file of that many 'n' characters in the home folder
        // and removing it again; the first failure ends the search, so a result of 0 means not
        // even one character could be created.
        for (size_t length = 1; length <= 1024; ++length)
        {
            const auto path = folder + "/" + std::string (length, 'n');
            // O_EXCL makes the open fail if the name already exists, so an existing file of that
            // name would also end the search.
            const auto fd = open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);

            if (fd < 0)
                break;

            close (fd);
            unlink (path.c_str());
            longest = length;
        }

        return longest;
    }

    juce::String repeated (const juce::String& s, size_t times)
    {
        // juce::String takes the count as int.
        return juce::String::repeatedString (s, (int) times);
    }

    juce::StringArray filesIn (const juce::File& folder)
    {
        juce::StringArray names;

        // Recursive and without following links, so files in subfolders and folders themselves are
        // listed too, each as a path relative to the folder.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            names.add (f.getRelativePathFrom (folder));

        // Case-sensitive sort, so the list compares the same whatever order the file system
        // returns.
        names.sort (false);
        return names;
    }
}

TEST_F (PresetFileNames, EveryNameASaveKeepsIsListedLoadsAndDeletesAndOthersAreRefused)
{
    // The working folder is one in which nothing can be created, not even by root: it
    // has been removed. A save that put its temporary file anywhere but beside its
    // target would fail there.
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    const auto removed = documents().getSiblingFile ("Removed");
    ASSERT_TRUE (removed.createDirectory().wasOk());
    ASSERT_TRUE (removed.setAsCurrentWorkingDirectory());
    // The working folder is removed while current, so relative paths lead nowhere that can be
    // written.
    ASSERT_TRUE (removed.deleteRecursively());

    const juce::String extension (".zorvanePreset");
    const auto longest = longestFileNameOnDisk();
    ASSERT_GT (longest, extension.length());
    // Bytes left for the name once the extension is added: if the disk took 255, the 14 characters
    // of ".zorvanePreset" would leave 241.
    const auto room = longest - (size_t) extension.length();
    const juce::String euro (juce::CharPointer_UTF8 ("\xe2\x82\xac")); // three bytes in UTF-8

    const juce::String dots ("A preset cannot be named \".\" or \"..\".");
    const juce::String tooLong ("The name is too long for a file on this disk.");
    const juce::String empty ("A preset needs a name.");
    const juce::String mark ("A preset name cannot end in \"*\", which marks a changed or deleted preset.");
    const juce::String notXml ("The name holds a character that a project cannot store.");

    struct Case
    {
        juce::String typed;     // what the user typed in the save dialog
        juce::String kept;      // the preset name it is kept under
        juce::String refusal;   // or the message that refuses it
    };

    // An empty kept name marks a case that must be refused with the given message.
    const Case cases[] = {
        { "Warm.zorvanePreset", "Warm", {} },
        { "My Bass", "My Bass", {} },
        { "AC\\DC.zorvanePreset", "AC\\DC", {} },
        { "AC\\DC", "AC\\DC", {} },
        { "Warm..zorvanePreset", "Warm.", {} },
        { "Warm.", "Warm.", {} },
        { juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac"), juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac"), {} },
        { "Bass.ZorvanePreset", "Bass.ZorvanePreset", {} },
        { "~Warm.zorvanePreset", "~Warm", {} },
        { "~", "~", {} },
        { " Warm .zorvanePreset", " Warm ", {} },
        { "-Warm", "-Warm", {} },
        { "..Warm.zorvanePreset", "..Warm", {} },
        { ".Hidden", ".Hidden", {} },
        { repeated ("a", room), repeated ("a", room), {} },
        { repeated ("a", room) + extension, repeated ("a", room), {} },
        { repeated (euro, room / 3) + repeated ("a", room % 3), repeated (euro, room / 3) + repeated ("a", room % 3), {} },
        { repeated ("a", room + 1), {}, tooLong },
        { repeated ("a", room + 1) + extension, {}, tooLong },
        { repeated (euro, room / 3) + repeated ("a", room % 3 + 1), {}, tooLong },
        { ".", {}, dots },
        { "..", {}, dots },
        { "..zorvanePreset", {}, dots },
        { "...zorvanePreset", {}, dots },
        { "A*B", "A*B", {} },
        { "Two\tWords\r\n", "Two\tWords\r\n", {} },
        { ".zorvanePreset", {}, empty },
        { "Warm*", {}, mark },
        { "Warm*.zorvanePreset", {}, mark },
        { "*deleted*", {}, mark },
        { "Bell\x07", {}, notXml },
        { "Escape\x1b.zorvanePreset", {}, notXml },
        { juce::CharPointer_UTF8 ("Not\xef\xbf\xbe"), {}, notXml },
        { juce::CharPointer_UTF8 ("Not\xef\xbf\xbf"), {}, notXml },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("typed \"" + c.typed.toStdString() + "\"");
        documents().deleteRecursively();
        ASSERT_TRUE (userPresets().createDirectory().wasOk());

        // What the save dialog hands back for that name.
        const juce::File chosen (userPresets().getFullPathName() + "/" + c.typed);

        PresetsOnScreen p;
        // Starting from a factory preset with odd values and a pending change, so a refused save
        // can be seen to keep all three.
        p.processor->loadPreset ("Cyber Hop", false);
        setOddValues (*p.processor);
        p.processor->parameterChangePending = true;

        // The parent is passed so a refusal can show its message over it.
        const auto saved = p.processor->savePresetToFile (chosen, &p.parent);

        if (c.kept.isEmpty())
        {
            EXPECT_FALSE (saved);
            EXPECT_TRUE (p.shows ("Preset Not Saved", c.refusal, {}, "OK"));
            // A refused save leaves nothing in the folder, no temporary file either.
            EXPECT_EQ (filesIn (userPresets()), juce::StringArray());
            EXPECT_EQ (p.processor->presetName.toString(), "Cyber Hop");
            EXPECT_TRUE (p.processor->parameterChangePending.load());
            continue;
        }

        const auto file = userPresets().getChildFile (c.kept + extension);
        EXPECT_TRUE (saved);
        EXPECT_EQ (p.window(), nullptr);
        // Exactly one file after a save: the temporary one is gone and the name has the extension
        // once.
        EXPECT_EQ (filesIn (userPresets()), juce::StringArray (file.getFileName()));
        EXPECT_EQ (p.processor->presetName.toString(), c.kept);
        // The box holds 11 entries before any user preset, so a user preset's id is above 11.
        EXPECT_GT (p.menuIdOf (c.kept), 11);

        // A project keeps the name as it stands.
        juce::MemoryBlock project;
        p.processor->getStateInformation (project);
        KrelmoxAudioProcessor reopened;
        reopened.setStateInformation (project.getData(), (int) project.getSize());
        // A project reopened in another instance shows the kept name unchanged.
        EXPECT_EQ (reopened.presetName.toString(), c.kept);

        p.processor->loadPreset ("Init", false);
        // Loading Init first means odd values afterwards can only come from the saved file.
        p.processor->loadPreset (c.kept, true);
        EXPECT_EQ (valuesOf (*p.processor), oddValues);

        // An edit marks it, whatever stars the name holds.
        endGracePeriod (*p.processor);
        p.processor->apvts.getParameter ("mix")->setValueNotifyingHost (0.1f);
        // The mark is appended even when the name already holds a star, as "A*B" becomes "A*B*".
        EXPECT_EQ (p.processor->presetName.toString(), c.kept + "*");

        ASSERT_NE (p.askToDelete (c.kept), nullptr);
        ASSERT_TRUE (p.answer (true));
        EXPECT_FALSE (file.exists());
        EXPECT_FALSE (p.menuLists (c.kept));
        EXPECT_EQ (p.processor->presetName.toString(), "*deleted*");
    }

    // The working folder is put back for the tests that follow.
    previousWorkingFolder.setAsCurrentWorkingDirectory();
}

TEST_F (PresetFileNames, FilesOfNamesASaveNowRefusesStillListAndLoadWhileThoseNoSaveCouldWriteStayOut)
{
    struct Case
    {
        juce::String fileName;
        juce::String name;   // the name it is listed and loaded by
        bool listed;
    };

    const Case cases[] = {
        { "Warm*.zorvanePreset", "Warm*", true },
        { "*deleted*.zorvanePreset", "*deleted*", true },
        { ".zorvanePreset", "", true },
        { "Bell\x07.zorvanePreset", "Bell\x07", true },
        { "..zorvanePreset", ".", false },
        { "...zorvanePreset", "..", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("file \"" + c.fileName.toStdString() + "\"");
        documents().deleteRecursively();
        // Every file holds the odd values, so a load that reads the file is seen in the values.
        writeFile (userPresets(), c.fileName, presetText (oddValues));

        PresetsOnScreen p;
        // 12 is the first id after the 11 entries present without user presets; 0 means not
        // listed.
        EXPECT_EQ (p.menuIdOf (c.name), c.listed ? 12 : 0);
        EXPECT_EQ (p.box->getNumItems(), c.listed ? 12 : 11);

        p.processor->loadPreset (c.name, true);
        // Listed files load their values; the "." and ".." names leave the values unchanged.
        EXPECT_EQ (valuesOf (*p.processor) == oddValues, c.listed);
    }
}

TEST_F (PresetFileNames, OnlyTheExactExtensionMakesAPreset)
{
    // A file system that keeps letter cases apart keeps these files apart too.
    const Values lower { 2.0f, 10.0f, 50.0f, 20.0f, 8000.0f }, upper { 9.0f, 30.0f, 70.0f, 60.0f, 16000.0f };

    for (const auto beside : { false, true })
    {
        SCOPED_TRACE (beside ? "beside a preset of that name" : "on its own");
        documents().deleteRecursively();
        // A file with the extension in other letter cases, holding values unlike any Bass preset.
        writeFile (userPresets(), "Bass.ZorvanePreset", presetText (upper));

        if (beside)
            writePreset (userPresets(), "Bass", lower);

        PresetsOnScreen p;
        int entries = 0;

        // The iterator walks submenus too, counting every entry whose text starts with "Bass".
        for (juce::PopupMenu::MenuItemIterator it (*p.box->getRootMenu(), true); it.next();)
            entries += it.getItem().text.startsWith ("Bass") ? 1 : 0;

        EXPECT_EQ (entries, beside ? 1 : 0);

        // Odd values first: with no Bass preset the load leaves them, with one it gives lower, and
        // the upper values from the other file never appear.
        setOddValues (*p.processor);
        p.processor->loadPreset ("Bass", true);
        EXPECT_EQ (valuesOf (*p.processor), beside ? lower : oddValues);
    }
}
