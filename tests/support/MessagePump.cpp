#include "MessagePump.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
    // Defined by juce_events on Linux; the public loop runners need modal loops, which
    // the plug-in build leaves disabled.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace MessagePump
{
    bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        for (;;)
        {
            if (condition())
                return true;

            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
    }

    bool deliverPosted()
    {
        // Messages arrive in the order they were posted: once a marker posted now has
        // come through, so has everything before it. A second marker follows what
        // those posted while they ran.
        for (int round = 0; round < 2; ++round)
        {
            auto arrived = std::make_shared<bool> (false);

            if (! juce::MessageManager::callAsync ([arrived] { *arrived = true; }))
                return false;

            if (! runUntil ([arrived] { return *arrived; }))
                return false;
        }

        return true;
    }

    void runFor (int milliseconds)
    {
        runUntil ([] { return false; }, milliseconds);
    }
}
