#pragma once

#include <juce_events/juce_events.h>

#include <optional>

/** Holds JUCE's message thread still for the length of a host call made on any other
    thread, so that the call cannot meet the plug-in's timers and messages.

    On Linux a VST3 host calls from a thread of its own until it attaches its run loop to
    an editor, while JUCE's messages and timers run on a thread of JUCE's. JUCE 7.0.5's
    VST3 wrapper meets the same problem when a host asks it for an editor from its own
    thread: createView makes the editor under a MessageManagerLock. This does as it does.
    A thread that already holds the lock, or is the message thread, takes nothing more.
*/
class MessageThreadGuard
{
public:
    MessageThreadGuard();

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadGuard)
};
