#include "OndrelPresets.h"

#include "editor/MessageWindow.h"

#include "BinaryData.h"

namespace
{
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
        const juce::TemporaryFile temporary (target);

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
    const auto file = folder.getChildFile (name + presetExtension);

    // Catches whatever a platform still reads as a path of its own (a drive prefix).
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
            for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
                if (file.getFileName() == target.getFileName())
                    replaceStateFrom (juce::XmlDocument (file).getDocumentElement());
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
                replaceStateFrom (juce::XmlDocument (juce::String (data)).getDocumentElement());

            break;
        }
    }

    // State replacement has already reported its changes; they could only have marked
    // the old name, which is replaced here.
    lastLoadMillis = juce::Time::currentTimeMillis();
    parameterChangePending = false;
    presetName = name;
}

void OndrelPresets::replaceStateFrom (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml != nullptr && xml->hasTagName (state->state.getType().toString()))
        state->replaceState (juce::ValueTree::fromXml (*xml));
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

    if (auto xml = state->copyState().createXml())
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

    const auto pattern = "*" + presetExtension;
    auto nextId = numFactoryPresets + 1 + countItems (userMenu);

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, pattern))
        userMenu.addItem (nextId++, file.getFileNameWithoutExtension());

    for (const auto& subfolder : folder.findChildFiles (juce::File::findDirectories, false, "*"))
    {
        if (subfolder.getFileName() == "User Presets")
            continue;

        const auto files = subfolder.findChildFiles (juce::File::findFiles, false, pattern);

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
