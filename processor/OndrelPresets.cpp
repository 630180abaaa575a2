#include "OndrelPresets.h"

#include "editor/MessageWindow.h"
#include "processor/StateXml.h"

#include "BinaryData.h"

#include <cerrno>
#include <cstring>

#include <functional>

#if ! JUCE_WINDOWS
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    // The attributes of a parameter's element in the parameter state.
    const juce::Identifier idKey ("id"), valueKey ("value");

    /** A file name joined to a folder as it stands: File::getChildFile would read a
        leading "~" as a home folder and a leading "../" as a way up. */
    juce::File fileIn (const juce::File& folder, const juce::String& fileName)
    {
        return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    }

    std::filesystem::path pathOf (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return std::filesystem::path (file.getFullPathName().toWideCharPointer());
       #else
        return std::filesystem::path (file.getFullPathName().toStdString());
       #endif
    }

    /** The folder's real path, links resolved; empty when it cannot be resolved. */
    std::filesystem::path realPathOf (const juce::File& folder)
    {
        std::error_code error;
        auto path = std::filesystem::canonical (pathOf (folder), error);
        return error ? std::filesystem::path() : path;
    }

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
                entries.push_back ({ fileIn (folder, juce::String::fromUTF8 (name.c_str())), isFolder });
            }

            closedir (dir);
        }
       #endif

        return entries;
    }

    /** Every file below the folder, depth first in listing order as a recursive search
        gives them, entering each real folder once however many links lead to it. */
    juce::Array<juce::File> filesBelow (const juce::File& folder)
    {
        juce::Array<juce::File> files;
        std::set<std::filesystem::path> visited { realPathOf (folder) };

        std::function<void (const juce::File&)> list = [&] (const juce::File& current)
        {
            for (const auto& entry : entriesIn (current))
            {
                if (! entry.isFolder)
                    files.add (entry.file);
                else if (const auto real = realPathOf (entry.file); ! real.empty() && visited.insert (real).second)
                    list (entry.file);
            }
        };

        list (folder);
        return files;
    }

    /** The preset files or the folders directly in a folder, in listing order. */
    juce::Array<juce::File> childrenOf (const juce::File& folder, bool folders, const juce::String& extension = {})
    {
        juce::Array<juce::File> found;

        // Extensions match in any letter case, as JUCE's listing matches them.
        for (const auto& entry : entriesIn (folder))
            if (entry.isFolder == folders && (folders || entry.file.getFileName().endsWithIgnoreCase (extension)))
                found.add (entry.file);

        return found;
    }

    /** Reads a whole preset file, provided that it is a regular file of a sane size: a
        pipe or a device would block the caller or never end. */
    bool readPresetFile (const juce::File& file, juce::MemoryBlock& content)
    {
        const auto limit = OndrelPresets::maxPresetFileSize;

       #if JUCE_WINDOWS
        if (! file.existsAsFile() || file.getSize() > limit)
            return false;

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return false;

        content.reset();
        return in.readIntoMemoryBlock (content, limit + 1) <= (size_t) limit;
       #else
        const auto path = file.getFullPathName().toStdString();
        struct stat status {};

        // Checked before opening, since opening a device can already have an effect.
        if (stat (path.c_str(), &status) != 0 || ! S_ISREG (status.st_mode) || status.st_size > limit)
            return false;

        // Non-blocking, in case it has been swapped for a pipe since.
        const auto fd = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            return false;

        struct stat opened {};
        auto ok = fstat (fd, &opened) == 0 && S_ISREG (opened.st_mode) && opened.st_size <= limit;

        if (ok)
        {
            // One byte more than the file holds, to notice one that grows meanwhile.
            content.setSize ((size_t) opened.st_size + 1);
            size_t total = 0;

            while (total < content.getSize())
            {
                const auto n = read (fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);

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

    // Counts the items of a menu, those inside its submenus included, so identifiers
    // keep running across submenus and across both folders of the "User" menu.
    int countItems (const juce::PopupMenu& menu)
    {
        int count = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().subMenu == nullptr)
                ++count;

        return count;
    }

    /** Writes the content beside the target and moves it into place only once all of it
        has arrived, so a failed write leaves an existing file as it was. */
    bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& content)
    {
        // Named here rather than by TemporaryFile, which would read a name starting with
        // "~" as a path of its own.
        const auto folder = target.getParentDirectory();
        juce::File temporaryFile;

        do
        {
            temporaryFile = fileIn (folder, target.getFileNameWithoutExtension() + "_temp"
                                                + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                                + target.getFileExtension());
        } while (temporaryFile.exists());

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
    }
}

OndrelPresets::~OndrelPresets()
{
    stopTimer();
    presetName.removeListener (this);
    chooser.reset();
    presetBox.reset();
}

void OndrelPresets::setupPresets (juce::AudioProcessorValueTreeState* parameterState,
                                  juce::String productFolder,
                                  juce::String extension,
                                  const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                  const juce::PopupMenu& menuOfFactoryPresets,
                                  int numberOfFactoryPresets)
{
    state = parameterState;
    productFolderName = productFolder;
    presetExtension = extension;

    for (auto* parameter : parameters)
        parameter->addListener (this);

    presetName = "Init";
    factoryMenu = menuOfFactoryPresets;
    numFactoryPresets = numberOfFactoryPresets;
    presetName.addListener (this);
    lastLoadMillis = juce::Time::currentTimeMillis();

    if (juce::MessageManager::existsAndIsCurrentThread())
        rememberMessageThread();

    startTimer (100);
}

juce::File OndrelPresets::getUserPresetFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Ondrel Audio")
        .getChildFile (productFolderName)
        .getChildFile ("User Presets");
}

juce::File OndrelPresets::getUserPresetFile (const juce::String& name) const
{
    if (name.containsAnyOf ("/\\") || name == "." || name == "..")
        return {};

    const auto folder = getUserPresetFolder();
    const auto file = fileIn (folder, name + presetExtension);

    // Catches whatever a platform still reads as a path of its own.
    if (file.getParentDirectory() != folder)
        return {};

    return file;
}

//==============================================================================
void OndrelPresets::loadPreset (juce::String name, bool isUserPreset)
{
    if (isUserPreset)
    {
        const auto folder = getUserPresetFolder();

        if (! folder.isDirectory())
            folder.createDirectory();

        const auto target = getUserPresetFile (name);

        // Every file of that name is applied, in listing order: the last one that
        // parses decides.
        if (target != juce::File())
        {
            for (const auto& file : filesBelow (folder))
            {
                juce::MemoryBlock content;

                if (file.getFileName() == target.getFileName() && readPresetFile (file, content))
                    replaceStateFrom (StateXml::parse (content.getData(), content.getSize()));
            }
        }
    }
    else
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const auto* resourceName = BinaryData::namedResourceList[i];
            const auto* originalName = BinaryData::getNamedResourceOriginalFilename (resourceName);
            const auto menuName = juce::String (originalName != nullptr ? originalName : "")
                                      .dropLastCharacters (presetExtension.length());

            if (menuName != name)
                continue;

            int size = 0;

            if (const auto* data = BinaryData::getNamedResource (resourceName, size))
            {
                const auto* end = static_cast<const char*> (std::memchr (data, 0, (size_t) size));
                replaceStateFrom (StateXml::parse (data, end != nullptr ? (size_t) (end - data) : (size_t) size));
            }

            break;
        }
    }

    // State replacement has already reported its changes; they could only have marked
    // the old name, which is replaced here.
    lastLoadMillis = juce::Time::currentTimeMillis();
    parameterChangePending = false;
    presetName = name;
}

bool OndrelPresets::isStateTree (const juce::ValueTree& tree) const
{
    return tree.isValid() && tree.getType().toString().equalsIgnoreCase (state->state.getType().toString());
}

bool OndrelPresets::fitsWhenWritten (const juce::ValueTree& tree) const
{
    if (! isStateTree (tree))
        return true;

    // The parameter state gives every parameter that no child names a child of three
    // nodes, and a value to a child that names one without.
    auto nodes = StateXml::countNodes (tree) + attributesAddedWhenWritten (tree);

    for (auto* parameter : state->processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        auto named = false;

        for (const auto& child : tree)
        {
            if (child[idKey].toString() == ranged->paramID)
            {
                named = true;
                nodes += child.hasProperty (valueKey) ? 0 : 1;
            }
        }

        nodes += named ? 0 : 3;
    }

    return nodes <= StateXml::maxNodes;
}

void OndrelPresets::replaceStateFrom (juce::ValueTree tree)
{
    if (! isStateTree (tree) || ! fitsWhenWritten (tree))
        return;

    // The parameter state would read a value text with JUCE's own number parser, which
    // overflows on long exponents, and would take a NaN as it is: each parameter's value
    // is read here and handed over as a number within its range.
    for (auto child : tree)
    {
        auto* parameter = state->getParameter (child[idKey].toString());

        if (parameter == nullptr || ! child.hasProperty (valueKey))
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto value = StateXml::readNumber (child[valueKey].toString());

        child.setProperty (valueKey,
                           value ? juce::jlimit ((double) range.start, (double) range.end, *value)
                                 : (double) parameter->convertFrom0to1 (parameter->getDefaultValue()),
                           nullptr);
    }

    state->replaceState (tree);
}

void OndrelPresets::savePreset (juce::Component& parent)
{
    chooser = std::make_unique<juce::FileChooser> ("Save as",
                                                   getUserPresetFolder(),
                                                   "*" + presetExtension,
                                                   true,
                                                   false,
                                                   &parent);

    const auto flags = juce::FileBrowserComponent::saveMode
                     | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    // The chooser belongs to this object; destroying it drops the callback with it.
    chooser->launchAsync (flags, [this] (const juce::FileChooser& fc) { savePresetToFile (fc.getResult()); });
}

void OndrelPresets::savePresetToFile (const juce::File& file)
{
    if (file == juce::File())
        return;

    file.getParentDirectory().createDirectory();

    if (auto xml = StateXml::createXml (state->copyState()))
    {
        juce::MemoryOutputStream text;
        xml->writeTo (text);
        replaceFileContent (file, text.getMemoryBlock());
    }

    populatePresets();
    parameterChangePending = false;
    presetName = file.getFileNameWithoutExtension();
}

void OndrelPresets::deletePreset (juce::Component* parent)
{
    const auto name = presetName.toString();
    const auto file = getUserPresetFile (name);

    if (parent == nullptr || ! file.existsAsFile())
        return;

    // The dialog may be answered after this object is gone (its processor destroyed).
    auto* callback = juce::ModalCallbackFunction::create ([weakThis = juce::WeakReference<OndrelPresets> (this), file] (int result)
    {
        auto* presets = weakThis.get();

        if (result != 1 || presets == nullptr)
            return;

        file.deleteFile();
        presets->populatePresets();
        presets->parameterChangePending = false;
        presets->presetName = "*deleted*";
    });

    auto* window = new MessageWindow();
    window->setVisible (true);
    parent->addChildComponent (window);
    window->setMessage ("Delete Preset", "Are you sure you want to delete '" + name + "'?", "Cancel", "Delete");
    window->setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
    window->enterModalState (true, callback, true);
}

//==============================================================================
void OndrelPresets::populatePresets()
{
    if (presetBox == nullptr)
        return;

    presetBox->clear (juce::dontSendNotification);

    auto& menu = *presetBox->getRootMenu();
    menu = factoryMenu;

    userMenu.clear();
    foldersInMenu.clear();
    const auto userFolder = getUserPresetFolder();
    addUserFilesToMenu (userFolder);
    addUserFilesToMenu (userFolder.getParentDirectory());

    menu.addSubMenu ("User", userMenu);
    rememberWhatTheBoxShows();
}

void OndrelPresets::addUserFilesToMenu (juce::File folder)
{
    if (! folder.isDirectory())
        folder.createDirectory();

    // A folder that links lead to more than once is listed the first time only.
    auto isNew = [this] (const juce::File& f)
    {
        const auto real = realPathOf (f);
        return ! real.empty() && foldersInMenu.insert (real).second;
    };

    if (! isNew (folder))
        return;

    auto nextId = numFactoryPresets + 1 + countItems (userMenu);

    for (const auto& file : childrenOf (folder, false, presetExtension))
        userMenu.addItem (nextId++, file.getFileNameWithoutExtension());

    for (const auto& subfolder : childrenOf (folder, true))
    {
        if (subfolder.getFileName() == "User Presets" || ! isNew (subfolder))
            continue;

        const auto files = childrenOf (subfolder, false, presetExtension);

        if (files.isEmpty())
            continue;

        juce::PopupMenu submenu;

        for (const auto& file : files)
            submenu.addItem (nextId++, file.getFileNameWithoutExtension());

        userMenu.addSubMenu (subfolder.getFileName(), submenu);
    }
}

void OndrelPresets::loadPresetFromComboBox()
{
    if (presetBox == nullptr)
        return;

    loadPreset (presetBox->getText(), presetBox->getSelectedId() > numFactoryPresets);
}

//==============================================================================
void OndrelPresets::parameterValueChanged (int, float)
{
    if (juce::Time::currentTimeMillis() - lastLoadMillis <= 200)
        return;

    // Host automation arrives on the audio thread: only the flag may be touched there,
    // the timer applies the mark.
    if (isMessageThread())
        markPresetNameAsModified();
    else
        parameterChangePending = true;
}

bool OndrelPresets::isMessageThread() const
{
    // JUCE's own answer takes a lock that the message thread shares, so only the thread
    // that last ran the timer asks for it: it may have handed the role on since. Every
    // other thread is told no at once, and its change gets its mark from the timer.
    return juce::Thread::getCurrentThreadId() == lastMessageThread.load()
        && juce::MessageManager::existsAndIsCurrentThread();
}

void OndrelPresets::rememberMessageThread()
{
    lastMessageThread = juce::Thread::getCurrentThreadId();
}

void OndrelPresets::parameterGestureChanged (int, bool) {}

void OndrelPresets::valueChanged (juce::Value&)
{
    showPresetNameInBox();
}

void OndrelPresets::timerCallback()
{
    rememberMessageThread();

    if (parameterChangePending.exchange (false))
        markPresetNameAsModified();

    showPresetNameInBox();
}

void OndrelPresets::markPresetNameAsModified()
{
    const auto name = presetName.toString();

    if (! name.containsChar ('*'))
        presetName = name + "*";
}

void OndrelPresets::showPresetNameInBox()
{
    if (presetBox == nullptr)
        return;

    const auto name = presetName.toString();

    if (presetBox->getText() == name)
    {
        rememberWhatTheBoxShows();
        return;
    }

    // A pick selects its item at once but reaches the box's change callback, which loads
    // what the box then shows, only on a later message. So when someone else has changed
    // the box, it is left alone until a message posted now comes back: by then whatever
    // that change announced has arrived.
    if (presetBox->getText() != textLeftInBox || presetBox->getSelectedId() != idLeftInBox)
    {
        if (! waitingForBoxToAnnounce)
        {
            waitingForBoxToAnnounce = juce::MessageManager::callAsync ([weakThis = juce::WeakReference<OndrelPresets> (this),
                                                                        text = presetBox->getText(),
                                                                        id = presetBox->getSelectedId()]
            {
                auto* presets = weakThis.get();

                if (presets == nullptr)
                    return;

                presets->waitingForBoxToAnnounce = false;

                if (presets->presetBox == nullptr)
                    return;

                // A box changed again meanwhile waits for another round.
                if (presets->presetBox->getText() == text && presets->presetBox->getSelectedId() == id)
                    presets->rememberWhatTheBoxShows();

                presets->showPresetNameInBox();
            });
        }

        return;
    }

    presetBox->setText (name, juce::dontSendNotification);
    rememberWhatTheBoxShows();
}

void OndrelPresets::rememberWhatTheBoxShows()
{
    textLeftInBox = presetBox->getText();
    idLeftInBox = presetBox->getSelectedId();
}
