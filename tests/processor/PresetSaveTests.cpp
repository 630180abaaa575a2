// Saving a preset once the dialog has returned a file: the bytes written, the name and
// the menu afterwards, and what happens to an existing preset when writing fails.

#include "PresetFixtures.h"

#include "BinaryData.h"

#include <csignal>
#include <sys/resource.h>

using namespace PresetFixtures;

using PresetSave = CleanHome;

namespace
{
    juce::MemoryBlock resourceBytes (const char* resourceName)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        EXPECT_NE (data, nullptr) << resourceName;
        return { data, (size_t) size };
    }

    juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
        return block;
    }

    /** Lets no file of this process grow beyond a few bytes while it lives. */
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit { bytes, previous.rlim_max };
            EXPECT_EQ (setrlimit (RLIMIT_FSIZE, &limit), 0);
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };

    juce::String namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (f.getFileName());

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
        const juce::String name = juce::String (BinaryData::getNamedResourceOriginalFilename (resource))
                                      .upToLastOccurrenceOf (".zorvanePreset", false, false);
        SCOPED_TRACE (name);

        processor.loadPreset (name, false);
        const auto file = userPresets().getChildFile ("Copy of " + name + ".zorvanePreset");
        processor.savePresetToFile (file);

        EXPECT_EQ (fileBytes (file), resourceBytes (resource));
    }
}

TEST_F (PresetSave, AFreshProcessorSavesTheInitFile)
{
    KrelmoxAudioProcessor processor;
    const auto file = userPresets().getChildFile ("Defaults.zorvanePreset");

    processor.savePresetToFile (file);

    EXPECT_EQ (fileBytes (file), resourceBytes ("Init_zorvanePreset"));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Krelmox>\r\n  <PARAM id=\"bits\" value=\"16.0\"/>\r\n"));
}

TEST_F (PresetSave, SavedPresetLoadsBackAndBecomesTheName)
{
    KrelmoxAudioProcessor processor;
    setOddValues (processor);
    endGracePeriod (processor);
    processor.parameterChangePending = true;

    processor.savePresetToFile (userPresets().getChildFile ("Drums/Snare Dust.zorvanePreset"));

    EXPECT_EQ (processor.presetName.toString(), "Snare Dust");
    EXPECT_FALSE (processor.parameterChangePending.load());

    processor.loadPreset ("Init", false);
    processor.loadPreset ("Snare Dust", true);
    EXPECT_EQ (valuesOf (processor), oddValues);
}

TEST_F (PresetSave, OverwritingReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    const auto file = writeFile (userPresets(), "Warm.zorvanePreset", juce::String::repeatedString ("long old content ", 100));

    KrelmoxAudioProcessor processor;
    processor.savePresetToFile (file);

    EXPECT_EQ (fileBytes (file), resourceBytes ("Init_zorvanePreset"));
    EXPECT_EQ (namesIn (userPresets()), "Warm.zorvanePreset");
}

TEST_F (PresetSave, AFailedWriteKeepsTheExistingPreset)
{
    const auto oldText = presetText (oddValues);
    const auto file = writeFile (userPresets(), "Warm.zorvanePreset", oldText);

    KrelmoxAudioProcessor processor;

    // No byte at all, and a short write as a full disk gives it.
    for (const auto bytesAllowed : { rlim_t { 0 }, rlim_t { 16 } })
    {
        SCOPED_TRACE (bytesAllowed);

        {
            const FileSizeLimit limit (bytesAllowed);
            processor.savePresetToFile (file);
        }

        EXPECT_EQ (file.loadFileAsString(), oldText);
        EXPECT_EQ (namesIn (userPresets()), "Warm.zorvanePreset");

        // The failure goes unreported; the name follows the chosen file all the same.
        EXPECT_EQ (processor.presetName.toString(), "Warm");
    }
}

TEST_F (PresetSave, ACancelledDialogChangesNothing)
{
    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Cyber Hop", false);
    processor.parameterChangePending = true;

    processor.savePresetToFile ({});

    EXPECT_EQ (processor.presetName.toString(), "Cyber Hop");
    EXPECT_TRUE (processor.parameterChangePending.load());
    EXPECT_FALSE (userPresets().exists());
}

TEST_F (PresetSave, AFileWithoutTheExtensionIsWrittenButNeverFound)
{
    KrelmoxAudioProcessor processor;
    setOddValues (processor);

    const auto file = userPresets().getChildFile ("Plain");
    processor.savePresetToFile (file);

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.presetName.toString(), "Plain");

    processor.loadPreset ("Init", false);
    processor.loadPreset ("Plain", true);
    EXPECT_EQ (valuesOf (processor), (Values { 16.0f, 0.0f, 100.0f, 0.0f, 48000.0f }));
}
