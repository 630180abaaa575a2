// On Linux a VST3 host calls from a thread of its own until it attaches its run loop to an
// editor, while the plug-in's timers run on JUCE's message thread. The preset name is a
// juce::Value that the preset timer reads and marks: host calls must hold that thread still.
// A program change goes further: its thread stands in for the message thread, so that
// JUCE's wrapper tells the host at once, and hands the role back afterwards. Here the
// message loop runs on the test's main thread; each test that could deadlock runs under
// a watchdog.

#include "processor/MessageThreadGuard.h"
#include "processor/MessageThreadStandIn.h"
#include "processor/PluginProcessor.h"
#include "support/FactoryPrograms.h"
#include "support/MessagePump.h"
#include "support/MessageThreadIdMutex.h"
#include "support/Watchdog.h"
#include "PresetFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace
{
    struct RecordingProcessor : PresetFixtures::TickCountingProcessor
    {
        void loadPreset (juce::String name, bool isUserPreset) override
        {
            ++loads;

            if (! juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
                ++loadsWhileTheMessageThreadRan;

            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++loadsAsTheMessageThread;

            if (whileLoading)
                whileLoading();

            KrelmoxAudioProcessor::loadPreset (name, isUserPreset);
            loadReturned = true;
        }

        /** Runs on the loading thread before the load itself. */
        std::function<void()> whileLoading;

        std::atomic<int> loads { 0 }, loadsWhileTheMessageThreadRan { 0 }, loadsAsTheMessageThread { 0 };
        std::atomic<bool> loadReturned { false };
    };

    constexpr int deadlockSeconds = 60;

    /** Runs the body on a thread of its own, as a host thread calls the plug-in, while
        this thread runs the message loop. False if the body did not finish. */
    bool runOnHostThread (const std::function<void()>& body)
    {
        std::atomic<bool> done { false };
        std::thread host ([&] { body(); done = true; });

        const auto finished = MessagePump::runUntil ([&] { return done.load(); }, deadlockSeconds * 1000);
        host.join();
        return finished;
    }

    bool isMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

    /** Whether the thread with this kernel id is asleep in the kernel: for a thread whose
        next step is to wait for a lock that cannot be had yet, that it waits for it. */
    bool isAsleep (pid_t threadId)
    {
        std::ifstream stat ("/proc/self/task/" + std::to_string (threadId) + "/stat");
        const std::string text { std::istreambuf_iterator<char> (stat), {} };
        const auto nameEnd = text.rfind (')');
        return nameEnd != std::string::npos && nameEnd + 2 < text.size() && text[nameEnd + 2] == 'S';
    }

    /** Yields until the condition holds; for threads that cannot run the message loop
        because the message thread is parked meanwhile. */
    bool spinUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds (2))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;

        while (! condition())
        {
            if (std::chrono::steady_clock::now() >= end)
                return false;

            std::this_thread::yield();
        }

        return true;
    }

    juce::String presetInState (const juce::MemoryBlock& block)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? xml->getStringAttribute ("Preset") : "<no state>";
    }
}

TEST (HostThreads, PresetCallsFromAnotherThreadHoldTheMessageThreadStill)
{
    const Watchdog watchdog ("preset calls from a host thread", deadlockSeconds);
    RecordingProcessor processor;

    const auto finished = runOnHostThread ([&]
    {
        for (int i = 0; i < 20; ++i)
        {
            processor.setCurrentProgram (i % 11);

            juce::MemoryBlock state;
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
            processor.getCurrentProgram();
        }

        // The restored blocks were written before any preparation, so this one loads "Init".
        processor.prepareToPlay (48000.0, 512);
    });

    ASSERT_TRUE (finished);
    EXPECT_EQ (processor.loads.load(), 21);
    EXPECT_EQ (processor.loadsWhileTheMessageThreadRan.load(), 0);
    EXPECT_EQ (processor.loadsAsTheMessageThread.load(), 20);
    EXPECT_TRUE (isMessageThread());
    EXPECT_EQ (processor.presetName.toString(), "Init");
}

// JUCE's wrapper calls into the plug-in under a MessageManagerLock on Linux, as when it
// makes the editor. The message thread then waits for that lock to go: a program change
// that posted to it and waited would never return.
TEST (HostThreads, HostCallsFromAThreadThatHoldsTheMessageManagerLockReturnAndLeaveItHeld)
{
    const auto eggsorcism = PresetFixtures::stateAfterLoading ("Eggsorcism");

    struct Case
    {
        const char* call;
        std::function<juce::String (RecordingProcessor&)> make;
        const char* expected;
    };

    const Case cases[] = {
        { "setCurrentProgram", [] (auto& p) { p.setCurrentProgram (5); return p.presetName.toString(); }, "Holy Crunch" },
        { "getCurrentProgram", [] (auto& p) { return juce::String (p.getCurrentProgram()); }, "3" },
        { "getStateInformation", [] (auto& p) { juce::MemoryBlock b; p.getStateInformation (b); return presetInState (b); }, "Cyber Hop" },
        { "setStateInformation", [&] (auto& p) { p.setStateInformation (eggsorcism.getData(), (int) eggsorcism.getSize()); return p.presetName.toString(); }, "Eggsorcism" },
        { "prepareToPlay", [] (auto& p) { p.loadInitOnFirstPrepare = true; p.prepareToPlay (48000.0, 512); return p.presetName.toString(); }, "Init" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.call);
        const Watchdog watchdog (std::string (c.call) + " from a thread that holds the message manager lock", deadlockSeconds);

        RecordingProcessor processor;
        processor.loadPreset ("Cyber Hop", false);

        juce::String result;
        bool heldAfterwards = false, becameMessageThread = false;

        const auto finished = runOnHostThread ([&]
        {
            const juce::MessageManagerLock lock;
            result = c.make (processor);
            heldAfterwards = juce::MessageManager::existsAndIsLockedByCurrentThread();
            becameMessageThread = isMessageThread();
        });

        ASSERT_TRUE (finished);
        EXPECT_EQ (result, c.expected);
        EXPECT_TRUE (heldAfterwards);
        EXPECT_FALSE (becameMessageThread);
        EXPECT_EQ (processor.loadsWhileTheMessageThreadRan.load(), 0);
        EXPECT_TRUE (isMessageThread());
    }
}

// A stand-in inside a stand-in on the same thread, as a program change whose load asks for
// another program: the inner one must neither post to the parked message thread nor hand
// the role back before the outer one ends.
TEST (HostThreads, AProgramChangeInsideAProgramChangeKeepsTheRoleUntilTheOuterOneEnds)
{
    const Watchdog watchdog ("a program change inside a program change", deadlockSeconds);

    RecordingProcessor processor;
    bool messageThreadAfterInnerChange = false;

    processor.whileLoading = [&]
    {
        processor.whileLoading = nullptr;
        processor.setCurrentProgram (5);
        messageThreadAfterInnerChange = isMessageThread();
    };

    ASSERT_TRUE (runOnHostThread ([&] { processor.setCurrentProgram (1); }));

    EXPECT_EQ (processor.loads.load(), 2);
    EXPECT_EQ (processor.loadsAsTheMessageThread.load(), 2);
    EXPECT_TRUE (messageThreadAfterInnerChange);
    EXPECT_TRUE (isMessageThread());
    EXPECT_EQ (processor.presetName.toString(), "10-bit Commandments");
    EXPECT_EQ (PresetFixtures::valuesOf (processor), PresetFixtures::valuesOf (FactoryPrograms::programs[1]));
}

TEST (HostThreads, NestedStandInsAndGuardsKeepTheRoleOnTheHostThreadUntilTheOutermostEnds)
{
    const Watchdog watchdog ("nested stand-ins and guards", deadlockSeconds);

    // Whether the host thread was the message thread at each step, in order.
    std::vector<bool> steps;

    ASSERT_TRUE (runOnHostThread ([&]
    {
        {
            const MessageThreadStandIn outer;
            steps.push_back (isMessageThread());

            {
                const MessageThreadStandIn inner;
                const MessageThreadGuard guard;
                steps.push_back (isMessageThread());
            }

            steps.push_back (isMessageThread());
        }

        steps.push_back (isMessageThread());
    }));

    EXPECT_EQ (steps, (std::vector<bool> { true, true, true, false }));
    EXPECT_TRUE (isMessageThread());
}

// JUCE's wrapper makes the editor under a MessageManagerLock on whichever thread the host
// asks from. Asked while a program change parks the message thread, that lock can only be
// had once the load has returned and the message thread has its role back.
TEST (HostThreads, AnEditorOpenedDuringAProgramChangeOpensOnceTheLoadHasReturned)
{
    const Watchdog watchdog ("an editor opened during a program change", deadlockSeconds);

    RecordingProcessor processor;
    juce::WaitableEvent loadStarted;
    std::atomic<pid_t> editorThreadId { 0 };
    std::atomic<bool> editorThreadLocking { false };
    bool editorThreadWaitedDuringLoad = false;

    processor.whileLoading = [&]
    {
        loadStarted.signal();
        editorThreadWaitedDuringLoad = spinUntil ([&] { return editorThreadLocking.load() && isAsleep (editorThreadId); });
    };

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool loadHadReturnedWhenTheEditorOpened = false;
    std::atomic<bool> editorDone { false };

    std::thread editorThread ([&]
    {
        loadStarted.wait();
        editorThreadId = gettid();
        editorThreadLocking = true;

        {
            const juce::MessageManagerLock lock;
            loadHadReturnedWhenTheEditorOpened = processor.loadReturned.load();
            editor.reset (processor.createEditorIfNeeded());
        }

        editorDone = true;
    });

    const auto finished = runOnHostThread ([&] { processor.setCurrentProgram (5); })
                       && MessagePump::runUntil ([&] { return editorDone.load(); }, deadlockSeconds * 1000);
    editorThread.join();

    ASSERT_TRUE (finished);
    EXPECT_TRUE (editorThreadWaitedDuringLoad);
    EXPECT_EQ (processor.loadsAsTheMessageThread.load(), 1);
    EXPECT_TRUE (loadHadReturnedWhenTheEditorOpened);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
    EXPECT_TRUE (isMessageThread());
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");
    EXPECT_EQ (PresetFixtures::valuesOf (processor), PresetFixtures::valuesOf (FactoryPrograms::programs[5]));

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

// The audio thread must never wait for the message thread, nor for the mutex around its
// id, which a program change takes when it hands the role over: while a host thread
// changes programs, it goes on processing blocks and automating parameters.
TEST (HostThreads, ProgramChangesNeverHoldUpTheAudioThreadWhileItAutomatesParameters)
{
    const Watchdog watchdog ("program changes during automated playback", deadlockSeconds);

    // Only the host thread loads here.
    RecordingProcessor processor;
    processor.loadInitOnFirstPrepare = false;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<int> blocks { 0 };
    std::atomic<bool> automate { true }, stop { false };

    auto blocksAfter = [&] (int count)
    {
        const auto start = blocks.load();
        return spinUntil ([&] { return blocks.load() >= start + count; });
    };

    // Every load holds the message thread parked and its id locked until the audio thread
    // has played two more blocks, with automation that counts as edits by then, as it
    // would with programs changed less often.
    std::atomic<bool> audioThreadHeldUp { false };

    processor.whileLoading = [&]
    {
        // Once shown, the fault need not cost every later load its time-out.
        if (audioThreadHeldUp)
            return;

        PresetFixtures::endGracePeriod (processor);
        const std::lock_guard<std::mutex> idLock (messageThreadIdMutex());

        if (! blocksAfter (2))
            audioThreadHeldUp = true;
    };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        auto* mix = processor.apvts.getParameter ("mix");
        auto* bits = processor.apvts.getParameter ("bits");

        for (int i = 0; ! stop; ++i)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int s = 0; s < buffer.getNumSamples(); ++s)
                    buffer.setSample (c, s, std::sin ((float) s * 0.05f) * 0.5f);

            processor.processBlock (buffer, midi);

            if (automate)
            {
                mix->setValueNotifyingHost ((i % 2) != 0 ? 0.3f : 0.7f);
                bits->setValueNotifyingHost ((i % 3) != 0 ? 0.2f : 0.9f);
            }

            ++blocks;
        }
    });

    constexpr int finalProgram = 9;

    const auto finished = runOnHostThread ([&]
    {
        for (int round = 0; round < 2; ++round)
        {
            for (int program = 0; program < 11; ++program)
                processor.setCurrentProgram (program);
        }

        // The last program must keep its values: no automation after it.
        automate = false;
        blocksAfter (2);
        processor.setCurrentProgram (finalProgram);
        blocksAfter (2);
    });

    stop = true;
    audio.join();

    ASSERT_TRUE (finished);
    EXPECT_FALSE (audioThreadHeldUp.load());
    EXPECT_EQ (processor.loadsAsTheMessageThread.load(), 23);
    EXPECT_TRUE (isMessageThread());

    // A timer tick later, nothing of the automation has marked the final program's name.
    ASSERT_TRUE (processor.runUntilNextTick());
    EXPECT_EQ (processor.presetName.toString(), FactoryPrograms::programs[finalProgram].name);
    EXPECT_EQ (PresetFixtures::valuesOf (processor), PresetFixtures::valuesOf (FactoryPrograms::programs[finalProgram]));

    processor.releaseResources();
}
