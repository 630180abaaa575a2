#include "HostedZorvane.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>

// GCC names AddressSanitizer with a macro, Clang 14 only as a feature.
#if defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define ZORVANE_ADDRESS_SANITIZER 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__) || defined (ZORVANE_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options();

/** The sanitizer runtime of Clang 14 misreads the thread-local blocks of a module loaded
    at run time on glibc 2.35 and later: its leak check at exit then reads a block at a
    bogus address and the process dies after every test has passed. A loaded plug-in's
    thread-local variables (a flag in JUCE's VST3 wrapper) are no roots of its heap, so
    leaving them out of the check loses nothing. */
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

HostedZorvane::HostedZorvane()
{
    format.findAllTypesForFile (descriptions, bundle().getFullPathName());
}

juce::File HostedZorvane::bundle()
{
    // Another build, such as the one scripts/install.sh put into ~/.vst3, can be checked
    // by naming its bundle; by default the one this build made is loaded.
    if (const auto* other = std::getenv ("ZORVANE_VST3_BUNDLE"); other != nullptr && *other != 0)
        return juce::File (other);

    return juce::File (ZORVANE_VST3_PATH);
}

juce::String HostedZorvane::library()
{
    const auto libraries = bundle().getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
    EXPECT_EQ (libraries.size(), 1) << "shared libraries in " << bundle().getFullPathName();
    return libraries.isEmpty() ? juce::String() : libraries.getFirst().getFullPathName();
}

std::unique_ptr<juce::AudioPluginInstance> HostedZorvane::createInstance (double sampleRate, int blockSize)
{
    if (descriptions.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
        return {};
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (description(), sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::AudioProcessorParameter* HostedZorvane::findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

// JUCE's hosting wraps the component's and the controller's states as base64 in one XML
// element; these two reach the component's part.
juce::MemoryBlock HostedZorvane::componentState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState, component;
    instance.getStateInformation (hostState);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    EXPECT_FALSE (component.isEmpty()) << "no component state";
    return component;
}

void HostedZorvane::setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);

    if (auto* old = xml->getChildByName ("IComponent"))
        xml->removeChildElement (old, true);

    xml->createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock newState;
    juce::AudioProcessor::copyXmlToBinary (*xml, newState);
    instance.setStateInformation (newState.getData(), (int) newState.getSize());
}

std::unique_ptr<juce::XmlElement> HostedZorvane::pluginState (juce::AudioPluginInstance& instance)
{
    const auto block = componentState (instance);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::String HostedZorvane::presetNameOf (juce::AudioPluginInstance& instance)
{
    auto xml = pluginState (instance);
    return xml != nullptr ? xml->getStringAttribute ("Preset") : "<no state>";
}

juce::String HostedZorvane::storedValuesOf (juce::AudioPluginInstance& instance)
{
    juce::StringArray values;

    if (auto xml = pluginState (instance))
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values.add (param->getStringAttribute ("id") + "=" + param->getStringAttribute ("value"));

    return values.joinIntoString (" ");
}

juce::String HostedZorvane::hostViewOf (juce::AudioPluginInstance& instance)
{
    juce::StringArray texts;

    for (const auto* name : { "Sample Rate", "Bits", "Envelope", "Range Boost", "Mix" })
        texts.add (findParameter (instance, name)->getCurrentValueAsText());

    return texts.joinIntoString (" ");
}

std::unique_ptr<juce::AudioProcessorEditor> HostedZorvane::openEditor (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
    {
        ADD_FAILURE() << "no editor";
        return editor;
    }

    editor->addToDesktop (0);
    editor->setVisible (true);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return editor->getNumChildComponents() > 0; })) << "the plug-in's view was not attached";
    return editor;
}
