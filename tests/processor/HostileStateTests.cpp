// Host state blocks and preset files made to break the reader: malformed, deep, wide or
// odd documents and parameter values that are no numbers. A restore or load returns,
// reads nothing beyond its bytes, and applies a document whole or not at all: at each
// limit of the reader a document reads as any other, one past it changes nothing.

#include "PresetFixtures.h"

#include "processor/StateXml.h"

#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

using namespace PresetFixtures;

using HostileState = CleanHome;
using HostilePresetFile = CleanHome;

namespace
{
    // Expected after a restore of params() with its default argument, in the order bits, env, mix,
    // range, sRate; every case compares whole Values, so changing a field here changes what each
    // holyCrunch case expects.
    const Values holyCrunch { 1.4f, 0.0f, 100.0f, 85.0f, 5516.0f };
    // What each parameter takes when its PARAM is missing or its value is no finite number, as the
    // cases without PARAMs and the nan cases expect.
    const Values defaults { 16.0f, 0.0f, 100.0f, 0.0f, 48000.0f };

    // Builds a state block straight from hex text, header bytes included, for cases whose bytes
    // are given one by one.
    juce::MemoryBlock fromHex (const char* hex)
    {
        juce::MemoryBlock block;
        block.loadFromHexString (hex);
        return block;
    }

    /** A state block around bytes that need not be valid UTF-8. */
    juce::MemoryBlock rawBlockOf (const std::string& bytes)
    {
        // Layout of a block: a four-byte tag, a 32-bit length that counts the text but not the
        // trailing zero, the text, then one zero byte. The header is eight bytes, which is why
        // AClaimedBinaryPropertyIsKeptAsText reads from offset 8 and drops the last byte.
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) bytes.size());
        out.write (bytes.data(), bytes.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** The PARAM elements of a state as the plug-in writes them. */
    std::string params (const Values& v = holyCrunch)
    {
        std::string text;

        // Each value is widened to double before it is formatted, so the text need not read as the
        // literal in the Values, only as a number that restores to the same float.
        for (const auto& [id, value] : { std::pair ("bits", v.bits), std::pair ("env", v.env), std::pair ("mix", v.mix),
                                         std::pair ("range", v.range), std::pair ("sRate", v.sRate) })
            text += std::string ("<PARAM id=\"") + id + "\" value=\"" + juce::var ((double) value).toString().toStdString() + "\"/>";

        return text;
    }

    std::string repeated (const std::string& s, int times)
    {
        std::string result;
        // Reserving once keeps the 100000-fold repeats from reallocating on every append.
        result.reserve (s.size() * (size_t) times);

        for (int i = 0; i < times; ++i)
            result += s;

        return result;
    }

    // The names a0, a1, ... are all distinct, so a document never fails on a duplicate attribute.
    // Each attribute counts as one node toward the reader's limits.
    std::string manyAttributes (int count)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"\"";

        return text;
    }

    /** Every PARAM of a Holy Crunch preset given the same value text. */
    std::string everyValueAs (const std::string& value)
    {
        // The value is inserted as it is, without escaping, so callers pass only text without
        // quotes or ampersands. The name "Odd" is what the value tests expect to see restored.
        std::string text = "<Krelmox Preset=\"Odd\" FirstLoad=\"0\">";

        for (const auto* id : { "bits", "env", "mix", "range", "sRate" })
            text += std::string ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";

        return text + "</Krelmox>";
    }

    // The block size is passed as an int; every block built here stays well within that range.
    void restore (KrelmoxAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock stateOf (KrelmoxAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        // The parent directory is created before writing, because the preset must land in the user
        // preset folder. An ASSERT failing inside this void helper returns only from the helper,
        // so the calling test goes on with the file unwritten.
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    /** What a project saved now would hold: the state written restores the same values
        and name into a new instance. */
    void expectWrittenStateRestores (KrelmoxAudioProcessor& processor)
    {
        // The copy starts from odd values and the name "Before", so a written state that restored
        // nothing would show up as a mismatch rather than pass by chance.
        KrelmoxAudioProcessor copy;
        setOddValues (copy);
        copy.presetName = "Before";

        restore (copy, stateOf (processor));

        EXPECT_EQ (valuesOf (copy), valuesOf (processor));
        EXPECT_EQ (copy.presetName.toString(), processor.presetName.toString());
    }

    /** What a user preset saved now would hold: it loads back with the same values. */
    void expectSavedPresetLoadsBack (KrelmoxAudioProcessor& processor)
    {
        // The preset is saved under the fixed name "Saved", loaded into a fresh instance by that
        // name, then deleted so the next call starts without it.
        const auto file = userPresets().getChildFile ("Saved.zorvanePreset");
        const auto name = processor.presetName.toString();
        ASSERT_TRUE (processor.savePresetToFile (file));

        KrelmoxAudioProcessor copy;
        copy.loadPreset ("Saved", true);
        EXPECT_EQ (valuesOf (copy), valuesOf (processor));

        file.deleteFile();
        // presetName is put back to its value from before the save, so the caller's later checks
        // see the name the processor had.
        processor.presetName = name;
    }
}

// Each block must leave the processor as it was: no partial values, no new name.
TEST_F (HostileState, BlocksThatAreNoWellFormedXmlChangeNothing)
{
    // The hex cases spell out the eight header bytes followed by the text. The deep and wide cases
    // overshoot StateXml::maxDepth and StateXml::maxNodes; the wide root alone holds maxNodes
    // attributes plus its own element node, one more than the limit.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "invalid UTF-8 at the end of the text", fromHex ("56433221030000003c78fc") },
        { "a character reference cut off at the end", fromHex ("56433221060000003c613e262378") },
        { "a character reference cut off inside an entity", fromHex ("56433221110000003c613e263c623e262378313b3c2f613e") },
        { "invalid UTF-8 in the name", rawBlockOf ("<Krelmox Preset=\"\xff\" FirstLoad=\"0\">" + params() + "</Krelmox>") },
        { "a character XML cannot carry", rawBlockOf ("<Krelmox Preset=\"&#1;\" FirstLoad=\"0\">" + params() + "</Krelmox>") },
        { "text after the root element", rawBlockOf ("<Krelmox Preset=\"Holy Crunch\">" + params() + "</Krelmox>junk") },
        { "an unclosed root element", rawBlockOf ("<Krelmox Preset=\"Holy Crunch\">" + params()) },
        { "a DTD with an entity", rawBlockOf ("<!DOCTYPE Krelmox [<!ENTITY n \"Holy Crunch\">]><Krelmox Preset=\"&n;\">" + params() + "</Krelmox>") },
        { "deeper than any state", rawBlockOf ("<Krelmox>" + params() + repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</Krelmox>") },
        { "wider than any state", rawBlockOf ("<Krelmox" + manyAttributes (StateXml::maxNodes) + " Preset=\"Holy Crunch\">" + params() + "</Krelmox>") },
        // Expat reports the end of an empty element even after its start was refused.
        { "wider than any state, as an empty root", rawBlockOf ("<Krelmox" + manyAttributes (StateXml::maxNodes) + "/>") },
    };

    // Each case gets its own trace, so a failure names the document that broke.
    for (const auto& [what, block] : cases)
    {
        SCOPED_TRACE (what);
        expectRestoreChangesNothing (block);
    }
}

// Documents that are well formed but unusual must restore like plain ones. What they restore must
// also be written back in a form that restores again.
TEST_F (HostileState, OddButWellFormedDocumentsRestoreAsAnyOther)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        Values values;
        const char* name;
    };

    // Each case lists the values and the name a restore must give, starting from odd values.
    const Case cases[] = {
        // The tag is not ours, so only the (missing) name is taken.
        { "a processing instruction followed by text", fromHex ("564332210d0000003c613e3c3f783f3e623c2f613e"), oddValues, "" },
        { "the same inside our own state", rawBlockOf ("<Krelmox Preset=\"PI\"><?x?>b" + params() + "</Krelmox>"), holyCrunch, "PI" },
        { "comments, text and CDATA between the values",
          rawBlockOf ("<Krelmox Preset=\"Mixed\"><!-- c -->text<![CDATA[<PARAM id=\"bits\" value=\"2\"/>]]>" + params() + "</Krelmox>"), holyCrunch, "Mixed" },
        { "a name with every kind of reference", rawBlockOf ("<Krelmox Preset=\"&lt;&#x41;&#66;&amp;&#x1F3B8;\">" + params() + "</Krelmox>"),
          holyCrunch, "<AB&\xf0\x9f\x8e\xb8" },
        // JUCE would decode a "base64:" attribute into a block of the size it claims.
        { "a property that claims to be binary", rawBlockOf ("<Krelmox Preset=\"B\" base64:x=\"-1.AAAA\">" + params() + "</Krelmox>"), holyCrunch, "B" },
        { "as deep and wide as allowed",
          rawBlockOf ("<Krelmox Preset=\"Deep\"" + manyAttributes (100) + ">" + params() + repeated ("<a>", StateXml::maxDepth - 1)
                      + repeated ("</a>", StateXml::maxDepth - 1) + "</Krelmox>"),
          holyCrunch, "Deep" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KrelmoxAudioProcessor processor;
        setOddValues (processor);

        restore (processor, c.block);

        EXPECT_EQ (valuesOf (processor), c.values);
        // The expected name is read through CharPointer_UTF8, so its byte string compares as UTF-8
        // text.
        EXPECT_EQ (processor.presetName.toString(), juce::String (juce::CharPointer_UTF8 (c.name)));

        // Whatever was restored is written so that it restores again.
        KrelmoxAudioProcessor copy;
        // A fresh copy restores what the processor writes back, so anything odd that was kept must
        // still be writable and readable.
        restore (copy, stateOf (processor));
        EXPECT_EQ (valuesOf (copy), valuesOf (processor));
        EXPECT_EQ (copy.presetName.toString(), processor.presetName.toString());
    }
}

// The "base64:" attribute must stay the text it was read as, and be written back unchanged.
TEST_F (HostileState, AClaimedBinaryPropertyIsKeptAsText)
{
    KrelmoxAudioProcessor processor;

    restore (processor, rawBlockOf ("<Krelmox Preset=\"B\" base64:x=\"-1.AAAA\">" + params() + "</Krelmox>"));

    const auto written = stateOf (processor);
    // The text is taken after the eight header bytes and without the trailing zero byte, nine
    // bytes fewer than the block.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (written.getData()) + 8, (int) written.getSize() - 9);
    // In the written root, the foreign attribute comes before Preset and FirstLoad.
    EXPECT_TRUE (text.contains ("<Krelmox base64:x=\"-1.AAAA\" Preset=\"B\" FirstLoad=\"0\"")) << text;
}

// A name is written without the characters XML 1.0 cannot carry and keeps the rest. A control code
// like 0x01 or ESC is dropped, while tab, newline, carriage return and DEL are kept. The
// noncharacters at the ends of the fourth name and the lone surrogate in the fifth are dropped.
TEST_F (HostileState, ANameWithCharactersXmlCannotCarryIsSavedReadably)
{
    // Such a name can only come from a file name, as the menu lists it.
    const std::pair<juce::String, juce::String> cases[] = {
        { juce::String ("Bad") + juce::String::charToString (1) + "Name", "BadName" },
        { juce::String::charToString (0x1b) + "[31mRed\x7f", "[31mRed\x7f" },
        { juce::String ("Tab\tLine\nReturn\r"), juce::String ("Tab\tLine\nReturn\r") },
        { juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbe" "Odd\xef\xbf\xbf")), "Odd" },
        { juce::String (juce::CharPointer_UTF8 ("Sur\xed\xa0\x80gate")), "Surgate" },
    };

    for (const auto& [name, expected] : cases)
    {
        SCOPED_TRACE (expected);
        KrelmoxAudioProcessor source;
        setOddValues (source);
        source.presetName = name;

        KrelmoxAudioProcessor target;
        restore (target, stateOf (source));

        // The values must arrive whole, so an odd name never costs the state its values.
        EXPECT_EQ (valuesOf (target), oddValues);
        EXPECT_EQ (target.presetName.toString(), expected);
    }
}

// Ranges by parameter, read off the clamped cases: bits from 1 to 16, env, mix and range from 0 to
// 100, sRate from 20 to 48000.
TEST_F (HostileState, AValueThatIsNoFiniteNumberGivesTheDefault)
{
    const Values maxima { 16.0f, 100.0f, 100.0f, 100.0f, 48000.0f };
    const Values minima { 1.0f, 0.0f, 0.0f, 0.0f, 20.0f };

    // A text must be a finite number as a whole, so "12abc", "0x10" and "1,5" give the default
    // rather than a partly parsed value. "12" loads 12 into the first four parameters, but sRate
    // clamps up to its minimum of 20. "-1e300" is clamped to each minimum as a finite number below
    // the range, while the ±1e999 texts count as no finite number and give the default.
    const std::pair<const char*, Values> cases[] = {
        { "nan", defaults }, { "NaN", defaults }, { "-nan", defaults },
        { "inf", defaults }, { "-inf", defaults }, { "infinity", defaults },
        { "1e999", defaults }, { "-1e999", defaults }, { "1e9999999999", defaults }, { "-1e9999999999", defaults },
        { "", defaults }, { "abc", defaults }, { "12abc", defaults }, { "0x10", defaults }, { "1,5", defaults },
        { "12", { 12.0f, 12.0f, 12.0f, 12.0f, 20.0f } },
        { " +12.0 ", { 12.0f, 12.0f, 12.0f, 12.0f, 20.0f } },
        { "1.2e1", { 12.0f, 12.0f, 12.0f, 12.0f, 20.0f } },
        { "1e30", maxima },
        { "-1e300", minima },
    };

    for (const auto& [value, expected] : cases)
    {
        SCOPED_TRACE ("\"" + std::string (value) + "\"");

        KrelmoxAudioProcessor processor;
        setOddValues (processor);
        // Every PARAM carries the same text, so one case checks all five parameters at once.
        restore (processor, rawBlockOf (everyValueAs (value)));

        EXPECT_EQ (valuesOf (processor), expected);
        // The name still comes through, so a bad value never refuses the document.
        EXPECT_EQ (processor.presetName.toString(), "Odd");
    }
}

// The bad values fall back to their defaults one by one: env to 0 from nan and sRate to 48000 from
// -inf. bits, mix and range load as written. The bits text is the double form of 1.4f and reads
// back as exactly 1.4f.
TEST_F (HostileState, OneBadValueLeavesTheOthersToLoad)
{
    KrelmoxAudioProcessor processor;
    setOddValues (processor);

    restore (processor, rawBlockOf ("<Krelmox Preset=\"Holy Crunch\" FirstLoad=\"0\">"
                                    "<PARAM id=\"bits\" value=\"1.399999976158142\"/><PARAM id=\"env\" value=\"nan\"/>"
                                    "<PARAM id=\"mix\" value=\"100.0\"/><PARAM id=\"range\" value=\"85.0\"/>"
                                    "<PARAM id=\"sRate\" value=\"-inf\"/></Krelmox>"));

    EXPECT_EQ (valuesOf (processor), (Values { 1.4f, 0.0f, 100.0f, 85.0f, 48000.0f }));
    EXPECT_EQ (processor.presetName.toString(), "Holy Crunch");
}

//==============================================================================
TEST_F (HostilePresetFile, MalformedOrOddFilesLoadWholeOrNotAtAll)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        Values values;
    };

    // Files have no header, so the reader sees the raw bytes as the whole document.
    const Case cases[] = {
        { "invalid UTF-8 at the end", "<a>\xfc", oddValues },
        // Without PARAM elements every parameter takes its default.
        { "a processing instruction followed by text", "<Krelmox><?x?>b</Krelmox>", defaults },
        { "the same around the values", "<Krelmox><?x?>b" + params() + "</Krelmox>", holyCrunch },
        { "a character reference cut off at the end", "<Krelmox>" + params() + "&#x", oddValues },
        { "deeper than any preset", "<Krelmox>" + params() + repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</Krelmox>", oddValues },
        { "a value that is no number", everyValueAs ("nan"), defaults },
        { "a value with an endless exponent", everyValueAs ("1e9999999999"), defaults },
        { "UTF-16 with a byte order mark", [] {
              // writeShort writes little-endian, so the mark 0xfeff leads the file as its byte
              // order mark. Each character of the ASCII text then fits in one 16-bit unit.
              juce::MemoryOutputStream utf16;
              utf16.writeShort ((short) 0xfeff);

              for (auto c : juce::String ("<Krelmox>" + params() + "</Krelmox>"))
                  utf16.writeShort ((short) c);

              return std::string (static_cast<const char*> (utf16.getData()), utf16.getDataSize());
          }(), holyCrunch },
    };

    KrelmoxAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case overwrites the same file, so each load sees only that case's bytes.
        writeBytes (userPresets().getChildFile ("Hostile.zorvanePreset"), c.bytes);
        setOddValues (processor);

        processor.loadPreset ("Hostile", true);

        EXPECT_EQ (valuesOf (processor), c.values);
        EXPECT_EQ (processor.presetName.toString(), "Hostile");
    }
}

//==============================================================================
namespace
{
    // Documents at a limit of the reader (past = 0) and one past it (past = 1). Expat
    // reports an empty element as a start and an end at once, so the element that
    // crosses a limit comes both empty and with an end tag.

    enum class Form { empty, withEndTag };

    // The self-closing form is used only when there is no content; with content, an end tag is
    // always written, whatever form was asked for.
    std::string element (const std::string& tag, const std::string& attributes, const std::string& content, Form form)
    {
        if (content.empty() && form == Form::empty)
            return "<" + tag + attributes + "/>";

        return "<" + tag + attributes + ">" + content + "</" + tag + ">";
    }

    /** The root's attributes in a state block; with them and the five PARAMs a state
        counts this many nodes, one per element and one per attribute. */
    const std::string ownAttributes = " Preset=\"Edge\" FirstLoad=\"0\" WindowSize=\"777\"";
    // The count is 1 for the root, 3 for its attributes, and 3 for each of the five PARAMs
    // (element, id, value), which makes 19.
    constexpr int ownNodes = 1 + 3 + 5 * 3;

    // This is a full state named "Edge" holding all five values. The extra content goes after the
    // PARAMs, so it counts toward the limits only after them.
    std::string holyCrunchWith (const std::string& moreContent)
    {
        return element ("Krelmox", ownAttributes, params() + moreContent, Form::withEndTag);
    }

    // The document is built at the limit when past is 0 and one past it when past is 1. atLimit
    // holds the values that a restore at the limit must give.
    struct LimitCase
    {
        std::string what;
        std::function<std::string (int past)> document;
        Values atLimit;
    };

    // Each of the five cases is built once per form, ten in all, so the crossing element is tried
    // both self-closed and with an end tag.
    std::vector<LimitCase> limitCases()
    {
        std::vector<LimitCase> cases;

        for (const auto form : { Form::empty, Form::withEndTag })
        {
            const std::string crossing = form == Form::empty ? ", empty" : ", with an end tag";

            // Empty, it has no PARAMs, so every parameter takes its default.
            cases.push_back ({ "attributes: the root crosses" + crossing, [form] (int past)
            {
                const auto content = form == Form::empty ? std::string() : params();
                // The root has 3 own attributes plus maxAttributes - 3 + past foreign ones, which
                // is maxAttributes + past. The empty form has no PARAMs, so its expected values
                // are the defaults.
                return element ("Krelmox", ownAttributes + manyAttributes (StateXml::maxAttributes - 3 + past), content, form);
            }, form == Form::empty ? defaults : holyCrunch });

            cases.push_back ({ "attributes: a child crosses" + crossing, [form] (int past)
            {
                return holyCrunchWith (element ("x", manyAttributes (StateXml::maxAttributes + past), {}, form));
            }, holyCrunch });

            // No element may carry enough attributes to cross the node limit alone, so
            // children as wide as allowed come first.
            cases.push_back ({ "nodes: a child crosses by its attributes" + crossing, [form] (int past)
            {
                // room is what is left of maxNodes after the state's own nodes. widest is what a
                // child at the attribute limit takes: its element plus maxAttributes. numWidest
                // keeps at least one node free for "y". For a room of 100 and a widest of 33,
                // three wide children take 99 nodes. "y" then needs 0 attributes at the limit and
                // 1 past it to bring the total to maxNodes + past.
                const auto room = StateXml::maxNodes - ownNodes, widest = 1 + StateXml::maxAttributes;
                const auto numWidest = (room - 1) / widest;
                const auto wide = element ("x", manyAttributes (StateXml::maxAttributes), {}, Form::empty);
                return holyCrunchWith (repeated (wide, numWidest) + element ("y", manyAttributes (room - numWidest * widest - 1 + past), {}, form));
            }, holyCrunch });

            cases.push_back ({ "nodes: a child crosses by being one child more" + crossing, [form] (int past)
            {
                // Each child has no attributes and is one node, so the total is ownNodes +
                // maxNodes - ownNodes + past, which is maxNodes + past.
                return holyCrunchWith (repeated (element ("x", {}, {}, form), StateXml::maxNodes - ownNodes + past));
            }, holyCrunch });

            // The root is at depth 1.
            cases.push_back ({ "depth: a child crosses by being one level deeper" + crossing, [form] (int past)
            {
                // The root is at depth 1, the levels add maxDepth - 2 + past, and the inner
                // element adds one more, so the deepest element sits at maxDepth + past.
                const auto levels = StateXml::maxDepth - 2 + past;
                return holyCrunchWith (repeated ("<a>", levels) + element ("a", {}, {}, form) + repeated ("</a>", levels));
            }, holyCrunch });
        }

        return cases;
    }
}

// The parser is checked on its own, without a processor, so this test pins the limits themselves.
TEST (ReaderLimits, ADocumentAtEachLimitIsReadAndOnePastItIsRefused)
{
    for (const auto& c : limitCases())
    {
        SCOPED_TRACE (c.what);
        const auto atLimit = c.document (0), pastLimit = c.document (1);

        EXPECT_TRUE (StateXml::parse (atLimit.data(), atLimit.size()).isValid());
        EXPECT_FALSE (StateXml::parse (pastLimit.data(), pastLimit.size()).isValid());
    }
}

// loadInitOnFirstPrepare is set before the restore so the test can see a successful restore clear
// it. A refused document must leave the processor untouched.
TEST_F (HostileState, AtEachLimitABlockRestoresAndOnePastItChangesNothing)
{
    for (const auto& c : limitCases())
    {
        SCOPED_TRACE (c.what);
        expectRestoreChangesNothing (rawBlockOf (c.document (1)));

        KrelmoxAudioProcessor processor;
        setOddValues (processor);
        processor.loadInitOnFirstPrepare = true;

        restore (processor, rawBlockOf (c.document (0)));

        EXPECT_EQ (valuesOf (processor), c.atLimit);
        EXPECT_EQ (processor.presetName.toString(), "Edge");
        EXPECT_FALSE (processor.loadInitOnFirstPrepare);
        expectWrittenStateRestores (processor);
    }
}

TEST_F (HostileState, TheLengthFieldCutsTheTextButNeverReadsBeyondTheBlock)
{
    // Cutting the text by even one byte drops the final ">" of "</Krelmox>", so it is no longer
    // well formed.
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + holyCrunchWith ({});
    const auto length = (juce::int32) text.size();

    // blockOf writes the given length field in front of the same text. Each case varies only that
    // field.
    const auto withLength = [&text] (juce::int32 lengthField) { return blockOf (text, lengthField); };

    // The text ends at the smaller of the length field and the bytes after the header.
    const std::tuple<const char*, juce::MemoryBlock, bool> cases[] = {
        { "the length of the text", withLength (length), true },
        { "one byte less", withLength (length - 1), false },
        { "the bytes after the header, the trailing zero included", withLength (length + 1), true },
        { "one byte beyond the block", withLength (length + 2), true },
        { "the largest length", withLength (std::numeric_limits<juce::int32>::max()), true },
        { "one past it, which reads as negative", withLength (std::numeric_limits<juce::int32>::min()), false },
    };

    // Cases that must be refused go through the fixture's no-change check. The others must restore
    // the full state.
    for (const auto& [what, block, restores] : cases)
    {
        SCOPED_TRACE (what);

        if (! restores)
        {
            expectRestoreChangesNothing (block);
            continue;
        }

        KrelmoxAudioProcessor processor;
        setOddValues (processor);
        restore (processor, block);
        EXPECT_EQ (valuesOf (processor), holyCrunch);
        EXPECT_EQ (processor.presetName.toString(), "Edge");
    }
}

TEST_F (HostileState, ADocumentIsKeptOnlyWhenTheStateItLeavesReadsBack)
{
    // Each document lacks something that its state gains: a value or a PARAM (which the
    // parameter state adds with its default), or an attribute that a written state carries. At past = 0 the written state holds
    // exactly as many nodes as the reader takes; one more and the document is refused,
    // or a project saved after it could not be opened again.
    const auto filler = [] (int past) { return repeated ("<x/>", StateXml::maxNodes - ownNodes + past); };

    struct Case
    {
        const char* what;
        bool isPreset;
        std::function<std::string (int past)> document;
        Values values;
    };

    const Case cases[] = {
        { "a preset without the attributes of a state", true, [&] (int past)
          {
              return element ("Krelmox", {}, params() + filler (past), Form::withEndTag);
          }, holyCrunch },
        { "a state block without its window size", false, [&] (int past)
          {
              return element ("Krelmox", " Preset=\"Edge\" FirstLoad=\"0\"", params() + filler (past), Form::withEndTag);
          }, holyCrunch },
        { "a state block with a PARAM that has no value", false, [&] (int past)
          {
              auto withoutMix = params();
              const auto mix = withoutMix.find ("<PARAM id=\"mix\"");
              // This cuts the mix PARAM back to its id alone, keeping its "/>", so mix loses its
              // value attribute and one node.
              withoutMix.replace (mix, withoutMix.find ("/>", mix) - mix, "<PARAM id=\"mix\"");
              return element ("Krelmox", ownAttributes, withoutMix + filler (past), Form::withEndTag);
          }, holyCrunch },
        { "a state block without PARAMs", false, [&] (int past)
          {
              return element ("Krelmox", ownAttributes, filler (past), Form::withEndTag);
          }, defaults },
    };

    for (const auto& c : cases)
    {
        for (const auto past : { 0, 1 })
        {
            SCOPED_TRACE (std::string (c.what) + (past == 0 ? ", as many nodes as fit" : ", one node more"));
            const auto document = c.document (past);
            // Every document must pass the reader on its own. A refusal then comes only from the
            // nodes the written state would add.
            ASSERT_TRUE (StateXml::parse (document.data(), document.size()).isValid());

            KrelmoxAudioProcessor processor;
            setOddValues (processor);
            processor.presetName = "Before";

            if (c.isPreset)
            {
                writeBytes (userPresets().getChildFile ("Wide.zorvanePreset"), document);
                processor.loadPreset ("Wide", true);
            }
            else
            {
                restore (processor, rawBlockOf (document));
            }

            // A preset load names the processor "Wide" even when refused. A refused state block
            // keeps the name "Before".
            EXPECT_EQ (valuesOf (processor), past == 0 ? c.values : oddValues);
            EXPECT_EQ (processor.presetName.toString(), c.isPreset ? "Wide" : (past == 0 ? "Edge" : "Before"));
            expectWrittenStateRestores (processor);
        }
    }
}

TEST_F (HostileState, AttributesThatAWrittenStateAddsCountAgainstTheReadersLimits)
{
    // What the written state adds to an element (the root's Preset, FirstLoad and
    // WindowSize, a PARAM's value) may carry it past the attribute limit; what it never
    // adds (a value on a PARAM that the parameter is not bound to) must not count.
    const auto withBits = [] (const std::string& bitsElement)
    {
        auto text = params();
        const auto bits = text.find ("<PARAM id=\"bits\"");
        text.replace (bits, text.find ("/>", bits) + 2 - bits, bitsElement);
        return text;
    };

    const auto bitsWith = [] (int otherAttributes, bool withValue)
    {
        // The element holds id, the foreign attributes and, optionally, value: 2 + otherAttributes
        // attributes with a value, 1 + otherAttributes without.
        return "<PARAM id=\"bits\"" + manyAttributes (otherAttributes) + (withValue ? " value=\"1.4\"" : "") + "/>";
    };

    // Children of two nodes each, filling a state up to the node limit.
    const auto bitsWithoutValues = [] (int nodesBesides)
    {
        // Each bits PARAM without a value is two nodes (element and id). An odd room is topped up
        // with one "<x/>", so the document reaches exactly maxNodes.
        const auto room = StateXml::maxNodes - nodesBesides;
        return repeated ("<PARAM id=\"bits\"/>", room / 2) + repeated ("<x/>", room % 2);
    };

    struct Case
    {
        std::string what;
        std::string document;
        std::optional<Values> kept;
    };

    const auto max = StateXml::maxAttributes;
    auto withDefaultBits = holyCrunch;
    withDefaultBits.bits = defaults.bits;

    // The PARAM cases follow the same count. With max - 2 others and no value, the element reads
    // with max - 1 attributes and gains value to reach exactly max. bits then loads its default,
    // since the bound PARAM carries no value. With max - 1 others it would gain one past max, so
    // it is refused.
    const Case cases[] = {
        { "a root of foreign attributes, two below the most that fit",
          element ("Krelmox", manyAttributes (max - 5), params(), Form::withEndTag), holyCrunch },
        { "a root of foreign attributes, as many as fit beside the three a state adds",
          element ("Krelmox", manyAttributes (max - 3), params(), Form::withEndTag), holyCrunch },
        { "a root of foreign attributes, one more",
          element ("Krelmox", manyAttributes (max - 2), params(), Form::withEndTag), std::nullopt },
        { "a root of foreign attributes, two more",
          element ("Krelmox", manyAttributes (max - 1), params(), Form::withEndTag), std::nullopt },
        { "a root of foreign attributes at the reader's own limit",
          element ("Krelmox", manyAttributes (max), params(), Form::withEndTag), std::nullopt },
        { "a PARAM at the limit with its value",
          element ("Krelmox", ownAttributes, withBits (bitsWith (max - 2, true)), Form::withEndTag), holyCrunch },
        { "a PARAM one below the limit with its value",
          element ("Krelmox", ownAttributes, withBits (bitsWith (max - 3, true)), Form::withEndTag), holyCrunch },
        { "a PARAM one below the limit without a value, which it gains",
          element ("Krelmox", ownAttributes, withBits (bitsWith (max - 2, false)), Form::withEndTag), withDefaultBits },
        { "a PARAM at the limit without a value, which it would gain",
          element ("Krelmox", ownAttributes, withBits (bitsWith (max - 1, false)), Form::withEndTag), std::nullopt },
        { "PARAMs without a value up to the node limit, before the one bound",
          element ("Krelmox", ownAttributes, bitsWithoutValues (ownNodes) + params(), Form::withEndTag), holyCrunch },
        { "PARAMs without a value up to the node limit, the last of them bound",
          element ("Krelmox", ownAttributes, params() + bitsWithoutValues (ownNodes), Form::withEndTag), std::nullopt },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (StateXml::parse (c.document.data(), c.document.size()).isValid()) << c.what;

        for (const auto isPreset : { false, true })
        {
            SCOPED_TRACE (c.what + (isPreset ? ", as a preset" : ", as a state block"));

            KrelmoxAudioProcessor processor;
            setOddValues (processor);
            processor.presetName = "Before";

            if (isPreset)
            {
                writeBytes (userPresets().getChildFile ("Wide.zorvanePreset"), c.document);
                processor.loadPreset ("Wide", true);
            }
            else
            {
                restore (processor, rawBlockOf (c.document));
            }

            // Only documents with the state's own attributes carry a Preset name. A root of
            // foreign attributes restores with an empty name.
            const auto hasOwnAttributes = c.document.find ("Preset=") != std::string::npos;
            const auto nameIfKept = isPreset ? "Wide" : (hasOwnAttributes ? "Edge" : "");

            EXPECT_EQ (valuesOf (processor), c.kept.value_or (oddValues));
            EXPECT_EQ (processor.presetName.toString(), c.kept || isPreset ? nameIfKept : "Before");
            expectWrittenStateRestores (processor);
            // Any kept document must also survive being saved as a user preset and loaded again.
            expectSavedPresetLoadsBack (processor);
        }
    }
}

// The same limits apply to preset files, plus one for the file size.
TEST_F (HostilePresetFile, AtEachLimitAFileLoadsAndOnePastItChangesNothing)
{
    auto cases = limitCases();

    cases.push_back ({ "file size", [] (int past)
    {
        auto text = holyCrunchWith ({});
        // The state is padded with trailing spaces to exactly maxFileSize + past bytes. Whitespace
        // after the root is allowed, so the file at the limit reads as the plain state.
        text.resize ((size_t) (PresetFiles::maxFileSize + past), ' ');
        return text;
    }, holyCrunch });

    KrelmoxAudioProcessor processor;

    for (const auto& c : cases)
    {
        for (const auto past : { 0, 1 })
        {
            SCOPED_TRACE (c.what + (past == 0 ? ", at the limit" : ", one past it"));
            writeBytes (userPresets().getChildFile ("Hostile.zorvanePreset"), c.document (past));
            setOddValues (processor);

            processor.loadPreset ("Hostile", true);

            // Past a limit the file changes no value, yet the name still becomes "Hostile" and the
            // written state must restore.
            EXPECT_EQ (valuesOf (processor), past == 0 ? c.atLimit : oddValues);
            EXPECT_EQ (processor.presetName.toString(), "Hostile");
            expectWrittenStateRestores (processor);
        }
    }
}
