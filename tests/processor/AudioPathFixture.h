#pragma once

// A processor prepared as a host prepares it, and the short signals its audio path is
// tested with.

#include "processor/PluginProcessor.h"
#include "support/PlainChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace AudioPath
{
    using Buffer = juce::AudioBuffer<float>;

    /** Bit-for-bit equality of two stretches of a channel (NaNs and signed zeros count). */
    inline bool sameBits (const float* a, const float* b, int numSamples)
    {
        return std::memcmp (a, b, sizeof (float) * (std::size_t) numSamples) == 0;
    }

    inline bool sameBits (const Buffer& a, const Buffer& b, int startSample = 0)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int c = 0; c < a.getNumChannels(); ++c)
            if (! sameBits (a.getReadPointer (c, startSample), b.getReadPointer (c, startSample), a.getNumSamples() - startSample))
                return false;

        return true;
    }

    /** One constant value per channel. */
    inline Buffer constant (std::vector<float> perChannel, int numSamples)
    {
        Buffer buffer ((int) perChannel.size(), numSamples);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), perChannel[(std::size_t) c], numSamples);

        return buffer;
    }

    /** A constant per channel after a raised-cosine fade-in of 0.1 s at 48 kHz.

        A hard step would make the low-pass ring above the constant, and a detector
        released in single precision stops short of it: each step shrinks the distance
        by less than half a unit in the last place. Faded in, every envelope reaches the
        constant from below and settles on it. */
    inline Buffer settledConstant (std::vector<float> perChannel, int numSamples)
    {
        auto buffer = constant (perChannel, numSamples);
        constexpr int fade = 4800;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < juce::jmin (fade, numSamples); ++i)
                buffer.setSample (c, i, perChannel[(std::size_t) c] * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fade)));

        return buffer;
    }

    /** A sine per channel, the second a little later in phase. */
    inline Buffer sine (int numChannels, int numSamples, double frequency, float amplitude, double sampleRate = 48000.0)
    {
        Buffer buffer (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate + 0.7 * c));

        return buffer;
    }

    /** Distinct, irregular samples in [-amplitude, amplitude) from a fixed seed. */
    inline Buffer noise (int numChannels, int numSamples, float amplitude, juce::int64 seed = 1)
    {
        juce::Random random (seed);
        Buffer buffer (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    inline void setParameter (KrelmoxAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** The value in parameter units that the audio thread reads. */
    inline float rawValue (KrelmoxAudioProcessor& processor, const char* id)
    {
        return processor.apvts.getRawParameterValue (id)->load();
    }

    struct Settings
    {
        float sRate = 48000.0f, bits = 16.0f, env = 0.0f, range = 0.0f, mix = 100.0f;
    };

    inline void apply (KrelmoxAudioProcessor& processor, const Settings& s)
    {
        setParameter (processor, "sRate", s.sRate);
        setParameter (processor, "bits", s.bits);
        setParameter (processor, "env", s.env);
        setParameter (processor, "range", s.range);
        setParameter (processor, "mix", s.mix);
    }

    /** A processor with the given main layout, prepared once (which loads "Init"). */
    class Rig
    {
    public:
        explicit Rig (int numChannels = 2, double rate = 48000.0, int blockSize = 512)
            : sampleRate (rate), preparedBlockSize (blockSize)
        {
            const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (set);
            layout.outputBuses.add (set);
            EXPECT_TRUE (processor.setBusesLayout (layout));

            prepare();
        }

        void prepare() { processor.prepareToPlay (sampleRate, preparedBlockSize); }

        /** Processes the signal in place, block after block, the block lengths cycling
            through the list; beforeBlock (index, first sample) runs before each block
            as a host applies automation. */
        void run (Buffer& signal,
                  std::vector<int> blockLengths = {},
                  const std::function<void (int, int)>& beforeBlock = {})
        {
            if (blockLengths.empty())
                blockLengths = { preparedBlockSize };

            juce::MidiBuffer midi;
            int start = 0;

            for (int block = 0; start < signal.getNumSamples(); ++block)
            {
                const auto length = juce::jmin (blockLengths[(std::size_t) block % blockLengths.size()], signal.getNumSamples() - start);

                if (beforeBlock)
                    beforeBlock (block, start);

                Buffer view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
                processor.processBlock (view, midi);
                start += length;
            }
        }

        /** The signal after the whole chain, the input left as it was. */
        Buffer processed (const Buffer& input,
                          std::vector<int> blockLengths = {},
                          const std::function<void (int, int)>& beforeBlock = {})
        {
            Buffer output (input);
            run (output, std::move (blockLengths), beforeBlock);
            return output;
        }

        KrelmoxAudioProcessor processor;
        double sampleRate;
        int preparedBlockSize;
    };

    /** The five stage values and the meter as the editor would read them. */
    struct Published
    {
        float decimRate, range, bits, env, mix, difference;

        static Published of (const KrelmoxAudioProcessor& p)
        {
            return { p.decimRateShown.load(), p.rangeShown.load(), p.bitsShown.load(), p.envShown.load(), p.mixShown.load(), p.differenceLevel.load() };
        }

        bool operator== (const Published& o) const
        {
            const float a[] = { decimRate, range, bits, env, mix, difference };
            const float b[] = { o.decimRate, o.range, o.bits, o.env, o.mix, o.difference };
            return std::memcmp (a, b, sizeof (a)) == 0;
        }
    };

    inline std::ostream& operator<< (std::ostream& out, const Published& p)
    {
        return out << "{rate " << p.decimRate << ", range " << p.range << ", bits " << p.bits << ", env " << p.env
                   << ", mix " << p.mix << ", difference " << p.difference << "}";
    }
} // namespace AudioPath
