#pragma once

#include <juce_core/juce_core.h>

/** Points HOME at a fresh temporary folder while it lives, so that a processor's
    settings file and preset folders stay out of the real user's. Every benchmark
    that creates a processor holds one.
*/
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

private:
    juce::String previous;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
