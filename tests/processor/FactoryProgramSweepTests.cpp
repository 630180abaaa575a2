// Every factory program on program material: a chord with a loud and a quiet passage and
// a noise burst, at the common sample rates, mono and stereo, in host-sized blocks. What
// the output may do follows from each program's own values and the chain's arithmetic.

#include "AudioPathFixture.h"
#include "support/FactoryPrograms.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace
{
    using AudioPath::Buffer;
    using FactoryPrograms::Program;

    struct Passage
    {
        const char* name;
        double start, end; // seconds
    };

    // A fade-in first, while the controls ramp to the program (at most 0.1 s).
    const Passage passages[] = {
        { "loud chord", 0.25, 1.25 },
        { "quiet chord", 1.25, 2.25 },
        { "noise burst", 2.25, 2.5 },
        { "quiet chord after the burst", 2.5, 3.0 },
    };

    constexpr double materialSeconds = 3.0;
    constexpr double fadeInSeconds = 0.25;
    constexpr double quietLevel = 1.0 / 16.0;
    constexpr float burstAmplitude = 0.5f;

    /** Each passage is judged after this long, once the pre-filter and the hold no longer
        remember the passage before: the slowest filter (400 Hz) decays by e^-35 in it, and
        the longest hold (1000 Hz at 96 kHz) lasts 1 ms. */
    constexpr double settleSeconds = 0.02;

    /** Slack for single-precision rounding on top of each bound; nothing else is added. */
    constexpr double roundingMargin = 1.0e-5;

    /** A major chord of four equal notes, each below the lowest program's pre-filter
        cutoff (400 Hz), so that every program lets it through; the channels differ in
        phase, and the burst's noise differs per channel. */
    Buffer material (int numChannels, double sampleRate)
    {
        const double notes[] = { 110.0, 138.59, 164.81, 220.0 };
        constexpr double noteAmplitude = 0.2;

        const auto numSamples = (int) (materialSeconds * sampleRate);
        Buffer buffer (numChannels, numSamples);
        juce::Random random (1013);

        for (int c = 0; c < numChannels; ++c)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto t = i / sampleRate;
                auto chord = 0.0;

                for (const auto note : notes)
                    chord += noteAmplitude * std::sin (juce::MathConstants<double>::twoPi * note * t + 0.7 * (c + 1));

                auto level = t < passages[0].end ? 1.0 : quietLevel;

                if (t < fadeInSeconds)
                    level = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * t / fadeInSeconds);

                auto sample = (float) (level * chord);

                if (t >= passages[2].start && t < passages[2].end)
                    sample += burstAmplitude * (2.0f * random.nextFloat() - 1.0f);

                buffer.setSample (c, i, sample);
            }
        }

        return buffer;
    }

    /** The most the decimator's low-pass can raise the peak of any signal: the sum of the
        magnitudes of its impulse response at the program's settled cutoff. */
    double preFilterGain (double sampleRate, float rate)
    {
        juce::dsp::StateVariableTPTFilter<float> filter;
        filter.prepare ({ sampleRate, 1, 1 });
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        filter.setCutoffFrequency ((float) std::min (sampleRate * 0.5 - 1.0, (double) rate * 0.5 * 0.8));

        auto sum = 0.0;

        for (int i = 0; i < (int) sampleRate; ++i)
            sum += std::abs (filter.processSample (0, i == 0 ? 1.0f : 0.0f));

        return sum;
    }

    /** The largest output peak the settled program can give a passage whose input peaks
        at inputPeak, stage by stage. */
    double peakBound (const Program& program, double sampleRate, double inputPeak)
    {
        const auto range = program.range / 100.0;
        const auto mix = program.mix / 100.0;

        // Decimation holds samples of the low-passed input: no more than the filter adds.
        const auto decimated = preFilterGain (sampleRate, program.sRate) * inputPeak;

        // Range Boost multiplies by (1 / e) a + (1 - a) with e never below 0.1.
        const auto boosted = decimated * (1.0 + 9.0 * range);

        // Bitcrush lands within 3 / L of its input on one of L levels, all within +-1.
        const auto levels = std::round (std::pow (2.0, (double) program.bits));
        const auto crushed = std::min (1.0, boosted + 3.0 / levels);

        // Envelope only ever scales down, by (ie / p) a + (1 - a) with ie below p; Mix
        // blends the dry input with the result.
        return (1.0 - mix) * inputPeak + mix * crushed + roundingMargin;
    }

    struct Stretch
    {
        int start, end;
    };

    Stretch judged (const Passage& passage, double sampleRate)
    {
        return { (int) ((passage.start + settleSeconds) * sampleRate), (int) (passage.end * sampleRate) };
    }

    float peak (const Buffer& buffer, int start, int end)
    {
        auto largest = 0.0f;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            largest = std::max (largest, buffer.getMagnitude (c, start, end - start));

        return largest;
    }

    double rms (const Buffer& buffer, int start, int end)
    {
        auto sum = 0.0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = start; i < end; ++i)
                sum += juce::square ((double) buffer.getSample (c, i));

        return std::sqrt (sum / ((end - start) * buffer.getNumChannels()));
    }

    double shareOfSamplesChanged (const Buffer& input, const Buffer& output, int start, int end)
    {
        auto changed = 0;

        for (int c = 0; c < input.getNumChannels(); ++c)
            for (int i = start; i < end; ++i)
                changed += input.getSample (c, i) != output.getSample (c, i) ? 1 : 0;

        return changed / (double) ((end - start) * input.getNumChannels());
    }

    std::string testName (const testing::TestParamInfo<int>& info)
    {
        std::string name;

        for (const auto* c = FactoryPrograms::programs[info.param].name; *c != 0; ++c)
            if (std::isalnum ((unsigned char) *c))
                name += *c;

        return name;
    }
} // namespace

class FactoryProgramOnMaterial : public testing::TestWithParam<int>
{
};

TEST_P (FactoryProgramOnMaterial, IsFiniteBoundedAudibleAndChangesTheSound)
{
    const auto& program = FactoryPrograms::programs[GetParam()];

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto numChannels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, " + (numChannels == 1 ? "mono" : "stereo"));

            // As a host does it: prepare (which loads "Init"), then pick the program.
            AudioPath::Rig rig (numChannels, sampleRate, 512);
            rig.processor.setCurrentProgram (GetParam());

            ASSERT_EQ (AudioPath::rawValue (rig.processor, "bits"), program.bits);
            ASSERT_EQ (AudioPath::rawValue (rig.processor, "env"), program.env);
            ASSERT_EQ (AudioPath::rawValue (rig.processor, "mix"), program.mix);
            ASSERT_EQ (AudioPath::rawValue (rig.processor, "range"), program.range);
            ASSERT_EQ (AudioPath::rawValue (rig.processor, "sRate"), program.sRate);

            const auto input = material (numChannels, sampleRate);
            const auto output = rig.processed (input);

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << "channel " << c << ", sample " << i;

            // Quantiser levels lie within +-1, and the ramping mix blends them with a dry
            // input that peaks below 1, so not even the fade-in may pass full scale.
            ASSERT_LT (peak (input, 0, input.getNumSamples()), 1.0f);
            EXPECT_LE (peak (output, 0, output.getNumSamples()), 1.0 + roundingMargin);

            for (const auto& passage : passages)
            {
                SCOPED_TRACE (passage.name);

                const auto stretch = judged (passage, sampleRate);
                const auto inputPeak = peak (input, (int) (passage.start * sampleRate), stretch.end);

                EXPECT_LE (peak (output, stretch.start, stretch.end), peakBound (program, sampleRate, inputPeak));

                // Mix > 0 blends in the quantised signal, which meets the input only where
                // the input already sits on a quantiser level: by rare coincidence.
                EXPECT_GE (shareOfSamplesChanged (input, output, stretch.start, stretch.end), 0.99);
            }

            // Every program lets the loud chord through, boosts it past its quantiser's
            // dead zone (at most +-0.5, at three levels), and Envelope pulls it back no
            // lower than its level before Range Boost, so the output keeps about the
            // input's loudness there; silence would be orders of magnitude below a tenth.
            const auto loud = judged (passages[0], sampleRate);
            EXPECT_GE (rms (output, loud.start, loud.end), 0.1 * rms (input, loud.start, loud.end));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryProgram,
                          FactoryProgramOnMaterial,
                          testing::Range (0, (int) std::size (FactoryPrograms::programs)),
                          testName);
