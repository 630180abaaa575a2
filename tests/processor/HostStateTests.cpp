// The host state block: "VC2!", the length, the XML text of the parameter state with
// Preset, FirstLoad and WindowSize, and a trailing zero; and what a restore takes from it.

#include "PresetFixtures.h"

#include "support/MessagePump.h"

using namespace PresetFixtures;

using HostState = CleanHome;
using HostStateRestore = CleanHome;

namespace
{
    // The values a restore of a stateText block gives when no other values are passed; the third
    // is mix, since CarriesNameFlagAndWidth sets mix to half and expects 50 there.
    const Values holyCrunch { 1.4f, 0.0f, 100.0f, 85.0f, 5516.0f };

    // The exact text a new instance writes: Preset Init, FirstLoad 1, WindowSize 555, then the
    // five parameters in identifier order, each with one decimal. A single space follows the
    // declaration, which stateText copies so that texts can be compared byte for byte.
    const char* const freshText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                                  "<Krelmox Preset=\"Init\" FirstLoad=\"1\" WindowSize=\"555\">"
                                  "<PARAM id=\"bits\" value=\"16.0\"/>"
                                  "<PARAM id=\"env\" value=\"0.0\"/>"
                                  "<PARAM id=\"mix\" value=\"100.0\"/>"
                                  "<PARAM id=\"range\" value=\"0.0\"/>"
                                  "<PARAM id=\"sRate\" value=\"48000.0\"/>"
                                  "</Krelmox>";

    juce::MemoryBlock stateOf (KrelmoxAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Drops the 8-byte header (4 bytes of magic, 4 of length) and the trailing zero. For a
    // 100-byte block it decodes bytes 8 to 98, which is 91 bytes of text. A block under 9 bytes
    // has no text and gives an empty string.
    juce::String textOf (const juce::MemoryBlock& block)
    {
        if (block.getSize() < 9)
            return {};

        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }

    // Prints the presetText document on a single line without its header. It keeps only what lies
    // between the root's first '>' and its last '<', which is the PARAM children alone.
    juce::String paramsOf (const Values& v)
    {
        return juce::XmlDocument::parse (presetText (v))->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
            .fromFirstOccurrenceOf (">", false, false)
            .upToLastOccurrenceOf ("<", false, false);
    }

    // The root tag is the first word of tagAndAttributes. For example, "Krelmox Preset=\"X\""
    // opens with that whole text and closes with </Krelmox>. The declaration and space match
    // freshText, so textOf results compare exactly.
    juce::String stateText (const juce::String& tagAndAttributes, const Values& v = holyCrunch)
    {
        const auto tag = tagAndAttributes.upToFirstOccurrenceOf (" ", false, false);
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tagAndAttributes + ">" + paramsOf (v) + "</" + tag + ">";
    }

    void restore (KrelmoxAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
}

// The length field, read little-endian, counts only the text bytes. The 4 magic bytes, the 4
// length bytes and the trailing zero make up the 9 that are subtracted.
TEST_F (HostState, FreshInstanceWritesTheExactBlock)
{
    KrelmoxAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_EQ (textOf (block), freshText);
}

// The block starts as 5000 zero bytes, yet ends equal to one written into an empty block. So
// writing replaces what the block held and does not append to it.
TEST_F (HostState, ReplacesWhateverTheBlockHeld)
{
    KrelmoxAudioProcessor processor;
    juce::MemoryBlock block (5000, true);

    processor.getStateInformation (block);

    EXPECT_EQ (block, stateOf (processor));
}

// After the grace period, a change to mix marks the name with a trailing '*'. Clearing
// loadInitOnFirstPrepare writes FirstLoad 0, and windowSize is written as given.
TEST_F (HostState, CarriesNameFlagAndWidth)
{
    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Holy Crunch", false);
    endGracePeriod (processor);
    processor.apvts.getParameter ("mix")->setValueNotifyingHost (0.5f);
    processor.loadInitOnFirstPrepare = false;
    processor.windowSize = 812;

    EXPECT_EQ (textOf (stateOf (processor)),
               stateText ("Krelmox Preset=\"Holy Crunch*\" FirstLoad=\"0\" WindowSize=\"812\"", { 1.4f, 0.0f, 50.0f, 85.0f, 5516.0f }));
}

//==============================================================================
TEST_F (HostStateRestore, RoundTripIntoANewInstance)
{
    // One case is an edited preset with a marked name and FirstLoad off. The other is an untouched
    // Init with FirstLoad on.
    struct Case
    {
        juce::String name;
        bool firstLoad;
    };

    for (const auto& c : { Case { "Eggsorcism*", false }, Case { "Init", true } })
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock block;
        Values saved {};

        {
            // The source is destroyed before the restore, so the block alone carries its state
            // into the target.
            KrelmoxAudioProcessor source;

            if (! c.firstLoad)
            {
                source.loadPreset ("Eggsorcism", false);
                endGracePeriod (source);
                source.apvts.getParameter ("env")->setValueNotifyingHost (0.61f);
                source.loadInitOnFirstPrepare = false;
            }

            source.windowSize = 700;
            saved = valuesOf (source);
            block = stateOf (source);
        }

        KrelmoxAudioProcessor target;
        // The target starts with the opposite flag and another preset, so each check can pass only
        // through the restore.
        target.loadInitOnFirstPrepare = ! c.firstLoad;
        target.loadPreset ("Cyber Hop", false);

        restore (target, block);

        EXPECT_EQ (valuesOf (target), saved);
        EXPECT_EQ (target.presetName.toString(), c.name);
        EXPECT_EQ (target.loadInitOnFirstPrepare, c.firstLoad);
        // WindowSize is not taken from the block: the target keeps its own 555, not the saved 700.
        // The written text therefore differs from the saved text only in that attribute.
        EXPECT_EQ (target.windowSize.load(), 555);
        EXPECT_EQ (textOf (stateOf (target)), textOf (block).replace ("WindowSize=\"700\"", "WindowSize=\"555\""));
    }
}

TEST_F (HostStateRestore, RestoredNameIsExactlyTheSavedOne)
{
    // The restore's own parameter changes may mark the old name; the saved name wins,
    // now and after the timer has run.
    TickCountingProcessor processor;
    processor.loadPreset ("Cyber Hop", false);
    endGracePeriod (processor);

    // The saved name has no '*' even though the restore changes every parameter away from Cyber
    // Hop.
    restore (processor, blockOf (stateText ("Krelmox Preset=\"Holy Crunch\" FirstLoad=\"0\"")));

    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");
    EXPECT_EQ (valuesOf (processor), holyCrunch);
    ASSERT_TRUE (processor.runUntilNextTick());
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");
}

TEST_F (HostStateRestore, WhatEachBlockRestores)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool changesParameters;
        juce::String name;
        bool firstLoad;
    };

    // The tag is matched without regard to case. A block with another tag keeps the parameters but
    // still gives Preset and FirstLoad. Without a Preset attribute, the name is empty and the flag
    // is off. A name is taken verbatim, even with '*' or slashes.
    const Case cases[] = {
        { "lower-case tag", stateText ("krelmox Preset=\"Holy Crunch\" FirstLoad=\"0\""), true, "Holy Crunch", false },
        { "upper-case tag", stateText ("KRELMOX Preset=\"Holy Crunch\" FirstLoad=\"1\""), true, "Holy Crunch", true },
        { "another plug-in", stateText ("OtherPlugin Preset=\"Holy Crunch\""), false, "Holy Crunch", false },
        { "another plug-in with FirstLoad", stateText ("OtherPlugin Preset=\"Holy Crunch\" FirstLoad=\"yes\""), false, "Holy Crunch", true },
        { "no attributes", stateText ("Krelmox"), true, "", false },
        { "FirstLoad without Preset", stateText ("Krelmox FirstLoad=\"1\""), true, "", false },
        { "empty Preset", stateText ("Krelmox Preset=\"\" FirstLoad=\"1\""), true, "", true },
        { "marked and deleted names", stateText ("Krelmox Preset=\"*deleted*\" FirstLoad=\"0\""), true, "*deleted*", false },
        { "a name that is a path", stateText ("Krelmox Preset=\"../../x\" FirstLoad=\"0\""), true, "../../x", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KrelmoxAudioProcessor processor;
        // The odd values differ from holyCrunch, so a case that must not change the parameters
        // shows whether they were left alone.
        setOddValues (processor);
        processor.presetName = "Before";
        // The flag starts opposite to the expected result, so it must be set by the restore.
        processor.loadInitOnFirstPrepare = ! c.firstLoad;

        restore (processor, blockOf (c.text));

        EXPECT_EQ (valuesOf (processor), c.changesParameters ? holyCrunch : oddValues);
        EXPECT_EQ (processor.presetName.toString(), c.name);
        EXPECT_EQ (processor.loadInitOnFirstPrepare, c.firstLoad);
    }
}

TEST_F (HostStateRestore, FirstLoadReadsAsJuceReadsABoolean)
{
    // Leading spaces are skipped and the first character decides. 1, y or t in either case reads
    // true. Anything else reads false, including "2" and the empty string.
    const std::pair<const char*, bool> cases[] = {
        { "1", true }, { "yes", true }, { "  yes", true }, { "True", true }, { "t", true }, { "Y", true },
        { "0", false }, { "no", false }, { "false", false }, { "", false }, { "2", false },
    };

    for (const auto& [value, expected] : cases)
    {
        KrelmoxAudioProcessor processor;
        processor.loadInitOnFirstPrepare = ! expected;

        restore (processor, blockOf (stateText ("Krelmox Preset=\"Init\" FirstLoad=\"" + juce::String (value) + "\"")));

        EXPECT_EQ (processor.loadInitOnFirstPrepare, expected) << "'" << value << "'";
    }
}

TEST_F (HostStateRestore, UnknownAttributesAreKeptAheadOfTheOwnOnes)
{
    KrelmoxAudioProcessor processor;

    // The unknown Colour attribute stays first. Because the block has no Preset, the flag turns
    // off, so FirstLoad is written as 0 and Preset as empty. WindowSize is the instance's own 555,
    // not 900.
    restore (processor, blockOf (stateText ("Krelmox Colour=\"red\" FirstLoad=\"1\" WindowSize=\"900\"")));

    EXPECT_EQ (textOf (stateOf (processor)),
               stateText ("Krelmox Colour=\"red\" FirstLoad=\"0\" Preset=\"\" WindowSize=\"555\""));
}

TEST_F (HostStateRestore, BlocksWithoutXmlChangeNothing)
{
    const auto good = blockOf (stateText ("Krelmox Preset=\"Holy Crunch\" FirstLoad=\"0\""));

    // Keeps only the first size bytes of the good block.
    auto truncated = [&] (size_t size) { return juce::MemoryBlock (good.getData(), size); };
    // Overwrites the 4 magic bytes and leaves the length and text as they were.
    auto withMagic = [&] (const char* magic)
    {
        auto block = good;
        block.copyFrom (magic, 0, 4);
        return block;
    };

    // The 9-byte block has a whole header and one zero byte but no text. The second argument of
    // blockOf sets the length field itself.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", {} },
        { "4 bytes", truncated (4) },
        { "8 bytes", truncated (8) },
        { "9 bytes", truncated (9) },
        { "half", truncated (good.getSize() / 2) },
        { "wrong magic", withMagic ("VC1!") },
        { "lower-case magic", withMagic ("vc2!") },
        { "length 0", blockOf (stateText ("Krelmox Preset=\"Holy Crunch\""), 0) },
        { "negative length", blockOf (stateText ("Krelmox Preset=\"Holy Crunch\""), -5) },
        { "no XML", blockOf ("this is not xml at all") },
        { "binary", juce::MemoryBlock ("\x00\xff\x13\x37\x00\x00\x00\x00\x00\x01\x02\x03\x04", 13) },
    };

    for (const auto& [what, block] : cases)
    {
        SCOPED_TRACE (what);
        expectRestoreChangesNothing (block);
    }

    KrelmoxAudioProcessor processor;
    // A null pointer with size 0 leaves the instance on its initial Init.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (processor.presetName.toString(), "Init");
}

TEST_F (HostStateRestore, ALengthBeyondTheDataIsCutToTheData)
{
    KrelmoxAudioProcessor processor;
    const auto text = stateText ("Krelmox Preset=\"Holy Crunch\" FirstLoad=\"0\"");

    // The length field claims 1000 more bytes than the block holds. The restore reads only what is
    // there, and the document inside is still complete.
    restore (processor, blockOf (text, (juce::int32) text.getNumBytesAsUTF8() + 1000));

    EXPECT_EQ (valuesOf (processor), holyCrunch);
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");
}

TEST_F (HostStateRestore, ParametersADocumentLacksAreWrittenBehindItsOwnInIdentifierOrder)
{
    // As the parameter state itself adds them, so that every project and preset saved
    // after such a document has the bytes it always had.
    struct Case
    {
        const char* what;
        juce::String document;
        juce::String written;
    };

    const Case cases[] = {
        { "no parameter at all", "<Krelmox/>", "bits env mix range sRate" },
        { "only sRate", "<Krelmox><PARAM id=\"sRate\" value=\"8000.0\"/></Krelmox>", "sRate bits env mix range" },
        { "mix then bits", "<Krelmox><PARAM id=\"mix\" value=\"50.0\"/><PARAM id=\"bits\" value=\"8.0\"/></Krelmox>",
          "mix bits env range sRate" },
    };

    // Lists the root's children's ids in document order. A document that failed to parse gives an
    // empty string.
    const auto idsIn = [] (const std::unique_ptr<juce::XmlElement>& root)
    {
        juce::StringArray ids;

        if (root != nullptr)
            for (auto* child : root->getChildIterator())
                ids.add (child->getStringAttribute ("id"));

        return ids.joinIntoString (" ");
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the documents folder so that files from an earlier case cannot be found by this
        // one.
        documents().deleteRecursively();

        KrelmoxAudioProcessor restored;
        restore (restored, blockOf (c.document));
        EXPECT_EQ (idsIn (juce::parseXML (textOf (stateOf (restored)))), c.written) << "host state";

        // The same document, loaded as a user preset, must add the missing parameters in the same
        // order as the host state does.
        writeFile (userPresets(), "Partial.zorvanePreset", c.document);
        KrelmoxAudioProcessor loaded;
        loaded.loadPreset ("Partial", true);
        EXPECT_EQ (idsIn (juce::parseXML (textOf (stateOf (loaded)))), c.written) << "host state after the preset";

        const auto saved = userPresets().getChildFile ("Saved.zorvanePreset");
        // The file written after such a load must keep that order too.
        ASSERT_TRUE (loaded.savePresetToFile (saved));
        EXPECT_EQ (idsIn (juce::parseXML (saved)), c.written) << "preset saved after the preset";
    }
}
