#pragma once

#include <functional>

/** Runs the JUCE message loop of a test for a while, so timers, async updates and
    modal callbacks are dispatched as they would be in a host. */
namespace MessagePump
{
    /** Dispatches messages for the given time. */
    void runFor (int milliseconds);

    /** Dispatches messages until the condition holds or the time is up; returns the condition. */
    bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);
}
