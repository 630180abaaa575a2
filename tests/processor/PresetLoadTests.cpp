// Loading presets: factory presets from the resource table by their menu name, user
// presets from the files below the user preset folder.

#include "PresetFixtures.h"
#include "support/FactoryPrograms.h"

#include "BinaryData.h"

#include <sys/stat.h>

using namespace PresetFixtures;

using FactoryPresetLoad = CleanHome;
using UserPresetFolder = CleanHome;
using UserPresetLoad = CleanHome;
using UserPresetNames = CleanHome;

namespace
{
    // Looks a factory program up by its exact name; if none matches, it records a non-fatal
    // failure and returns all-zero values, so the comparison that follows fails as well.
    Values valuesOfProgram (const juce::String& name)
    {
        for (const auto& p : FactoryPrograms::programs)
            if (name == p.name)
                return valuesOf (p);

        ADD_FAILURE() << "no factory program " << name;
        return {};
    }

    // Differs in every field from oddValues, so a user preset that loaded is told apart from a
    // load that did nothing.
    const Values userValues { 2.5f, 12.0f, 64.0f, 30.0f, 9000.0f };
    // Differs in every field from userValues, so a test with two matching files can tell which one
    // was applied last.
    const Values otherUserValues { 8.0f, 90.0f, 10.0f, 70.0f, 300.0f };
}

// One processor serves every preset, and odd values are set before each load, so each check sees
// only what that load wrote.
TEST_F (FactoryPresetLoad, EveryFactoryPresetSetsItsValuesAndName)
{
    KrelmoxAudioProcessor processor;

    for (const auto& preset : FactoryPrograms::programs)
    {
        SCOPED_TRACE (preset.name);
        setOddValues (processor);

        processor.loadPreset (preset.name, false);

        EXPECT_EQ (valuesOf (processor), valuesOf (preset));
        EXPECT_EQ (processor.presetName.toString(), preset.name);
    }
}

// None of these names loads anything, yet each one still becomes the preset name.
TEST_F (FactoryPresetLoad, NamesThatMatchNoResourceLoadNothingButStillBecomeTheName)
{
    const char* names[] = {
        "init",                    // exact case only
        "Init.zorvanePreset",      // the file name is not the menu name
        "Init_zorvanePreset",      // nor is the resource name
        "Holy Crunch ",
    };

    KrelmoxAudioProcessor processor;

    for (const auto* name : names)
    {
        SCOPED_TRACE (name);
        setOddValues (processor);

        processor.loadPreset (name, false);

        EXPECT_EQ (valuesOf (processor), oddValues);
        EXPECT_EQ (processor.presetName.toString(), name);
    }
}

TEST_F (FactoryPresetLoad, TheEmptyNameStopsAtTheLicenceText)
{
    // Dropping the extension's length from a shorter file name leaves nothing, so the
    // first such resource matches the empty name; it is no preset and loads nothing.
    int firstEmpty = -1;

    // The search stops at the first short name: ".zorvanePreset" has 14 characters, so
    // "LICENSE.md" (10) minus 14 leaves nothing.
    for (int i = 0; i < BinaryData::namedResourceListSize && firstEmpty < 0; ++i)
        if (juce::String (BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[i])).length() <= 14)
            firstEmpty = i;

    // This is fatal, so the index below is never -1.
    ASSERT_GE (firstEmpty, 0);
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[firstEmpty]), "LICENSE.md");

    KrelmoxAudioProcessor processor;
    // A real preset first gives values that an empty-name load would visibly replace.
    processor.loadPreset ("Holy Crunch", false);

    processor.loadPreset ("", false);

    // The values are still Holy Crunch's, but the name became empty.
    EXPECT_EQ (valuesOf (processor), valuesOfProgram ("Holy Crunch"));
    EXPECT_EQ (processor.presetName.toString(), "");
}

// The user file has the factory name but other values; a factory load must not read it.
TEST_F (FactoryPresetLoad, IgnoresUserFilesOfTheSameName)
{
    writePreset (userPresets(), "Holy Crunch", userValues);
    KrelmoxAudioProcessor processor;

    processor.loadPreset ("Holy Crunch", false);

    EXPECT_EQ (valuesOf (processor), valuesOfProgram ("Holy Crunch"));
}

// Builds the menu names by cutting the extension from each resource's file name; every program
// name must be among them.
TEST_F (FactoryPresetLoad, ResourceTableHoldsEveryMenuName)
{
    KrelmoxAudioProcessor processor;
    juce::StringArray menuNames;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        menuNames.add (juce::String (BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[i]))
                           .upToLastOccurrenceOf (".zorvanePreset", false, false));

    for (const auto& name : processor.programNames)
        EXPECT_TRUE (menuNames.contains (name)) << name;
}

//==============================================================================
TEST_F (UserPresetLoad, SearchesOnlyTheUserPresetFolder)
{
    // A factory preset of that name and a user file beside the folder do not count.
    writePreset (productFolder(), "Holy Crunch", userValues);
    // The file lies in the product folder, one level above the user preset folder, so it must not
    // be found.
    KrelmoxAudioProcessor processor;
    setOddValues (processor);

    // The name matches a factory preset, but a user load ignores the resource table, so the values
    // stay odd.
    processor.loadPreset ("Holy Crunch", true);

    EXPECT_EQ (valuesOf (processor), oddValues);
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");
}

TEST_F (UserPresetLoad, FindsFilesAtAnyDepth)
{
    // The file sits three folders down and is matched by its file name alone.
    writePreset (userPresets(), "Drums/Deep/Deeper/Kick Crush", userValues);
    KrelmoxAudioProcessor processor;

    processor.loadPreset ("Kick Crush", true);

    EXPECT_EQ (valuesOf (processor), userValues);
    EXPECT_EQ (processor.presetName.toString(), "Kick Crush");
}

TEST_F (UserPresetLoad, EveryMatchingFileIsAppliedInListingOrder)
{
    writePreset (userPresets(), "Twin", userValues);
    writePreset (userPresets(), "Drums/Twin", otherUserValues);

    // The listing is recursive, and the order it returns is the file system's, so the test works
    // out which file comes last.
    const auto listing = userPresets().findChildFiles (juce::File::findFiles, true, "*");
    ASSERT_EQ (listing.size(), 2);
    // A last file lying directly in the folder is the top-level Twin (userValues); otherwise it is
    // Drums/Twin.
    const auto lastListed = listing.getLast().getParentDirectory() == userPresets() ? userValues : otherUserValues;

    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Twin", true);

    // Every match is applied in turn, so the last file listed decides the values.
    EXPECT_EQ (valuesOf (processor), lastListed);
}

TEST_F (UserPresetLoad, AFileThatDoesNotParseDoesNotUndoAnEarlierMatch)
{
    writePreset (userPresets(), "Twin", userValues);
    // Whichever of the two files is listed first, the unreadable one leaves the good values in
    // place.
    writeFile (userPresets(), "Drums/Twin.zorvanePreset", "not xml at all <");

    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Twin", true);

    EXPECT_EQ (valuesOf (processor), userValues);
}

TEST_F (UserPresetLoad, RootTagDecidesIgnoringCase)
{
    // Each case is a file name, its content, and whether loading it should apply userValues.
    struct Case
    {
        juce::String name;
        juce::String text;
        bool loads;
    };

    const Case cases[] = {
        { "Upper", presetText (userValues, "KRELMOX"), true },
        { "Lower", presetText (userValues, "krelmox"), true },
        { "Other", presetText (userValues, "Zorvane"), false },
        { "Garbage", "\x01\x02 no preset here", false },
        { "Empty", "", false },
    };

    // Every file is written before the loop, so each load searches a folder that holds all five.
    for (const auto& c : cases)
        writeFile (userPresets(), juce::String (c.name) + ".zorvanePreset", c.text);

    KrelmoxAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setOddValues (processor);

        processor.loadPreset (c.name, true);

        EXPECT_EQ (valuesOf (processor), c.loads ? userValues : oddValues);
        // The name is taken in every case, even when nothing loads.
        EXPECT_EQ (processor.presetName.toString(), c.name);
    }
}

TEST_F (UserPresetLoad, FileNamesMatchExactly)
{
    writePreset (userPresets(), "Warm", userValues);
    writeFile (userPresets(), "Cold.xml", presetText (userValues));

    KrelmoxAudioProcessor processor;

    // Other case, a trailing space, a missing extension and the wrong extension each fail to
    // match.
    for (const auto* name : { "warm", "Warm ", "Cold", "Cold.xml" })
    {
        SCOPED_TRACE (name);
        setOddValues (processor);
        processor.loadPreset (name, true);
        EXPECT_EQ (valuesOf (processor), oddValues);
    }
}

TEST_F (UserPresetLoad, LinksBackIntoTheFolderAreEnteredOnce)
{
    // Each load ends and finds its file even though the folder holds links that lead back into it.
    makeLoopingFolder (userValues, otherUserValues);
    KrelmoxAudioProcessor processor;

    processor.loadPreset ("Kick", true);
    EXPECT_EQ (valuesOf (processor), otherUserValues);

    processor.loadPreset ("Warm", true);
    EXPECT_EQ (valuesOf (processor), userValues);
}

TEST_F (UserPresetLoad, OnlyRegularFilesAreRead)
{
    // A pipe or a device would block the load or never end. The size limit is tested
    // with the reader's other limits.
    const std::pair<const char*, std::function<void (const juce::File&)>> cases[] = {
        { "Pipe", [] (const juce::File& f) { EXPECT_EQ (mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "Device", [] (const juce::File& f) { EXPECT_TRUE (juce::File::createSymbolicLink (f, "/dev/zero", false)); } },
        { "Folder", [] (const juce::File& f) { EXPECT_TRUE (f.createDirectory().wasOk()); } },
    };

    // The folder must exist before the pipe, link or subfolder can be made inside it.
    ASSERT_TRUE (userPresets().createDirectory().wasOk());
    KrelmoxAudioProcessor processor;

    for (const auto& [name, make] : cases)
    {
        SCOPED_TRACE (name);
        // Each entry has the preset extension, so only its file type keeps it from being read.
        make (userPresets().getChildFile (juce::String (name) + ".zorvanePreset"));
        setOddValues (processor);

        processor.loadPreset (name, true);

        EXPECT_EQ (valuesOf (processor), oddValues);
        EXPECT_EQ (processor.presetName.toString(), name);
    }
}

TEST_F (UserPresetLoad, CreatesAMissingUserPresetFolder)
{
    // CleanHome removed ~/Documents, so the folder and its parents are missing here.
    ASSERT_FALSE (userPresets().exists());
    KrelmoxAudioProcessor processor;

    // Nothing matches, yet the load still creates the folder.
    processor.loadPreset ("Anything", true);

    EXPECT_TRUE (userPresets().isDirectory());
    EXPECT_EQ (processor.presetName.toString(), "Anything");
}

//==============================================================================
TEST_F (UserPresetFolder, LiesInTheDocumentsFolder)
{
    KrelmoxAudioProcessor processor;
    // With no user-dirs.dirs file, the folder lies under ~/Documents.
    EXPECT_EQ (processor.getUserPresetFolder(), juce::File ("~/Documents/Ondrel Audio/Zorvane/User Presets"));
}

TEST_F (UserPresetFolder, FollowsTheXdgDocumentsFolder)
{
    const auto documents = juce::File ("~/Dokumente");
    ASSERT_TRUE (documents.createDirectory().wasOk());
    ASSERT_TRUE (juce::File ("~/.config/user-dirs.dirs").create().wasOk());
    // $HOME in the documents entry stands for the home folder, which moves the product folder to
    // ~/Dokumente.
    ASSERT_TRUE (juce::File ("~/.config/user-dirs.dirs").replaceWithText ("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                                          "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));

    const auto folder = documents.getChildFile ("Ondrel Audio/Zorvane/User Presets");
    writePreset (folder, "Kept Elsewhere", userValues);
    // A same-named file in the default location has other values and must be ignored.
    writePreset (userPresets(), "Kept Elsewhere", otherUserValues);

    KrelmoxAudioProcessor processor;
    EXPECT_EQ (processor.getUserPresetFolder(), folder);

    processor.loadPreset ("Kept Elsewhere", true);
    // The load reads from the folder named in the XDG file.
    EXPECT_EQ (valuesOf (processor), userValues);
}

//==============================================================================
TEST_F (UserPresetNames, NeverLeadOutOfTheUserPresetFolder)
{
    // Bait beside and above the folder, where a name used as a path would reach.
    writePreset (productFolder(), "Escape", userValues);
    // Bait one level higher still, in the documents folder itself.
    writePreset (documents(), "Escape", userValues);
    // A real preset in a subfolder, which a name holding a slash could otherwise reach directly.
    writePreset (userPresets(), "Sub/Inner", userValues);
    // More bait in the product folder, named from dots and the extension.
    writeFile (productFolder(), "..zorvanePreset", presetText (userValues));

    // A backslash is no separator here, so "..\\Escape" names a file in the folder.
    const char* names[] = {
        "../Escape",
        "../../../Escape",
        "Sub/Inner",
        "/etc/passwd",
        "..",
        ".",
        "..\\Escape",
        "Sub\\Inner",
    };

    KrelmoxAudioProcessor processor;

    for (const auto* name : names)
    {
        SCOPED_TRACE (name);
        // A name either maps to no file at all or to a file directly inside the user preset
        // folder.
        const auto file = processor.getUserPresetFile (name);
        EXPECT_TRUE (file == juce::File() || file.getParentDirectory() == userPresets());

        setOddValues (processor);
        processor.loadPreset (name, true);

        // No name reaches any bait or the nested preset, so the values stay odd while the name is
        // still taken.
        EXPECT_EQ (valuesOf (processor), oddValues);
        EXPECT_EQ (processor.presetName.toString(), name);
    }
}

TEST_F (UserPresetNames, MapToAFileDirectlyInTheFolder)
{
    KrelmoxAudioProcessor processor;

    // Wildcards, dots, colons, tildes, spaces, a leading dash and the empty name all pass through
    // unchanged.
    for (const auto* name : { "Warm", "Warm*", "*deleted*", "..Dots..", "Fast...", "Mix: wet", "",
                              "~Warm", "~", " Warm ", "-Warm", "..Warm" })
    {
        SCOPED_TRACE (name);
        const auto file = processor.getUserPresetFile (name);
        EXPECT_EQ (file.getParentDirectory(), userPresets());
        // The file name is the name plus the extension; for example "" gives ".zorvanePreset".
        EXPECT_EQ (file.getFileName(), juce::String (name) + ".zorvanePreset");
    }
}
