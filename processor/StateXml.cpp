#include "StateXml.h"

#include "NumberText.h"

#include <expat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    class TreeBuilder
    {
    public:
        /** Without building, it only tells whether a document would be read: the same
            parser, handlers and limits. */
        explicit TreeBuilder (bool buildsTree) : parser (XML_ParserCreate (nullptr)), builds (buildsTree)
        {
            if (parser == nullptr)
                return;

            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);

            // Entity declarations are where expansion attacks live; nothing of ours has one.
            XML_SetStartDoctypeDeclHandler (parser, rejectDoctype);
        }

        ~TreeBuilder()
        {
            if (parser != nullptr)
                XML_ParserFree (parser);
        }

        bool parse (const char* data, size_t numBytes)
        {
            if (parser == nullptr)
                return false;

            // Expat takes its length as an int.
            constexpr size_t chunk = 1 << 20;

            do
            {
                const auto length = std::min (numBytes, chunk);
                const auto isFinal = length == numBytes;

                if (XML_Parse (parser, data, (int) length, isFinal ? XML_TRUE : XML_FALSE) != XML_STATUS_OK || failed)
                    return false;

                data += length;
                numBytes -= length;
            } while (numBytes > 0);

            return ! builds || root.isValid();
        }

        juce::ValueTree root;

    private:
        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& builder = *static_cast<TreeBuilder*> (userData);

            if (builder.failed)
                return;

            int numAttributes = 0;

            while (attributes[2 * numAttributes] != nullptr)
                ++numAttributes;

            builder.nodes += 1 + numAttributes;

            if (builder.depth >= StateXml::maxDepth || numAttributes > StateXml::maxAttributes
                || builder.nodes > StateXml::maxNodes)
            {
                builder.stop();
                return;
            }

            builder.depth++;

            if (! builder.builds)
                return;

            juce::ValueTree element { juce::Identifier (juce::String::fromUTF8 (name)) };

            // Expat has already refused duplicate names, so each one is new.
            for (int i = 0; i < numAttributes; ++i)
                element.setProperty (juce::Identifier (juce::String::fromUTF8 (attributes[2 * i])),
                                     juce::String::fromUTF8 (attributes[2 * i + 1]),
                                     nullptr);

            if (builder.open.empty())
                builder.root = element;
            else
                builder.open.back().appendChild (element, nullptr);

            builder.open.push_back (element);
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            auto& builder = *static_cast<TreeBuilder*> (userData);

            // Expat still reports the end of an empty element whose start was refused.
            if (builder.failed)
                return;

            builder.depth--;

            if (builder.builds)
                builder.open.pop_back();
        }

        static void XMLCALL rejectDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            static_cast<TreeBuilder*> (userData)->stop();
        }

        /** Refuses the document. Expat may still report what it had already read, so
            every handler does nothing from here on. */
        void stop()
        {
            failed = true;
            XML_StopParser (parser, XML_FALSE);
        }

        XML_Parser parser;
        const bool builds;
        std::vector<juce::ValueTree> open;
        int depth = 0, nodes = 0;
        bool failed = false;
    };

    bool isXmlCharacter (juce::juce_wchar c)
    {
        return c == 0x9 || c == 0xa || c == 0xd
            || (c >= 0x20 && c <= 0xd7ff)
            || (c >= 0xe000 && c <= 0xfffd)
            || (c >= 0x10000 && c <= 0x10ffff);
    }
}

juce::ValueTree StateXml::parse (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    TreeBuilder builder (true);
    return builder.parse (static_cast<const char*> (data), numBytes) ? builder.root : juce::ValueTree();
}

bool StateXml::isReadable (const void* data, size_t numBytes)
{
    return data != nullptr && TreeBuilder (false).parse (static_cast<const char*> (data), numBytes);
}

namespace
{
    struct Text
    {
        const char* data;
        size_t numBytes;
    };

    /** The XML text inside a state block, or nothing when the block holds none. */
    std::optional<Text> textOfStateBlock (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magic = 0x21324356; // "VC2!"

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        auto numBytes = (size_t) juce::jmin (length, sizeInBytes - 8);

        if (const auto* zero = std::memchr (text, 0, numBytes))
            numBytes = (size_t) (static_cast<const char*> (zero) - text);

        return Text { text, numBytes };
    }
}

juce::ValueTree StateXml::parseStateBlock (const void* data, int sizeInBytes)
{
    const auto text = textOfStateBlock (data, sizeInBytes);
    return text ? parse (text->data, text->numBytes) : juce::ValueTree();
}

bool StateXml::isReadableStateBlock (const juce::MemoryBlock& block)
{
    if (block.getSize() > (size_t) std::numeric_limits<int>::max())
        return false;

    const auto text = textOfStateBlock (block.getData(), (int) block.getSize());
    return text && isReadable (text->data, text->numBytes);
}

std::optional<double> StateXml::readNumber (const juce::String& text)
{
    // The stream reads plain decimal numbers with an optional sign only (no "nan",
    // "inf" or hexadecimal), and fails on one beyond the double range.
    std::istringstream in (text.trim().toStdString());
    in.imbue (std::locale::classic());

    double value = 0.0;
    in >> std::noskipws >> value;

    if (in.fail() || in.peek() != std::char_traits<char>::eof() || ! std::isfinite (value))
        return {};

    return value;
}

std::unique_ptr<juce::XmlElement> StateXml::createXml (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return {};

    auto xml = std::make_unique<juce::XmlElement> (tree.getType());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);

        // Integers and booleans are written by JUCE's own digit code, which knows no
        // locale; only doubles go through a stream.
        if (const auto* data = value.getBinaryData())
            xml->setAttribute ("base64:" + name.toString(), data->toBase64Encoding());
        else if (value.isDouble())
            xml->setAttribute (name, NumberText::write ((double) value));
        else
            xml->setAttribute (name, value.toString());
    }

    // Prepending keeps each addition from walking the children already there.
    for (auto i = tree.getNumChildren(); --i >= 0;)
        xml->prependChildElement (createXml (tree.getChild (i)).release());

    return xml;
}

juce::String StateXml::withXmlCharactersOnly (const juce::String& text)
{
    std::vector<juce::juce_wchar> kept;
    kept.reserve ((size_t) text.length() + 1);
    bool changed = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isXmlCharacter (c))
            kept.push_back (c);
        else
            changed = true;
    }

    if (! changed)
        return text;

    kept.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (kept.data()));
}
