// What a DAW sees when it scans and loads the VST3: identity, parameters, layouts and
// the settings file that loading leaves behind.

#include "HostedZorvane.h"
#include "support/MainBusLayouts.h"

#include <gtest/gtest.h>

namespace
{
    juce::File settingsFile()
    {
        // The path begins with "~", which juce::File expands to the user's home directory, so
        // these tests read and overwrite the real settings file of whoever runs them.
        return juce::File ("~/.config/Krelmox/Krelmox.settings");
    }
}

TEST (PluginIdentity, ScanListsOneEffectWithTheMakersIdentity)
{
    HostedZorvane host;
    // Asserted first because description() dereferences the first entry, which would be null if
    // the scan found nothing.
    ASSERT_EQ (host.numDescriptions(), 1);

    const auto& d = host.description();
    EXPECT_EQ (d.name, "Zorvane");
    EXPECT_EQ (d.descriptiveName, "Zorvane");
    EXPECT_EQ (d.manufacturerName, "Ondrel Audio");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (PluginIdentity, InstanceNeitherTakesNorMakesMidi)
{
    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Zorvane");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (plugin->hasEditor());
}

// The texts are what the plug-in prints at normalised 0 and 1, asked for with up to 100
// characters.
TEST (PluginIdentity, FiveParametersInOrderWithRangesDefaultsAndTexts)
{
    struct Expected
    {
        const char* name;
        const char* minimumText;
        const char* maximumText;
        float defaultNormalised;
        const char* defaultText;
    };

    const Expected expected[] = {
        { "Sample Rate", "20", "48000", 1.0f, "48000" },
        { "Bits", "1.0", "16.0", 1.0f, "16.0" },
        { "Envelope", "0", "100", 0.0f, "0" },
        { "Range Boost", "0", "100", 0.0f, "0" },
        { "Mix", "0", "100", 1.0f, "100" },
    };

    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    // At least five, not exactly five: the VST3 wrapper appends its own bypass parameter after the
    // plug-in's own.
    ASSERT_GE (parameters.size(), 5);

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* p = parameters[i];
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FLOAT_EQ (p->getDefaultValue(), expected[i].defaultNormalised);
        // A fresh instance must already sit on its defaults, as after loading "Init".
        EXPECT_FLOAT_EQ (p->getValue(), expected[i].defaultNormalised);
        EXPECT_EQ (p->getText (0.0f, 100), expected[i].minimumText);
        EXPECT_EQ (p->getText (1.0f, 100), expected[i].maximumText);
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].defaultText);
    }

    // Skew 0.9 on the bit depth: the middle of the knob is not the middle of the range.
    EXPECT_EQ (parameters[1]->getText (0.5f, 100), "7.9");
}

TEST (PluginIdentity, WrapperAddsItsBypassParameter)
{
    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    // The lookup by name must return the very object the wrapper reports as bypass, not an equal
    // one.
    EXPECT_EQ (HostedZorvane::findParameter (*plugin, "Bypass"), bypass);
}

TEST (PluginIdentity, AcceptsMonoAndStereoOnlyWithEqualInputAndOutput)
{
    HostedZorvane host;
    auto plugin = host.createInstance();
    ASSERT_NE (plugin, nullptr);

    // JUCE's VST3 wrapper lets a host switch any bus off: the processor keeps its own
    // layout, a switched-off input gets silence and a switched-off output is dropped.
    for (const auto& c : MainBusLayouts::cases())
    {
        const auto switchesABusOff = c.in.isDisabled() || c.out.isDisabled();
        // For example, a case whose input is disabled is expected to be accepted even when its own
        // entry says unsupported.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (c.layout()), c.supported || switchesABusOff) << c.name;
    }
}

TEST (PluginSettingsFile, LoadingWritesBothDefaults)
{
    // Deleted first so that a file found afterwards can only have been written by loading the
    // plug-in.
    settingsFile().deleteFile();

    {
        // The inner scope destroys the instance and the host before the file is read, so anything
        // written at teardown is also checked.
        HostedZorvane host;
        auto plugin = host.createInstance();
        ASSERT_NE (plugin, nullptr);
    }

    // parseXML gives null for a missing or unreadable file; the message then shows the path that
    // was looked at.
    auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr) << settingsFile().getFullPathName();
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");

    // With the default constructor the keys are compared ignoring case.
    juce::StringPairArray values;
    for (auto* value : xml->getChildIterator())
        values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

    EXPECT_EQ (values.size(), 2);
    EXPECT_EQ (values["VisualiserFrameRate"], "20FPS");
    EXPECT_EQ (values["EnableVisualiser"], "Enabled");
}

TEST (PluginSettingsFile, KeepsExistingKeysWhateverTheirCase)
{
    ASSERT_TRUE (settingsFile().create());
    // The stored key differs from the plug-in's own only in case, and its value differs from the
    // default.
    ASSERT_TRUE (settingsFile().replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                                 "\n<PROPERTIES>\n  <VALUE name=\"visualiserFRAMErate\" val=\"60FPS\"/>\n</PROPERTIES>\n"));

    {
        HostedZorvane host;
        auto plugin = host.createInstance();
        ASSERT_NE (plugin, nullptr);
    }

    auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);

    // Passing false makes the keys case-sensitive, so a second frame-rate entry differing only in
    // case would count separately and raise the size to three.
    juce::StringPairArray values (false);
    for (auto* value : xml->getChildIterator())
        values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

    // Two entries mean the existing key was kept as written, its value untouched, and only the
    // missing "EnableVisualiser" was added.
    EXPECT_EQ (values.size(), 2);
    EXPECT_EQ (values["visualiserFRAMErate"], "60FPS");
    EXPECT_EQ (values["EnableVisualiser"], "Enabled");
}
