// The processor as constructed, before any host has prepared it.

#include "processor/PluginProcessor.h"
#include "support/MainBusLayouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

TEST (ProcessorShell, ParametersInOrderWithTheirRangesAndDefaults)
{
    struct Expected
    {
        juce::String id;
        juce::String name;
        float minimum, maximum, interval, skew, defaultValue;
    };

    const Expected expected[] = {
        { "sRate", "Sample Rate", 20.0f, 48000.0f, 1.0f, 1.0f, 48000.0f },
        { "bits", "Bits", 1.0f, 16.0f, 0.1f, 0.9f, 16.0f },
        { "env", "Envelope", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f },
        { "range", "Range Boost", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f },
        { "mix", "Mix", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f },
    };

    KrelmoxAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Exactly five parameters, checked in this order against the table.
    ASSERT_EQ (parameters.size(), 5);

    for (int i = 0; i < 5; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);

        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        // A version hint of 1 for every parameter ID.
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->range.start, e.minimum);
        EXPECT_EQ (p->range.end, e.maximum);
        EXPECT_EQ (p->range.interval, e.interval);
        EXPECT_EQ (p->range.skew, e.skew);
        EXPECT_FALSE (p->range.symmetricSkew);
        EXPECT_EQ (p->get(), e.defaultValue);
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        // The audio thread reads this very atomic through the cached pointer.
        EXPECT_EQ (processor.apvts.getRawParameterValue (e.id)->load(), e.defaultValue);
    }

    // The default of "bits" is its maximum of 16, which normalises to 1.0.
    EXPECT_EQ (parameters[1]->getValue(), 1.0f);
    // The state tree's type is "Krelmox", also the root element of preset files.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "Krelmox");
}

TEST (ProcessorShell, ParameterPointersPointAtTheRawValues)
{
    KrelmoxAudioProcessor processor;

    // Each cached pointer must be the very atomic the state tree holds, not a copy.
    EXPECT_EQ (processor.sRateParameter, processor.apvts.getRawParameterValue ("sRate"));
    EXPECT_EQ (processor.bitsParameter, processor.apvts.getRawParameterValue ("bits"));
    EXPECT_EQ (processor.envParameter, processor.apvts.getRawParameterValue ("env"));
    EXPECT_EQ (processor.rangeParameter, processor.apvts.getRawParameterValue ("range"));
    EXPECT_EQ (processor.mixParameter, processor.apvts.getRawParameterValue ("mix"));
}

TEST (ProcessorShell, NoRouteLeavesNotANumberInAParameter)
{
   #if JUCE_DEBUG
    GTEST_SKIP() << "JUCE's debug build asserts on a value outside its range before the parameter sees it";
   #else
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Route
    {
        const char* name;
        std::function<void (juce::AudioParameterFloat&, juce::AudioProcessorValueTreeState&)> apply;
    };

    // Five ways a NaN can reach a parameter: the host's 0 to 1 value, text, plain units,
    // assignment and the state tree's Value.
    const Route routes[] = {
        { "host's normalised value", [nan] (auto& p, auto&) { p.setValueNotifyingHost (nan); } },
        { "text", [] (auto& p, auto&) { p.setValueNotifyingHost (static_cast<juce::RangedAudioParameter&> (p).getValueForText ("nan")); } },
        { "value in parameter units", [nan] (auto& p, auto&) { p.setValueNotifyingHost (p.convertTo0to1 (nan)); } },
        { "assignment", [nan] (auto& p, auto&) { p = nan; } },
        { "value of the state tree", [nan] (auto& p, auto& state) { state.getParameterAsValue (p.getParameterID()) = nan; } },
    };

    KrelmoxAudioProcessor processor;

    for (auto* base : processor.getParameters())
    {
        auto& p = dynamic_cast<juce::AudioParameterFloat&> (*base);
        auto* raw = processor.apvts.getRawParameterValue (p.getParameterID());
        // A mid-range value rather than the default or an end, so any change a NaN causes shows.
        p.setValueNotifyingHost (0.37f);
        const auto held = p.get();

        for (const auto& route : routes)
        {
            SCOPED_TRACE (p.getParameterID() + ", " + route.name);
            route.apply (p, processor.apvts);

            EXPECT_EQ (p.get(), held);
            EXPECT_EQ (raw->load(), held);
            EXPECT_EQ (static_cast<juce::RangedAudioParameter&> (p).getValue(), p.convertTo0to1 (held));
            // A NaN converted from 0 to 1 yields the value held, not NaN.
            EXPECT_EQ (p.convertFrom0to1 (nan), held);
        }

        // Infinities clip to the ends, as other large numbers do.
        const std::pair<float, float> infinities[] = {
            { std::numeric_limits<float>::infinity(), p.range.end },
            { -std::numeric_limits<float>::infinity(), p.range.start },
        };

        for (const auto& [value, end] : infinities)
        {
            SCOPED_TRACE (p.getParameterID() + " " + juce::String (value));
            p.setValueNotifyingHost (value);
            EXPECT_EQ (p.get(), end);
            // Assigning the infinity directly must clip the same way as the host's normalised
            // route.
            p = value;
            EXPECT_EQ (p.get(), end);
            EXPECT_EQ (raw->load(), end);
        }
    }
   #endif
}

TEST (ProcessorShell, NumbersConvertAsWithJUCEsOwnParameter)
{
    KrelmoxAudioProcessor processor;
    const float inf = std::numeric_limits<float>::infinity();

    for (auto* base : processor.getParameters())
    {
        const auto& p = dynamic_cast<const juce::AudioParameterFloat&> (*base);
        SCOPED_TRACE (p.getParameterID());

        // The same bounds, interval and skew, without the symmetric skew, which the first test
        // showed off.
        const juce::NormalisableRange<float> range (p.range.start, p.range.end, p.range.interval, p.range.skew);
        const juce::AudioParameterFloat plain (juce::ParameterID (p.getParameterID(), 1), p.getName (100), range, p.get());

        // Normalised values from -0.2 to 1.2 in steps of 0.001, past both ends; for "env" (0 to
        // 100), i = -200 gives -20 and i = 1200 gives 120.
        for (int i = -200; i <= 1200; ++i)
        {
            const auto normalised = (float) i / 1000.0f;
            const auto value = p.range.start + (p.range.end - p.range.start) * normalised;

            EXPECT_EQ (p.convertFrom0to1 (normalised), plain.convertFrom0to1 (normalised)) << normalised;
            EXPECT_EQ (p.convertTo0to1 (value), plain.convertTo0to1 (value)) << value;
            EXPECT_EQ (p.getNormalisableRange().snapToLegalValue (value), range.snapToLegalValue (value)) << value;
        }

        // The extremes of float, infinities and the smallest denormal, in both directions.
        for (const auto value : { inf, -inf, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                                  std::numeric_limits<float>::denorm_min() })
        {
            EXPECT_EQ (p.convertTo0to1 (value), plain.convertTo0to1 (value)) << value;
            EXPECT_EQ (p.convertFrom0to1 (value), plain.convertFrom0to1 (value)) << value;
        }
    }
}

TEST (ProcessorShell, HostTextsUseTheParameterInterval)
{
    struct Case
    {
        const char* id;
        float value;
        juce::String text;
    };

    // The digits follow the interval: "bits" steps by 0.1 and shows one decimal even at 16, while
    // the others step by 1 and show whole numbers.
    const Case cases[] = {
        { "sRate", 12345.0f, "12345" },
        { "bits", 1.4f, "1.4" },
        { "bits", 16.0f, "16.0" },
        { "env", 50.0f, "50" },
        { "range", 85.0f, "85" },
        { "mix", 100.0f, "100" },
    };

    KrelmoxAudioProcessor processor;

    for (const auto& c : cases)
    {
        auto* p = processor.apvts.getParameter (c.id);
        // The value is normalised first, since getText takes the 0 to 1 value.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 100), c.text) << c.id;
    }
}

TEST (ProcessorShell, SimpleOverrides)
{
    KrelmoxAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Zorvane");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // Matches the 555 by 555 size used for the component on screen in the preset tests.
    EXPECT_EQ (processor.windowSize.load(), 555);
    EXPECT_TRUE (processor.loadInitOnFirstPrepare);
}

TEST (ProcessorShell, TwoStereoBusesNamedInputAndOutput)
{
    KrelmoxAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

TEST (ProcessorShell, LayoutRule)
{
    KrelmoxAudioProcessor processor;

    // Each named layout in the shared table is accepted or refused as the table says.
    for (const auto& c : MainBusLayouts::cases())
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout()), c.supported) << c.name;

    juce::AudioProcessor::BusesLayout noBuses;
    // A layout with no buses at all is refused.
    EXPECT_FALSE (processor.isBusesLayoutSupported (noBuses));
}

TEST (ProcessorSettings, FileLivesUnderTheConfigurationFolder)
{
    EXPECT_EQ (KrelmoxAudioProcessor::getSettingsFile(),
               juce::File ("~/.config/Krelmox/Krelmox.settings"));
}

TEST (ProcessorSettings, WrittenAtTheLatestWhenTheProcessorGoes)
{
    const auto file = KrelmoxAudioProcessor::getSettingsFile();

    {
        KrelmoxAudioProcessor processor;
        // A fresh processor puts in the two defaults when the file has none.
        EXPECT_EQ (processor.settings->getValue ("VisualiserFrameRate"), "20FPS");
        EXPECT_EQ (processor.settings->getValue ("EnableVisualiser"), "Enabled");
    }

    // The file exists only after the processor has gone.
    ASSERT_TRUE (file.existsAsFile());

    juce::PropertiesFile reread (file, KrelmoxAudioProcessor::makeSettingsOptions());
    // Exactly the two settings, nothing else.
    EXPECT_EQ (reread.getAllProperties().size(), 2);
    EXPECT_EQ (reread.getValue ("VisualiserFrameRate"), "20FPS");
    EXPECT_EQ (reread.getValue ("EnableVisualiser"), "Enabled");
}

TEST (ProcessorSettings, ExistingValuesAreKept)
{
    struct Case
    {
        const char* existingKey;
        juce::String existingValue;
    };

    // The keys differ in case from the defaults; each existing value must survive, and the default
    // must not be added beside it.
    const Case cases[] = {
        { "VisualiserFrameRate", "60FPS" },
        { "VISUALISERFRAMERATE", "30FPS" },
        { "enablevisualiser", "Disabled" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.existingKey);
        const auto file = KrelmoxAudioProcessor::getSettingsFile();
        // Each case starts without a settings file.
        file.deleteFile();

        {
            // The seed is written when it goes out of scope, before the processor reads the file.
            juce::PropertiesFile seed (file, KrelmoxAudioProcessor::makeSettingsOptions());
            seed.setValue (c.existingKey, c.existingValue);
        }

        {
            KrelmoxAudioProcessor processor;
            EXPECT_EQ (processor.settings->getValue (c.existingKey), c.existingValue);
        }

        auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        // Still two entries in all, so a differently cased key stands in for its default instead
        // of adding a third.
        EXPECT_EQ (xml->getNumChildElements(), 2);

        // The key is kept with the case it was seeded with.
        auto* kept = xml->getChildByAttribute ("name", c.existingKey);
        ASSERT_NE (kept, nullptr);
        EXPECT_EQ (kept->getStringAttribute ("val"), c.existingValue);
    }
}
