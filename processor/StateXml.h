#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

/** Reads the XML that comes from outside (host state blocks, preset files) and keeps
    what the plug-in writes readable by itself.

    Parsing is done by expat, a conforming, well-fuzzed parser, straight into a
    ValueTree: a document that is not well-formed XML 1.0, that declares a DTD, or that
    goes beyond the nesting and size that any state of this plug-in could need is
    rejected as a whole. Text content, comments and processing instructions carry no
    state and are dropped; every attribute becomes a string property.
*/
class StateXml
{
public:
    /** Parses one whole document; an invalid tree when it is rejected. */
    static juce::ValueTree parse (const void* data, size_t numBytes);

    /** Parses the XML inside a state block in JUCE's binary wrapping: "VC2!", a
        little-endian signed length, the text and a zero byte. The length is cut to the
        bytes that are there, and the text ends at its first zero byte. */
    static juce::ValueTree parseStateBlock (const void* data, int sizeInBytes);

    /** A number as the plug-in writes one (surrounding white space and a leading plus
        sign allowed), read independently of the locale; nothing when the text is not
        such a number or the number is not finite. */
    static std::optional<double> readNumber (const juce::String& text);

    /** The XML of a tree as ValueTree::createXml makes it, with its numbers written by
        NumberText::write; nothing for an invalid tree. */
    static std::unique_ptr<juce::XmlElement> createXml (const juce::ValueTree& tree);

    /** The text without the characters that XML 1.0 cannot carry at all (most control
        characters, surrogates, U+FFFE, U+FFFF, and whatever invalid UTF-8 decoded to). */
    static juce::String withXmlCharactersOnly (const juce::String& text);

    /** Whether parse would read the document, told without building its tree. */
    static bool isReadable (const void* data, size_t numBytes);

    /** Whether parseStateBlock would read the block, told without building its tree. A
        block longer than a host can hand back is not. */
    static bool isReadableStateBlock (const juce::MemoryBlock& block);

    // What no state of this plug-in comes near: deeper documents would exhaust the
    // stack of the recursive tree code, wider ones make its linear lookups quadratic.
    // JUCE searches an element's attributes on every one it adds, so their number is
    // held far below the node limit: ten thousand on one element cost seconds.
    static constexpr int maxDepth = 32;
    static constexpr int maxNodes = 10000;
    static constexpr int maxAttributes = 256;
};
