// libFuzzer target: a user preset file loaded by its name and saved again. The first
// byte gives the length of the name, whose bytes follow; the rest is the file's content.

#include "FuzzHarness.h"
#include "XmlMutations.h"

using namespace FuzzHarness;

namespace
{
    Session* run = nullptr;

    /** A name reaches the plug-in as text, which is always valid UTF-8; bytes that are not
        are read one character each, so the file's raw name and the requested one differ.
        JUCE's own check passes a zero byte and overlong forms, which JUCE then keeps as
        they are but reads as other characters: a text that no outside input can give. */
    juce::String nameFrom (const std::string& bytes)
    {
        if (juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
            if (const auto name = juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); name.getNumBytesAsUTF8() == bytes.size())
                return name;

        juce::String name;

        for (const auto byte : bytes)
            name += juce::String::charToString ((juce::juce_wchar) (juce::uint8) byte);

        return name;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    run = start<Session>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    // The name's bytes as they are, which need not be UTF-8: a file can have such a name.
    const auto nameLength = juce::jmin ((size_t) data[0], size - 1);
    const std::string nameBytes (reinterpret_cast<const char*> (data + 1), nameLength);
    const auto name = nameFrom (nameBytes);
    const auto* content = data + 1 + nameLength;
    const auto contentSize = size - 1 - nameLength;

    auto& p = *run->processor;
    // Not with JUCE, whose listing overruns a buffer on a name that is not UTF-8.
    std::error_code ignored;
    std::filesystem::remove_all (run->folder.getFullPathName().toStdString(), ignored);
    run->folder.createDirectory();
    p.loadPreset ("Init", false);

    if (nameBytes.find_first_of (std::string ("/\0", 2)) == std::string::npos)
    {
        const auto path = run->folder.getFullPathName().toStdString() + "/" + nameBytes + ".zorvanePreset";

        if (auto* out = std::fopen (path.c_str(), "wb"))
        {
            std::fwrite (content, 1, contentSize, out);
            std::fclose (out);
        }
    }

    p.loadPreset (name, true);
    checkParameters (p);
    checkWrittenStateRestores (p, *run->other);

    if (const auto file = p.getUserPresetFile (name); file != juce::File())
    {
        check (file.getParentDirectory() == run->folder, "a name leads out of the user preset folder");

        // What was loaded is saved over the file it came from.
        checkSavedPresetLoadsBack (p, *run->other, file);
    }

    run->checkNothingTouchedOutside ("a load or save touched a file outside the user preset folder");
    return 0;
}

// Structural mutations work on the file's content, after the name.
extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    const auto contentBegin = size > 0 ? 1 + juce::jmin ((size_t) data[0], size - 1) : 0;
    return XmlMutations::mutate (data, size, maxSize, seed, contentBegin);
}
