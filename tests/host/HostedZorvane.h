#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The built Zorvane.vst3, scanned and instantiated through JUCE's VST3 hosting as a
    DAW would do it. */
class HostedZorvane
{
public:
    HostedZorvane();

    static juce::File bundle();

    /** What a host's plug-in scan lists for the bundle. */
    const juce::PluginDescription& description() const { return *descriptions.getFirst(); }
    int numDescriptions() const { return descriptions.size(); }

    /** A new plug-in instance; fails the calling test when none can be made. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

    /** The parameter of the instance whose name is given, or null. */
    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& name);

    /** The bytes that the plug-in's VST3 component writes for a host's project. */
    static juce::MemoryBlock componentState (juce::AudioPluginInstance&);

    /** Hands the plug-in's VST3 component these bytes as a host does when it opens a project. */
    static void setComponentState (juce::AudioPluginInstance&, const juce::MemoryBlock&);

private:
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};
