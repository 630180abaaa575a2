#pragma once

#include <mutex>

/** JUCE's private mutex around the message thread's id, which the message thread takes
    whenever it asks whether it is the message thread, and which a change of message
    thread takes too. A test holds it to show that an audio thread never waits for it. */
std::mutex& messageThreadIdMutex();
