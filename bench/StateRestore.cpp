// Restoring a host state: the plug-in's own, and one of foreign elements up to the
// reader's node limit. Each is written again and read back before it is kept, so this
// is what a host waits for when it opens a project.

#include "TemporaryHome.h"

#include "processor/PluginProcessor.h"
#include "processor/StateXml.h"

#include <benchmark/benchmark.h>

namespace
{
juce::MemoryBlock blockWithFiller (KrelmoxAudioProcessor& processor, int fillerElements)
{
    juce::MemoryBlock own;
    processor.getStateInformation (own);
    auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());

    for (int i = 0; i < fillerElements; ++i)
        xml->createNewChildElement ("x");

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

void restore (benchmark::State& state, bool atNodeLimit)
{
    TemporaryHome home;
    auto processor = std::make_unique<KrelmoxAudioProcessor>();

    // The own state holds the root, its three attributes and five PARAMs of three nodes.
    const auto block = blockWithFiller (*processor, atNodeLimit ? StateXml::maxNodes - 19 : 0);

    for (auto _ : state)
    {
        processor->setStateInformation (block.getData(), (int) block.getSize());
        benchmark::ClobberMemory();
    }

    state.counters["bytes"] = (double) block.getSize();
    processor.reset();
}
} // namespace

static void stateRestoreOwn (benchmark::State& state) { restore (state, false); }
static void stateRestoreAtNodeLimit (benchmark::State& state) { restore (state, true); }

BENCHMARK (stateRestoreOwn)->Unit (benchmark::kMicrosecond);
BENCHMARK (stateRestoreAtNodeLimit)->Unit (benchmark::kMillisecond);
