#pragma once

// A preset manager as an open editor leaves it, with a plain component on screen in the
// editor's place, over which its dialogs and messages open.

#include "PresetFixtures.h"

#include "editor/PresetBarDialogs.h"
#include "support/MessagePump.h"

namespace PresetFixtures
{
    struct PresetsOnScreen
    {
        PresetsOnScreen()
        {
            parent.setSize (555, 555);
            parent.addToDesktop (0);
            parent.setVisible (true);
            processor->presetBox = box;
            processor->populatePresets();
            processor->startTimer (100);
        }

        ~PresetsOnScreen()
        {
            for (auto* window : PresetBarDialogs::windowsIn (parent))
                window->exitModalState (0);

            MessagePump::runUntil ([this] { return PresetBarDialogs::windowsIn (parent).isEmpty(); });
        }

        /** The one message window open over the parent, or null when there is none or more. */
        MessageWindow* window()
        {
            const auto windows = PresetBarDialogs::windowsIn (parent);
            return windows.size() == 1 ? windows.getFirst() : nullptr;
        }

        MessageWindow* askToDelete (const juce::String& name)
        {
            processor->presetName = name;
            processor->deletePreset (&parent);
            return window();
        }

        /** Whether exactly one window is open and shows these texts (an empty cancel text
            for the one-button form). */
        bool shows (const juce::String& title, const juce::String& message,
                    const juce::String& cancelText, const juce::String& okText)
        {
            auto* w = window();
            return w != nullptr && PresetBarDialogs::showsTexts (*w, title, message, cancelText, okText);
        }

        /** Answers the one open window with its OK button (true) or its cancel button, and
            waits until it has gone. */
        bool answer (bool ok)
        {
            auto* w = window();

            if (w == nullptr)
                return false;

            const auto buttons = PresetBarDialogs::buttonsOf (*w);
            (ok ? buttons.ok : buttons.cancel)->triggerClick();
            return windowsGone();
        }

        bool menuLists (const juce::String& text) const
        {
            for (juce::PopupMenu::MenuItemIterator it (*box->getRootMenu(), true); it.next();)
                if (it.getItem().text == text)
                    return true;

            return false;
        }

        /** The identifier of the first menu entry with that text, 0 when there is none. */
        int menuIdOf (const juce::String& text) const
        {
            for (juce::PopupMenu::MenuItemIterator it (*box->getRootMenu(), true); it.next();)
                if (it.getItem().subMenu == nullptr && it.getItem().text == text)
                    return it.getItem().itemID;

            return 0;
        }

        bool windowsGone()
        {
            return MessagePump::runUntil ([this] { return parent.getNumChildComponents() == 0; });
        }

        std::unique_ptr<TickCountingProcessor> processor = std::make_unique<TickCountingProcessor>();
        std::shared_ptr<juce::ComboBox> box = std::make_shared<juce::ComboBox>();
        juce::Component parent;
    };
}
