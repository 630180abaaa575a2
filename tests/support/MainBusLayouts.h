#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Main-bus layouts a host may ask for, and whether the plug-in accepts each: mono or
    stereo, the same in and out. One table for the processor and for the VST3 a host
    loads. */
namespace MainBusLayouts
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet in, out;
        bool supported;

        juce::AudioProcessor::BusesLayout layout() const
        {
            juce::AudioProcessor::BusesLayout l;
            l.inputBuses.add (in);
            l.outputBuses.add (out);
            return l;
        }
    };

    inline std::vector<Case> cases()
    {
        using Set = juce::AudioChannelSet;

        return {
            { "mono/mono", Set::mono(), Set::mono(), true },
            { "stereo/stereo", Set::stereo(), Set::stereo(), true },
            { "mono/stereo", Set::mono(), Set::stereo(), false },
            { "stereo/mono", Set::stereo(), Set::mono(), false },
            { "disabled/stereo", Set::disabled(), Set::stereo(), false },
            { "stereo/disabled", Set::stereo(), Set::disabled(), false },
            { "disabled/disabled", Set::disabled(), Set::disabled(), false },
            { "LCR/LCR", Set::createLCR(), Set::createLCR(), false },
            { "quad/quad", Set::quadraphonic(), Set::quadraphonic(), false },
            { "5.1/5.1", Set::create5point1(), Set::create5point1(), false },
        };
    }
}
