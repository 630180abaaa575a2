// libFuzzer target: the bytes are a host state block handed to setStateInformation.

#include "FuzzHarness.h"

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
    run->checkNothingTouchedOutside ("a restore touched a file");
    return 0;
}
