#pragma once

// What both fuzz targets share: a sandboxed HOME, one processor per target that lives
// for the whole run, and the invariants every input must keep.

#include "processor/PluginProcessor.h"
#include "processor/StateXml.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

// libFuzzer's entry points, which each target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace juce
{
    // Defined by juce_events on Linux.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace FuzzHarness
{
    [[noreturn]] inline void fail (const char* what)
    {
        std::fprintf (stderr, "INVARIANT BROKEN: %s\n", what);
        std::abort();
    }

    inline void check (bool condition, const char* what)
    {
        if (! condition)
            fail (what);
    }

    /** Points HOME at a fresh folder, so everything the plug-in writes lands where the
        run can see it. */
    inline void enterSandbox()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "zorvane-fuzz-XXXXXX").string();

        if (mkdtemp (pattern.data()) == nullptr)
            fail ("cannot create a sandbox folder");

        static std::string sandbox;
        sandbox = pattern;
        std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (sandbox, ignored); });

        setenv ("HOME", pattern.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_DOCUMENTS_DIR");
    }

    /** Starts JUCE and the target's long-lived state, and ends both at exit as a host
        ends: in a checked build JUCE's leak detector reports anything still alive then. */
    template <typename Run>
    Run* start()
    {
        juce::initialiseJuce_GUI();
        static Run* run = new Run();

        std::atexit ([]
        {
            delete run;
            run = nullptr;
            juce::shutdownJuce_GUI();
        });

        return run;
    }

    inline void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    /** A processor in the state a host would have it in, everything it creates on its
        own (settings, preset folders) already on disk. */
    inline std::unique_ptr<KrelmoxAudioProcessor> makeProcessor()
    {
        juce::MessageManager::getInstance();
        auto processor = std::make_unique<KrelmoxAudioProcessor>();
        processor->loadPreset ("Init", true);
        processor->settings->saveIfNeeded();
        pumpMessages();
        return processor;
    }

    /** Every path below HOME outside the user preset folder, and the files directly in
        the working folder, where a relative path would land: run a target in a folder
        of its own. */
    inline std::set<std::string> everythingOutside (const juce::File& userPresetFolder)
    {
        namespace fs = std::filesystem;
        const auto home = fs::path (juce::File ("~").getFullPathName().toStdString());
        const auto excluded = fs::path (userPresetFolder.getFullPathName().toStdString());
        std::set<std::string> paths;
        std::error_code error;

        for (auto it = fs::recursive_directory_iterator (home, error); ! error && it != fs::recursive_directory_iterator(); it.increment (error))
        {
            if (it->path() == excluded)
            {
                it.disable_recursion_pending();
                continue;
            }

            paths.insert (it->path().string());
        }

        for (auto it = fs::directory_iterator (fs::current_path(), error); ! error && it != fs::directory_iterator(); it.increment (error))
            if (! it->is_directory())
                paths.insert (it->path().string());

        return paths;
    }

    /** What a target keeps for its whole run: a sandboxed HOME, the processor under
        test, a second one that reads back what the first writes, and what lay outside
        the user preset folder at the start. */
    struct Session
    {
        Session()
        {
            enterSandbox();
            processor = makeProcessor();
            other = makeProcessor();
            folder = processor->getUserPresetFolder();
            filesBefore = everythingOutside (folder);
        }

        std::unique_ptr<KrelmoxAudioProcessor> processor, other;
        juce::File folder;
        std::set<std::string> filesBefore;
    };

    struct Values
    {
        float value[5];
    };

    inline Values valuesOf (KrelmoxAudioProcessor& processor)
    {
        Values v {};
        int i = 0;

        for (auto* id : { "bits", "env", "mix", "range", "sRate" })
            v.value[i++] = processor.apvts.getRawParameterValue (id)->load();

        return v;
    }

    inline void checkParameters (KrelmoxAudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto value = processor.apvts.getRawParameterValue (ranged->paramID)->load();
            const auto& range = ranged->getNormalisableRange();

            check (std::isfinite (value), "a parameter is not finite");
            check (value >= range.start && value <= range.end, "a parameter is outside its range");
        }
    }

    /** The written state is well-formed XML of our own reader and restores the same
        values and name into another processor; a name keeps what XML can carry of it. */
    inline void checkWrittenStateRestores (KrelmoxAudioProcessor& processor, KrelmoxAudioProcessor& other)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);

        check (StateXml::parseStateBlock (block.getData(), (int) block.getSize()).isValid(), "the written state does not parse");

        other.setStateInformation (block.getData(), (int) block.getSize());

        const auto a = valuesOf (processor), b = valuesOf (other);

        for (int i = 0; i < 5; ++i)
            check (a.value[i] == b.value[i], "the written state restores other values");

        check (other.presetName.toString() == StateXml::withXmlCharactersOnly (processor.presetName.toString()),
               "the written state restores another name");
    }
}
