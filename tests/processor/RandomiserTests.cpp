// The Random button's randomiser: four parameters drawn in the normalised domain, one
// gesture each, a trace line each on standard output.

#include "PresetFixtures.h"

#include <set>

using namespace PresetFixtures;

using Randomiser = CleanHome;

namespace
{
    /** Records what a host would see of the processor's parameters. */
    struct HostView : juce::AudioProcessorListener
    {
        // Each callback appends one text event, so the joined list records both the order and the
        // pairing of gestures and value changes.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            events.add ("change " + juce::String (index));
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.add ("begin " + juce::String (index));
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.add ("end " + juce::String (index));
        }

        // This override is required but ignored; only per-parameter events are of interest here.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::StringArray events;
    };

    // One parsed line of the randomiser's trace, holding the parameter ID, the drawn normalised
    // value and the mapped value.
    struct TraceLine
    {
        juce::String id;
        float drawn, mapped;
    };

    // Runs one randomise while capturing standard output and hands the raw text back through
    // output. It then parses each line of the form "<id> Random: <drawn> Mapped : <mapped>", in
    // the order printed.
    std::vector<TraceLine> randomiseAndTrace (KrelmoxAudioProcessor& processor, juce::String& output)
    {
        testing::internal::CaptureStdout();
        processor.randomiser->randomise();
        // This ends the capture begun above, and the two calls must stay paired, because gtest
        // allows only one stdout capturer at a time.
        output = testing::internal::GetCapturedStdout();

        std::vector<TraceLine> lines;

        // trimEnd drops the final newline; otherwise fromLines would yield a trailing empty line,
        // parsed as a fifth entry with an empty ID.
        for (const auto& line : juce::StringArray::fromLines (output.trimEnd()))
        {
            const auto id = line.upToFirstOccurrenceOf (" Random: ", false, false);
            const auto drawn = line.fromFirstOccurrenceOf (" Random: ", false, false).upToFirstOccurrenceOf (" Mapped : ", false, false);
            const auto mapped = line.fromFirstOccurrenceOf (" Mapped : ", false, false);
            // getFloatValue gives 0 for text that is not a number, so a malformed line shows up as
            // a value mismatch rather than a crash.
            lines.push_back ({ id, drawn.getFloatValue(), mapped.getFloatValue() });
        }

        return lines;
    }
}

// The draw table binds to the processor's own apvts. Every entry draws over plain 0..1 with no
// step and no skew, leaving each parameter's real range to the parameter itself.
TEST_F (Randomiser, TableHoldsFourNormalisedRangesInDrawOrder)
{
    KrelmoxAudioProcessor processor;
    ASSERT_NE (processor.randomiser, nullptr);
    EXPECT_EQ (processor.randomiser->state, &processor.apvts);

    const auto& params = processor.randomiser->params;
    ASSERT_EQ (params.size(), 4u);

    // This is the draw order, which differs from the parameter index order seen by the host in the
    // gesture test.
    const char* ids[] = { "sRate", "range", "bits", "env" };

    for (size_t i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (ids[i]);
        EXPECT_EQ (params[i].paramID, ids[i]);
        EXPECT_EQ (params[i].drawRange.start, 0.0f);
        EXPECT_EQ (params[i].drawRange.end, 1.0f);
        EXPECT_EQ (params[i].drawRange.interval, 0.0f);
        EXPECT_EQ (params[i].drawRange.skew, 1.0f);
        EXPECT_FALSE (params[i].drawRange.symmetricSkew);
    }
}

TEST_F (Randomiser, SetsFourParametersAndTracesEachDraw)
{
    KrelmoxAudioProcessor processor;
    // mix is not in the table. Setting it to a known value first lets the final check show that
    // randomising left it alone.
    processor.apvts.getParameter ("mix")->setValueNotifyingHost (0.37f);
    const auto mixBefore = processor.apvts.getRawParameterValue ("mix")->load();

    juce::String output;
    const auto lines = randomiseAndTrace (processor, output);

    ASSERT_EQ (lines.size(), 4u) << output;
    const char* ids[] = { "sRate", "range", "bits", "env" };

    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (ids[i]);
        EXPECT_EQ (lines[i].id, ids[i]);
        // Drawn and mapped match because the table's draw range is the identity map on 0..1.
        EXPECT_EQ (lines[i].drawn, lines[i].mapped);
        EXPECT_GE (lines[i].drawn, 0.0f);
        EXPECT_LE (lines[i].drawn, 1.0f);

        // The parameter's own range and step turn the normalised draw into units; the
        // trace shows six digits, so allow one step.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids[i]));
        EXPECT_NEAR (p->get(), p->range.convertFrom0to1 (lines[i].mapped), p->range.interval) << output;
    }

    EXPECT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), mixBefore);
    EXPECT_TRUE (output.endsWith ("\n"));
    // Only the first trace line lacks a leading newline; every later line follows one.
    EXPECT_TRUE (output.startsWith ("sRate Random: "));
    EXPECT_TRUE (output.contains ("\nrange Random: "));
}

// Each drawn parameter must be wrapped in its own begin, change and end gesture, emitted in draw
// order rather than in index order.
TEST_F (Randomiser, EveryParameterIsOneGestureInTableOrder)
{
    KrelmoxAudioProcessor processor;
    HostView host;
    processor.addListener (&host);

    juce::String output;
    randomiseAndTrace (processor, output);
    // The listener is removed while both objects live; host is destroyed before processor, which
    // would otherwise keep a pointer to it.
    processor.removeListener (&host);

    // Parameter indices: sRate 0, bits 1, env 2, range 3.
    EXPECT_EQ (host.events.joinIntoString (", "),
               "begin 0, change 0, end 0, begin 3, change 3, end 3, begin 1, change 1, end 1, begin 2, change 2, end 2");
}

TEST_F (Randomiser, MarksThePresetNameOnce)
{
    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Holy Crunch", false);

    juce::String output;
    // This first randomise falls inside the grace period that follows a load, so the name stays
    // unmarked.
    randomiseAndTrace (processor, output);
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");

    endGracePeriod (processor);
    randomiseAndTrace (processor, output);
    // After the grace period, one randomise appends exactly one star.
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch*");
}

TEST_F (Randomiser, ClicksDoNotRepeatTheirDraws)
{
    KrelmoxAudioProcessor processor;
    juce::String output;
    std::set<float> draws;

    for (int click = 0; click < 5; ++click)
        for (const auto& line : randomiseAndTrace (processor, output))
            draws.insert (line.drawn);

    // Five clicks make twenty draws. Requiring more than fifteen distinct values tolerates a few
    // chance repeats but fails if each click replays the same sequence.
    EXPECT_GT (draws.size(), 15u);
}
