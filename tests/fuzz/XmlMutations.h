#pragma once

// Mutations that keep XML well-formed more often than libFuzzer's byte mutations do,
// which break almost any document they touch: an attribute renamed, removed or copied
// under a new name, an empty element removed or copied. They change counts of
// attributes and nodes by one, and half of them pick what carries a name the plug-in
// reads and writes itself: that is where the reader's limits meet what the writer adds,
// and among the hundreds of attributes of a document at a limit a uniform pick would
// rarely land there.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

// libFuzzer's own mutations, and the entry point through which a target replaces them.
extern "C" size_t LLVMFuzzerMutate (uint8_t* data, size_t size, size_t maxSize);
extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed);

namespace XmlMutations
{
    struct Span
    {
        size_t begin, nameEnd, end;
    };

    // The state's own attributes on its root, and its parameters' elements and attributes.
    inline const char* const namesThePluginReads[] = { "Preset", "FirstLoad", "WindowSize", "PARAM", "id", "value" };

    inline bool isNameCharacter (uint8_t c)
    {
        return std::isalnum (c) != 0 || c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80;
    }

    /** Attributes (from the white space before the name to the closing quote) and empty
        elements (from '<' to "/>") as a scan finds them, well-formed or not. */
    inline void findSpans (const uint8_t* text, size_t size, std::vector<Span>& attributes, std::vector<Span>& elements)
    {
        size_t tagStart = 0;
        bool inStartTag = false;

        for (size_t i = 0; i < size; ++i)
        {
            const auto c = text[i];

            if (c == '<')
            {
                inStartTag = i + 1 < size && isNameCharacter (text[i + 1]);
                tagStart = i;
            }
            else if (c == '>')
            {
                if (inStartTag && i > tagStart && text[i - 1] == '/')
                {
                    auto nameEnd = tagStart + 1;

                    while (nameEnd < i && isNameCharacter (text[nameEnd]))
                        ++nameEnd;

                    elements.push_back ({ tagStart, nameEnd, i + 1 });
                }

                inStartTag = false;
            }
            else if (inStartTag && std::isspace (c) != 0)
            {
                auto nameEnd = i + 1;

                while (nameEnd < size && isNameCharacter (text[nameEnd]))
                    ++nameEnd;

                if (nameEnd == i + 1 || nameEnd + 1 >= size || text[nameEnd] != '='
                    || (text[nameEnd + 1] != '"' && text[nameEnd + 1] != '\''))
                    continue;

                const auto* close = static_cast<const uint8_t*> (std::memchr (text + nameEnd + 2, text[nameEnd + 1], size - nameEnd - 2));

                if (close == nullptr)
                    continue;

                attributes.push_back ({ i, nameEnd, (size_t) (close - text) + 1 });
                i = (size_t) (close - text);
            }
        }
    }

    inline bool hasNameThePluginReads (const uint8_t* text, const Span& span)
    {
        const auto* name = reinterpret_cast<const char*> (text + span.begin + 1);
        const auto length = span.nameEnd - span.begin - 1;

        for (const auto* known : namesThePluginReads)
            if (std::strlen (known) == length && std::memcmp (known, name, length) == 0)
                return true;

        return false;
    }

    /** One letter of the name, past its first character, becomes another letter: an
        empty element has no end tag to keep in step. */
    inline void rename (uint8_t* text, const Span& span, std::minstd_rand& random)
    {
        const auto first = span.begin + 2;

        if (first >= span.nameEnd)
        {
            text[span.begin + 1] = text[span.begin + 1] == 'x' ? 'y' : 'x';
            return;
        }

        auto& c = text[first + random() % (span.nameEnd - first)];
        const auto replacement = (uint8_t) ('a' + random() % 26);
        c = replacement != c ? replacement : (uint8_t) (replacement == 'z' ? 'a' : replacement + 1);
    }

    /** A structural mutation of the text in place; its new size, or 0 when there was
        nothing to work on or no room. */
    inline size_t mutateText (uint8_t* text, size_t size, size_t maxSize, std::minstd_rand& random)
    {
        std::vector<Span> attributes, elements;
        findSpans (text, size, attributes, elements);

        const auto useElement = ! elements.empty() && (attributes.empty() || random() % 4 == 0);
        auto& spans = useElement ? elements : attributes;

        if (random() % 2 == 0)
        {
            std::vector<Span> known;

            for (const auto& span : spans)
                if (hasNameThePluginReads (text, span))
                    known.push_back (span);

            if (! known.empty())
                spans = std::move (known);
        }

        if (spans.empty())
            return 0;

        const auto span = spans[random() % spans.size()];
        const auto length = span.end - span.begin;

        switch (random() % 3)
        {
            case 0:
                rename (text, span, random);
                return size;

            case 1:
                std::memmove (text + span.begin, text + span.end, size - span.end);
                return size - length;

            default:
                if (size + length > maxSize)
                    return 0;

                std::memmove (text + span.end + length, text + span.end, size - span.end);
                std::memcpy (text + span.end, text + span.begin, length);

                // A copied attribute needs a name of its own.
                if (! useElement)
                    rename (text, { span.end, span.end + (span.nameEnd - span.begin), span.end + length }, random);

                return size + length;
        }
    }

    /** Half of all mutations are structural, on the text that begins at textBegin, each
        followed by the call given, which can mend what the input says of its text; the
        rest, and any that finds nothing to work on, are libFuzzer's own. */
    inline size_t mutate (uint8_t* data, size_t size, size_t maxSize, unsigned int seed, size_t textBegin,
                          const std::function<void (size_t newSize)>& afterStructuralMutation = {})
    {
        std::minstd_rand random (seed);

        if (random() % 2 == 0 && textBegin < size && textBegin < maxSize)
        {
            if (const auto newSize = mutateText (data + textBegin, size - textBegin, maxSize - textBegin, random); newSize > 0)
            {
                if (afterStructuralMutation)
                    afterStructuralMutation (textBegin + newSize);

                return textBegin + newSize;
            }
        }

        return LLVMFuzzerMutate (data, size, maxSize);
    }
}
