#pragma once

#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Shared helpers of the editor tests: finding children, rendering and snapshots. */
namespace EditorTestKit
{
    /** The direct children of a component that are of type T, in stacking order. */
    template <typename T>
    std::vector<T*> childrenOfType (juce::Component& parent)
    {
        std::vector<T*> found;

        for (auto* child : parent.getChildren())
            if (auto* typed = dynamic_cast<T*> (child))
                found.push_back (typed);

        return found;
    }

    /** The parameter control whose knob carries this name. */
    inline SliderController* findControl (juce::Component& editor, const juce::String& name)
    {
        for (auto* control : childrenOfType<SliderController> (editor))
            if (control->slider.getName() == name)
                return control;

        return nullptr;
    }

    inline FlumoxFace* findFace (juce::Component& editor)
    {
        auto faces = childrenOfType<FlumoxFace> (editor);
        return faces.size() == 1 ? faces.front() : nullptr;
    }

    /** Opens the processor's editor the way a host does. */
    inline std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioProcessor& processor)
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditorIfNeeded());
    }

    /** Closes an editor the way a host does: the processor is told before it goes. */
    inline void closeEditor (juce::AudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** Paints a component and its children into an image with the software renderer. */
    inline juce::Image render (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    /** Writes a PNG into the build folder's snapshot folder and returns its file. */
    inline juce::File writeSnapshot (const juce::Image& image, const juce::String& name)
    {
        const juce::File folder (ZORVANE_SNAPSHOT_DIR);
        folder.createDirectory();

        auto file = folder.getChildFile (name + ".png");
        file.deleteFile();

        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
        return file;
    }
}
