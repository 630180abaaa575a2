// The host's program interface: eleven factory programs, loaded by name.

#include "PresetFixtures.h"
#include "support/FactoryPrograms.h"

using namespace PresetFixtures;

using HostPrograms = CleanHome;

// Checks that the host sees exactly eleven programs, in the order of the FactoryPrograms table.
// The names must agree whether they come from getProgramName or from the processor's own
// programNames list.
TEST_F (HostPrograms, ElevenFactoryProgramsInMenuOrder)
{
    KrelmoxAudioProcessor processor;

    ASSERT_EQ (processor.getNumPrograms(), 11);
    ASSERT_EQ (processor.programNames.size(), 11);
    EXPECT_EQ (processor.numFactoryPresets, 11);

    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ (processor.getProgramName (i), FactoryPrograms::programs[i].name);
        EXPECT_EQ (processor.programNames[i], FactoryPrograms::programs[i].name);
    }

    // Here -1 and 11 sit just outside each end of the valid range 0..10, and 1000 is far beyond
    // it; each must give an empty name rather than fail.
    for (const int outOfRange : { -1, 11, 1000 })
        EXPECT_EQ (processor.getProgramName (outOfRange), "") << outOfRange;
}

TEST_F (HostPrograms, SettingAProgramLoadsItsFactoryPreset)
{
    KrelmoxAudioProcessor processor;

    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE (FactoryPrograms::programs[i].name);
        // Scrambling the parameters before every load is what lets the EXPECT_NE below show that
        // setCurrentProgram wrote values, rather than leaving those of the previous program.
        setOddValues (processor);

        processor.setCurrentProgram (i);

        EXPECT_EQ (processor.presetName.toString(), FactoryPrograms::programs[i].name);
        EXPECT_EQ (processor.getCurrentProgram(), i);
        EXPECT_NE (valuesOf (processor), oddValues);
    }

    processor.setCurrentProgram (5);
    // Program 5 is Holy Crunch and program 0 is Init, so the program order differs from the order
    // of the resource table. The five values appear in the order valuesOf returns them, here
    // matching the stored files' bits, env, mix, range and sRate.
    EXPECT_EQ (valuesOf (processor), (Values { 1.4f, 0.0f, 100.0f, 85.0f, 5516.0f }));

    processor.setCurrentProgram (0);
    EXPECT_EQ (valuesOf (processor), (Values { 16.0f, 0.0f, 100.0f, 0.0f, 48000.0f }));
}

TEST_F (HostPrograms, ProgramsAreFactoryPresetsEvenWithAUserFileOfTheSameName)
{
    // A user file with program 5's name holds the odd values; the expected values below are still
    // the factory ones, so the user file is not consulted.
    writePreset (userPresets(), "Holy Crunch", oddValues);
    KrelmoxAudioProcessor processor;

    processor.setCurrentProgram (5);

    EXPECT_EQ (valuesOf (processor), (Values { 1.4f, 0.0f, 100.0f, 85.0f, 5516.0f }));
}

TEST_F (HostPrograms, OutOfRangeLoadsNothingAndEmptiesTheName)
{
    KrelmoxAudioProcessor processor;

    for (const int index : { 11, -1, 12345 })
    {
        SCOPED_TRACE (index);
        // Loading Cyber Hop first gives presetName a non-empty value, so the empty name checked
        // later shows that the out-of-range call cleared it.
        processor.loadPreset ("Cyber Hop", false);
        setOddValues (processor);

        processor.setCurrentProgram (index);

        EXPECT_EQ (valuesOf (processor), oddValues);
        EXPECT_EQ (processor.presetName.toString(), "");
        // With an empty name no program matches, and getCurrentProgram falls back to 0.
        EXPECT_EQ (processor.getCurrentProgram(), 0);
    }
}

TEST_F (HostPrograms, CurrentProgramIsZeroForNamesThatAreNoProgram)
{
    KrelmoxAudioProcessor processor;

    // Each name fails an exact, case-sensitive match: a starred name, a marker text, a user name,
    // a lower-case variant and the empty name. All must report program 0.
    for (const auto* name : { "Holy Crunch*", "*deleted*", "My Own", "holy crunch", "" })
    {
        processor.presetName = name;
        EXPECT_EQ (processor.getCurrentProgram(), 0) << name;
    }

    processor.setCurrentProgram (5);
    // Edits made after endGracePeriod append a star to the name, as the randomiser tests also
    // show. The edited Holy Crunch then no longer counts as program 5.
    endGracePeriod (processor);
    setOddValues (processor);
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch*");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (HostPrograms, RenamingDoesNothing)
{
    KrelmoxAudioProcessor processor;

    // changeProgramName is ignored. The factory name stays, and the current preset name is left
    // untouched; it is Init on a fresh processor.
    processor.changeProgramName (5, "Renamed");

    EXPECT_EQ (processor.getProgramName (5), "Holy Crunch");
    EXPECT_EQ (processor.presetName.toString(), "Init");
}
