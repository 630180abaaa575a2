#pragma once

#include <juce_core/juce_core.h>

/** Numbers written into host states and preset files. */
class NumberText
{
public:
    /** A number as JUCE writes one in the C locale (as var::toString does), whatever
        locale the host process has set: a host that sets one with a decimal comma would
        otherwise have its numbers written as no number at all. */
    static juce::String write (double value);
};
