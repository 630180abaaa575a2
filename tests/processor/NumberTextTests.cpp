// Numbers in host state blocks and preset files: written as JUCE writes them in the C
// locale, whatever locale the host process has set, so they always read back.

#include "PresetFixtures.h"

#include "processor/NumberText.h"
#include "processor/StateXml.h"
#include "support/CommaLocale.h"

#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

using namespace PresetFixtures;
using namespace Locales;

namespace
{
    /** Every parameter away from its default, with fractions and thousands to write. */
    const Values unevenValues { 1.4f, 37.0f, 62.0f, 85.0f, 5516.0f };

    // Each plain value goes through the parameter's own range to 0..1 before it is set, so any
    // Values field reaches the parameter as the value it names. The ids and the Values members are
    // paired in the order bits, env, mix, range, sRate, and each id must name a parameter of the
    // processor.
    void setValues (KrelmoxAudioProcessor& processor, const Values& v)
    {
        for (const auto& [id, value] : { std::pair ("bits", v.bits), std::pair ("env", v.env), std::pair ("mix", v.mix),
                                         std::pair ("range", v.range), std::pair ("sRate", v.sRate) })
        {
            auto* p = processor.apvts.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }
    }

    // Bytes as strings, so that a failure shows the text.
    std::string bytesOf (const juce::MemoryBlock& block)
    {
        // Building the string from pointer and size keeps embedded zero bytes and needs no
        // terminator, so binary state compares in full.
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }

    std::string stateOf (KrelmoxAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        // The state is taken fresh on each call, so it is written in whatever locale holds at that
        // moment.
        processor.getStateInformation (block);
        return bytesOf (block);
    }

    std::string fileBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
        // returning void; on a failed load the block stays empty and the caller's comparison fails
        // as well.
        EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
        return bytesOf (block);
    }
}

//==============================================================================
TEST (NumberText, WritesWhatJuceWritesInTheClassicLocale)
{
    // The classic locale is set for the whole test, so the reference text from juce::var is the
    // C-locale form.
    const ScopedGlobalLocale classic (std::locale::classic());
    std::vector<double> values;

    // Every value each parameter can take, as its float lands in the state as a double:
    // the steps counted from the start, and what a normalised value snaps to.
    const KrelmoxAudioProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        // A reference dynamic_cast throws std::bad_cast for a parameter that is not ranged, which
        // fails the test instead of reading a null range.
        const auto& range = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getNormalisableRange();

        // The steps are counted in float, as the range does: for example start 0, interval 1 and
        // end 16 gives i from 0 to 16, seventeen values, each snapped to what the range allows.
        for (int i = 0; range.start + (float) i * range.interval <= range.end; ++i)
            values.push_back ((double) range.snapToLegalValue (range.start + (float) i * range.interval));

        // 10001 normalised points, 0 to 1 inclusive in steps of 1/10000, each mapped back to a
        // plain value.
        for (int i = 0; i <= 10000; ++i)
            values.push_back ((double) range.convertFrom0to1 ((float) i / 10000.0f));

        // Both ends are added outright because the step loop stops short of the end when the span
        // is not a whole number of intervals.
        values.push_back ((double) range.start);
        values.push_back ((double) range.end);
    }

    // Each switch between notations and numbers of decimal places, on both sides.
    for (const auto boundary : { 1.0e-30, 1.0e-10, 1.0e-6, 1.0e-5, 1.0e-4, 1.0e-3, 1.0e-2, 1.0e-1, 1.0,
                                 1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5, 1.0e6, 1.0e7, 1.0e10, 1.0e30 })
        for (const auto v : { boundary, std::nextafter (boundary, 0.0), std::nextafter (boundary, 1.0e300),
                              boundary * 0.5, boundary * 1.4f, boundary * 9.999999 })
            values.push_back (v);

    // Values with long or repeating fractions, floats widened to double, the 32-bit integer
    // limits, magnitudes around 2^53 where doubles stop holding every integer, and the extreme,
    // subnormal and infinite doubles.
    const double special[] = {
        0.0, 1.0, 0.1, 1.0 / 3.0, 2.0 / 3.0, 0.5, 5516.0, 48000.0, 999999.9999999999, 1.0e6 - 0.5,
        (double) 1.4f, (double) 0.1f, (double) 3.3f, (double) 16.7f,
        123456.78901234567, 0.000012345678901234567, 1234567.8901234567,
        2147483647.0, 2147483648.0, 4294967296.0, 1.0e15, 1.0e16 + 2.0, 9007199254740993.0,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon(),
        std::numeric_limits<double>::infinity(),
    };

    values.insert (values.end(), std::begin (special), std::end (special));

    // And a spread of arbitrary ones over the whole range of exponents.
    juce::Random random (0x5eed);

    for (int i = 0; i < 20000; ++i)
    {
        // nextDouble gives [0, 1), so the mantissa lies in [0.5, 1.5); nextInt on the range gives
        // an exponent from -80 up to 79, so magnitudes run from about 2^-81 to about 1.5 * 2^79.
        const auto v = std::ldexp (random.nextDouble() + 0.5, random.nextInt ({ -80, 80 }));
        values.push_back (v);
        // The same value rounded through float, as a parameter would hold it before it lands in
        // the state as a double.
        values.push_back ((double) (float) v);
    }

    // Every value is tried with both signs, so 0.0 also gives -0.0; ASSERT stops at the first
    // mismatch and 17 significant digits print enough to tell any two doubles apart.
    for (const auto v : values)
        for (const auto signedValue : { v, -v })
            ASSERT_EQ (NumberText::write (signedValue), juce::var (signedValue).toString())
                << std::setprecision (17) << signedValue;
}

// The tree holds one property of each kind a var can carry, plus nested children, so the XML from
// StateXml must match juce's own byte for byte.
TEST (NumberText, TreeXmlIsWhatJuceMakesInTheClassicLocale)
{
    const ScopedGlobalLocale classic (std::locale::classic());

    juce::MemoryBlock binary;
    // The length is given outright since the data starts with a zero byte, which would end a
    // length taken as a C string.
    binary.append ("\0\x01\xff data", 8);

    juce::ValueTree root ("Root");
    root.setProperty ("text", "a \"quoted\" <value> & more", nullptr);
    root.setProperty ("double", 1.399999976158142, nullptr);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int, so negating
    // it would not give an int.
    root.setProperty ("int", -2147483647 - 1, nullptr);
    root.setProperty ("int64", (juce::int64) 1234567890123456789, nullptr);
    root.setProperty ("bool", true, nullptr);
    root.setProperty ("binary", binary, nullptr);
    root.setProperty ("empty", juce::var(), nullptr);
    // A number written with a comma is plain text here and must come out as the same text.
    root.setProperty ("numberText", "5516,0", nullptr);

    for (int i = 0; i < 3; ++i)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", "p" + juce::String (i), nullptr);
        // Gives 0, 1234.5 and 2469 across the three children.
        child.setProperty ("value", i * 1234.5, nullptr);
        // Gives 0, 1e-7 and 2e-7 one level further down, so small magnitudes are written inside
        // nested elements as well.
        child.appendChild (juce::ValueTree ("Inner").setProperty ("x", 1.0e-7 * i, nullptr), nullptr);
        root.appendChild (child, nullptr);
    }

    // A child with no properties and no children.
    root.appendChild (juce::ValueTree ("Bare"), nullptr);

    const auto ours = StateXml::createXml (root);
    const auto juces = root.createXml();

    ASSERT_NE (ours, nullptr);
    EXPECT_EQ (ours->toString(), juces->toString());
    // An invalid, default-constructed tree gives no element at all.
    EXPECT_EQ (StateXml::createXml ({}), nullptr);
}

//==============================================================================
class CommaLocale : public CleanHome
{
protected:
    // The locale member is built before SetUp runs, so the stream below already formats with the
    // comma locale.
    void SetUp() override
    {
        CleanHome::SetUp();

        // Without the locale in effect every test here would pass on any writer.
        std::ostringstream text;
        text << 5516.5;
        // 5516.5 must show a grouping dot and a decimal comma; if it does not, ASSERT ends the
        // test here rather than letting every check below pass on any writer.
        ASSERT_EQ (text.str(), "5.516,5");
    }

    /** What the writer gives when the process has the C locale. */
    template <typename Write>
    static std::string inTheClassicLocale (Write&& write)
    {
        // The classic locale holds only while write runs, so the same code can be run in both
        // locales and the outputs compared.
        const ScopedGlobalLocale classic (std::locale::classic());
        return write();
    }

private:
    // Held for the fixture's lifetime, covering SetUp, the test body and the classic-locale calls
    // nested inside it.
    ScopedGlobalLocale locale { commaLocale() };
};

TEST_F (CommaLocale, HostStateRestoresEveryValueIntoANewInstance)
{
    KrelmoxAudioProcessor source;
    setValues (source, unevenValues);
    // 1234 is a number that a grouping locale would write with a separator.
    source.windowSize = 1234;
    const auto saved = valuesOf (source);
    const auto block = stateOf (source);

    KrelmoxAudioProcessor target;
    target.setStateInformation (block.data(), (int) block.size());

    EXPECT_EQ (valuesOf (target), saved);
    // A comma anywhere in the state could come only from the locale's decimal or grouping mark.
    EXPECT_EQ (block.find (','), std::string::npos);
    // The state must be the same bytes whichever locale the process had when it was written.
    EXPECT_EQ (block, inTheClassicLocale ([&] { return stateOf (source); }));
}

TEST_F (CommaLocale, UserPresetLoadsEveryValueBack)
{
    KrelmoxAudioProcessor source;
    setValues (source, unevenValues);
    const auto saved = valuesOf (source);
    const auto file = userPresets().getChildFile ("Comma.zorvanePreset");
    source.savePresetToFile (file);

    KrelmoxAudioProcessor target;
    // The preset is found by the name the file was saved under, so the file's numbers are read
    // back in the comma locale.
    target.loadPreset ("Comma", true);

    EXPECT_EQ (valuesOf (target), saved);
    EXPECT_EQ (fileBytes (file).find (','), std::string::npos);

    const auto classicFile = userPresets().getChildFile ("Classic.zorvanePreset");
    // A second save, made in the classic locale, must give the same bytes as the one made in the
    // comma locale.
    EXPECT_EQ (fileBytes (file), inTheClassicLocale ([&] {
                   source.savePresetToFile (classicFile);
                   return fileBytes (classicFile);
               }));
}
