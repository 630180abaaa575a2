#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/PresetFiles.h"

#include <atomic>
#include <memory>
#include <optional>
#include <set>

/** The preset manager: factory presets from the resource table, user presets as XML
    files under the documents folder, the preset menu of the editor's combo box, and the
    current preset name with its modified mark.

    Everything runs on the message thread except parameterValueChanged, which may be
    called from the audio thread and there only records the change in an atomic flag.
*/
class OndrelPresets : public juce::AudioProcessorParameter::Listener,
                      public juce::Value::Listener,
                      public juce::Timer
{
public:
    OndrelPresets() = default;
    ~OndrelPresets() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void valueChanged (juce::Value&) override;
    void timerCallback() override;

    /** Applies a factory preset (found by its menu name in the resource table) or every
        user preset file of that name below the user preset folder, then makes the name
        current whether or not anything was loaded. */
    virtual void loadPreset (juce::String name, bool isUserPreset);

    /** Asks for a file in an asynchronous save dialog and saves the current state there. */
    virtual void savePreset (juce::Component& parent);

    void setupPresets (juce::AudioProcessorValueTreeState* parameterState,
                       juce::String productFolder,
                       juce::String extension,
                       const juce::Array<juce::AudioProcessorParameter*>& parameters,
                       const juce::PopupMenu& menuOfFactoryPresets,
                       int numberOfFactoryPresets);

    /** What a save does once the dialog has returned a file (an empty one when the user
        cancelled). A name typed without the preset extension gets it, and the user is
        asked before that overwrites a file. Once the file is written, the menu is rebuilt
        and the file's name becomes the preset name; a save that cannot be written, or
        would not load again, changes nothing and says so over the parent. Returns
        whether the preset was written. */
    bool savePresetToFile (const juce::File& file, juce::Component* parent = nullptr);

    /** Asks over the parent whether to delete the current preset's file, directly in the
        user preset folder, and deletes it once confirmed. Does nothing when there is no
        such file (a factory preset), or while the name shown is a mark of this plug-in's
        (a modified or deleted preset), whatever files there are. */
    void deletePreset (juce::Component* parent);

    /** The menu item that a name shown in the box stands for: a name this plug-in has
        marked as modified stands for the preset it was modified from, its other marks
        (a deleted preset, no name) for none, and any other name for itself, whatever
        stars it holds. */
    juce::String menuItemNameFor (const juce::String& shownName) const;

    /** Rebuilds the combo box menu: the factory part, then the "User" submenu. */
    void populatePresets();
    void addUserFilesToMenu (juce::File folder);
    void loadPresetFromComboBox();

    juce::File getUserPresetFolder() const;

    /** The file that a preset name stands for directly inside the user preset folder,
        or an empty File when the name could lead anywhere else. */
    juce::File getUserPresetFile (const juce::String& name) const;

    /** What names, files and folders of presets are. */
    PresetFiles files() const { return PresetFiles (presetExtension); }

    juce::String productFolderName;
    juce::String presetExtension;
    juce::Value presetName;
    juce::PopupMenu factoryMenu;
    juce::PopupMenu userMenu;
    std::shared_ptr<juce::ComboBox> presetBox;
    juce::AudioProcessorValueTreeState* state = nullptr;
    std::unique_ptr<juce::FileChooser> chooser;
    int numFactoryPresets = 0;
    std::atomic<juce::int64> lastLoadMillis { 0 };
    std::atomic<bool> parameterChangePending { false };

protected:
    /** Takes a tree read from outside as the parameter state when its type is the
        state's own in any letter case and the state it leaves reads back once written.
        A parameter value that is not a finite number gives that parameter its default;
        the others are clipped to their range. Returns whether the tree was taken. */
    bool replaceStateFrom (juce::ValueTree tree);

    /** Shows the preset name that a host state kept, as it was shown when saved. */
    void restorePresetName (const juce::String& name);

    /** Whether a tree read from outside is a parameter state at all. */
    bool isStateTree (const juce::ValueTree& tree) const;

    /** The XML that a host state carries for this parameter state. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml (const juce::ValueTree& parameterState) const;

private:
    /** The parameter state that a tree read from outside would leave, or an invalid tree
        when it is not to be kept: what would be written of it must read back, or a
        project or preset saved after it could not be opened again. */
    juce::ValueTree stateLeftBy (juce::ValueTree tree) const;

    /** A preset file of the current parameter state, as a save writes it. */
    juce::MemoryBlock presetFileContent() const;

    bool writePresetFile (const juce::File& file, const juce::String& name, juce::Component* parent);

    /** Shows a message with one OK button over the parent, if there still is one. */
    static void tell (juce::Component* parent, const juce::String& title, const juce::String& message);

    // Closes a save dialog outside the editor when the editor closes.
    std::unique_ptr<juce::ComponentListener> chooserCloser;

    bool isMessageThread() const;
    void rememberMessageThread();

    // The thread that last ran the timer, kept so the audio thread can tell without a lock
    // that it is not the message thread.
    std::atomic<juce::Thread::ThreadID> lastMessageThread { nullptr };

    // The real folders already in the menu being built, so no link lists one twice.
    std::set<juce::String> foldersInMenu;

    void markPresetNameAsModified();

    // The name shown while it is one of this plug-in's marks (a changed or deleted preset,
    // or none at all) rather than a preset's own name, even one that looks the same.
    std::optional<juce::String> nameShownAsMark;
    void showPresetNameInBox();
    void rememberWhatTheBoxShows();

    // What this object last left in the box; anything else there was put by the user.
    juce::String textLeftInBox;
    int idLeftInBox = 0;
    bool waitingForBoxToAnnounce = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OndrelPresets)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelPresets)
};
