// The built VST3 in a host process that has set a locale with a decimal comma: what it
// writes into a project reads back, in that host and in any other.

#include "HostedZorvane.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <sstream>

TEST (HostLocale, AProjectSavedWhileTheHostUsesADecimalCommaReopensWithItsValues)
{
    const Locales::ScopedGlobalLocale comma (Locales::commaLocale());

    // The plug-in shares the host's C++ library, and with it the locale.
    std::ostringstream text;
    text << 5516.5;
    ASSERT_EQ (text.str(), "5.516,5");

    HostedZorvane host;
    auto source = host.createInstance();
    ASSERT_NE (source, nullptr);

    // Holy Crunch: a fraction to write, and a number with thousands.
    source->setCurrentProgram (5);

    juce::MemoryBlock project;
    source->getStateInformation (project);
    EXPECT_EQ (HostedZorvane::storedValuesOf (*source), "bits=1.399999976158142 env=0.0 mix=100.0 range=85.0 sRate=5516.0");

    auto target = host.createInstance();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (project.getData(), (int) project.getSize());

    EXPECT_EQ (HostedZorvane::storedValuesOf (*target), HostedZorvane::storedValuesOf (*source));
    EXPECT_EQ (HostedZorvane::presetNameOf (*target), "Holy Crunch");
    EXPECT_EQ (HostedZorvane::findParameter (*target, "Sample Rate")->getValue(),
               HostedZorvane::findParameter (*source, "Sample Rate")->getValue());
}
