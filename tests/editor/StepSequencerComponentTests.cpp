// The step sequencer's bars and its mouse gestures, with steps bound to real
// parameters of the processor.

#include "EditorTestKit.h"
#include "RecordingRenderer.h"

#include <gtest/gtest.h>

using namespace EditorTestKit;

namespace
{
    /** Records the gestures and values that reach the parameters, in order. */
    struct ParameterLog : juce::AudioProcessorParameter::Listener
    {
        // Only the parameter index is logged, not the value, so the log records how many sets
        // reached each parameter and in what order; the tests read values back through the host
        // instead.
        void parameterValueChanged (int index, float) override { events.add ("set " + juce::String (index)); }
        // A true starting flag logs "begin N" and a false one "end N", so a begin/end pair around
        // some sets marks one gesture on parameter N.
        void parameterGestureChanged (int index, bool starting) override
        {
            events.add ((starting ? "begin " : "end ") + juce::String (index));
        }

        // Filled in callback order and compared whole against the expected arrays, so any extra or
        // reordered event fails a test.
        juce::StringArray events;
    };

    /** A processor with four continuous parameters from 0 to 1, one per step. */
    class StepHost : public juce::AudioProcessor
    {
    public:
        // IDs step0 to step3 with version hint 1; with range 0 to 1 and default 0, the normalised
        // value that getValue returns equals the real value, so tests compare plain numbers.
        StepHost()
        {
            for (int i = 0; i < 4; ++i)
                addParameter (new juce::AudioParameterFloat ({ "step" + juce::String (i), 1 }, "Step " + juce::String (i), 0.0f, 1.0f, 0.0f));
        }

        const juce::String getName() const override { return "Steps"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using juce::AudioProcessor::processBlock;
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        // No editor: each test builds the component under test directly.
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    /** Four steps over 400 by 100 pixels, each bound to its parameter. */
    struct Sequencer
    {
        // Declared before steps, so the parameters exist when the attachments are made and outlive
        // the attachments on destruction.
        StepHost host;
        // Every live SharedResourcePointer to UserInterface shares one instance.
        juce::SharedResourcePointer<UserInterface> userInterface;
        StepSequencerComponent steps;
        ParameterLog log;

        Sequencer()
        {
            // The component paints with this look-and-feel's colours; the destructor detaches it
            // before the members are destroyed.
            steps.setLookAndFeel (&userInterface.get());
            steps.setSize (400, 100);
            // The paint test derives bar heights from these values; the parameters themselves
            // start at their default of 0.
            steps.stepValues = { 0.25f, 0.5f, 0.75f, 1.0f };

            for (auto* p : host.getParameters())
            {
                // One attachment per parameter in index order, so step i edits parameter i; the
                // empty callback drops parameter-to-component updates. The cast holds because the
                // host adds only AudioParameterFloat.
                steps.stepAttachments.push_back (std::make_unique<juce::ParameterAttachment> (*dynamic_cast<juce::RangedAudioParameter*> (p), [] (float) {}));
                p->addListener (&log);
            }
        }

        ~Sequencer() { steps.setLookAndFeel (nullptr); }

        // Normalised value, which here equals the real value in 0 to 1.
        float value (int step) const { return host.getParameters()[step]->getValue(); }
    };
}

// A default component has no stepValues and no attachments; it is expected to paint no fills and
// to take a whole press, drag and release.
TEST (StepSequencer, NothingToDrawOrEditWithoutSteps)
{
    StepSequencerComponent steps;
    steps.setSize (400, 100);

    juce::Image image (juce::Image::ARGB, 400, 100, true, juce::SoftwareImageType());
    RecordingRenderer renderer (image);
    juce::Graphics g (renderer);
    steps.paint (g);
    EXPECT_TRUE (renderer.fills.empty());

    // No expectations follow: the gestures only have to return with no steps to index.
    steps.mouseDown (mouseAt (steps, { 50.0f, 50.0f }));
    steps.mouseDrag (mouseAt (steps, { 150.0f, 50.0f }));
    steps.mouseUp (mouseAt (steps, { 150.0f, 50.0f }));
}

TEST (StepSequencer, BarsFollowSwingCornersAndThePlayingStep)
{
    // Expected left edge and width of one step's column and bar.
    struct Bar
    {
        float x, width;
    };

    struct Case
    {
        float swing;
        float corner; // percent; negative: no corner source
        std::vector<Bar> bars;
    };

    // Steps 100 wide: with swing s an even bar grows by s/200 of a step, the odd bar
    // after it starts that much later and is that much narrower.
    const Case cases[] = {
        { 0.0f, -1.0f, { { 1.0f, 98.0f }, { 101.0f, 98.0f }, { 201.0f, 98.0f }, { 301.0f, 98.0f } } },
        { 100.0f, -1.0f, { { 1.0f, 148.0f }, { 151.0f, 48.0f }, { 201.0f, 148.0f }, { 351.0f, 48.0f } } },
        { 50.0f, 100.0f, { { 1.0f, 123.0f }, { 126.0f, 73.0f }, { 201.0f, 123.0f }, { 326.0f, 73.0f } } },
    };

    const juce::Colour track (0x1cffffff), thumb (0xffffa41c), playing (0xff1c77ff);

    // With swing 50 the shift is 100 × 50 / 200 = 25: step 0 keeps x 1 and grows from 98 to 123,
    // step 1 starts at 101 + 25 = 126 and shrinks to 98 − 25 = 73. The base 98 comes from a
    // 1-pixel inset on each side of a 100-wide step.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.swing) + " " + juce::String (c.corner));
        Sequencer s;
        // The component reads both sources through pointers; a null cornerSizeSource exercises the
        // branch with no corner.
        std::atomic<float> corner { c.corner };
        // Step 2 is playing, so only bar 2 should take the playing colour.
        std::atomic<juce::uint32> playingStep { 2 };
        s.steps.swingPercent = c.swing;
        s.steps.cornerSizeSource = c.corner >= 0.0f ? &corner : nullptr;
        s.steps.playingStepSource = &playingStep;

        juce::Image image (juce::Image::ARGB, 400, 100, true, juce::SoftwareImageType());
        RecordingRenderer renderer (image);
        juce::Graphics g (renderer);
        s.steps.paint (g);

        // Two fills per step, column then bar, in step order.
        ASSERT_EQ (renderer.fills.size(), 8u);

        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE ((int) i);
            const auto& column = renderer.fills[2 * i];
            const auto& bar = renderer.fills[2 * i + 1];
            const auto expected = c.bars[i];

            EXPECT_EQ (column.fill.colour, track);
            EXPECT_EQ (column.path.getBounds(), juce::Rectangle<float> (expected.x, 0.0f, expected.width, 100.0f));

            EXPECT_EQ (bar.fill.colour, i == 2 ? playing : thumb);
            // Value 0.25 on step 0 gives a top of 100 − 25 = 75.
            const auto top = 100.0f - s.steps.stepValues[i] * 100.0f;
            EXPECT_EQ (bar.path.getBounds(), juce::Rectangle<float> (expected.x, top, expected.width, 100.0f));

            // A curved top corner leaves the bar's top-left pixel out of the shape.
            EXPECT_EQ (bar.path.contains (expected.x + 0.5f, top + 0.5f), c.corner <= 0.0f);

            // At a full corner the curve is expected to cut in at least a tenth of the bar's width
            // from the top-left.
            if (c.corner >= 100.0f)
            {
                EXPECT_FALSE (bar.path.contains (expected.x + expected.width * 0.1f, top + expected.width * 0.1f));
            }
        }
    }

    // A playing step that matches no step highlights nothing.
    Sequencer s;
    // Index 9 lies beyond the four steps.
    std::atomic<juce::uint32> none { 9 };
    s.steps.playingStepSource = &none;
    juce::Image image (juce::Image::ARGB, 400, 100, true, juce::SoftwareImageType());
    RecordingRenderer renderer (image);
    juce::Graphics g (renderer);
    s.steps.paint (g);
    EXPECT_TRUE (renderer.fillsIn (playing).empty());
}

TEST (StepSequencer, AGestureMovesFromStepToStepEndingEachBeforeTheNextBegins)
{
    Sequencer s;

    // x 150 falls in step 1 (x 100 to 199) and y 50 gives 1 − 50/100 = 0.5, the first "set 1".
    s.steps.mouseDown (mouseAt (s.steps, { 150.0f, 50.0f }));
    s.steps.mouseDrag (mouseAt (s.steps, { 199.0f, 25.0f }));
    EXPECT_FLOAT_EQ (s.value (1), 0.75f); // 1 - y / height

    // Crossing into step 2 must end the gesture on 1 before beginning one on 2; y 0 gives a value
    // of 1.
    s.steps.mouseDrag (mouseAt (s.steps, { 250.0f, 0.0f }));
    s.steps.mouseUp (mouseAt (s.steps, { 250.0f, 0.0f }));

    // Two sets on step 1 (0.5 from the press, 0.75 from the drag), then one on step 2; the release
    // adds no set.
    const juce::StringArray expected { "begin 1", "set 1", "set 1", "end 1", "begin 2", "set 2", "end 2" };
    EXPECT_EQ (s.log.events, expected) << s.log.events.joinIntoString (", ");
    EXPECT_FLOAT_EQ (s.value (1), 0.75f);
    EXPECT_FLOAT_EQ (s.value (2), 1.0f);
}

TEST (StepSequencer, DragsBeyondTheEdgesKeepTheLastStepAndTheRangeLimitsTheValue)
{
    Sequencer s;

    // The press at y 50 sets step 3 to 0.5 and opens its gesture.
    s.steps.mouseDown (mouseAt (s.steps, { 350.0f, 50.0f }));
    s.steps.mouseDrag (mouseAt (s.steps, { 520.0f, -300.0f })); // right of the row, far above: 4
    EXPECT_FLOAT_EQ (s.value (3), 1.0f);

    // 1 − 250/100 = −1.5, which the 0-to-1 range limits to 0.
    s.steps.mouseDrag (mouseAt (s.steps, { 520.0f, 250.0f })); // below: -1.5
    EXPECT_FLOAT_EQ (s.value (3), 0.0f);
    s.steps.mouseUp (mouseAt (s.steps, { 520.0f, 250.0f }));

    // Step 0 at y 90 gives 1 − 0.9 = 0.1; the drag to y 95 then gives 0.05 while staying on step
    // 0.
    s.steps.mouseDown (mouseAt (s.steps, { 10.0f, 90.0f }));
    s.steps.mouseDrag (mouseAt (s.steps, { -40.0f, 95.0f })); // left of the row
    s.steps.mouseUp (mouseAt (s.steps, { -40.0f, 95.0f }));
    EXPECT_FLOAT_EQ (s.value (0), 0.05f);

    // The same value again sets nothing; no other step is touched.
    const juce::StringArray expected { "begin 3", "set 3", "set 3", "set 3", "end 3", "begin 0", "set 0", "set 0", "end 0" };
    EXPECT_EQ (s.log.events, expected) << s.log.events.joinIntoString (", ");
}

TEST (StepSequencer, TheHitTestUsesThePlainGridEvenWithSwing)
{
    Sequencer s;
    // Full swing widens step 0's drawn bar to 148 pixels, reaching past x 120.
    s.steps.swingPercent = 100.0f;

    // Drawn, x 120 lies on the widened bar of step 0; the grid puts it in step 1.
    s.steps.mouseDown (mouseAt (s.steps, { 120.0f, 60.0f }));
    s.steps.mouseUp (mouseAt (s.steps, { 120.0f, 60.0f }));

    const juce::StringArray expected { "begin 1", "set 1", "end 1" };
    EXPECT_EQ (s.log.events, expected) << s.log.events.joinIntoString (", ");
    // y 60 gives 1 − 60/100 = 0.4, written to step 1.
    EXPECT_FLOAT_EQ (s.value (1), 0.4f);
}
