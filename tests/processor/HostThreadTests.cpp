// On Linux a VST3 host calls from a thread of its own until it attaches its run loop to an
// editor, while the plug-in's timers run on JUCE's message thread. The preset name is a
// juce::Value that the preset timer reads and marks: host calls must hold that thread still.
// A program change goes further: its thread stands in for the message thread, so that
// JUCE's wrapper tells the host at once, and hands the role back afterwards.

#include "processor/PluginProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    struct RecordingProcessor : KrelmoxAudioProcessor
    {
        void loadPreset (juce::String name, bool isUserPreset) override
        {
            ++loads;

            if (! juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
                ++loadsWhileTheMessageThreadRan;

            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++loadsAsTheMessageThread;

            KrelmoxAudioProcessor::loadPreset (name, isUserPreset);
        }

        std::atomic<int> loads { 0 }, loadsWhileTheMessageThreadRan { 0 }, loadsAsTheMessageThread { 0 };
    };
}

TEST (HostThreads, PresetCallsFromAnotherThreadHoldTheMessageThreadStill)
{
    RecordingProcessor processor;
    std::atomic<bool> done { false };

    std::thread host ([&]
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
        done = true;
    });

    // The preset timer keeps running here meanwhile.
    const auto finished = MessagePump::runUntil ([&] { return done.load(); }, 30000);
    host.join();

    ASSERT_TRUE (finished);
    EXPECT_EQ (processor.loads.load(), 21);
    EXPECT_EQ (processor.loadsWhileTheMessageThreadRan.load(), 0);
    EXPECT_EQ (processor.loadsAsTheMessageThread.load(), 20);
    EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    EXPECT_EQ (processor.presetName.toString(), "Init");
}
