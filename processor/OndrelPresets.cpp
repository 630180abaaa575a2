#include "OndrelPresets.h"

#include "editor/MessageWindow.h"
#include "processor/StateXml.h"

#include "BinaryData.h"

#include <cstring>
#include <functional>
#include <map>

namespace
{
    // The attributes of a parameter's element in the parameter state.
    const juce::Identifier idKey ("id"), valueKey ("value");

    double defaultOf (const juce::RangedAudioParameter& parameter)
    {
        return (double) parameter.convertFrom0to1 (parameter.getDefaultValue());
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

    juce::String quoted (const juce::String& name)
    {
        return "'" + name + "'";
    }

    juce::String whyNotSaved (PresetFiles::NameProblem problem, const juce::String& name)
    {
        switch (problem)
        {
           #if JUCE_WINDOWS
            case PresetFiles::NameProblem::separator: return "A preset name cannot contain \"/\" or \"\\\".";
           #else
            case PresetFiles::NameProblem::separator: return "A preset name cannot contain \"/\".";
           #endif
            case PresetFiles::NameProblem::dots:      return "A preset cannot be named \".\" or \"..\".";
            case PresetFiles::NameProblem::empty:     return "A preset needs a name.";
            case PresetFiles::NameProblem::mark:      return "A preset name cannot end in \"*\", which marks a changed or deleted preset.";
            case PresetFiles::NameProblem::notXml:    return "The name holds a character that a project cannot store.";
            case PresetFiles::NameProblem::folder:    return quoted (name) + " is already the name of a folder.";
            case PresetFiles::NameProblem::tooLong:   return "The name is too long for a file on this disk.";
            case PresetFiles::NameProblem::none:      break;
        }

        return {};
    }

    /** Lays a message window over the parent and makes it modal, in the order every
        dialog of the plug-in follows; the window deletes itself once answered. */
    void showModal (juce::Component& parent,
                    juce::ModalComponentManager::Callback* callback,
                    const std::function<void (MessageWindow&)>& setMessage)
    {
        auto* window = new MessageWindow();
        window->setVisible (true);
        parent.addChildComponent (window);
        setMessage (*window);
        window->setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
        window->enterModalState (true, callback, true);
    }

    /** Closes a save dialog that is a window of its own once the editor that opened it
        closes, as one inside the editor would have gone with it. */
    class ChooserCloser : public juce::ComponentListener
    {
    public:
        ChooserCloser (juce::Component& editorToWatch, std::unique_ptr<juce::FileChooser>& chooserToClose)
            : editor (&editorToWatch), chooser (chooserToClose)
        {
            editor->addComponentListener (this);
        }

        ~ChooserCloser() override
        {
            if (editor != nullptr)
                editor->removeComponentListener (this);
        }

        void componentBeingDeleted (juce::Component& component) override
        {
            component.removeComponentListener (this);
            chooser.reset();
        }

    private:
        juce::Component::SafePointer<juce::Component> editor;
        std::unique_ptr<juce::FileChooser>& chooser;
    };
}

OndrelPresets::~OndrelPresets()
{
    stopTimer();
    presetName.removeListener (this);
    chooser.reset();
    chooserCloser.reset();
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
    return files().fileFor (name, getUserPresetFolder());
}

//==============================================================================
void OndrelPresets::loadPreset (juce::String name, bool isUserPreset)
{
    if (isUserPreset)
    {
        const auto folder = getUserPresetFolder();

        if (! folder.isDirectory())
            folder.createDirectory();

        // Every file of that name is applied, in listing order: the last one that
        // parses decides.
        if (const auto presets = files(); presets.fileFor (name, folder) != juce::File())
        {
            for (const auto& file : PresetFiles::filesBelow (folder))
            {
                juce::MemoryBlock content;

                if (presets.nameOf (file) == name && PresetFiles::read (file, content))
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
    nameShownAsMark.reset();
    presetName = name;
}

void OndrelPresets::restorePresetName (const juce::String& name)
{
    // A project keeps the name as it was shown, marks and all.
    parameterChangePending = false;
    nameShownAsMark = name.isEmpty() || PresetFiles::isMark (name) ? std::optional (name) : std::nullopt;
    presetName = name;
}

bool OndrelPresets::isStateTree (const juce::ValueTree& tree) const
{
    return tree.isValid() && tree.getType().toString().equalsIgnoreCase (state->state.getType().toString());
}

std::unique_ptr<juce::XmlElement> OndrelPresets::createStateXml (const juce::ValueTree& parameterState) const
{
    // Numbers in the classic form whatever locale the host process has set.
    return StateXml::createXml (parameterState);
}

juce::ValueTree OndrelPresets::stateLeftBy (juce::ValueTree tree) const
{
    if (! isStateTree (tree))
        return {};

    // The parameter state would read a value text with JUCE's own number parser, which
    // overflows on long exponents, and would take a NaN as it is: each parameter's value
    // is read here and handed over as a number within its range.
    std::map<juce::RangedAudioParameter*, juce::ValueTree> boundTo;

    for (auto child : tree)
    {
        auto* parameter = state->getParameter (child[idKey].toString());

        if (parameter == nullptr)
            continue;

        // The parameter state binds each parameter to the last element naming it.
        boundTo[parameter] = child;

        if (! child.hasProperty (valueKey))
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto value = StateXml::readNumber (child[valueKey].toString());

        child.setProperty (valueKey,
                           value ? juce::jlimit ((double) range.start, (double) range.end, *value) : defaultOf (*parameter),
                           nullptr);
    }

    // What the parameter state would add on its own, a value where the bound element
    // has none and an element for a parameter that none names, both with the default,
    // is put in here, so the tree handed over is the one that will be written. It adds
    // them as it does, behind the elements there are, in the order of the identifiers.
    std::map<juce::String, juce::RangedAudioParameter*> byIdentifier;

    for (auto* p : state->processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            byIdentifier[parameter->paramID] = parameter;

    for (const auto& [identifier, parameter] : byIdentifier)
    {
        auto bound = boundTo[parameter];

        if (! bound.isValid())
        {
            bound = juce::ValueTree ("PARAM");
            bound.setProperty (idKey, identifier, nullptr);
            tree.appendChild (bound, nullptr);
        }

        if (! bound.hasProperty (valueKey))
            bound.setProperty (valueKey, defaultOf (*parameter), nullptr);
    }

    // Kept only when the host state written after it is read by the same reader.
    juce::MemoryBlock written;
    juce::AudioProcessor::copyXmlToBinary (*createStateXml (tree), written);

    if (! StateXml::isReadableStateBlock (written))
        return {};

    return tree;
}

bool OndrelPresets::replaceStateFrom (juce::ValueTree tree)
{
    const auto next = stateLeftBy (tree);

    if (! next.isValid())
        return false;

    state->replaceState (next);
    return true;
}

//==============================================================================
void OndrelPresets::savePreset (juce::Component& parent)
{
    // Without a native dialog JUCE shows its own browser, inside the parent it is given.
    // In a plug-in window that browser is cut off, and on Linux the host takes the
    // keyboard back from its text box at every click, so there it opens on the desktop.
    const auto isNative = juce::FileChooser::isPlatformDialogAvailable();

    chooser = std::make_unique<juce::FileChooser> ("Save as",
                                                   getUserPresetFolder(),
                                                   "*" + presetExtension,
                                                   true,
                                                   false,
                                                   isNative ? &parent : nullptr);
    chooserCloser = isNative ? nullptr : std::make_unique<ChooserCloser> (parent, chooser);

    const auto flags = juce::FileBrowserComponent::saveMode
                     | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    // The chooser belongs to this object; destroying it drops the callback with it.
    chooser->launchAsync (flags, [this, editor = juce::Component::SafePointer<juce::Component> (&parent)] (const juce::FileChooser& fc)
    {
        savePresetToFile (fc.getResult(), editor.getComponent());
    });
}

bool OndrelPresets::savePresetToFile (const juce::File& chosen, juce::Component* parent)
{
    if (chosen == juce::File())
        return false;

    const auto presets = files();
    auto file = chosen;

    // Save dialogs on this platform add no extension. The dialog asked before
    // overwriting the file it returned, not the one named here.
    auto overwriteConfirmed = true;

    if (! presets.hasExtension (file))
    {
        file = PresetFiles::fileIn (chosen.getParentDirectory(), chosen.getFileName() + presetExtension);
        overwriteConfirmed = ! file.exists();
    }

    const auto name = file.getFileName().dropLastCharacters (presetExtension.length());

    if (const auto problem = presets.problemWith (name, file.getParentDirectory()); problem != PresetFiles::NameProblem::none)
    {
        tell (parent, "Preset Not Saved", whyNotSaved (problem, name));
        return false;
    }

    if (overwriteConfirmed)
        return writePresetFile (file, name, parent);

    if (parent == nullptr)
        return false;

    auto* callback = juce::ModalCallbackFunction::create ([weakThis = juce::WeakReference<OndrelPresets> (this),
                                                           editor = juce::Component::SafePointer<juce::Component> (parent),
                                                           file, name] (int result)
    {
        if (auto* self = weakThis.get(); self != nullptr && result == 1)
            self->writePresetFile (file, name, editor.getComponent());
    });

    showModal (*parent, callback, [&name] (MessageWindow& window)
    {
        window.setMessage ("Replace Preset", quoted (name) + " already exists. Do you want to replace it?", "Cancel", "Replace");
    });

    return false;
}

juce::MemoryBlock OndrelPresets::presetFileContent() const
{
    juce::MemoryOutputStream text;
    StateXml::createXml (state->copyState())->writeTo (text);
    return text.getMemoryBlock();
}

bool OndrelPresets::writePresetFile (const juce::File& file, const juce::String& name, juce::Component* parent)
{
    // What is written must load again, by the very reader that loads it.
    const auto content = presetFileContent();

    if (! PresetFiles::isReadableSize ((juce::int64) content.getSize())
        || ! stateLeftBy (StateXml::parse (content.getData(), content.getSize())).isValid())
    {
        tell (parent, "Preset Not Saved", quoted (name) + " would be too large to load again.");
        return false;
    }

    if (! file.getParentDirectory().createDirectory().wasOk() || ! PresetFiles::replaceContent (file, content))
    {
        tell (parent, "Preset Not Saved", quoted (name) + " could not be written to its file.");
        return false;
    }

    populatePresets();
    parameterChangePending = false;
    nameShownAsMark.reset();
    presetName = name;
    return true;
}

void OndrelPresets::tell (juce::Component* parent, const juce::String& title, const juce::String& message)
{
    if (parent == nullptr)
        return;

    showModal (*parent, juce::ModalCallbackFunction::create ([] (int) {}), [&] (MessageWindow& window)
    {
        window.setMessage (title, message, "OK");
    });
}

void OndrelPresets::deletePreset (juce::Component* parent)
{
    const auto name = presetName.toString();
    const auto file = getUserPresetFile (name);

    // A mark is no preset's name, even where a file of that name exists.
    if (parent == nullptr || nameShownAsMark == name || ! file.existsAsFile())
        return;

    // The dialog may be answered after this object is gone (its processor destroyed), or
    // after a host changed the program.
    auto* callback = juce::ModalCallbackFunction::create ([weakThis = juce::WeakReference<OndrelPresets> (this),
                                                           editor = juce::Component::SafePointer<juce::Component> (parent),
                                                           file, name] (int result)
    {
        auto* presets = weakThis.get();

        if (result != 1 || presets == nullptr)
            return;

        // Only the file the dialog named, and only while it is a file: whatever stands
        // in its place now is not the preset the user agreed to delete.
        if (file.exists() && ! (file.existsAsFile() && file.deleteFile()))
        {
            tell (editor.getComponent(), "Preset Not Deleted", quoted (name) + " could not be deleted.");
            return;
        }

        presets->populatePresets();

        // Only while the name is the one asked about, or that name as this plug-in has
        // marked it since: any other came with a load, a save or a project meanwhile.
        const auto current = presets->presetName.toString();

        if (current == name || (presets->nameShownAsMark == current && current == name + PresetFiles::modifiedMark))
        {
            presets->parameterChangePending = false;
            presets->nameShownAsMark = PresetFiles::deletedName;
            presets->presetName = PresetFiles::deletedName;
        }
    });

    showModal (*parent, callback, [&name] (MessageWindow& window)
    {
        window.setMessage ("Delete Preset", "Are you sure you want to delete '" + name + "'?", "Cancel", "Delete");
    });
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
        const auto real = PresetFiles::realPathOf (f);
        return real.isNotEmpty() && foldersInMenu.insert (real).second;
    };

    if (! isNew (folder))
        return;

    const auto presets = files();
    auto nextId = numFactoryPresets + 1 + countItems (userMenu);

    for (const auto& name : presets.presetNamesIn (folder))
        userMenu.addItem (nextId++, name);

    for (const auto& subfolder : PresetFiles::foldersIn (folder))
    {
        if (subfolder.getFileName() == "User Presets" || ! isNew (subfolder))
            continue;

        const auto names = presets.presetNamesIn (subfolder);

        if (names.isEmpty())
            continue;

        juce::PopupMenu submenu;

        for (const auto& name : names)
            submenu.addItem (nextId++, name);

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

    if (! PresetFiles::isMark (name))
    {
        nameShownAsMark = name + PresetFiles::modifiedMark;
        presetName = *nameShownAsMark;
    }
}

juce::String OndrelPresets::menuItemNameFor (const juce::String& shownName) const
{
    if (nameShownAsMark != shownName)
        return shownName;

    return PresetFiles::isMark (shownName) && shownName != PresetFiles::deletedName
               ? shownName.dropLastCharacters (juce::String (PresetFiles::modifiedMark).length())
               : juce::String();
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
