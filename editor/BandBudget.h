#pragma once

#include <juce_core/juce_core.h>

/** The time of one timer tick's share of work that is done a band of rows at a time:
    another band is begun only if one as long as the slowest so far still fits, so the
    share is overrun by little.
*/
class BandBudget
{
public:
    /** A tick's share of preparing pictures for a new size: the ticks of the editor and
        its face, with a frame, stay within a frame at 60 Hz. */
    static constexpr double millisecondsPerTick = 3.0;

    explicit BandBudget (double milliseconds) : limit (milliseconds) {}

    /** Called after each band: whether another one fits. */
    bool fitsAnotherBand()
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        slowestBand = juce::jmax (slowestBand, now - bandStart);
        bandStart = now;
        return now - start + slowestBand <= limit;
    }

private:
    const double limit;
    const double start = juce::Time::getMillisecondCounterHiRes();
    double bandStart = start, slowestBand = 0.0;
};
