#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's modal dialog: dims the whole editor and shows a fixed-size box with a
    title, a message of up to five lines and one or two buttons.

    Its answer is the modal exit code, 1 for OK (or Return) and 0 for cancel (or Escape).
    Callers create it on the heap, add it to the editor, call one of the setMessage forms,
    stretch it over the editor and enter its modal state with deletion when dismissed; the
    modal machinery then owns it.
*/
class MessageWindow : public juce::Component,
                      public juce::KeyListener
{
public:
    MessageWindow();
    ~MessageWindow() override;

    /** One button: only OK is shown. */
    void setMessage (juce::String title, juce::String message, juce::String okText);

    /** Two buttons: cancel on the left, OK on the right. */
    void setMessage (juce::String title, juce::String message, juce::String cancelText, juce::String okText);

    void paint (juce::Graphics&) override;
    void resized() override;

    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;

private:
    void parentHierarchyChanged() override;

    int margin = 20;
    juce::Rectangle<int> fieldArea;
    juce::TextButton cancelButton;
    juce::TextButton okButton;
    juce::TextEditor textField;
    juce::String title;
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageWindow)
};
