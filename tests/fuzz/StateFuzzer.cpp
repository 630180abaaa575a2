// libFuzzer target: the bytes are a host state block handed to setStateInformation.

#include "FuzzHarness.h"
#include "XmlMutations.h"

using namespace FuzzHarness;

namespace
{
    struct Run : Session
    {
        Run() { processor->getStateInformation (freshState); }

        juce::MemoryBlock freshState;
    };

    Run* run = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    run = start<Run>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = *run->processor;

    // Each input starts from the same state, so a finding replays on its own.
    p.setStateInformation (run->freshState.getData(), (int) run->freshState.getSize());

    p.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    checkParameters (p);
    checkWrittenStateRestores (p, *run->other);

    // Saved over a preset that is there already, which a refused save must leave alone.
    const auto preset = run->folder.getChildFile ("Saved.zorvanePreset");
    preset.replaceWithText ("what was there before");
    checkSavedPresetLoadsBack (p, *run->other, preset);
    preset.deleteFile();

    run->checkNothingTouchedOutside ("a restore or save touched a file");
    return 0;
}

// Structural mutations work on the text of a block, whose length field goes on counting
// the text when it did.
extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    constexpr size_t header = 8;

    if (size <= header || std::memcmp (data, "VC2!", 4) != 0)
        return LLVMFuzzerMutate (data, size, maxSize);

    auto textLength = [data] (size_t total)
    {
        const auto* end = static_cast<const uint8_t*> (std::memchr (data + header, 0, total - header));
        return (uint32_t) (end != nullptr ? (size_t) (end - (data + header)) : total - header);
    };

    const auto countedText = juce::ByteOrder::littleEndianInt (data + 4) == textLength (size);

    return XmlMutations::mutate (data, size, maxSize, seed, header, [&] (size_t newSize)
    {
        if (! countedText)
            return;

        const auto length = textLength (newSize);

        for (int i = 0; i < 4; ++i)
            data[4 + i] = (uint8_t) (length >> (8 * i));
    });
}
