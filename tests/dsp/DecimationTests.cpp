/*
 * Checks Tarvel::Decimation, which holds each input sample for a length set by sampleRate / rate
 * and blends in a pre-filter and a post-filter. countingInput gives every sample a distinct value,
 * and heldAt builds the output that a hold refreshed on given indices must give, so most tests
 * compare bit for bit. The tests cover rates at or above the sample rate, whole and fractional
 * hold lengths, a settled quarter rate, filter cutoffs checked against a JUCE reference filter, a
 * post-filter restarting from silence, re-preparation, per-channel state and blocks without
 * channels.
 */
#include "DspTestSignals.h"

#include "dsp/Decimation.h"

#include <gtest/gtest.h>

using DspTest::Channels;

namespace
{
/** A ramp of distinct values, so the output shows which input sample is held. */
Channels countingInput (int numChannels, int numSamples)
{
    Channels input (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            input.at (c, i) = 0.001f * (float) (i + 1) + 0.5f * (float) c;

    return input;
}

/** The output that a hold refreshed on these indices gives, both blends at 0. */
Channels heldAt (const Channels& input, const std::vector<int>& refreshes, float heldBefore)
{
    Channels expected (input.getNumChannels(), input.getNumSamples());

    for (int c = 0; c < input.getNumChannels(); ++c)
    {
        // Each channel starts from heldBefore and keeps its own cursor into refreshes. The
        // refreshes must be in ascending order, because only the next entry is checked.
        auto held = heldBefore;
        std::size_t next = 0;

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            if (next < refreshes.size() && refreshes[next] == i)
            {
                held = input.at (c, i);
                ++next;
            }

            expected.at (c, i) = held;
        }
    }

    return expected;
}
} // namespace

TEST (Decimation, AtOrAboveTheSampleRateEverySamplePassesUnchanged)
{
    struct Case
    {
        double sampleRate;
        float rate;
    };

    // The last one ramps from 48000 to 30000, never below 22050.
    for (auto c : { Case { 48000.0, 48000.0f }, Case { 44100.0, 48000.0f }, Case { 22050.0, 30000.0f } })
    {
        SCOPED_TRACE (c.sampleRate);

        Tarvel::Decimation<float> decimation;
        decimation.setup (c.sampleRate, 512, 2, 0);
        decimation.rate.setParameterValue (c.rate, {});

        const auto input = DspTest::noise (2, 3000, 7);
        const auto output = DspTest::runInBlocks (decimation, input, { 512 });

        // With a hold length of at most 1 and the blends left untouched, nothing is held or
        // filtered, so the output has to match the input bit for bit.
        EXPECT_TRUE (output.sameBits (input));
    }
}

TEST (Decimation, AConstantHoldLengthRefreshesOnTheSamplesThatCompleteIt)
{
    struct Case
    {
        double sampleRate; // with the rate at its initial 48000
        std::vector<int> refreshes;
    };

    // The hold length is sampleRate / 48000, and refresh n falls on index ceil(n × length) − 1.
    // For a length of 2.5 that gives 2.5→2, 5→4, 7.5→7, 10→9, 12.5→12, 15→14.
    const Case cases[] = {
        { 96000.0, { 1, 3, 5, 7, 9, 11, 13, 15 } }, // 2
        { 120000.0, { 2, 4, 7, 9, 12, 14 } }, // 2.5: the remainder alternates the gaps
        { 192000.0, { 3, 7, 11, 15 } }, // 4
        { 216000.0, { 4, 8, 13 } }, // 4.5
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);

        Tarvel::Decimation<float> decimation;
        decimation.setup (c.sampleRate, 512, 2, 0);

        const auto input = countingInput (2, 16);
        const auto output = DspTest::runInBlocks (decimation, input, { 16 });

        // Before its first refresh, a channel outputs the 0 held since preparation.
        EXPECT_TRUE (output.sameBits (heldAt (input, c.refreshes, 0.0f)));
    }
}

TEST (Decimation, ASettledRateOfAQuarterHoldsEachValueFourTimes)
{
    Tarvel::Decimation<float> decimation;
    decimation.setup (48000.0, 4096, 1, 0);
    decimation.rate.setParameterValue (12000.0f, {});
    DspTest::settle (decimation, 1, 2400);

    const auto input = countingInput (1, 64);
    const auto output = DspTest::runInBlocks (decimation, input, { 64 });

    int first = 0;

    // Finds the first refresh: the first sample whose output is its own input.
    while (output.at (0, first) != input.at (0, first))
        ++first;

    // With a hold length of 4, that refresh must come within the first four samples.
    ASSERT_LT (first, 4);

    // Each output is the input at the start of its group of four. With first at 2, index 7 gives
    // first + 5/4×4 = 6.
    for (int i = first; i < 64; ++i)
        ASSERT_EQ (output.at (0, i), input.at (0, first + (i - first) / 4 * 4)) << i;
}

TEST (Decimation, FiltersFollowTheTargetRate)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        float preBlend, postBlend;
        float cutoff; // of the one filter heard
    };

    // With the rate at 48000 the hold length is 1, so only the filters shape the sound.
    const Case cases[] = {
        { "pre-filter at 44.1 kHz: 0.4 of the rate", 44100.0, 1.0f, 0.0f, 19200.0f },
        { "pre-filter at 22.05 kHz: half the sample rate less 1", 22050.0, 1.0f, 0.0f, 11024.0f },
        { "post-filter at 44.1 kHz: 0.9 of the pre-filter's", 44100.0, 0.0f, 1.0f, 17280.0f },
        { "post-filter at 22.05 kHz", 22050.0, 0.0f, 1.0f, (float) (11024.0 * 0.9) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Tarvel::Decimation<float> decimation;
        decimation.setup (c.sampleRate, 512, 1, 0);
        decimation.preFilterBlend.setParameterValue (c.preBlend, {});
        decimation.postFilterBlend.setParameterValue (c.postBlend, {});

        // This is JUCE's own state-variable lowpass at the expected cutoff. Bit equality with it
        // shows that the filter being heard uses exactly that cutoff.
        juce::dsp::StateVariableTPTFilter<float> reference;
        reference.prepare ({ c.sampleRate, 512, 1 });
        reference.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        reference.setCutoffFrequency (c.cutoff);

        const auto input = DspTest::noise (1, 6000, 3);
        const auto output = DspTest::runInBlocks (decimation, input, { 512 });

        // This is 0.1 s of samples, after which the blend ramps are taken to have reached their
        // targets; samples before it are not compared.
        const auto blendsSettled = (int) (c.sampleRate * 0.1);

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // The reference runs on every sample, including the ones that are not compared, so its
            // state matches that of the filter it is checked against.
            const auto filtered = reference.processSample (0, input.at (0, i));

            if (i >= blendsSettled)
            {
                ASSERT_EQ (output.at (0, i), filtered) << i;
            }
        }
    }
}

TEST (Decimation, APostFilterThatWentUnheardStartsAgainFromSilence)
{
    // Heard, faded out and rested at a blend of 0, then heard again: what it filtered
    // before leaves nothing behind, as if it had only ever been fed silence.
    auto run = [] (const Channels& before)
    {
        Tarvel::Decimation<float> decimation;
        decimation.setup (48000.0, 512, 1, 0);
        const auto blends = [] (Tarvel::Decimation<float>& d, int block)
        { d.postFilterBlend.setParameterValue (block < 12 || block >= 24 ? 1.0f : 0.0f, {}); };

        // The input is 36 blocks of 512. The first 24 are the given history, during which the
        // post-filter is heard for 12 blocks and then rests at 0 for 12. The last 12 are fresh
        // noise, during which it is heard again.
        Channels input (1, 36 * 512);
        std::copy_n (before.channel (0), 24 * 512, input.channel (0));
        std::copy_n (DspTest::noise (1, 12 * 512, 5).channel (0), 12 * 512, input.channel (0) + 24 * 512);

        const auto output = DspTest::runInBlocks<Tarvel::Decimation<float>> (decimation, input, { 512 }, blends);
        std::vector<float> after (output.channel (0) + 24 * 512, output.channel (0) + 36 * 512);
        return after;
    };

    // A noisy history and a silent one must give the same bits once the filter is heard again.
    EXPECT_EQ (run (DspTest::noise (1, 24 * 512, 4)), run (Channels (1, 24 * 512)));
}

TEST (Decimation, PreparingAgainClearsTheHeldValuesAndRestartsTheCount)
{
    Tarvel::Decimation<float> decimation;
    decimation.setup (192000.0, 512, 2, 0); // a hold length of 4

    const auto first = countingInput (2, 10);
    const auto before = DspTest::runInBlocks (decimation, first, { 10 });
    // Index 9 still holds index 7's value, so before re-preparation the count stands two samples
    // past its last refresh.
    ASSERT_EQ (before.at (0, 9), first.at (0, 7)); // refreshed on indices 3 and 7

    // Preparing again must drop both that held value and the count's position.
    decimation.setup (192000.0, 512, 2, 0);

    // As after the first preparation: 0 until the first refresh on index 3.
    const auto input = countingInput (2, 8);
    const auto after = DspTest::runInBlocks (decimation, input, { 8 });
    EXPECT_TRUE (after.sameBits (heldAt (input, { 3, 7 }, 0.0f)));
}

TEST (Decimation, ChannelZerosControlsDriveEveryChannelWithItsOwnState)
{
    const auto setTargets = [] (Tarvel::Decimation<float>& d, int)
    {
        d.rate.setParameterValue (9000.0f, {});
        d.preFilterBlend.setParameterValue (0.6f, {});
        d.postFilterBlend.setParameterValue (0.3f, {});
    };

    Tarvel::Decimation<float> stereo;
    stereo.setup (48000.0, 512, 2, 0);
    const auto input = DspTest::noise (2, 4000, 11);
    const auto output = DspTest::runInBlocks<Tarvel::Decimation<float>> (stereo, input, { 512 }, setTargets);

    // Each channel sounds exactly as it would alone.
    for (int c = 0; c < 2; ++c)
    {
        Channels alone (1, input.getNumSamples());
        std::copy_n (input.channel (c), input.getNumSamples(), alone.channel (0));

        Tarvel::Decimation<float> mono;
        mono.setup (48000.0, 512, 1, 0);
        const auto monoOutput = DspTest::runInBlocks<Tarvel::Decimation<float>> (mono, alone, { 512 }, setTargets);

        // memcmp over 4000 floats compares each stereo channel's bits with those of its own mono
        // run.
        EXPECT_EQ (std::memcmp (monoOutput.channel (0), output.channel (c), sizeof (float) * 4000), 0) << c;
    }

    // Only slot 0 of the rate control advances, and it has reached 9000. Slot 1 stays at 0,
    // because the controls are read for channel 0 alone.
    EXPECT_EQ (stereo.rate.lastValues[0], 9000.0f);
    EXPECT_EQ (stereo.rate.lastValues[1], 0.0f);
}

TEST (Decimation, ABlockWithoutChannelsStillAdvancesTheControls)
{
    Tarvel::Decimation<float> decimation;
    decimation.setup (48000.0, 512, 2, 0);
    decimation.rate.setParameterValue (12000.0f, {});

    Tarvel::AudioBufferInfo<float> noChannels { {}, 100 };
    decimation.processAudio (noChannels);
    // 100 samples moved the rate 1500 of the 36000 from 48000 towards 12000, a linear step of 15
    // per sample.
    EXPECT_EQ (decimation.rate.lastValues[0], 46500.0f);

    // Prepared without any channel, there is nothing to advance, and no harm done.
    Tarvel::Decimation<float> unprepared;
    // Prepared with no channels, lastValues has no slot to advance.
    unprepared.setup (48000.0, 512, 0, 0);
    unprepared.processAudio (noChannels);
    EXPECT_TRUE (unprepared.rate.lastValues.empty());
}
