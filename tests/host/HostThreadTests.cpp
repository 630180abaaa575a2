// Program changes from a host thread of their own, through the built VST3, while the
// host opens and closes the editor or plays automated audio. JUCE's wrapper moves the
// plug-in's message thread to the host's thread when an editor attaches, takes the
// message manager lock to make and delete the editor, and reports changes at once only
// from the message thread: a deadlock between these ends the test within its watchdog.

#include "HostedZorvane.h"
#include "support/MessagePump.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    constexpr int deadlockSeconds = 60;

    // Program 1, "10-bit Commandments": every value differs from every other program's.
    constexpr int finalProgram = 1;
    const juce::String finalProgramName ("10-bit Commandments");
    const juce::String finalValues ("bits=10.0 env=50.0 mix=80.0 range=100.0 sRate=5000.0");
    const juce::String finalHostView ("5000 10.0 50 100 80");

    /** Programs before the final one, never the final one itself, so that its values can
        only come from the last change. */
    int programBeforeTheFinal (int i) { return 2 + i % 9; }

    void closeEditor (juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        instance.editorBeingDeleted (editor.get());
        editor.reset();
    }

    bool pumpUntil (const std::function<bool()>& condition)
    {
        return MessagePump::runUntil (condition, deadlockSeconds * 1000);
    }
}

TEST (HostThreads, EditorsOpenedAndClosedDuringProgramChangesFromAHostThreadLeaveTheLastProgram)
{
    const Watchdog watchdog ("editors opened and closed during program changes", deadlockSeconds);

    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);

    std::atomic<int> changes { 0 };
    std::atomic<bool> stop { false }, done { false };

    std::thread hostThread ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            plugin->setCurrentProgram (programBeforeTheFinal (i));
            ++changes;
        }

        plugin->setCurrentProgram (finalProgram);
        done = true;
    });

    // Each round opens the editor, which takes the plug-in's message thread over, and
    // closes it, which hands it back, with program changes while it is open and closed.
    for (int round = 0; round < 4; ++round)
    {
        auto editor = HostedZorvane::openEditor (*plugin);
        auto before = changes.load();
        EXPECT_TRUE (pumpUntil ([&] { return changes.load() >= before + 3; })) << "with the editor open";

        if (editor != nullptr)
            closeEditor (*plugin, editor);

        before = changes.load();
        EXPECT_TRUE (pumpUntil ([&] { return changes.load() >= before + 3; })) << "with the editor closed";
    }

    stop = true;
    const auto finished = pumpUntil ([&] { return done.load(); });
    hostThread.join();

    ASSERT_TRUE (finished);
    EXPECT_EQ (HostedZorvane::presetNameOf (*plugin), finalProgramName);
    EXPECT_EQ (HostedZorvane::storedValuesOf (*plugin), finalValues);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return HostedZorvane::hostViewOf (*plugin) == finalHostView; })) << HostedZorvane::hostViewOf (*plugin);
}

TEST (HostThreads, ProgramChangesFromAHostThreadDuringAutomatedPlaybackLeaveTheLastProgramToPluginAndHost)
{
    const Watchdog watchdog ("program changes during automated playback", deadlockSeconds);

    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    auto* mix = HostedZorvane::findParameter (*plugin, "Mix");
    auto* bits = HostedZorvane::findParameter (*plugin, "Bits");
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (bits, nullptr);

    std::atomic<int> blocks { 0 };
    std::atomic<bool> automate { true }, stop { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int i = 0; ! stop; ++i)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int s = 0; s < buffer.getNumSamples(); ++s)
                    buffer.setSample (c, s, 0.5f * std::sin (0.0576f * (float) s));

            plugin->processBlock (buffer, midi);

            if (automate)
            {
                mix->setValueNotifyingHost ((i % 2) != 0 ? 0.3f : 0.7f);
                bits->setValueNotifyingHost ((i % 3) != 0 ? 0.2f : 0.9f);
            }

            ++blocks;
        }
    });

    std::atomic<bool> roundsDone { false }, done { false };
    juce::WaitableEvent lastChange;

    std::thread hostThread ([&]
    {
        for (int i = 0; i < 27; ++i)
            plugin->setCurrentProgram (programBeforeTheFinal (i));

        roundsDone = true;
        lastChange.wait();
        plugin->setCurrentProgram (finalProgram);
        done = true;
    });

    auto blocksAfter = [&] (int count)
    {
        const auto start = blocks.load();
        return pumpUntil ([&] { return blocks.load() >= start + count; });
    };

    auto finished = pumpUntil ([&] { return roundsDone.load(); });

    // The last program must keep its values: the automation stops, its last values reach
    // the plug-in in the next blocks, and a state read sends the host's queued ones to
    // the controller, before the last change.
    automate = false;
    finished = finished && blocksAfter (2);
    juce::MemoryBlock flushed;
    plugin->getStateInformation (flushed);

    lastChange.signal();
    finished = finished && pumpUntil ([&] { return done.load(); });

    // Blocks after the change carry anything either side still had queued.
    finished = finished && blocksAfter (3);

    stop = true;
    audio.join();
    hostThread.join();

    ASSERT_TRUE (finished);
    EXPECT_EQ (HostedZorvane::presetNameOf (*plugin), finalProgramName);
    EXPECT_EQ (HostedZorvane::storedValuesOf (*plugin), finalValues);
    EXPECT_EQ (HostedZorvane::hostViewOf (*plugin), finalHostView);

    plugin->releaseResources();
}
