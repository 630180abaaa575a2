// A state or preset restored while the window is open: a value that is no number must
// reach neither the parameter nor its knob, whose slider would otherwise post the same
// update to itself for ever and freeze the message loop.

#include "EditorTestKit.h"
#include "processor/PresetFixtures.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorTestKit;
using namespace PresetFixtures;

using EditorRestore = CleanHome;

TEST_F (EditorRestore, AValueThatIsNoNumberGivesTheDefaultWithTheWindowOpen)
{
    const juce::String text = "<Krelmox Preset=\"Holy Crunch\" FirstLoad=\"0\">"
                              "<PARAM id=\"bits\" value=\"1.399999976158142\"/><PARAM id=\"env\" value=\"0.0\"/>"
                              "<PARAM id=\"mix\" value=\"nan\"/><PARAM id=\"range\" value=\"85.0\"/>"
                              "<PARAM id=\"sRate\" value=\"nan\"/></Krelmox>";

    const std::pair<const char*, std::function<void (KrelmoxAudioProcessor&)>> cases[] = {
        { "host state", [&] (KrelmoxAudioProcessor& p)
          {
              const auto block = blockOf (text);
              p.setStateInformation (block.getData(), (int) block.getSize());
          } },
        { "preset file", [&] (KrelmoxAudioProcessor& p)
          {
              writeFile (userPresets(), "Holy Crunch.zorvanePreset", text);
              p.loadPreset ("Holy Crunch", true);
          } },
    };

    for (const auto& [what, restore] : cases)
    {
        SCOPED_TRACE (what);
        TickCountingProcessor processor;
        setOddValues (processor);
        auto editor = openEditor (processor);
        ASSERT_TRUE (MessagePump::deliverPosted());

        restore (processor);

        // Read before the message loop runs again, which would not return on old code.
        ASSERT_FALSE (std::isnan (processor.apvts.getRawParameterValue ("sRate")->load()));
        ASSERT_FALSE (std::isnan (processor.apvts.getRawParameterValue ("mix")->load()));
        EXPECT_EQ (valuesOf (processor), (Values { 1.4f, 0.0f, 100.0f, 85.0f, 48000.0f }));

        auto* sampleRate = findControl (*editor, "Sample Rate");
        auto* mix = findControl (*editor, "Mix");
        ASSERT_NE (sampleRate, nullptr);
        ASSERT_NE (mix, nullptr);

        EXPECT_TRUE (MessagePump::runUntil ([&] { return sampleRate->slider.getValue() == 48000.0 && mix->slider.getValue() == 100.0; }));
        ASSERT_TRUE (processor.runUntilNextTick());
        EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");

        closeEditor (processor, editor);
    }
}
