#pragma once

#include <functional>

/** Runs the JUCE message loop of a test, so timers, async updates and modal callbacks
    are dispatched as they would be in a host. Tests wait for the state they expect,
    never for a time that a timer or callback is assumed to need.
*/
namespace MessagePump
{
    /** Long enough for anything a loaded machine delivers late; a passing wait returns
        as soon as its condition holds, so only a failing one takes this long. */
    constexpr int generousTimeoutMilliseconds = 10000;

    /** Dispatches messages until the condition holds or the time is up; returns the condition. */
    bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds = generousTimeoutMilliseconds);

    /** Dispatches every message posted before the call, and what those post in turn, so
        that a test can check that a posted callback changed nothing. Timers that have
        not yet fired are not waited for. Returns false if they did not arrive in time. */
    bool deliverPosted();

    /** Dispatches messages for the given time: only for tests of rates and of time itself. */
    void runFor (int milliseconds);
}
