// The embedded resource table: names, file names, contents and the look-up functions,
// the factory presets byte for byte, and every image and icon as the editor decodes it.

#include "BinaryData.h"
#include "support/Snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{
    // Kind chooses which format check the contents test applies and whether the artwork tests try
    // to decode a resource.
    enum class Kind
    {
        preset,
        text,
        png,
        svg,
        font
    };

    // For kinds that are neither PNG nor SVG, width and height are 0.
    struct Resource
    {
        const char* name;
        const char* fileName;
        const char* data;
        int size;
        Kind kind;
        int width, height; // pixel size of a PNG, view box of an SVG
    };

    // The table in its generated order; the data pointers and sizes are the named
    // symbols that the editor uses directly.
    const Resource resources[] = {
        { "Holy_Crunch_zorvanePreset", "Holy Crunch.zorvanePreset", BinaryData::Holy_Crunch_zorvanePreset, BinaryData::Holy_Crunch_zorvanePresetSize, Kind::preset, 0, 0 },
        { "_10bit_Commandments_zorvanePreset", "10-bit Commandments.zorvanePreset", BinaryData::_10bit_Commandments_zorvanePreset, BinaryData::_10bit_Commandments_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Passoverride_zorvanePreset", "Passoverride.zorvanePreset", BinaryData::Passoverride_zorvanePreset, BinaryData::Passoverride_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Parallel_Saviour_Squash_zorvanePreset", "Parallel Saviour Squash.zorvanePreset", BinaryData::Parallel_Saviour_Squash_zorvanePreset, BinaryData::Parallel_Saviour_Squash_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Hopocalypse_zorvanePreset", "Hop-ocalypse.zorvanePreset", BinaryData::Hopocalypse_zorvanePreset, BinaryData::Hopocalypse_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Cyber_Hop_zorvanePreset", "Cyber Hop.zorvanePreset", BinaryData::Cyber_Hop_zorvanePreset, BinaryData::Cyber_Hop_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Eggsorcism_zorvanePreset", "Eggsorcism.zorvanePreset", BinaryData::Eggsorcism_zorvanePreset, BinaryData::Eggsorcism_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Crisp_Haremonics_zorvanePreset", "Crisp Haremonics.zorvanePreset", BinaryData::Crisp_Haremonics_zorvanePreset, BinaryData::Crisp_Haremonics_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Resurreggtion_zorvanePreset", "Resurreggtion.zorvanePreset", BinaryData::Resurreggtion_zorvanePreset, BinaryData::Resurreggtion_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Vintage_Sampler_Eggulator_zorvanePreset", "Vintage Sampler Eggulator.zorvanePreset", BinaryData::Vintage_Sampler_Eggulator_zorvanePreset, BinaryData::Vintage_Sampler_Eggulator_zorvanePresetSize, Kind::preset, 0, 0 },
        { "Init_zorvanePreset", "Init.zorvanePreset", BinaryData::Init_zorvanePreset, BinaryData::Init_zorvanePresetSize, Kind::preset, 0, 0 },
        { "LICENSE_md", "LICENSE.md", BinaryData::LICENSE_md, BinaryData::LICENSE_mdSize, Kind::text, 0, 0 },
        { "README_md", "README.md", BinaryData::README_md, BinaryData::README_mdSize, Kind::text, 0, 0 },
        { "LogoFill_svg", "LogoFill.svg", BinaryData::LogoFill_svg, BinaryData::LogoFill_svgSize, Kind::svg, 834, 834 },
        { "Flumox0_png", "Flumox0.png", BinaryData::Flumox0_png, BinaryData::Flumox0_pngSize, Kind::png, 1000, 1000 },
        { "Flumox1_png", "Flumox1.png", BinaryData::Flumox1_png, BinaryData::Flumox1_pngSize, Kind::png, 1000, 1000 },
        { "LogoLicence_svg", "LogoLicence.svg", BinaryData::LogoLicence_svg, BinaryData::LogoLicence_svgSize, Kind::svg, 160, 160 },
        { "Info_svg", "Info.svg", BinaryData::Info_svg, BinaryData::Info_svgSize, Kind::svg, 21, 21 },
        { "KRELMOX_svg", "KRELMOX.svg", BinaryData::KRELMOX_svg, BinaryData::KRELMOX_svgSize, Kind::svg, 153, 23 },
        { "Arrow_left_svg", "Arrow_left.svg", BinaryData::Arrow_left_svg, BinaryData::Arrow_left_svgSize, Kind::svg, 8, 14 },
        { "Arrow_right_svg", "Arrow_right.svg", BinaryData::Arrow_right_svg, BinaryData::Arrow_right_svgSize, Kind::svg, 8, 14 },
        { "Delete_svg", "Delete.svg", BinaryData::Delete_svg, BinaryData::Delete_svgSize, Kind::svg, 17, 21 },
        { "Randomize_svg", "Randomize.svg", BinaryData::Randomize_svg, BinaryData::Randomize_svgSize, Kind::svg, 21, 23 },
        { "Save_svg", "Save.svg", BinaryData::Save_svg, BinaryData::Save_svgSize, Kind::svg, 19, 19 },
        { "modpanel_png", "modpanel.png", BinaryData::modpanel_png, BinaryData::modpanel_pngSize, Kind::png, 1000, 555 },
        { "drawbackground_png", "drawbackground.png", BinaryData::drawbackground_png, BinaryData::drawbackground_pngSize, Kind::png, 545, 133 },
        { "zoom_svg", "zoom.svg", BinaryData::zoom_svg, BinaryData::zoom_svgSize, Kind::svg, 12, 12 },
        { "background_png", "background.png", BinaryData::background_png, BinaryData::background_pngSize, Kind::png, 555, 555 },
        { "KavivanarRegular_ttf", "Kavivanar-Regular.ttf", BinaryData::KavivanarRegular_ttf, BinaryData::KavivanarRegular_ttfSize, Kind::font, 0, 0 },
    };

    // Kept as int so it compares directly with namedResourceListSize and serves as an int loop
    // bound.
    constexpr int numResources = (int) std::size (resources);

    // Holds the expected byte size of each preset file together with its five value texts, from
    // which the byte-for-byte test rebuilds the whole file.
    struct FactoryPreset
    {
        const char* name;
        int size;
        const char* bits;
        const char* env;
        const char* mix;
        const char* range;
        const char* sRate;
    };

    // In table order, with the exact value texts the files store.
    const FactoryPreset factoryPresets[] = {
        { "Holy Crunch", 255, "1.399999976158142", "0.0", "100.0", "85.0", "5516.0" },
        { "10-bit Commandments", 243, "10.0", "50.0", "80.0", "100.0", "5000.0" },
        { "Passoverride", 242, "1.5", "0.0", "100.0", "50.0", "18000.0" },
        { "Parallel Saviour Squash", 258, "1.299999952316284", "100.0", "50.0", "100.0", "48000.0" },
        { "Hop-ocalypse", 243, "1.0", "0.0", "100.0", "100.0", "10000.0" },
        { "Cyber Hop", 242, "16.0", "50.0", "75.0", "50.0", "1000.0" },
        { "Eggsorcism", 257, "6.599999904632568", "25.0", "100.0", "100.0", "6666.0" },
        { "Crisp Haremonics", 241, "4.0", "5.0", "100.0", "50.0", "2800.0" },
        { "Resurreggtion", 258, "1.799999952316284", "50.0", "100.0", "100.0", "24000.0" },
        { "Vintage Sampler Eggulator", 243, "12.0", "0.0", "100.0", "25.0", "12000.0" },
        { "Init", 242, "16.0", "0.0", "100.0", "0.0", "48000.0" },
    };

    // These are the six toolbar icons that the artwork test requires to use one recolourable fill.
    const char* const iconNames[] = { "Info_svg", "Arrow_left_svg", "Arrow_right_svg", "Delete_svg", "Randomize_svg", "Save_svg" };

    // This equals the "#42DFB0" that the icon texts may name, and it is the colour that
    // replaceColour swaps out.
    const juce::Colour iconColour { 0xff42dfb0 };

    // Reads exactly size bytes, so it does not depend on the trailing zero byte.
    juce::String textOf (const Resource& r)
    {
        return juce::String::fromUTF8 (r.data, r.size);
    }

    // Does a linear search by symbol name and throws for an unknown name, so a mistyped name in a
    // test fails instead of yielding a bad reference.
    const Resource& resourceNamed (const juce::String& name)
    {
        for (auto& r : resources)
            if (name == r.name)
                return r;

        throw std::logic_error ("no such resource");
    }

    // JUCE chooses SVG or bitmap decoding from the bytes and returns null on failure, which every
    // caller asserts against.
    std::unique_ptr<juce::Drawable> drawableOf (const Resource& r)
    {
        return juce::Drawable::createFromImageData (r.data, (size_t) r.size);
    }

    // Walks depth first, visiting the parent before its children. Children that are not Drawables
    // are skipped, though their own children are not reached either.
    void forEachShape (juce::Drawable& drawable, const std::function<void (juce::DrawableShape&)>& visit)
    {
        if (auto* shape = dynamic_cast<juce::DrawableShape*> (&drawable))
            visit (*shape);

        for (auto* child : drawable.getChildren())
            if (auto* d = dynamic_cast<juce::Drawable*> (child))
                forEachShape (*d, visit);
    }

    // Both conditions are needed: a visible fill at zero width draws no outline, and neither does
    // a width with an invisible fill.
    bool isStroked (const juce::DrawableShape& shape)
    {
        return shape.getStrokeType().getStrokeThickness() > 0.0f && ! shape.getStrokeFill().isInvisible();
    }

    // Starts from a square ARGB image cleared to transparent. The drawable is scaled to fit and
    // centred with its aspect ratio kept, so pixels it does not cover stay at alpha 0.
    juce::Image render (juce::Drawable& drawable, int pixels)
    {
        juce::Image image (juce::Image::ARGB, pixels, pixels, true);
        juce::Graphics g (image);
        drawable.drawWithin (g, { 0.0f, 0.0f, (float) pixels, (float) pixels }, juce::RectanglePlacement::centred, 1.0f);
        return image;
    }

    // PNG header fields and the TrueType version tag are both stored big-endian.
    juce::uint32 bigEndian32 (const char* p)
    {
        return juce::ByteOrder::bigEndianInt (p);
    }
}

//==============================================================================
TEST (ResourceTable, ListsEveryResourceInOrderWithItsFileName)
{
    // The generated list, the file names and both look-up functions must agree entry by entry with
    // the hand-written table.
    ASSERT_EQ (BinaryData::namedResourceListSize, numResources);

    for (int i = 0; i < numResources; ++i)
    {
        const auto& r = resources[i];
        SCOPED_TRACE (r.name);

        EXPECT_STREQ (BinaryData::namedResourceList[i], r.name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], r.fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.name), r.fileName);

        // Starting at -1 shows that the look-up actually wrote the size.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (r.name, size), r.data);
        EXPECT_EQ (size, r.size);
        ASSERT_GT (r.size, 0);

        // One zero byte beyond the counted size lets a text resource be read as a C string.
        EXPECT_EQ (r.data[r.size], 0);
    }
}

TEST (ResourceTable, ContentsHaveTheFormatTheirFileNamesPromise)
{
    for (const auto& r : resources)
    {
        SCOPED_TRACE (r.name);

        switch (r.kind)
        {
            case Kind::preset:
                // Preset files open with an XML declaration and use CRLF line endings.
                EXPECT_TRUE (textOf (r).startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
                break;

            case Kind::text:
                // Markdown files open with a top-level heading and must be valid UTF-8.
                EXPECT_TRUE (textOf (r).startsWith ("# "));
                EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (r.data, r.size));
                break;

            case Kind::png:
            {
                const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
                // 33 bytes is the 8-byte signature plus the IHDR chunk (4 for the length, 4 for
                // the type, 13 for the data, 4 for the CRC). IHDR's data starts at byte 16, with
                // width at 16, height at 20, bit depth at 24 and colour type at 25.
                ASSERT_GT (r.size, 33);
                EXPECT_EQ (std::memcmp (r.data, signature, sizeof (signature)), 0);
                EXPECT_EQ (std::memcmp (r.data + 12, "IHDR", 4), 0);
                EXPECT_EQ ((int) bigEndian32 (r.data + 16), r.width);
                EXPECT_EQ ((int) bigEndian32 (r.data + 20), r.height);
                EXPECT_EQ (r.data[24], 8) << "bit depth";
                EXPECT_EQ (r.data[25], 6) << "colour type RGBA";
                break;
            }

            case Kind::svg:
            {
                auto xml = juce::parseXML (textOf (r));
                ASSERT_NE (xml, nullptr);
                EXPECT_EQ (xml->getTagName(), "svg");
                // The viewBox must read exactly "0 0 w h", for example "0 0 153 23" for
                // KRELMOX_svg, and the width and height attributes must match it, so one view box
                // unit is one pixel.
                EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 " + juce::String (r.width) + " " + juce::String (r.height));
                EXPECT_EQ (xml->getIntAttribute ("width"), r.width);
                EXPECT_EQ (xml->getIntAttribute ("height"), r.height);
                break;
            }

            case Kind::font:
                EXPECT_EQ (bigEndian32 (r.data), 0x00010000u) << "TrueType outlines";
                break;
        }
    }
}

//==============================================================================
TEST (ResourceLookUp, FindsByHashOfTheResourceName)
{
    // Each case pairs a query with the resource it should find, or null where nothing should be
    // found.
    struct Case
    {
        const char* query;
        const char* expected; // resource name, or null for a miss
    };

    const Case cases[] = {
        { "Init_zorvanePreset", "Init_zorvanePreset" },
        { "background_png", "background_png" },
        { "", nullptr },
        { "init_zorvanepreset", nullptr },
        { "Init.zorvanePreset", nullptr },
        { "Init", nullptr },
        // Only the hash is compared: raising one byte by 1 and lowering the next by 31
        // keeps h = 31 h + c unchanged, so this text finds the Init preset too.
        { "JOit_zorvanePreset", "Init_zorvanePreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        int size = -1;
        const auto* data = BinaryData::getNamedResource (c.query, size);

        // A miss returns null and sets size to 0, rather than leaving the caller's value.
        if (c.expected == nullptr)
        {
            EXPECT_EQ (data, nullptr);
            EXPECT_EQ (size, 0);
        }
        else
        {
            const auto& r = resourceNamed (c.expected);
            EXPECT_EQ (data, r.data);
            EXPECT_EQ (size, r.size);
        }
    }

    int size = -1;
    // A null query is a miss in the same way.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

// Unlike getNamedResource, this look-up compares whole names. The hash twin that finds Init above
// therefore gets null here, as do a file name and a case variant.
TEST (ResourceLookUp, OriginalFileNameOnlyByExactResourceName)
{
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("Hopocalypse_zorvanePreset"), "Hop-ocalypse.zorvanePreset");
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("KavivanarRegular_ttf"), "Kavivanar-Regular.ttf");

    for (auto* query : { "Hop-ocalypse.zorvanePreset", "hopocalypse_zorvanePreset", "JOit_zorvanePreset", "" })
    {
        SCOPED_TRACE (query);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (query), nullptr);
    }
}

//==============================================================================
TEST (FactoryPresets, AreByteForByteTheStoredFiles)
{
    // The factory presets are the first eleven table entries, so preset i pairs with resources[i].
    ASSERT_EQ ((int) std::size (factoryPresets), 11);

    for (int i = 0; i < 11; ++i)
    {
        const auto& p = factoryPresets[i];
        const auto& r = resources[i];
        SCOPED_TRACE (p.name);

        EXPECT_EQ (juce::String (r.fileName), juce::String (p.name) + ".zorvanePreset");

        // Each PARAM line has a two-space indent and ends in CRLF.
        auto param = [] (const char* id, const char* value)
        { return juce::String ("  <PARAM id=\"") + id + "\" value=\"" + value + "\"/>\r\n"; };

        // The file is the declaration, a blank line, the Krelmox root, five PARAMs sorted by id,
        // and the closing tag, with CRLF throughout.
        const auto expected = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Krelmox>\r\n")
                              + param ("bits", p.bits) + param ("env", p.env) + param ("mix", p.mix)
                              + param ("range", p.range) + param ("sRate", p.sRate) + "</Krelmox>\r\n";

        EXPECT_EQ (r.size, p.size);
        // For Init this gives 53 header bytes, then 27 bytes per PARAM plus its id and value (35,
        // 33, 35, 35 and 39), then 12 for the closing tag, which makes 242. Checking the resource
        // size and the built text separately shows which side disagrees with the table.
        EXPECT_EQ (expected.getNumBytesAsUTF8(), (size_t) p.size);
        EXPECT_EQ (textOf (r), expected);
    }
}

TEST (FactoryPresets, ParseToFiveParametersWithTheirValues)
{
    for (int i = 0; i < 11; ++i)
    {
        const auto& p = factoryPresets[i];
        SCOPED_TRACE (p.name);

        // The preset storage reads the zero-terminated text.
        auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (resources[i].data));
        // The length-free fromUTF8 stops at the zero byte that the table test checks follows each
        // resource.
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "Krelmox");
        // Exactly five elements are allowed, so a stray extra element also fails.
        ASSERT_EQ (xml->getNumChildElements(), 5);

        const char* ids[] = { "bits", "env", "mix", "range", "sRate" };
        const char* values[] = { p.bits, p.env, p.mix, p.range, p.sRate };

        for (int k = 0; k < 5; ++k)
        {
            auto* child = xml->getChildElement (k);
            EXPECT_EQ (child->getTagName(), "PARAM");
            EXPECT_EQ (child->getStringAttribute ("id"), ids[k]);
            EXPECT_EQ (child->getStringAttribute ("value"), values[k]);
        }
    }

    // The long texts are single-precision values written out in double precision.
    auto holyCrunch = juce::XmlDocument::parse (juce::String::fromUTF8 (BinaryData::Holy_Crunch_zorvanePreset));
    ASSERT_NE (holyCrunch, nullptr);
    // Converting the double back to float recovers exactly 1.4f, so the long text loses nothing.
    EXPECT_EQ ((float) holyCrunch->getChildElement (0)->getDoubleAttribute ("value"), 1.4f);
}

//==============================================================================
TEST (Artwork, EveryImageAndSvgDecodesAtItsSize)
{
    for (const auto& r : resources)
    {
        // Fonts, presets and text files are skipped because they are not drawn.
        if (r.kind != Kind::png && r.kind != Kind::svg)
            continue;

        SCOPED_TRACE (r.name);
        auto drawable = drawableOf (r);
        ASSERT_NE (drawable, nullptr);

        const auto bounds = drawable->getDrawableBounds();
        EXPECT_FALSE (bounds.isEmpty());

        if (r.kind == Kind::png)
        {
            // A PNG drawable sits at the origin at its pixel size.
            EXPECT_EQ (bounds, (juce::Rectangle<float> (0.0f, 0.0f, (float) r.width, (float) r.height)));

            auto image = juce::ImageFileFormat::loadFrom (r.data, (size_t) r.size);
            // The image must keep the alpha channel that colour type 6 declares.
            EXPECT_TRUE (image.hasAlphaChannel());
        }
        else
        {
            // Nothing an SVG draws may stray outside its view box.
            const juce::Rectangle<float> viewBox (0.0f, 0.0f, (float) r.width, (float) r.height);
            // The 0.01 margin allows for float rounding in the computed path bounds.
            EXPECT_TRUE (viewBox.expanded (0.01f).contains (bounds)) << bounds.toString();
        }
    }
}

TEST (Artwork, LogosShowOneEmbeddedImage)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> placed;
    };

    // placed is the embedded image's bounds after its transform, in view box units. Its width and
    // height also equal the image's pixel size, so the image is drawn at 1:1.
    const Case cases[] = {
        { "LogoFill_svg", { 41.67f, 41.67f, 750.0f, 750.0f } },
        { "LogoLicence_svg", { 4.0f, 4.0f, 152.0f, 152.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto drawable = drawableOf (resourceNamed (c.name));
        ASSERT_NE (drawable, nullptr);

        std::vector<juce::DrawableImage*> images;
        // Held in a std::function so the lambda can call itself on each child.
        std::function<void (juce::Component&)> collect = [&] (juce::Component& comp)
        {
            if (auto* image = dynamic_cast<juce::DrawableImage*> (&comp))
                images.push_back (image);

            for (auto* child : comp.getChildren())
                collect (*child);
        };
        collect (*drawable);

        ASSERT_EQ (images.size(), 1u);
        EXPECT_EQ (images[0]->getImage().getWidth(), (int) c.placed.getWidth());
        EXPECT_EQ (images[0]->getImage().getHeight(), (int) c.placed.getHeight());
        // Rectangle equality is exact, so the transform must produce these float values precisely.
        EXPECT_EQ (images[0]->getDrawableBounds().transformedBy (images[0]->getTransform()), c.placed);
    }
}

TEST (Artwork, IconsDrawInTheOneColourTheEditorReplaces)
{
    for (auto* name : iconNames)
    {
        SCOPED_TRACE (name);
        const auto& r = resourceNamed (name);

        // The text names no other colour and no opacity that would survive a swap.
        const auto text = textOf (r);
        EXPECT_FALSE (text.containsIgnoreCase ("opacity"));
        EXPECT_FALSE (text.containsIgnoreCase ("gradient"));
        EXPECT_FALSE (text.containsIgnoreCase ("style"));
        // Once the allowed hex is removed no '#' may remain, which rules out both other hex
        // colours and references such as url(#id).
        EXPECT_EQ (text.replace ("#42DFB0", "").indexOfChar ('#'), -1);

        auto drawable = drawableOf (r);
        ASSERT_NE (drawable, nullptr);

        int shapes = 0;
        forEachShape (*drawable, [&] (juce::DrawableShape& shape)
        {
            ++shapes;
            std::vector<juce::FillType> fills { shape.getFill() };

            // An unstroked shape keeps JUCE's default black stroke fill, at width 0.
            if (isStroked (shape))
                fills.push_back (shape.getStrokeFill());

            for (const auto& fill : fills)
            {
                EXPECT_TRUE (fill.isColour());
                // Transparent fills are allowed, since shapes may be drawn without any visible
                // fill.
                EXPECT_TRUE (fill.colour.isTransparent() || fill.colour == iconColour) << fill.colour.toString();
            }
        });
        EXPECT_GT (shapes, 0);

        // After the editor's swap, every drawn pixel carries the new colour alone.
        const juce::Colour blue (0xff1c77ff);
        // replaceColour reports whether any fill changed, so this also proves the icon actually
        // uses the colour.
        EXPECT_TRUE (drawable->replaceColour (iconColour, blue));
        // Rendering at 96 pixels scales small icons, such as a 21 by 21 one, well up, leaving
        // enough interior pixels to check.
        auto image = render (*drawable, 96);

        int opaquePixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Edge pixels blend with transparency; opaque ones must be pure, but
                // for rounding where two anti-aliased edges meet.
                if (c.getAlpha() < 255)
                    continue;

                ++opaquePixels;
                ASSERT_NEAR (c.getRed(), blue.getRed(), 1) << x << ", " << y;
                ASSERT_NEAR (c.getGreen(), blue.getGreen(), 1) << x << ", " << y;
                ASSERT_NEAR (c.getBlue(), blue.getBlue(), 1) << x << ", " << y;
            }
        }
        // Requiring more than 460 opaque pixels (5% of 9216) stops an almost empty render from
        // passing without any checks.
        EXPECT_GT (opaquePixels, 96 * 96 / 20);
    }
}

TEST (Artwork, ArrowsAreMirroredChevrons)
{
    using Points = std::vector<juce::Point<float>>;

    // Collects the end point of each path element, in path order, and requires every shape to be
    // stroked with no fill.
    auto pointsOf = [] (const char* name)
    {
        Points points;
        auto drawable = drawableOf (resourceNamed (name));
        forEachShape (*drawable, [&] (juce::DrawableShape& shape)
        {
            if (auto* p = dynamic_cast<juce::DrawablePath*> (&shape))
                for (juce::Path::Iterator i (p->getPath()); i.next();)
                    points.push_back ({ i.x1, i.y1 });

            EXPECT_TRUE (isStroked (shape));
            EXPECT_TRUE (shape.getFill().isInvisible());
        });
        return points;
    };

    // The right arrow is the left one mirrored in its 8-unit-wide view box (x becomes 8 - x) and
    // listed in reverse order. For example, the left arrow's (1, 7) becomes (7, 7).
    const std::pair<const char*, Points> cases[] = {
        { "Arrow_left_svg", { { 6.65685f, 1.34315f }, { 1.0f, 7.0f }, { 6.65685f, 12.6569f } } },
        { "Arrow_right_svg", { { 1.34315f, 12.6569f }, { 7.0f, 7.0f }, { 1.34315f, 1.34315f } } },
    };

    for (const auto& [name, expected] : cases)
    {
        SCOPED_TRACE (name);
        const auto points = pointsOf (name);
        ASSERT_EQ (points.size(), expected.size());

        for (size_t k = 0; k < points.size(); ++k)
        {
            EXPECT_NEAR (points[k].x, expected[k].x, 1.0e-4f);
            EXPECT_NEAR (points[k].y, expected[k].y, 1.0e-4f);
        }
    }
}

TEST (Artwork, ZoomGripIsThreeTranslucentBars)
{
    auto drawable = drawableOf (resourceNamed ("zoom_svg"));
    ASSERT_NE (drawable, nullptr);

    int bars = 0;
    forEachShape (*drawable, [&] (juce::DrawableShape& shape)
    {
        ++bars;
        const auto colour = shape.getFill().colour;
        // Forcing alpha to opaque compares the hue on its own; the translucency is checked
        // separately on the next line.
        EXPECT_EQ (colour.withAlpha ((juce::uint8) 0xff), juce::Colour (0xffb8cee8));
        EXPECT_NEAR (colour.getFloatAlpha(), 0.44f, 0.005f);
    });
    EXPECT_EQ (bars, 3);
}

TEST (Artwork, FaceImagesShareOneSilhouette)
{
    auto image0 = juce::ImageFileFormat::loadFrom (BinaryData::Flumox0_png, (size_t) BinaryData::Flumox0_pngSize);
    auto image1 = juce::ImageFileFormat::loadFrom (BinaryData::Flumox1_png, (size_t) BinaryData::Flumox1_pngSize);
    ASSERT_TRUE (image0.isValid() && image1.isValid());

    // The second image is faded in over the first: where one is see-through, so is
    // the other, so no ghost outline appears as it fades.
    int differingPixels = 0, visiblePixels = 0;
    // Sampling every second pixel gives 250000 samples; alphas within 1 of each other count as
    // equal, which allows for rounding.
    for (int y = 0; y < 1000; y += 2)
    {
        for (int x = 0; x < 1000; x += 2)
        {
            const auto a0 = image0.getPixelAt (x, y).getAlpha();
            const auto a1 = image1.getPixelAt (x, y).getAlpha();
            differingPixels += std::abs ((int) a0 - (int) a1) > 1 ? 1 : 0;
            visiblePixels += a0 > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ (differingPixels, 0);
    // More than a quarter of the samples must be visible, so two empty images cannot pass.
    EXPECT_GT (visiblePixels, 500 * 500 / 4);

    // Transparent corners show the face is a cut-out shape rather than a filled square.
    for (auto corner : { juce::Point<int> (0, 0), { 999, 0 }, { 0, 999 }, { 999, 999 } })
        EXPECT_EQ (image0.getPixelAt (corner.x, corner.y).getAlpha(), 0);
}

TEST (Artwork, BackgroundIsOpaqueAndDark)
{
    auto image = juce::ImageFileFormat::loadFrom (BinaryData::background_png, (size_t) BinaryData::background_pngSize);
    ASSERT_TRUE (image.isValid());

    double brightness = 0.0;
    // Every pixel must be fully opaque, and the mean brightness over all 555 by 555 pixels must
    // stay under 0.15.
    for (int y = 0; y < 555; ++y)
    {
        for (int x = 0; x < 555; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            ASSERT_EQ (c.getAlpha(), 255) << x << ", " << y;
            brightness += c.getBrightness();
        }
    }
    EXPECT_LT (brightness / (555.0 * 555.0), 0.15);
}

TEST (Artwork, FontLoadsAsKavivanar)
{
    // Loads the typeface from memory; its name is read from the font data itself.
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::KavivanarRegular_ttf, (size_t) BinaryData::KavivanarRegular_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Kavivanar");

    juce::Path glyphs;
    juce::GlyphArrangement arrangement;
    // The text is laid out at height 20 on a baseline at y = 20. A width above 40 shows that real
    // glyph outlines were produced.
    arrangement.addLineOfText (juce::Font (typeface).withHeight (20.0f), "Zorvane", 0.0f, 20.0f);
    arrangement.createPath (glyphs);
    EXPECT_GT (glyphs.getBounds().getWidth(), 40.0f);
}

TEST (Artwork, SnapshotOfEveryImageAsTheEditorDecodesIt)
{
    // A contact sheet for a person to look at: each image and icon drawn by JUCE.
    const int cell = 160;
    // The grid is 6 by 4 cells of 160 pixels, giving 24 slots for the 15 PNG and SVG resources.
    juce::Image sheet (juce::Image::ARGB, cell * 6, cell * 4, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff151515));

    int index = 0;
    for (const auto& r : resources)
    {
        if (r.kind != Kind::png && r.kind != Kind::svg)
            continue;

        auto drawable = drawableOf (r);
        ASSERT_NE (drawable, nullptr);
        // Cells fill row by row, so index 7 lands in column 1, row 1, at (160, 160). The 8-pixel
        // inset keeps neighbouring images apart.
        const auto area = juce::Rectangle<float> ((float) (index % 6 * cell), (float) (index / 6 * cell), (float) cell, (float) cell).reduced (8.0f);
        drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
        EXPECT_FALSE (Snapshot::isBlank (sheet.getClippedImage (area.toNearestInt()))) << r.name;
        ++index;
    }

    const juce::File dir (ZORVANE_SNAPSHOT_DIR);
    // createDirectory also succeeds when the directory already exists.
    ASSERT_TRUE (dir.createDirectory());
    const auto file = dir.getChildFile ("resources-contact-sheet.png");
    // JUCE's FileOutputStream writes at the end of an existing file, so the old sheet is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}
