#include "PresetFiles.h"

#include "StateXml.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <set>

#if ! JUCE_WINDOWS
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    std::filesystem::path pathOf (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return std::filesystem::path (file.getFullPathName().toWideCharPointer());
       #else
        return std::filesystem::path (file.getFullPathName().toStdString());
       #endif
    }

   #if ! JUCE_WINDOWS
    // Only the POSIX listing sees names as raw bytes.
    bool isValidUtf8 (const char* text)
    {
        for (auto* s = reinterpret_cast<const unsigned char*> (text); *s != 0;)
        {
            const auto lead = *s++;

            if (lead < 0x80)
                continue;

            int extra = 0;
            juce::uint32 c = 0, smallest = 0;

            if ((lead & 0xe0) == 0xc0)      { extra = 1; c = lead & 0x1fu; smallest = 0x80; }
            else if ((lead & 0xf0) == 0xe0) { extra = 2; c = lead & 0x0fu; smallest = 0x800; }
            else if ((lead & 0xf8) == 0xf0) { extra = 3; c = lead & 0x07u; smallest = 0x10000; }
            else                            return false;

            for (int i = 0; i < extra; ++i, ++s)
            {
                if ((*s & 0xc0) != 0x80)
                    return false;

                c = (c << 6) | (*s & 0x3fu);
            }

            if (c < smallest || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
                return false;
        }

        return true;
    }
   #endif

    struct FolderEntry
    {
        juce::File file;
        bool isFolder;
    };

    /** What lies directly in a folder, in the order the file system lists it, links
        followed to tell folders from files. JUCE's own listing overruns a string buffer
        on a name that is not valid UTF-8, so such names are left out here: no preset
        could be saved or picked under one anyway. */
    std::vector<FolderEntry> entriesIn (const juce::File& folder)
    {
        std::vector<FolderEntry> entries;

       #if JUCE_WINDOWS
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            entries.push_back ({ entry.getFile(), entry.isDirectory() });
       #else
        const auto path = folder.getFullPathName().toStdString();

        if (auto* dir = opendir (path.c_str()))
        {
            while (const auto* entry = readdir (dir))
            {
                const std::string name (entry->d_name);

                if (name.find_first_not_of ('.') == std::string::npos || ! isValidUtf8 (name.c_str()))
                    continue;

                struct stat status {};
                const auto isFolder = stat ((path + "/" + name).c_str(), &status) == 0 && S_ISDIR (status.st_mode);
                entries.push_back ({ PresetFiles::fileIn (folder, juce::String::fromUTF8 (name.c_str())), isFolder });
            }

            closedir (dir);
        }
       #endif

        return entries;
    }

    /** The longest file name, in bytes, that the file system holding the folder takes. */
    size_t longestFileName (const juce::File& folder)
    {
       #if JUCE_WINDOWS
        juce::ignoreUnused (folder);
        return 255;
       #else
        // The folder may not exist yet: the nearest one that does is on the same disk,
        // or at worst on the one the new folders will be made on.
        auto existing = folder;

        while (! existing.isDirectory() && existing.getParentDirectory() != existing)
            existing = existing.getParentDirectory();

        const auto limit = pathconf (existing.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
        return limit > 0 ? (size_t) limit : (size_t) NAME_MAX;
       #endif
    }

    juce::String temporaryName()
    {
        return ".zorvane-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
    }
}

PresetFiles::PresetFiles (juce::String presetExtension)
    : extension (std::move (presetExtension))
{
}

juce::File PresetFiles::fileIn (const juce::File& folder, const juce::String& fileName)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
}

//==============================================================================
PresetFiles::NameProblem PresetFiles::problemOfPlace (const juce::String& name)
{
    // A backslash is an ordinary character where it is not a separator.
    if (name.containsChar ('/') || name.containsChar (juce::File::getSeparatorChar()))
        return NameProblem::separator;

    if (name == "." || name == "..")
        return NameProblem::dots;

    return NameProblem::none;
}

PresetFiles::NameProblem PresetFiles::problemWith (const juce::String& name, const juce::File& folder) const
{
    if (const auto problem = problemOfPlace (name); problem != NameProblem::none)
        return problem;

    if (name.isEmpty())
        return NameProblem::empty;

    if (isMark (name))
        return NameProblem::mark;

    // Checked by the very function that writes the name into a host state.
    if (StateXml::withXmlCharactersOnly (name) != name)
        return NameProblem::notXml;

    if (fileFor (name, folder).isDirectory())
        return NameProblem::folder;

   #if JUCE_WINDOWS
    const auto length = (size_t) (name + extension).toUTF16().length();
   #else
    const auto length = (name + extension).getNumBytesAsUTF8();
   #endif

    return length > longestFileName (folder) ? NameProblem::tooLong : NameProblem::none;
}

juce::File PresetFiles::fileFor (const juce::String& name, const juce::File& folder) const
{
    if (problemOfPlace (name) != NameProblem::none)
        return {};

    const auto file = fileIn (folder, name + extension);

    // Catches whatever a platform still reads as a path of its own.
    if (file.getParentDirectory() != folder)
        return {};

    return file;
}

bool PresetFiles::hasExtension (const juce::File& file) const
{
    const auto fileName = file.getFileName();

    return juce::File::areFileNamesCaseSensitive() ? fileName.endsWith (extension)
                                                   : fileName.endsWithIgnoreCase (extension);
}

std::optional<juce::String> PresetFiles::nameOf (const juce::File& file) const
{
    if (! hasExtension (file))
        return {};

    const auto name = file.getFileName().dropLastCharacters (extension.length());
    const auto folder = file.getParentDirectory();

    if (fileFor (name, folder) == juce::File())
        return {};

    return name;
}

//==============================================================================
juce::StringArray PresetFiles::presetNamesIn (const juce::File& folder) const
{
    juce::StringArray names;

    for (const auto& entry : entriesIn (folder))
        if (const auto name = entry.isFolder ? std::nullopt : nameOf (entry.file))
            names.add (*name);

    return names;
}

juce::Array<juce::File> PresetFiles::foldersIn (const juce::File& folder)
{
    juce::Array<juce::File> found;

    for (const auto& entry : entriesIn (folder))
        if (entry.isFolder)
            found.add (entry.file);

    return found;
}

juce::String PresetFiles::realPathOf (const juce::File& folder)
{
    std::error_code error;
    const auto path = std::filesystem::canonical (pathOf (folder), error);

    if (error)
        return {};

   #if JUCE_WINDOWS
    return juce::String (path.wstring().c_str());
   #else
    return juce::String::fromUTF8 (path.c_str());
   #endif
}

juce::Array<juce::File> PresetFiles::filesBelow (const juce::File& folder)
{
    juce::Array<juce::File> files;
    std::set<juce::String> visited { realPathOf (folder) };

    std::function<void (const juce::File&)> list = [&] (const juce::File& current)
    {
        for (const auto& entry : entriesIn (current))
        {
            if (! entry.isFolder)
                files.add (entry.file);
            else if (const auto real = realPathOf (entry.file); real.isNotEmpty() && visited.insert (real).second)
                list (entry.file);
        }
    };

    list (folder);
    return files;
}

//==============================================================================
bool PresetFiles::read (const juce::File& file, juce::MemoryBlock& content)
{
   #if JUCE_WINDOWS
    if (! file.existsAsFile() || ! isReadableSize (file.getSize()))
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    content.reset();
    return isReadableSize ((juce::int64) in.readIntoMemoryBlock (content, maxFileSize + 1));
   #else
    const auto path = file.getFullPathName().toStdString();
    struct stat status {};

    // Checked before opening, since opening a device can already have an effect.
    if (stat (path.c_str(), &status) != 0 || ! S_ISREG (status.st_mode) || ! isReadableSize (status.st_size))
        return false;

    // Non-blocking, in case it has been swapped for a pipe since.
    const auto fd = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat opened {};
    auto ok = fstat (fd, &opened) == 0 && S_ISREG (opened.st_mode) && isReadableSize (opened.st_size);

    if (ok)
    {
        // One byte more than the file holds, to notice one that grows meanwhile.
        content.setSize ((size_t) opened.st_size + 1);
        size_t total = 0;

        while (total < content.getSize())
        {
            const auto n = ::read (fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
            {
                ok = n == 0;
                break;
            }

            total += (size_t) n;
        }

        ok = ok && total <= (size_t) opened.st_size;
        content.setSize (total);
    }

    close (fd);
    return ok;
   #endif
}

bool PresetFiles::replaceContent (const juce::File& target, const juce::MemoryBlock& content)
{
    const auto folder = target.getParentDirectory();

   #if JUCE_WINDOWS
    juce::File temporaryFile;

    do
        temporaryFile = fileIn (folder, temporaryName());
    while (temporaryFile.exists());

    const juce::TemporaryFile temporary (target, temporaryFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        out.write (content.getData(), content.getSize());
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A short write (a full disk) sets no stream status: count what arrived.
    if (temporary.getFile().getSize() != (juce::int64) content.getSize())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
   #else
    // The temporary name is short, hidden and without the preset extension: it never
    // limits the preset's name and never shows in the menu.
    std::string temporaryPath;
    int fd = -1;

    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporaryPath = fileIn (folder, temporaryName()).getFullPathName().toStdString();
        fd = open (temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd < 0 && errno != EEXIST)
            return false;
    }

    if (fd < 0)
        return false;

    auto ok = true;
    const auto* data = static_cast<const char*> (content.getData());

    for (size_t written = 0; ok && written < content.getSize();)
    {
        const auto n = write (fd, data + written, content.getSize() - written);

        if (n < 0 && errno == EINTR)
            continue;

        ok = n > 0;
        written += ok ? (size_t) n : 0;
    }

    // On disk before it replaces anything, so a crash cannot leave an empty preset.
    ok = fsync (fd) == 0 && ok;
    ok = close (fd) == 0 && ok;

    // A rename replaces a file in one step, and fails on a folder.
    ok = ok && rename (temporaryPath.c_str(), target.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
        unlink (temporaryPath.c_str());

    return ok;
   #endif
}
