#pragma once

// Finding and reading the modal message windows that the preset bar opens.

#include "editor/MessageWindow.h"
#include "support/Snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace PresetBarDialogs
{
    /** The message windows among a component's direct children, in stacking order. */
    inline juce::Array<MessageWindow*> windowsIn (juce::Component& parent)
    {
        juce::Array<MessageWindow*> found;

        for (auto* child : parent.getChildren())
            if (auto* window = dynamic_cast<MessageWindow*> (child))
                found.add (window);

        return found;
    }

    struct Buttons
    {
        juce::TextButton* ok = nullptr;
        juce::TextButton* cancel = nullptr;
    };

    /** A window's two buttons; it adds its children in the order OK, cancel, text field. */
    inline Buttons buttonsOf (MessageWindow& window)
    {
        return { dynamic_cast<juce::TextButton*> (window.getChildComponent (0)),
                 dynamic_cast<juce::TextButton*> (window.getChildComponent (1)) };
    }

    /** Whether a window paints exactly as a fresh one given these texts in the same
        place: the title and message are only ever drawn, so the pixels tell them. An
        empty cancel text means the one-button form. */
    inline bool showsTexts (MessageWindow& window, const juce::String& title, const juce::String& message,
                            const juce::String& cancelText, const juce::String& okText)
    {
        MessageWindow reference;
        reference.setLookAndFeel (&window.getLookAndFeel());

        if (cancelText.isEmpty())
            reference.setMessage (title, message, okText);
        else
            reference.setMessage (title, message, cancelText, okText);

        reference.setBounds (window.getBounds());

        // A focused button is drawn more saturated.
        juce::Component::unfocusAllComponents();

        const auto shown = window.createComponentSnapshot (window.getLocalBounds());
        const auto expected = reference.createComponentSnapshot (reference.getLocalBounds());
        reference.setLookAndFeel (nullptr);
        return Snapshot::countDifferentPixels (shown, expected) == 0;
    }
}
