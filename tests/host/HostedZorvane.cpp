#include "HostedZorvane.h"

#include <gtest/gtest.h>

HostedZorvane::HostedZorvane()
{
    format.findAllTypesForFile (descriptions, bundle().getFullPathName());
}

juce::File HostedZorvane::bundle()
{
    return juce::File (ZORVANE_VST3_PATH);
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
