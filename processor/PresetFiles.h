#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The user presets on disk: which file a preset name stands for, which files are
    presets, what lies in a folder, and reading and replacing a preset's bytes.

    Saving, the menu, loading and deleting all ask here, so a name that one of them
    takes is one that the others find.
*/
class PresetFiles
{
public:
    explicit PresetFiles (juce::String extension);

    /** Why a name cannot be kept as a preset, if it cannot. */
    enum class NameProblem
    {
        none,
        separator,  // would name a file in another folder
        dots,       // "." or "..", which name folders
        empty,
        mark,       // ends as the name of a changed or deleted preset is shown
        notXml,     // holds a character that a host state cannot carry
        folder,     // a folder stands where its file would go
        tooLong     // longer than a file name may be on that disk
    };

    /** Whether a preset of that name can be saved in the folder. Names that the plug-in
        shows for something other than a saved preset are refused, so that the name shown
        never stands for two things. */
    NameProblem problemWith (const juce::String& name, const juce::File& folder) const;

    /** What a preset's name gains once its values change, and what is shown once it has
        been deleted. */
    static constexpr const char* modifiedMark = "*";
    static constexpr const char* deletedName = "*deleted*";

    /** Whether a name is one of the plug-in's marks: a changed preset's, or the deleted one. */
    static bool isMark (const juce::String& name) { return name.endsWith (modifiedMark); }

    /** The file that a preset name stands for directly in the folder, or an empty File
        when the name could lead anywhere else. Names come from project files and hosts,
        so none may turn into a path of its own. */
    juce::File fileFor (const juce::String& name, const juce::File& folder) const;

    /** The preset name a file stands for; nothing when it is not a preset file, or when
        its name is one that no save could have written. */
    std::optional<juce::String> nameOf (const juce::File& file) const;

    /** Whether the file's name ends in the preset extension, in the letter case that the
        platform's file names keep apart. */
    bool hasExtension (const juce::File& file) const;

    /** The names of the presets directly in a folder, in listing order. */
    juce::StringArray presetNamesIn (const juce::File& folder) const;

    /** The folders directly in a folder, in listing order. */
    static juce::Array<juce::File> foldersIn (const juce::File& folder);

    /** Every file below the folder, depth first in listing order, entering each real
        folder once however many links lead to it. */
    static juce::Array<juce::File> filesBelow (const juce::File& folder);

    /** The folder's real path with links resolved; empty when it cannot be resolved. */
    static juce::String realPathOf (const juce::File& folder);

    /** Whether a preset of this many bytes is read: no preset comes near the limit. */
    static bool isReadableSize (juce::int64 numBytes) { return numBytes <= maxFileSize; }

    static constexpr juce::int64 maxFileSize = 1 << 20;

    /** A whole preset file, provided it is a regular file of a readable size: a pipe or
        a device would block the caller or never end. */
    static bool read (const juce::File& file, juce::MemoryBlock& content);

    /** Writes the content beside the target under a short hidden name and moves it into
        place only once all of it has arrived, so a failed write leaves an existing file
        as it was. */
    static bool replaceContent (const juce::File& target, const juce::MemoryBlock& content);

    /** A file name joined to a folder as it stands: File::getChildFile would read a
        leading "~" as a home folder and a leading "../" as a way up. */
    static juce::File fileIn (const juce::File& folder, const juce::String& fileName);

    const juce::String extension;

private:
    /** Whether the name would lead out of the folder its file is meant for. */
    static NameProblem problemOfPlace (const juce::String& name);
};
