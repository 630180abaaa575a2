#include "MessageThreadStandIn.h"

static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "MessageThreadStandIn mirrors JUCE 7.0.5's VST3 wrapper: before changing these numbers, check that "
               "the new wrapper still reports parameter changes to the host at once only when they are made on "
               "the message thread, still hands that role to the host's thread with "
               "setCurrentThreadAsMessageThread when an editor attaches its run loop on Linux, and still calls "
               "the plug-in on the message thread elsewhere.");

#if JUCE_LINUX || JUCE_BSD
struct MessageThreadStandIn::Handover
{
    juce::WaitableEvent parked, finished, resumed;
    bool fromMessageThread = false;
};

MessageThreadStandIn::MessageThreadStandIn()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return;

    // The message thread is blocked until this thread lets go of the lock: a message
    // posted to it now would never be delivered. Go on as the lock's holder.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;

    auto state = std::make_shared<Handover>();

    const auto posted = juce::MessageManager::callAsync ([state]
    {
        state->fromMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        state->parked.signal();
        state->finished.wait();

        if (state->fromMessageThread)
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

        state->resumed.signal();
    });

    // No message loop to park: go on as before, as a message manager lock would.
    if (! posted)
        return;

    state->parked.wait();

    if (state->fromMessageThread)
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    handover = std::move (state);
}

MessageThreadStandIn::~MessageThreadStandIn()
{
    if (handover == nullptr)
        return;

    // Only return to the host once the message thread has its role back.
    handover->finished.signal();
    handover->resumed.wait();
}
#endif
