#pragma once

// What both fuzz targets share: a sandboxed HOME, one processor per target that lives
// for the whole run, and the invariants every input must keep.

#include "processor/PluginProcessor.h"
#include "processor/StateXml.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <map>
#include <memory>
#include <string>

#include <sanitizer/common_interface_defs.h>
#include <sys/inotify.h>
#include <unistd.h>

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
    inline std::string& sandbox()
    {
        static std::string path;
        return path;
    }

    /** At exit, and on a finding: libFuzzer ends the process then without running what
        atexit registered, and a sandbox in memory would stay until the next boot. */
    inline void removeSandbox()
    {
        std::error_code ignored;

        if (! sandbox().empty())
            std::filesystem::remove_all (sandbox(), ignored);
    }

    [[noreturn]] inline void fail (const char* what)
    {
        std::fprintf (stderr, "INVARIANT BROKEN: %s\n", what);
        removeSandbox();
        std::abort();
    }

    inline void check (bool condition, const char* what)
    {
        if (! condition)
            fail (what);
    }

    /** Points HOME at a fresh folder, so everything the plug-in writes lands where the
        run can see it. The folder is in memory where the system offers that: a preset
        save syncs its file, which on a disk takes longer than all else an input does. */
    inline void enterSandbox()
    {
        const std::filesystem::path memory ("/dev/shm");
        std::error_code error;
        const auto parent = std::filesystem::is_directory (memory, error) && access (memory.c_str(), W_OK) == 0
                              ? memory : std::filesystem::temp_directory_path();
        auto pattern = (parent / "zorvane-fuzz-XXXXXX").string();

        if (mkdtemp (pattern.data()) == nullptr)
            fail ("cannot create a sandbox folder");

        sandbox() = pattern;
        std::atexit (removeSandbox);
        __sanitizer_set_death_callback (removeSandbox);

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

    /** Sees anything written, created, removed, renamed or given new attributes below
        HOME, or directly in the working folder where a relative path would land, except
        inside the user preset folder: run a target in a folder of its own.

        inotify queues an event within the call that makes a change, so once an input has
        returned everything it did is waiting to be read, and one read replaces a walk
        per input. Every folder and file below HOME is watched on its own, so a change
        made through another name for it (a link from the preset folder) is seen too; a
        folder made later shows as its creation in a watched one. */
    class OutsideWatch
    {
    public:
        explicit OutsideWatch (const juce::File& excludedFolder)
            : excluded (excludedFolder.getFullPathName().toStdString())
        {
            namespace fs = std::filesystem;
            fd = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);

            if (fd < 0)
                fail ("cannot watch for changes");

            const auto home = fs::path (juce::File ("~").getFullPathName().toStdString());
            watch (home);
            std::error_code error;

            for (auto it = fs::recursive_directory_iterator (home, error); ! error && it != fs::recursive_directory_iterator(); it.increment (error))
            {
                if (it->path() == excluded)
                    it.disable_recursion_pending();
                else
                    watch (it->path());
            }

            if (error)
                fail ("cannot list HOME");

            watch (fs::current_path());
        }

        ~OutsideWatch() { close (fd); }

        /** What was touched since the last call, or nothing. */
        std::string firstTouched()
        {
            alignas (inotify_event) char buffer[16384];
            std::string touched;

            for (;;)
            {
                const auto length = read (fd, buffer, sizeof (buffer));

                if (length < 0 && errno == EINTR)
                    continue;

                if (length < 0 && errno == EAGAIN)
                    break;

                if (length <= 0)
                    fail ("cannot read the changes watched for");

                for (auto* p = buffer; p < buffer + length;)
                {
                    const auto& event = *reinterpret_cast<const inotify_event*> (p);
                    p += sizeof (inotify_event) + event.len;

                    if (touched.empty() && ! isOfExcludedFolder (event))
                        touched = describe (event);
                }
            }

            return touched;
        }

    private:
        static constexpr uint32_t changes = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE
                                          | IN_DELETE_SELF | IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO;

        void watch (const std::filesystem::path& path)
        {
            const auto wd = inotify_add_watch (fd, path.c_str(), changes | IN_DONT_FOLLOW);

            if (wd < 0)
                fail ("cannot watch a path for changes");

            watched[wd] = path;
        }

        /** The excluded folder's own entry, made and removed along with what is in it. */
        bool isOfExcludedFolder (const inotify_event& event) const
        {
            const auto it = watched.find (event.wd);
            return event.len > 0 && it != watched.end() && it->second / event.name == excluded;
        }

        std::string describe (const inotify_event& event) const
        {
            if ((event.mask & IN_Q_OVERFLOW) != 0)
                return "more changes than the watch could hold";

            const auto it = watched.find (event.wd);
            auto path = it != watched.end() ? it->second : std::filesystem::path ("?");

            if (event.len > 0)
                path /= event.name;

            char mask[16];
            std::snprintf (mask, sizeof (mask), "%#x", (unsigned) event.mask);
            return path.string() + " (inotify mask " + mask + ")";
        }

        const std::filesystem::path excluded;
        int fd = -1;
        std::map<int, std::filesystem::path> watched;
    };

    /** What a target keeps for its whole run: a sandboxed HOME, the processor under
        test, a second one that reads back what the first writes, and a watch on what
        lies outside the user preset folder. */
    struct Session
    {
        Session()
        {
            enterSandbox();
            processor = makeProcessor();
            other = makeProcessor();
            folder = processor->getUserPresetFolder();
            outside = std::make_unique<OutsideWatch> (folder);
        }

        /** Delivers what the input left posted, then fails when anything outside the user
            preset folder has been touched since the last check. */
        void checkNothingTouchedOutside (const char* what)
        {
            pumpMessages();

            if (const auto touched = outside->firstTouched(); ! touched.empty())
            {
                std::fprintf (stderr, "Touched: %s\n", touched.c_str());
                fail (what);
            }
        }

        std::unique_ptr<KrelmoxAudioProcessor> processor, other;
        juce::File folder;
        std::unique_ptr<OutsideWatch> outside;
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

    /** The bytes of a file, or nothing when there is no regular file. */
    inline std::optional<std::string> bytesOf (const juce::File& file)
    {
        std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);

        if (! file.existsAsFile() || ! in)
            return {};

        return std::string (std::istreambuf_iterator<char> (in), {});
    }

    /** A user preset saved over the given file from the processor's state loads back
        with the same values into another processor, or the save is refused and leaves
        the file as it was. */
    inline void checkSavedPresetLoadsBack (KrelmoxAudioProcessor& processor, KrelmoxAudioProcessor& other, const juce::File& file)
    {
        const auto before = bytesOf (file);
        const auto values = valuesOf (processor);

        if (! processor.savePresetToFile (file))
        {
            check (bytesOf (file) == before, "a refused save changed the file");
            return;
        }

        other.loadPreset (processor.files().nameOf (file).value_or ("?"), true);
        const auto loaded = valuesOf (other);

        for (int i = 0; i < 5; ++i)
            check (values.value[i] == loaded.value[i], "a saved preset loads back other values");
    }
}
