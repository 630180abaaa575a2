#pragma once

#include "StereoBlock.h"

#include "dsp/AudioBufferInfo.h"

/** Benchmarks one prepared DSP block on the stereo block, as the audio path runs it:
    denormals off, fresh input copied in and the targets set before every block. The copy
    is the memcpy floor of the same run. setTargets receives 0 for the settled targets;
    with ramping it receives 1 and 2 on alternate blocks, so the ramps turn round before
    they can settle. */
template <typename Block, typename SetTargets>
void runDspBlock (benchmark::State& state, Block& block, bool ramping, SetTargets setTargets)
{
    StereoBlock::Inputs inputs;
    juce::AudioBuffer<float> buffer (StereoBlock::numChannels, StereoBlock::numSamples);
    Tarvel::AudioBufferInfo<float> info { { buffer.getWritePointer (0), buffer.getWritePointer (1) }, StereoBlock::numSamples };

    juce::ScopedNoDenormals noDenormals;

    for (int settling = 0; settling < 20; ++settling)
    {
        inputs.copyNextInto (buffer);
        setTargets (0);
        block.processAudio (info);
    }

    bool up = false;

    for (auto _ : state)
    {
        up = ! up;
        inputs.copyNextInto (buffer);
        setTargets (ramping ? (up ? 1 : 2) : 0);
        block.processAudio (info);
        benchmark::DoNotOptimize (info.channelPointers[0]);
        benchmark::ClobberMemory();
    }

    StereoBlock::report (state);
}
