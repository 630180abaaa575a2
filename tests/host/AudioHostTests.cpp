// Audio through the built VST3 as a DAW runs it: activated, fed blocks on its own
// layouts, its parameters automated by the host between blocks.

#include "HostedZorvane.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    juce::AudioProcessor::BusesLayout layoutOf (int numChannels)
    {
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return layout;
    }

    /** Sends a sine through the plug-in, one block at a time, and keeps what comes back. */
    class Session
    {
    public:
        Session (juce::AudioPluginInstance& p, int channels) : plugin (p), numChannels (channels) {}

        /** Processes the given number of blocks and returns their output, one after the other. */
        juce::AudioBuffer<float> play (int numBlocks)
        {
            juce::AudioBuffer<float> input (numChannels, numBlocks * blockSize);

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    input.setSample (c, i, 0.5f * (float) std::sin (0.0576 * (double) (position + i) + c));

            auto output = input;
            lastInput = input;
            juce::MidiBuffer midi;

            for (int block = 0; block < numBlocks; ++block)
            {
                juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), numChannels, block * blockSize, blockSize);
                plugin.processBlock (view, midi);
            }

            position += input.getNumSamples();
            return output;
        }

        juce::AudioBuffer<float> lastInput;

    private:
        juce::AudioPluginInstance& plugin;
        int numChannels;
        int position = 0;
    };

    /** Automation as a host writes it: the normalised value of the parameter's own range. */
    void automate (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
    {
        auto* parameter = HostedZorvane::findParameter (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalised);
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        auto largest = 0.0f;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

        return largest;
    }

    /** The plug-in's own stored state: "FirstLoad" and one parameter's value. */
    struct Stored
    {
        int firstLoad;
        double mix;
    };

    Stored storedStateOf (juce::AudioPluginInstance& plugin)
    {
        const auto block = HostedZorvane::componentState (plugin);
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

        if (xml == nullptr)
        {
            ADD_FAILURE() << "no state";
            return { -1, -1.0 };
        }

        Stored stored { xml->getIntAttribute ("FirstLoad", -1), -1.0 };

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "mix")
                stored.mix = param->getDoubleAttribute ("value");

        return stored;
    }
}

TEST (AudioHost, AutomationReachesTheSound)
{
    for (auto numChannels : { 1, 2 })
    {
        SCOPED_TRACE (numChannels);

        HostedZorvane host;
        auto plugin = host.createInstance (sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->setBusesLayout (layoutOf (numChannels)));
        plugin->prepareToPlay (sampleRate, blockSize);

        Session session (*plugin, numChannels);

        // The defaults: past the mix's fade-in, the tone comes out filtered and
        // quantised but within a hair of itself.
        session.play (10);
        auto output = session.play (10);
        EXPECT_LT (largestDifference (output, session.lastInput), 0.01f);
        EXPECT_GT (largestDifference (output, session.lastInput), 0.0f);

        // One bit: two levels, 0 and 1, once the depth has ramped down over 0.05 s.
        automate (*plugin, "Bits", 0.0f);
        session.play (5);
        output = session.play (10);

        std::set<float> levels;
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                levels.insert (output.getSample (c, i));

        EXPECT_EQ (levels, (std::set<float> { 0.0f, 1.0f }));
        EXPECT_EQ (HostedZorvane::findParameter (*plugin, "Bits")->getCurrentValueAsText(), "1.0");

        // A twelfth of the sample rate: every value is held for 12 samples.
        automate (*plugin, "Sample Rate", (4000.0f - 20.0f) / (48000.0f - 20.0f));
        automate (*plugin, "Bits", 1.0f);
        session.play (10);
        output = session.play (4);

        int changes = 0;
        for (int i = 1; i < output.getNumSamples(); ++i)
            changes += output.getSample (0, i) != output.getSample (0, i - 1) ? 1 : 0;

        EXPECT_LE (changes, output.getNumSamples() / 12 + 1);
        EXPECT_GE (changes, output.getNumSamples() / 12 - 1);

        // Mix at 0: the dry tone exactly, once the mix has ramped down over 0.1 s.
        automate (*plugin, "Mix", 0.0f);
        session.play (10);
        output = session.play (10);

        for (int c = 0; c < numChannels; ++c)
            EXPECT_EQ (std::memcmp (output.getReadPointer (c), session.lastInput.getReadPointer (c), sizeof (float) * (size_t) output.getNumSamples()), 0);

        plugin->releaseResources();
    }
}

TEST (AudioHost, OnlyTheFirstActivationLoadsInit)
{
    HostedZorvane host;
    auto plugin = host.createInstance (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    // A host sets a value before it first activates processing: "Init" replaces it.
    // Without audio running, the change reaches the plug-in through its controller, on
    // the message thread.
    automate (*plugin, "Mix", 0.25f);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return storedStateOf (*plugin).mix == 25.0; }));
    EXPECT_EQ (storedStateOf (*plugin).firstLoad, 1);

    plugin->prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (storedStateOf (*plugin).mix, 100.0);
    EXPECT_EQ (storedStateOf (*plugin).firstLoad, 0);

    // Later activations keep what the host set. The first block reports the load to
    // the host's side of the plug-in; the value that the host then automates travels
    // with the next one.
    Session session (*plugin, 2);
    session.play (1);
    automate (*plugin, "Mix", 0.4f);
    session.play (1);
    ASSERT_EQ (storedStateOf (*plugin).mix, 40.0);

    plugin->releaseResources();
    plugin->prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (storedStateOf (*plugin).mix, 40.0);

    plugin->releaseResources();
}
