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

    /** The shared library in the bundle that a host on this machine loads. */
    static juce::String library();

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

    /** The plug-in's own state element, as its component writes it; null when it writes none. */
    static std::unique_ptr<juce::XmlElement> pluginState (juce::AudioPluginInstance&);

    /** The preset name in the plug-in's state, or "<no state>". */
    static juce::String presetNameOf (juce::AudioPluginInstance&);

    /** The parameter values as the plug-in stores them, "id=value" in stored order. */
    static juce::String storedValuesOf (juce::AudioPluginInstance&);

    /** The five parameters as the host holds them, each put in words by the plug-in. */
    static juce::String hostViewOf (juce::AudioPluginInstance&);

    /** The plug-in's window, embedded in a host window on screen: its view attaches the
        host's run loop, so the plug-in runs its messages on the host's thread as it does
        inside a DAW. Fails the calling test when there is none. */
    static std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance&);

private:
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};
