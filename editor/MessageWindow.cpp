#include "editor/MessageWindow.h"

MessageWindow::MessageWindow()
{
    addAndMakeVisible (okButton);
    okButton.onClick = [this]
    {
        exitModalState (1);
    };

    addAndMakeVisible (cancelButton);
    cancelButton.onClick = [this]
    {
        exitModalState (0);
    };

    addAndMakeVisible (textField);
    textField.setSelectAllWhenFocused (true);
    textField.setEscapeAndReturnKeysConsumed (false);

    addKeyListener (this);
}

MessageWindow::~MessageWindow() = default;

void MessageWindow::setMessage (juce::String newTitle, juce::String newMessage, juce::String okText)
{
    title = std::move (newTitle);
    okButton.setButtonText (okText);
    textField.setVisible (false);
    cancelButton.setVisible (false);
    okButton.setVisible (true);
    message = std::move (newMessage);
}

void MessageWindow::setMessage (juce::String newTitle, juce::String newMessage, juce::String cancelText, juce::String okText)
{
    title = std::move (newTitle);
    okButton.setButtonText (okText);
    cancelButton.setButtonText (cancelText);
    textField.setVisible (false);
    cancelButton.setVisible (true);
    okButton.setVisible (true);
    message = std::move (newMessage);
}

void MessageWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x80));

    const auto centre = fieldArea.getCentre();
    const auto boxHeight = juce::jmax (0, 75 + 4 * margin);
    const juce::Rectangle<int> box (centre.x - 145, centre.y - boxHeight / 2, 290, boxHeight);

    auto& lf = getLookAndFeel();
    g.setColour (lf.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRect (box);
    g.setColour (lf.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (box.toFloat(), 1.0f);

    // The message keeps the context's default font and is never squeezed sideways.
    g.setColour (lf.findColour (juce::AlertWindow::textColourId));
    g.drawFittedText (message,
                      { fieldArea.getX(), centre.y - 32, fieldArea.getWidth(), 65 },
                      juce::Justification::centred,
                      5,
                      1.0f);

    g.setFont (20.0f);
    g.drawFittedText (title,
                      fieldArea.withY (fieldArea.getY() - fieldArea.getHeight() - margin),
                      juce::Justification::centred,
                      1);
}

void MessageWindow::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    fieldArea = { w / 2 - 125, h / 2 - 12, 250, 25 };

    // Always true for a non-negative height: the field sits a third of the way down.
    if (h / 3.0 < fieldArea.getBottom())
        fieldArea.setY ((int) (h / 3.0 - 25));

    textField.setBounds (fieldArea);

    const auto buttonTop = fieldArea.getBottom() + margin;
    cancelButton.setBounds (fieldArea.getX(), buttonTop, 100, 25);
    okButton.setBounds (fieldArea.getRight() - 100, buttonTop, 100, 25);
}

bool MessageWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // A key with a modifier belongs to someone else's shortcut.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    // Clicks rather than direct exits, so a key answers exactly as its button would.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        cancelButton.triggerClick();
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        okButton.triggerClick();
        return true;
    }

    return false;
}

bool MessageWindow::keyStateChanged (bool, juce::Component*)
{
    return false;
}

void MessageWindow::parentHierarchyChanged()
{
    // When the editor is deleted while the window is open, JUCE's modal machinery ends the
    // modal state but leaves the deletion to the parent, and the editor owns none of its
    // children; so the window goes with its editor instead of leaking.
    if (getParentComponent() == nullptr && ! isOnDesktop())
        delete this;
}
