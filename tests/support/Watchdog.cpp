/*
 * Starts a thread that waits up to the given seconds for the destructor to set done and notify it;
 * if the deadline passes, it prints the label and ends the process with _Exit. The thread member
 * is declared last, so the mutex, condition variable and flag exist before it runs.
 */
#include "Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog (std::string what, int seconds)
    : thread ([this, what = std::move (what), seconds]
      {
          std::unique_lock<std::mutex> lock (mutex);

          if (! finished.wait_for (lock, std::chrono::seconds (seconds), [this] { return done; }))
          {
              std::fprintf (stderr, "\nHUNG: %s did not finish within %d s\n", what.c_str(), seconds);
              std::fflush (stderr);
              std::_Exit (EXIT_FAILURE);
          }
      })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }

    finished.notify_one();
    thread.join();
}
