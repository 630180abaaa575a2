#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/** Ends the test process with a message when the scope holding it outlives its
    deadline, so a test of a fault that hangs the message loop fails within seconds
    instead of stalling until CTest's time-out.
*/
class Watchdog
{
public:
    Watchdog (std::string what, int seconds);
    ~Watchdog();

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};
