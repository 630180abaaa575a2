#pragma once

#include "MessageThreadGuard.h"

#include <juce_events/juce_events.h>

#include <memory>

#if JUCE_LINUX || JUCE_BSD
/** Makes the calling thread JUCE's message thread for the length of a host call, and
    hands the role back before the call returns.

    JUCE 7.0.5's VST3 wrapper reports a parameter change made on the message thread to
    the host at once, through the controller, but only queues a change made on any other
    thread for the next processed block, where it would overwrite whatever the host has
    set since. On Linux a host calls from a thread of its own until it attaches its run
    loop to an editor, when the wrapper hands that thread the message thread's role with
    setCurrentThreadAsMessageThread. This does the same for one call: the message thread
    is parked on a message of its own meanwhile, so nothing else runs as the message
    thread while the caller stands in for it.

    The message thread itself, and a thread that holds the MessageManagerLock, take no
    part: the message thread could not be parked while it waits for that lock.
*/
class MessageThreadStandIn
{
public:
    MessageThreadStandIn();
    ~MessageThreadStandIn();

private:
    struct Handover;
    std::shared_ptr<Handover> handover;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadStandIn)
};
#else
// Elsewhere hosts call on JUCE's message thread, and the wrapper tells them at once.
using MessageThreadStandIn = MessageThreadGuard;
#endif
