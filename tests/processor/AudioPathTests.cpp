// The chain of one block, stage by stage, on short synthetic signals whose results can
// be predicted: what the defaults do, the mix, Range Boost, Envelope, the difference
// meter and the values published for the editor.

#include "AudioPathFixture.h"

#include "dsp/Bitcrush.h"
#include "dsp/Decimation.h"

using namespace AudioPath;

namespace
{
    constexpr int oneSecond = 48000;

    /** The mix ramps from 0 % for 0.1 s after each preparation: 4800 steps at 48 kHz, then
        the target itself. */
    constexpr int mixRampSamples = 4800;

    /** The 16-bit quantiser of the chain, settled at its initial depth. */
    void quantiseTo16Bits (Buffer& buffer)
    {
        Tarvel::Bitcrush<float> bitcrush;
        bitcrush.setup (48000.0, buffer.getNumSamples(), buffer.getNumChannels(), 0);
        Tarvel::AudioBufferInfo<float> info;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            info.channelPointers.push_back (buffer.getWritePointer (c));

        info.numSamples = buffer.getNumSamples();
        bitcrush.processAudio (info);
    }

    float largestDifference (const Buffer& a, const Buffer& b)
    {
        auto largest = 0.0f;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

        return largest;
    }

    float lastSample (const Buffer& buffer, int channel)
    {
        return buffer.getSample (channel, buffer.getNumSamples() - 1);
    }
} // namespace

TEST (AudioPath, DefaultsAt48kHzLowPassAt19200HzAndQuantiseTo16Bits)
{
    Rig rig;

    // A tone well inside the pass band and a quiet one near the cutoff, where the
    // filter shows.
    auto input = sine (2, 24 * 512, 440.0, 0.7f);
    const auto high = sine (2, input.getNumSamples(), 15000.0, 0.02f);

    for (int c = 0; c < 2; ++c)
        input.addFrom (c, 0, high, c, 0, input.getNumSamples());

    Buffer expected (input);
    juce::dsp::StateVariableTPTFilter<float> filter;
    filter.prepare ({ 48000.0, 512, 2 });
    filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    filter.setCutoffFrequency (19200.0f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            expected.setSample (c, i, filter.processSample (c, expected.getSample (c, i)));

    quantiseTo16Bits (expected);

    auto maximumLevel = 0.0f;
    juce::MidiBuffer midi;
    auto output = input;

    for (int start = 0; start < output.getNumSamples(); start += 512)
    {
        Buffer block (output.getArrayOfWritePointers(), 2, start, 512);
        rig.processor.processBlock (block, midi);
        maximumLevel = juce::jmax (maximumLevel, rig.processor.differenceLevel.load());
    }

    // Wet from the moment the mix has ramped up from its 0 % start.
    EXPECT_TRUE (sameBits (output, expected, mixRampSamples));
    EXPECT_FALSE (sameBits (output, input, mixRampSamples));

    // No sample moved by more than the meter's threshold, so the meter never rose.
    ASSERT_LT (largestDifference (output, input), 0.05f);
    EXPECT_EQ (maximumLevel, 0.0f);
}

TEST (AudioPath, AtEveryRateTheHoldTakesTheFullyPreFilteredSignalAndThePostFilterIsNeverHeard)
{
    // The chain with neutral envelope stages is the decimation with the pre-filter blend
    // at 1 and the post-filter blend at 0, then the quantiser; the rate reaches it
    // through its 0.05 s ramp and the blend is 1 at the latest on the 241st sample.
    for (auto rate : { 48000.0f, 12000.0f, 1000.0f, 20.0f })
    {
        SCOPED_TRACE (rate);

        Rig rig;
        setParameter (rig.processor, "sRate", rate);

        const auto input = noise (2, oneSecond / 2, 0.8f);
        const auto output = rig.processed (input);

        Tarvel::Decimation<float> decimation;
        decimation.setup (48000.0, input.getNumSamples(), 2, 0);
        decimation.rate.setParameterValue (rate, {});
        decimation.preFilterBlend.setParameterValue (1.0f, {});
        decimation.postFilterBlend.setParameterValue (0.0f, {});

        auto expected = input;
        Tarvel::AudioBufferInfo<float> info { { expected.getWritePointer (0), expected.getWritePointer (1) }, expected.getNumSamples() };
        decimation.processAudio (info);
        quantiseTo16Bits (expected);

        // Once the mix has ramped up and the reference's own blend ramp has ended and
        // been held, the two agree on every sample.
        const auto from = mixRampSamples + (int) std::ceil (48000.0f / rate);
        EXPECT_TRUE (sameBits (output, expected, from));
    }
}

TEST (AudioPath, MixAtZeroGivesTheDryInputExactlyOnceItsRampHasEndedAndTheMeterFallsToZero)
{
    Rig rig;
    apply (rig.processor, { 2000.0f, 3.0f, 40.0f, 60.0f, 100.0f });

    auto input = sine (2, 3 * oneSecond, 220.0, 0.6f);
    const auto dry = input;
    const int mixOffAt = oneSecond / 2 - (oneSecond / 2) % 512;
    auto levelBeforeMixOff = 0.0f;

    rig.run (input, {}, [&] (int, int start)
             {
                 if (start == mixOffAt)
                 {
                     levelBeforeMixOff = rig.processor.differenceLevel;
                     setParameter (rig.processor, "mix", 0.0f);
                 }
             });

    // The wet signal had moved the meter; 0.1 s after the mix went to 0 % every sample
    // is the dry one, and well within 2.5 s the meter has decayed to nothing.
    EXPECT_GT (levelBeforeMixOff, 0.1f);
    const auto settled = mixOffAt + mixRampSamples;
    EXPECT_FALSE (sameBits (input.getReadPointer (0, settled - 100), dry.getReadPointer (0, settled - 100), 1));

    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE (sameBits (input.getReadPointer (c, settled), dry.getReadPointer (c, settled), input.getNumSamples() - settled));

    EXPECT_EQ (rig.processor.differenceLevel.load(), 0.0f);
    EXPECT_EQ (rig.processor.mixShown.load(), 0.0f);
}

TEST (AudioPath, RangeBoostDividesByTheLouderChannelsPeakEnvelopeFlooredAtOneTenth)
{
    // Constant inputs settle every envelope on the input itself; the results are levels
    // of the 16-bit quantiser, so they come out exactly.
    struct Case
    {
        const char* what;
        float range;
        std::vector<float> input, expected;
    };

    const Case cases[] = {
        { "quiet signal raised by 10, not 20", 100.0f, { 0.05f, 0.05f }, { 0.5f, 0.5f } },
        { "both channels by the louder one's envelope", 100.0f, { 0.05f, 0.025f }, { 0.5f, 0.25f } },
        { "peak 2 halved", 100.0f, { 2.0f, 0.5f }, { 1.0f, 0.25f } },
        { "peak 2 at half the amount", 50.0f, { 2.0f, 0.5f }, { 1.0f, 0.375f } },
        { "no boost at 0", 0.0f, { 2.0f, 0.5f }, { 1.0f, 0.5f } },
        { "peak 0.5 doubled", 100.0f, { 0.5f, 0.125f }, { 1.0f, 0.25f } },
        { "mono quiet signal", 100.0f, { 0.05f }, { 0.5f } },
        { "mono peak 2 halved", 100.0f, { -2.0f }, { -1.0f + 2.0f / 65536.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        Rig rig ((int) c.input.size());
        setParameter (rig.processor, "range", c.range);

        const auto output = rig.processed (settledConstant (c.input, oneSecond / 2));

        for (int channel = 0; channel < output.getNumChannels(); ++channel)
            EXPECT_EQ (lastSample (output, channel), c.expected[(std::size_t) channel]) << "channel " << channel;
    }
}

TEST (AudioPath, EnvelopeScalesALouderCrushedSignalByTheRatioOfTheTwoEnvelopes)
{
    // Constant inputs again: the RMS envelope of a constant is its magnitude, so the
    // decimated signal's envelope is the input's and the crushed one's is the output of
    // Range Boost and the quantiser.
    auto scaled = [] (float crushed, float inputLevel, float crushedLevel, double amount)
    {
        return (float) ((double) crushed * ((double) inputLevel / (double) crushedLevel * amount + (1.0 - amount)));
    };

    struct Case
    {
        const char* what;
        float env, range, bits;
        std::vector<float> input, expected;
    };

    const Case cases[] = {
        { "boost undone entirely", 100.0f, 100.0f, 16.0f, { 0.05f, 0.05f }, { 0.05f, 0.05f } },
        { "the louder channels set both envelopes", 100.0f, 100.0f, 16.0f, { 0.05f, 0.025f }, { 0.05f, 0.025f } },
        { "half the amount", 50.0f, 100.0f, 16.0f, { 0.05f, 0.025f }, { scaled (0.5f, 0.05f, 0.5f, 0.5), scaled (0.25f, 0.05f, 0.5f, 0.5) } },
        { "equal envelopes pass", 100.0f, 0.0f, 16.0f, { 0.5f, 0.25f }, { 0.5f, 0.25f } },
        { "a quieter crushed signal passes", 100.0f, 0.0f, 2.0f, { -0.1f, -0.1f }, { 0.0f, 0.0f } },
        { "no scaling at 0", 0.0f, 100.0f, 16.0f, { 0.05f, 0.025f }, { 0.5f, 0.25f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        Rig rig ((int) c.input.size());
        apply (rig.processor, { 48000.0f, c.bits, c.env, c.range, 100.0f });

        const auto output = rig.processed (settledConstant (c.input, oneSecond / 2));

        for (int channel = 0; channel < output.getNumChannels(); ++channel)
            EXPECT_EQ (lastSample (output, channel), c.expected[(std::size_t) channel]) << "channel " << channel;
    }
}

TEST (AudioPath, EnvelopeAmountRampsOnAlsoWhereNothingIsScaled)
{
    // Equal envelopes: no sample is scaled, yet the amount reaches its target within the
    // first block, 480 steps of 0.01 s.
    Rig rig;
    setParameter (rig.processor, "env", 100.0f);

    auto input = constant ({ 0.5f, 0.5f }, 512);
    rig.run (input);

    EXPECT_EQ (rig.processor.envShown.load(), 100.0f);
}

TEST (AudioPath, MeterCountsOnlyDifferencesAboveFiveHundredthsAveragedOverTheChannels)
{
    // Range 100 turns a constant 0.05 into 0.5 and anything quieter into ten times itself.
    struct Case
    {
        const char* what;
        std::vector<float> input;
        int countedChannels; // the first ones
    };

    const Case cases[] = {
        { "mono", { 0.05f }, 1 },
        { "stereo, both counted", { 0.05f, 0.02f }, 2 },
        { "stereo, one difference of 0.036 not counted", { 0.05f, 0.004f }, 1 },
        { "stereo, nothing counted", { 0.004f, 0.004f }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        Rig rig ((int) c.input.size());
        setParameter (rig.processor, "range", 100.0f);

        const auto input = settledConstant (c.input, oneSecond);
        const auto output = rig.processed (input);

        auto sum = 0.0;

        for (int channel = 0; channel < c.countedChannels; ++channel)
            sum += std::abs (lastSample (output, channel) - lastSample (input, channel));

        // The meter's 10 ms attack, run in single precision, stops a few units in the
        // last place short of a constant level.
        const auto expected = (float) (sum / (double) c.input.size());
        EXPECT_NEAR (rig.processor.differenceLevel.load(), expected, 1.0e-5f * expected);
    }

    // The two counted differences are 0.45 and about 0.18: their mean, not their sum.
    Rig rig;
    setParameter (rig.processor, "range", 100.0f);
    rig.processed (settledConstant ({ 0.05f, 0.02f }, oneSecond));
    EXPECT_NEAR (rig.processor.differenceLevel.load(), (0.45f + 0.18f) / 2.0f, 1.0e-4f);
}

TEST (AudioPath, PublishedValuesFollowTheRampsAndSettleOnTheParameters)
{
    Rig rig;
    apply (rig.processor, { 12000.0f, 7.3f, 37.0f, 64.0f, 58.0f });

    auto input = sine (2, 512, 440.0, 0.5f);
    rig.run (input);

    // After one block: the rate 512 steps of -15 down from 48000, the amounts (0.01 s)
    // already there, the mix 512 of its 4800 steps up from 0.
    auto published = Published::of (rig.processor);
    EXPECT_EQ (published.decimRate, 40320.0f);
    EXPECT_EQ (published.range, 64.0f);
    EXPECT_EQ (published.env, 37.0f);
    EXPECT_NEAR (published.bits, 16.0f - (16.0f - rawValue (rig.processor, "bits")) * 512.0f / 2400.0f, 1.0e-3f);
    EXPECT_NEAR (published.mix, 58.0f * 512.0f / 4800.0f, 1.0e-3f);

    auto more = sine (2, oneSecond / 4, 440.0, 0.5f);
    rig.run (more);

    published = Published::of (rig.processor);
    EXPECT_EQ (published.decimRate, 12000.0f);
    EXPECT_EQ (published.bits, rawValue (rig.processor, "bits"));
    EXPECT_EQ (published.env, 37.0f);
    EXPECT_EQ (published.range, 64.0f);
    EXPECT_EQ (published.mix, 58.0f);
    EXPECT_GT (published.difference, 0.0f);
}

TEST (AudioPath, EachPreparationRestartsTheControlsSoTheWetSignalFadesInAgain)
{
    Rig rig;
    setParameter (rig.processor, "sRate", 1000.0f);

    auto input = sine (2, oneSecond / 2, 440.0, 0.5f);
    rig.run (input);
    ASSERT_EQ (rig.processor.mixShown.load(), 100.0f);

    rig.prepare();

    // The first sample after it is mostly dry: the mix has taken one step of 100/4800 %
    // and the rate one step of its ramp down from 48000.
    auto next = sine (2, 512, 440.0, 0.5f);
    const auto dry = next;
    rig.run (next);

    EXPECT_NEAR (next.getSample (0, 0), dry.getSample (0, 0), 0.01f);
    EXPECT_NEAR (rig.processor.mixShown.load(), 512.0f * 100.0f / 4800.0f, 1.0e-3f);
    EXPECT_NEAR (rig.processor.decimRateShown.load(), 48000.0f - 512.0f * (47000.0f / 2400.0f), 2.0f);
}
