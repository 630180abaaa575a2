// Programs and project state as a DAW meets them through the VST3: the program list,
// program changes, the state block the component writes, and restores into new
// instances, including blocks that are not Zorvane's.

#include "HostedZorvane.h"
#include "support/MessagePump.h"
#include "support/FactoryPrograms.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace
{
    juce::String toString (const Steinberg::Vst::String128 text)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
    }

    /** Waits for the plug-in's own message thread, which applies marks on its timer. */
    bool eventually (const std::function<bool()>& condition)
    {
        return MessagePump::runUntil (condition);
    }

    // After loading a preset, OndrelPresets takes no parameter change as an edit for
    // 200 ms, counted on the wall clock from its lastLoadMillis, which a host can neither
    // read nor shorten.
    constexpr juce::int64 loadGraceMilliseconds = 200;

    // OndrelPresets' timer period: a change made off the plug-in's message thread is
    // marked on the next tick.
    constexpr juce::int64 presetTimerMilliseconds = 100;

    /** Runs messages until the wall clock, as the plug-in reads it, is more than the given
        time past the call. */
    void runMessagesUntilPast (juce::int64 milliseconds)
    {
        const auto start = juce::Time::currentTimeMillis();
        EXPECT_TRUE (MessagePump::runUntil ([&] { return juce::Time::currentTimeMillis() - start > milliseconds; }));
    }

    /** Called as soon as a preset load has returned, so no earlier than the plug-in's own
        record of it: returns once parameter changes count as edits again. */
    void waitOutTheGraceAfterALoad()
    {
        runMessagesUntilPast (loadGraceMilliseconds);
    }

    /** Called as soon as something has returned that must leave the name unmarked. No host
        can see the preset timer tick, so a mark that must never come can only be watched
        for a while: a load's grace, in case the plug-in took what returned as a load and
        changes still reach it, and then two timer periods, which hold a tick even when one
        comes late. */
    void waitAsLongAsALateMarkCouldTake()
    {
        runMessagesUntilPast (loadGraceMilliseconds + 2 * presetTimerMilliseconds);
    }

    /** What a host's message loop does between two blocks, done until nothing is left
        instead of for a while: the plug-in's message thread runs what was posted to it
        before a call that it answers there (it writes its state under its message
        manager lock, which that thread grants once it reaches the request), then the
        host's message thread delivers what was posted to it, and what that posts. Both
        are ways by which a value of the program could come back after the host's edit. */
    void deliverWhatBothSidesHavePosted (juce::AudioPluginInstance& plugin)
    {
        HostedZorvane::componentState (plugin);
        EXPECT_TRUE (MessagePump::deliverPosted());
    }

    juce::MemoryBlock blockOf (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    const char* const holyCrunchValues = "bits=1.399999976158142 env=0.0 mix=100.0 range=85.0 sRate=5516.0";

    // Program 1, "10-bit Commandments": every value differs from "Init".
    const char* const tenBitHostView = "5000 10.0 50 100 80";
    const char* const tenBitValues = "bits=10.0 env=50.0 mix=80.0 range=100.0 sRate=5000.0";
}

TEST (HostPrograms, ProgramListIsFactoryPresetsWithElevenNames)
{
    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getNumPrograms(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (plugin->getProgramName (i), FactoryPrograms::programs[i].name);

    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin->getExtensions (visitor);
    auto* component = visitor.component;
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo_iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (toString (list.name), "Factory Presets");
    ASSERT_EQ (list.programCount, 11);

    for (int i = 0; i < 11; ++i)
    {
        Steinberg::Vst::String128 name {};
        ASSERT_EQ (units->getProgramName (list.id, i, name), Steinberg::kResultOk);
        EXPECT_EQ (toString (name), FactoryPrograms::programs[i].name);
    }

    units->release();
}

TEST (HostPrograms, SelectingProgramFiveGivesHolyCrunch)
{
    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);

    plugin->setCurrentProgram (5);

    EXPECT_EQ (HostedZorvane::presetNameOf (*plugin), "Holy Crunch");
    EXPECT_EQ (HostedZorvane::storedValuesOf (*plugin), holyCrunchValues);

    plugin->setCurrentProgram (0);
    EXPECT_EQ (HostedZorvane::presetNameOf (*plugin), "Init");
    EXPECT_EQ (HostedZorvane::storedValuesOf (*plugin), "bits=16.0 env=0.0 mix=100.0 range=0.0 sRate=48000.0");
}

TEST (HostPrograms, TheHostLearnsEveryValueOfTheProgramItSelects)
{
    for (const auto withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "no editor");

        HostedZorvane host;
        auto plugin = host.createInstance();
        ASSERT_NE (plugin, nullptr);

        std::unique_ptr<juce::AudioProcessorEditor> editor;

        if (withEditor)
            editor = HostedZorvane::openEditor (*plugin);

        // No audio runs, so nothing but the controller can tell the host.
        plugin->setCurrentProgram (1);

        EXPECT_TRUE (MessagePump::runUntil ([&] { return HostedZorvane::hostViewOf (*plugin) == tenBitHostView; }, 1000)) << HostedZorvane::hostViewOf (*plugin);
        EXPECT_EQ (HostedZorvane::storedValuesOf (*plugin), tenBitValues);

        if (editor != nullptr)
        {
            plugin->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }
}

TEST (HostPrograms, HostEditsAfterAProgramChangeSurviveTheNextBlocks)
{
    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    plugin->setCurrentProgram (1);
    HostedZorvane::findParameter (*plugin, "Mix")->setValueNotifyingHost (0.3f);

    // Blocks carry the host's changes to the plug-in and the plug-in's back to the host;
    // none of them may undo the host's edit with a value of the program.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < 4; ++i)
    {
        block.clear();
        plugin->processBlock (block, midi);
        deliverWhatBothSidesHavePosted (*plugin);
    }

    EXPECT_EQ (HostedZorvane::storedValuesOf (*plugin), "bits=10.0 env=50.0 mix=30.0 range=100.0 sRate=5000.0");
    EXPECT_EQ (HostedZorvane::hostViewOf (*plugin), "5000 10.0 50 100 30");

    plugin->releaseResources();
}

//==============================================================================
TEST (HostState, FreshInstanceWritesItsBlock)
{
    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);

    const auto block = HostedZorvane::componentState (*plugin);
    ASSERT_GT (block.getSize(), 8u);
    const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    ASSERT_LE ((size_t) length + 9, block.getSize());

    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) length),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Krelmox Preset=\"Init\" FirstLoad=\"1\" WindowSize=\"555\">"
               "<PARAM id=\"bits\" value=\"16.0\"/><PARAM id=\"env\" value=\"0.0\"/><PARAM id=\"mix\" value=\"100.0\"/>"
               "<PARAM id=\"range\" value=\"0.0\"/><PARAM id=\"sRate\" value=\"48000.0\"/></Krelmox>");
    EXPECT_EQ (static_cast<const char*> (block.getData())[8 + length], 0);
}

TEST (HostState, AutomatedEditMarksTheNameAndTheStateRestoresIntoANewInstance)
{
    HostedZorvane host;
    auto source = host.createInstance();
    ASSERT_NE (source, nullptr);

    source->setCurrentProgram (5);
    waitOutTheGraceAfterALoad();

    // The host thread is not the plug-in's message thread: the mark comes with its timer.
    HostedZorvane::findParameter (*source, "Mix")->setValueNotifyingHost (0.5f);
    ASSERT_TRUE (eventually ([&] { return HostedZorvane::presetNameOf (*source) == "Holy Crunch*"; })) << HostedZorvane::presetNameOf (*source);

    juce::MemoryBlock project;
    source->getStateInformation (project);
    const auto sourceValues = HostedZorvane::storedValuesOf (*source);
    EXPECT_EQ (sourceValues, "bits=1.399999976158142 env=0.0 mix=50.0 range=85.0 sRate=5516.0");

    // A new instance starts as after a load.
    auto target = host.createInstance();
    ASSERT_NE (target, nullptr);
    waitOutTheGraceAfterALoad();

    target->setStateInformation (project.getData(), (int) project.getSize());

    EXPECT_EQ (HostedZorvane::storedValuesOf (*target), sourceValues);
    EXPECT_EQ (HostedZorvane::presetNameOf (*target), "Holy Crunch*");
    EXPECT_EQ (HostedZorvane::findParameter (*target, "Mix")->getCurrentValueAsText(), "50");
    EXPECT_EQ (HostedZorvane::findParameter (*target, "Sample Rate")->getCurrentValueAsText(), "5516");
}

TEST (HostState, ACleanNameStaysCleanAfterARestore)
{
    HostedZorvane host;
    auto source = host.createInstance();
    ASSERT_NE (source, nullptr);
    source->setCurrentProgram (3);

    juce::MemoryBlock project;
    source->getStateInformation (project);

    auto target = host.createInstance();
    ASSERT_NE (target, nullptr);
    target->setCurrentProgram (7);
    waitOutTheGraceAfterALoad();

    // The restore changes every parameter off the plug-in's message thread; none of
    // that may mark the restored name, not even on a later timer tick.
    target->setStateInformation (project.getData(), (int) project.getSize());
    waitAsLongAsALateMarkCouldTake();

    EXPECT_EQ (HostedZorvane::presetNameOf (*target), "Cyber Hop");
    EXPECT_EQ (HostedZorvane::storedValuesOf (*target), HostedZorvane::storedValuesOf (*source));
}

TEST (HostState, GarbageShortAndForeignBlocksChangeNoParameterAndDoNotCrash)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        const char* presetName;
    };

    juce::MemoryBlock noise (4096);
    juce::Random (1234).fillBitsRandomly (noise.getData(), noise.getSize());

    const Case cases[] = {
        { "noise", noise, "Passoverride" },
        { "one byte", juce::MemoryBlock ("V", 1), "Passoverride" },
        { "magic only", juce::MemoryBlock ("VC2!", 4), "Passoverride" },
        { "header only", blockOf ({}), "Passoverride" },
        { "cut text", juce::MemoryBlock (blockOf ("<?xml version=\"1.0\"?> <Krelmox Preset=\"Holy Crunch\"><PARAM id=\"mix\" value=\"5.0\"/></Krelmox>").getData(), 30), "Passoverride" },
        // Another plug-in's state: its parameters are not Zorvane's, its preset name is taken.
        { "another plug-in", blockOf ("<OtherSynth Preset=\"Holy Crunch\"><PARAM id=\"mix\" value=\"5.0\"/></OtherSynth>"), "Holy Crunch" },
        { "another plug-in without a name", blockOf ("<OtherSynth><PARAM id=\"mix\" value=\"5.0\"/></OtherSynth>"), "" },
    };

    HostedZorvane host;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto plugin = host.createInstance();
        ASSERT_NE (plugin, nullptr);
        plugin->setCurrentProgram (8);
        const auto before = HostedZorvane::storedValuesOf (*plugin);

        HostedZorvane::setComponentState (*plugin, c.block);

        EXPECT_EQ (HostedZorvane::storedValuesOf (*plugin), before);
        EXPECT_EQ (HostedZorvane::presetNameOf (*plugin), c.presetName);
    }
}
