#include "MessageThreadIdMutex.h"

#include <juce_events/juce_events.h>

namespace
{
    // The mutex is a private member: an explicit instantiation may name one.
    using MessageManagerMutex = std::mutex juce::MessageManager::*;
    MessageManagerMutex messageThreadIdMutexMember();

    template <MessageManagerMutex member>
    struct ReachMessageThreadIdMutex
    {
        friend MessageManagerMutex messageThreadIdMutexMember() { return member; }
    };

    template struct ReachMessageThreadIdMutex<&juce::MessageManager::messageThreadIdMutex>;
}

std::mutex& messageThreadIdMutex()
{
    return juce::MessageManager::getInstance()->*messageThreadIdMutexMember();
}
