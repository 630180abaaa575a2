// Host states and a user preset saved by an earlier build of the plug-in (tests/data):
// every one restores to what it held and is written back byte for byte.

#include "PresetFixtures.h"

using namespace PresetFixtures;

using SavedStates = CleanHome;

namespace
{
    // The folder comes from a build-time macro, and every state and preset file these tests read
    // lies beneath it.
    juce::File dataFolder() { return juce::File (ZORVANE_TEST_DATA_DIR); }

    // Passes the size explicitly instead of relying on a terminator, so zero bytes inside the
    // block are kept and two such strings compare byte for byte.
    std::string bytesAsString (const juce::MemoryBlock& block)
    {
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }

    // A file that cannot be read records a failure naming its path but still returns an empty
    // block, so the test goes on and fails again at the comparison rather than stopping here.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
        return block;
    }
}

TEST_F (SavedStates, RestoreAsSavedAndAreWrittenBackUnchanged)
{
    // One saved state: its file stem under states, the values, name and first-load flag the
    // restore must leave, and an optional text swap applied to the saved bytes before they are
    // compared with what is written back.
    struct Case
    {
        const char* file;
        Values values;
        juce::String name;
        bool firstLoad;
        std::pair<std::string, std::string> rewritten {}; // what saving again changes
    };

    // The factory cases carry the same numbers as the factory program table, in its field order:
    // bits, env, mix, range, sRate.
    const Case cases[] = {
        { "fresh", { 16.0f, 0.0f, 100.0f, 0.0f, 48000.0f }, "Init", true },
        { "factory-init", { 16.0f, 0.0f, 100.0f, 0.0f, 48000.0f }, "Init", false },
        { "factory-10-bit-commandments", { 10.0f, 50.0f, 80.0f, 100.0f, 5000.0f }, "10-bit Commandments", false },
        { "factory-crisp-haremonics", { 4.0f, 5.0f, 100.0f, 50.0f, 2800.0f }, "Crisp Haremonics", false },
        { "factory-cyber-hop", { 16.0f, 50.0f, 75.0f, 50.0f, 1000.0f }, "Cyber Hop", false },
        { "factory-eggsorcism", { 6.6f, 25.0f, 100.0f, 100.0f, 6666.0f }, "Eggsorcism", false },
        { "factory-holy-crunch", { 1.4f, 0.0f, 100.0f, 85.0f, 5516.0f }, "Holy Crunch", false },
        { "factory-hop-ocalypse", { 1.0f, 0.0f, 100.0f, 100.0f, 10000.0f }, "Hop-ocalypse", false },
        { "factory-parallel-saviour-squash", { 1.3f, 100.0f, 50.0f, 100.0f, 48000.0f }, "Parallel Saviour Squash", false },
        { "factory-passoverride", { 1.5f, 0.0f, 100.0f, 50.0f, 18000.0f }, "Passoverride", false },
        { "factory-resurreggtion", { 1.8f, 50.0f, 100.0f, 100.0f, 24000.0f }, "Resurreggtion", false },
        { "factory-vintage-sampler-eggulator", { 12.0f, 0.0f, 100.0f, 25.0f, 12000.0f }, "Vintage Sampler Eggulator", false },
        { "modified-name", { 1.4f, 0.0f, 50.0f, 85.0f, 5516.0f }, "Holy Crunch*", false },
        { "escaped-name", oddValues, juce::String (juce::CharPointer_UTF8 ("Dust & \"Grit\" <\xc3\x9c> 'n' ~ \xe2\x99\xaa\ttab\nline")), false },
        { "range-ends", { 1.0f, 100.0f, 0.0f, 100.0f, 20.0f }, "*deleted*", false },
        // A restore keeps this instance's window width, 555 here.
        { "empty-name-wide-window", { 7.7000003f, 33.0f, 66.0f, 12.0f, 22050.0f }, "", true,
          { "WindowSize=\"812\"", "WindowSize=\"555\"" } },
        // Saved after restoring a block without a name: its FirstLoad stayed a property.
        { "unknown-attribute", { 9.5f, 0.0f, 100.0f, 0.0f, 48000.0f }, "", false,
          { "FirstLoad=\"0\" Preset=\"\"", "Preset=\"\" FirstLoad=\"0\"" } },
    };

    for (const auto& c : cases)
    {
        // Every failure inside this iteration is labelled with the case's file, since all cases
        // share one test.
        SCOPED_TRACE (c.file);
        const auto saved = bytesOf (dataFolder().getChildFile ("states").getChildFile (juce::String (c.file) + ".state"));

        KrelmoxAudioProcessor processor;
        // Setting odd values first means a parameter that the restore leaves untouched shows up as
        // a mismatch instead of passing by chance on a default.
        setOddValues (processor);
        // The flag starts opposite to what the case expects, so the check below passes only if the
        // restore itself set it.
        processor.loadInitOnFirstPrepare = ! c.firstLoad;

        processor.setStateInformation (saved.getData(), (int) saved.getSize());

        EXPECT_EQ (valuesOf (processor), c.values);
        EXPECT_EQ (processor.presetName.toString(), c.name);
        EXPECT_EQ (processor.loadInitOnFirstPrepare, c.firstLoad);

        juce::MemoryBlock written;
        processor.getStateInformation (written);
        auto expected = bytesAsString (saved);
        // An empty from means saving again must reproduce the file exactly; otherwise its first
        // occurrence is replaced, e.g. WindowSize="812" becomes WindowSize="555" for the
        // wide-window case.
        const auto& [from, to] = c.rewritten;

        if (! from.empty())
        {
            const auto at = expected.find (from);
            // An ASSERT inside the loop returns from the whole test, so later cases are skipped
            // when a case's expected text is absent.
            ASSERT_NE (at, std::string::npos);
            expected.replace (at, from.size(), to);
        }

        EXPECT_EQ (bytesAsString (written), expected);
    }
}

TEST_F (SavedStates, AUserPresetLoadsAndIsSavedAgainByteForByte)
{
    const auto saved = dataFolder().getChildFile ("presets/Odd Values.zorvanePreset");
    // The preset is copied into the user presets folder so that loadPreset can find it by name
    // alone.
    ASSERT_TRUE (userPresets().createDirectory().wasOk());
    ASSERT_TRUE (saved.copyFileTo (userPresets().getChildFile ("Odd Values.zorvanePreset")));

    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Odd Values", true);
    EXPECT_EQ (valuesOf (processor), oddValues);

    const auto again = userPresets().getChildFile ("Again.zorvanePreset");
    // Writing to a new file and comparing it with the original shows that load and save agree byte
    // for byte.
    processor.savePresetToFile (again);
    EXPECT_EQ (bytesOf (again), bytesOf (saved));
}
