#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
    // Defined by juce_events on Linux; the public loop runners need modal loops, which
    // the plug-in build leaves disabled.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace MessagePump
{
    void runFor (int milliseconds)
    {
        runUntil ([] { return false; }, milliseconds);
    }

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
}
