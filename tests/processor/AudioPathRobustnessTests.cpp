// The audio path as imperfect hosts and the real-time thread meet it: which preparation
// loads "Init", blocks split in any way, blocks longer or wider than prepared, blocks
// without samples, non-finite and huge input, allocations, denormals, and the shortcuts
// of the DSP blocks against the plain chain.

#include "AudioPathFixture.h"
#include "PresetFixtures.h"
#include "support/AllocationCounter.h"

#include <limits>
#include <tuple>

using namespace AudioPath;

namespace
{
    /** Moves every parameter on every few blocks, so ramps run most of the time. */
    void automate (KrelmoxAudioProcessor& processor, int block)
    {
        if (block % 3 != 0)
            return;

        const auto step = (float) (block / 3);
        setParameter (processor, "sRate", 20.0f + std::fmod (step * 7919.0f, 47980.0f));
        setParameter (processor, "bits", 1.0f + std::fmod (step * 2.3f, 15.0f));
        setParameter (processor, "env", std::fmod (step * 37.0f, 101.0f));
        setParameter (processor, "range", std::fmod (step * 53.0f, 101.0f));
        setParameter (processor, "mix", std::fmod (step * 29.0f, 101.0f));
    }

    /** A loud passage, a quiet one, a step and silence. */
    Buffer passages (int numChannels)
    {
        auto signal = noise (numChannels, 48000, 0.9f, 7);

        for (int c = 0; c < numChannels; ++c)
        {
            signal.applyGain (c, 12000, 12000, 0.01f);
            juce::FloatVectorOperations::fill (signal.getWritePointer (c, 24000), 0.5f, 12000);
            signal.clear (c, 36000, 12000);
        }

        return signal;
    }
} // namespace

//==============================================================================
class AudioPathPreparation : public PresetFixtures::CleanHome
{
};

TEST_F (AudioPathPreparation, OnlyTheFirstPreparationLoadsInit)
{
    using namespace PresetFixtures;

    KrelmoxAudioProcessor processor;
    const auto defaults = valuesOf (processor);

    setOddValues (processor);
    processor.presetName = "Something";
    processor.prepareToPlay (48000.0, 512);

    EXPECT_EQ (valuesOf (processor), defaults);
    EXPECT_EQ (processor.presetName.toString(), "Init");
    EXPECT_FALSE (processor.loadInitOnFirstPrepare);

    setOddValues (processor);
    processor.presetName = "Something";
    processor.prepareToPlay (44100.0, 256);

    EXPECT_EQ (valuesOf (processor), oddValues);
    EXPECT_EQ (processor.presetName.toString(), "Something");
}

TEST_F (AudioPathPreparation, ARestoredStateDecidesWhetherTheNextPreparationLoadsInit)
{
    using namespace PresetFixtures;

    for (auto firstLoad : { 0, 1 })
    {
        SCOPED_TRACE (firstLoad);

        // A project saved with odd values, by an instance that had or had not yet been
        // prepared, restored into one that already has been.
        KrelmoxAudioProcessor saved;
        setOddValues (saved);
        saved.loadInitOnFirstPrepare = firstLoad == 1;
        juce::MemoryBlock state;
        saved.getStateInformation (state);

        KrelmoxAudioProcessor processor;
        const auto defaults = valuesOf (processor);
        processor.prepareToPlay (48000.0, 512);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_EQ (valuesOf (processor), oddValues);

        processor.prepareToPlay (48000.0, 512);
        EXPECT_EQ (valuesOf (processor), firstLoad == 1 ? defaults : oddValues);
        EXPECT_FALSE (processor.loadInitOnFirstPrepare);
    }
}

//==============================================================================
TEST (AudioPathBlocks, AnySplitIntoBlocksGivesTheSameSignal)
{
    // With the parameters set once, every stage runs per sample, so only state carried
    // wrongly from block to block could tell the splits apart.
    struct Case
    {
        const char* what;
        int preparedSize;
        std::vector<int> blocks;
    };

    const Case cases[] = {
        { "single samples", 512, { 1 } },
        { "odd splits", 512, { 7, 300, 1, 64, 511, 2, 129 } },
        { "longer than prepared, in slices", 64, { 1000, 4096, 65, 64, 3 } },
        { "prepared for one sample", 1, { 1, 17, 2 } },
    };

    const auto input = passages (2);

    Rig reference;
    apply (reference.processor, { 3100.0f, 5.5f, 60.0f, 80.0f, 70.0f });
    const auto expected = reference.processed (input);
    const auto expectedPublished = Published::of (reference.processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        Rig rig (2, 48000.0, c.preparedSize);
        apply (rig.processor, { 3100.0f, 5.5f, 60.0f, 80.0f, 70.0f });

        EXPECT_TRUE (sameBits (rig.processed (input, c.blocks), expected));
        EXPECT_EQ (Published::of (rig.processor), expectedPublished);
    }
}

TEST (AudioPathBlocks, ABlockLongerThanPreparedRunsAsTheHostHadSentItInPreparedSlices)
{
    // Parameters move between the host's blocks; the slices of one long block all see
    // the values of its start, exactly as if the host had sent those slices.
    const auto input = passages (2);

    Rig sliced (2, 48000.0, 100);
    const auto output = sliced.processed (input, { 1000 }, [&] (int block, int) { automate (sliced.processor, block); });

    Rig reference (2, 48000.0, 100);
    const auto expected = reference.processed (input, { 100 }, [&] (int block, int) {
        if (block % 10 == 0)
            automate (reference.processor, block / 10);
    });

    EXPECT_TRUE (sameBits (output, expected));
    EXPECT_EQ (Published::of (sliced.processor), Published::of (reference.processor));
}

TEST (AudioPathBlocks, ChannelsBeyondThePreparedOnesAreLeftAlone)
{
    const auto monoInput = passages (1);

    Rig mono (1);
    apply (mono.processor, { 5000.0f, 4.0f, 50.0f, 50.0f, 100.0f });
    const auto expected = mono.processed (monoInput);

    // The same first channel with a second one the host should not have sent.
    Buffer wide (2, monoInput.getNumSamples());
    wide.copyFrom (0, 0, monoInput, 0, 0, monoInput.getNumSamples());
    wide.copyFrom (1, 0, noise (1, monoInput.getNumSamples(), 0.5f, 99), 0, 0, monoInput.getNumSamples());
    const auto extra = wide;

    Rig rig (1);
    apply (rig.processor, { 5000.0f, 4.0f, 50.0f, 50.0f, 100.0f });
    rig.run (wide);

    EXPECT_TRUE (sameBits (wide.getReadPointer (0), expected.getReadPointer (0), wide.getNumSamples()));
    EXPECT_TRUE (sameBits (wide.getReadPointer (1), extra.getReadPointer (1), wide.getNumSamples()));

    // The meter counted the one processed channel only.
    EXPECT_EQ (rig.processor.differenceLevel.load(), mono.processor.differenceLevel.load());
}

TEST (AudioPathBlocks, ABlockWithoutSamplesAdvancesNothingAndPublishesTheStageValuesAgain)
{
    const auto input = passages (2);

    Rig reference;
    const auto expected = reference.processed (input, {}, [&] (int block, int) { automate (reference.processor, block); });

    Rig rig;
    juce::MidiBuffer midi;
    Buffer empty (2, 0);

    const auto output = rig.processed (input, {}, [&] (int block, int) {
        automate (rig.processor, block);

        if (block == 0)
            return;

        // Overwritten here so that the block's own stores show.
        const auto before = Published::of (rig.processor);

        for (auto* value : { &rig.processor.decimRateShown, &rig.processor.rangeShown, &rig.processor.bitsShown,
                             &rig.processor.envShown, &rig.processor.mixShown, &rig.processor.differenceLevel })
            *value = -1.0f;

        rig.processor.processBlock (empty, midi);

        auto after = Published::of (rig.processor);
        EXPECT_EQ (after.difference, -1.0f);
        after.difference = before.difference;
        EXPECT_EQ (after, before);
        rig.processor.differenceLevel = before.difference;
    });

    EXPECT_TRUE (sameBits (output, expected));

    // Right after the first preparation every stage's last value is still the 0 it
    // started with, which its range clamps.
    Rig fresh;
    fresh.processor.processBlock (empty, midi);
    const auto published = Published::of (fresh.processor);
    EXPECT_EQ (published.decimRate, 20.0f);
    EXPECT_EQ (published.bits, 1.0f);
    EXPECT_EQ (published.range, 0.0f);
    EXPECT_EQ (published.env, 0.0f);
    EXPECT_EQ (published.mix, 0.0f);
    EXPECT_EQ (published.difference, 0.0f);
}

//==============================================================================
TEST (AudioPathRealTime, HostileSamplesAreTakenAsSilenceAndLeaveNoTraceAfterAPreparation)
{
    using Limits = std::numeric_limits<float>;

    // Beyond about 1.8e19 a sample's square overflows the RMS detectors.
    const float hostile[] = { Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(), Limits::max(), -1.0e20f, Limits::denorm_min() };

    struct Case
    {
        double hostRate;
        float sRate;
    };

    // The first hold after a preparation is longer than one sample at 48 kHz with a rate
    // below it, and at 96 kHz with any rate.
    const Case cases[] = { { 48000.0, 48000.0f }, { 48000.0, 12000.0f }, { 96000.0, 48000.0f }, { 96000.0, 700.0f } };

    const auto clean = sine (2, 4096, 330.0, 0.5f);

    for (auto value : hostile)
    {
        auto input = clean;
        auto silenced = clean;

        // A lone sample on each channel, and a burst on one.
        for (auto [channel, from, to] : { std::tuple { 0, 1000, 1001 }, { 1, 1500, 1501 }, { 0, 2000, 2100 } })
            for (int i = from; i < to; ++i)
            {
                input.setSample (channel, i, value);
                silenced.setSample (channel, i, 0.0f);
            }

        for (const auto& c : cases)
            for (auto mix : { 0.0f, 50.0f, 100.0f })
            {
                SCOPED_TRACE (testing::Message() << value << " at " << c.hostRate << " Hz, rate " << c.sRate << ", mix " << mix);
                const Settings settings { c.sRate, 3.7f, 100.0f, 100.0f, mix };

                Rig rig (2, c.hostRate);
                apply (rig.processor, settings);
                const auto output = rig.processed (input);

                Rig reference (2, c.hostRate);
                apply (reference.processor, settings);
                const auto expected = reference.processed (silenced);

                // Compared as values, so that a NaN fails and a denormal, read as zero,
                // may leave a zero of the other sign.
                for (int ch = 0; ch < 2; ++ch)
                {
                    for (int i = 0; i < output.getNumSamples(); ++i)
                    {
                        ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
                    }
                }

                // Fully dry, every other sample is the input itself.
                if (mix == 0.0f)
                {
                    EXPECT_TRUE (sameBits (output, silenced));
                }

                // Prepared again, it sounds as a processor that never heard any of it.
                rig.prepare();
                Rig fresh (2, c.hostRate);
                apply (fresh.processor, settings);
                EXPECT_TRUE (sameBits (rig.processed (clean), fresh.processed (clean)));
            }
    }
}

TEST (AudioPathRealTime, ProcessingNeverAllocates)
{
    for (auto numChannels : { 1, 2 })
    {
        SCOPED_TRACE (numChannels);

        Rig rig (numChannels);
        auto signal = passages (numChannels);
        Buffer wider (numChannels + 1, 2000);
        Buffer empty (numChannels, 0);
        juce::MidiBuffer midi;
        std::size_t allocations = 0;

        // Parameter changes are the host's business and are made outside the count.
        for (int round = 0; round < 4; ++round)
        {
            int block = 0;

            for (int start = 0; start + 512 <= signal.getNumSamples(); start += 512, ++block)
            {
                automate (rig.processor, block);
                Buffer view (signal.getArrayOfWritePointers(), numChannels, start, 512);

                AllocationCounter counter;
                rig.processor.processBlock (view, midi);
                rig.processor.processBlock (empty, midi);
                allocations += counter.count();
            }

            // Longer and wider than prepared.
            AllocationCounter counter;
            rig.processor.processBlock (wider, midi);
            allocations += counter.count();
        }

        EXPECT_EQ (allocations, 0u);
    }
}

TEST (AudioPathRealTime, DenormalsAreFlushedDuringABlockOnly)
{
    // With the mix at 0 % the output is the dry sample, passed through the blend's
    // arithmetic: a denormal there is read as zero while the block runs.
    Rig rig;
    setParameter (rig.processor, "mix", 0.0f);

    const auto tiny = std::numeric_limits<float>::denorm_min() * 1000.0f;
    auto block = constant ({ tiny, -tiny }, 512);
    rig.run (block);

    EXPECT_EQ (block.getSample (0, 511), 0.0f);
    EXPECT_EQ (block.getSample (1, 511), 0.0f);

    // The caller's arithmetic is as it was.
    volatile float smallest = std::numeric_limits<float>::min();
    EXPECT_GT (smallest / 4.0f, 0.0f);
}

TEST (AudioPathRealTime, TheShortcutsOfTheDspBlocksGiveTheSameBitsAsRecomputingEveryCoefficient)
{
    // Ramps most of the time, settled in between, over every kind of passage.
    auto input = passages (2);
    input.setSize (2, 4 * 48000, true);

    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, 48000, sine (2, 3 * 48000, 97.0, 0.8f), c, 0, 3 * 48000);

    // Each run records what it published before each block, i.e. after the one before.
    // Some blocks end exactly where a 0.01 s ramp of the amounts ends.
    auto run = [&input] (Rig& rig, std::vector<Published>& published) {
        return rig.processed (input, { 512, 480, 37, 1000 }, [&] (int block, int) {
            published.push_back (Published::of (rig.processor));

            if ((block / 40) % 2 == 0)
                automate (rig.processor, block);
        });
    };

    Rig fast;
    std::vector<Published> fastPublished;
    const auto output = run (fast, fastPublished);

    Rig plain;
    PlainChain::recomputeEveryCoefficient (plain.processor);
    std::vector<Published> plainPublished;
    const auto expected = run (plain, plainPublished);

    EXPECT_TRUE (sameBits (output, expected));
    EXPECT_TRUE (fastPublished == plainPublished);
    EXPECT_EQ (Published::of (fast.processor), Published::of (plain.processor));
}
