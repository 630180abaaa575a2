/*
 * Holds JUCE's message manager lock for as long as the guard lives, taking it only when the
 * constructing thread is not the message thread.
 */
#include "MessageThreadGuard.h"

static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "MessageThreadGuard mirrors JUCE 7.0.5's VST3 wrapper on Linux: before changing these numbers, "
               "check that the new wrapper still takes a MessageManagerLock in createView, still calls the "
               "plug-in from the host's own thread until an editor attaches its run loop, and that "
               "MessageManagerLock still returns at once for a thread that already holds it.");

MessageThreadGuard::MessageThreadGuard()
{
    // The emplaced lock lives in the optional member, so it is released when the guard is
    // destroyed; on the message thread the optional stays empty.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        lock.emplace();
}
