#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <filesystem>
#include <memory>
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

    /** What a save does once the dialog has returned: writes the state to the file
        (an empty file means the user cancelled), rebuilds the menu and takes the file's
        name as the preset name. */
    void savePresetToFile (const juce::File& file);

    /** Asks over the parent whether to delete the current preset's file, directly in the
        user preset folder, and deletes it once confirmed. Does nothing when there is no
        such file (a factory preset, a modified or deleted name). */
    void deletePreset (juce::Component* parent);

    /** Rebuilds the combo box menu: the factory part, then the "User" submenu. */
    void populatePresets();
    void addUserFilesToMenu (juce::File folder);
    void loadPresetFromComboBox();

    juce::File getUserPresetFolder() const;

    /** The file that a preset name stands for directly inside the user preset folder,
        or an empty File when the name could lead anywhere else. Preset names arrive from
        project files and hosts, so no name may turn into a path of its own. */
    juce::File getUserPresetFile (const juce::String& name) const;

    /** Presets larger than this are not read: no preset comes near it. */
    static constexpr juce::int64 maxPresetFileSize = 1 << 20;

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
    /** Replaces the parameter state with a tree read from outside, when its type is the
        state's own in any letter case and it fits when written. A parameter value that is not a finite number
        gives that parameter its default; the others are clipped to their range. */
    void replaceStateFrom (juce::ValueTree tree);

    /** Whether the parameter state that the tree would leave reads back once written: with
        the values it lacks and what a written state adds, it must stay within what the
        reader takes, or a project saved after it could not be opened. A tree of another
        type is not kept, so it always fits. */
    bool fitsWhenWritten (const juce::ValueTree& tree) const;

    /** How many attributes writing the state adds to a root like this one. */
    virtual int attributesAddedWhenWritten (const juce::ValueTree&) const { return 0; }

private:
    bool isStateTree (const juce::ValueTree& tree) const;
    bool isMessageThread() const;
    void rememberMessageThread();

    // The thread that last ran the timer, kept so the audio thread can tell without a lock
    // that it is not the message thread.
    std::atomic<juce::Thread::ThreadID> lastMessageThread { nullptr };

    // The real folders already in the menu being built, so no link lists one twice.
    std::set<std::filesystem::path> foldersInMenu;

    void markPresetNameAsModified();
    void showPresetNameInBox();
    void rememberWhatTheBoxShows();

    // What this object last left in the box; anything else there was put by the user.
    juce::String textLeftInBox;
    int idLeftInBox = 0;
    bool waitingForBoxToAnnounce = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OndrelPresets)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelPresets)
};
