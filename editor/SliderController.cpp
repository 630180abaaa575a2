/*
 * Implements one parameter's knob control. setParameter binds the knob to the parameter through an
 * attachment, shows the name and value labels, and clears the modulator lists. updateDisplay turns
 * each modulator control's source and depth into a mark on the knob. Slider changes and timer
 * ticks do not call it directly: they queue it through postUpdateDisplay. Drags go to the
 * modulator control that isInterestedInDragSource picked, so the item* methods depend on that call
 * coming first.
 */
#include "SliderController.h"

#include <cmath>
#include <iostream>

SliderController::SliderController()
{
    // Clicks on the empty area around the knob belong to whatever lies beneath.
    setInterceptsMouseClicks (false, true);

    // Only a double-click opens the editor, and losing focus keeps the typed text instead of
    // discarding it.
    valueLabel.setEditable (false, true, false);

    valueLabel.onEditorShow = [this]
    {
        if (auto* editor = valueLabel.getCurrentTextEditor())
            editor->setJustification (juce::Justification::centred);
    };

    // Runs before the label takes the editor's text, so on Escape the label still
    // holds the old text and setting it changes nothing.
    valueLabel.onEditorHide = [this]
    {
        // The typed text goes through the slider's own text parser. The slider notifies
        // asynchronously, so its listeners hear of the change after this callback returns.
        slider.setValue (slider.getValueFromText (valueLabel.getText()), juce::sendNotificationAsync);
    };
}

SliderController::~SliderController() = default;

void SliderController::setParameter (juce::String name,
                                     juce::String suffix,
                                     juce::String parameterId,
                                     juce::AudioProcessorValueTreeState& state,
                                     int,
                                     ModulatorSlider::Direction,
                                     std::vector<juce::Colour>)
{
    addAndMakeVisible (slider);
    slider.setName (name);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextValueSuffix (suffix);

    // With an empty name, the name label is never added and stays hidden.
    if (name.isNotEmpty())
    {
        addAndMakeVisible (nameLabel);
        nameLabel.setText (name, juce::dontSendNotification);
        nameLabel.setJustificationType (juce::Justification::centred);
    }

    // A second call replaces the attachment, which releases the previous binding.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);

    // Both lists are cleared together, so their sizes stay equal as updateDisplay and
    // timerCallback assert; an owner adding modulators must do so after this call.
    lastSources.clear();
    modulatorSliders.clear();

    slider.addListener (this);
    updateDisplay();

    addAndMakeVisible (valueLabel);
    valueLabel.setText (slider.getTextFromValue (slider.getValue()), juce::sendNotificationSync);
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::textColourId, findColour (juce::Slider::textBoxTextColourId));
}

void SliderController::setLabelHeight (int height)
{
    labelHeight = height;

    const auto w = (double) getWidth();
    const auto h = (double) getHeight();

    // The name label's bottom sits at a quarter of the height and the value label's top at three
    // quarters. For example, with a height of 200 and labels 20 high, they sit at y 30 and y 150.
    // Only here is the value label placed, so this must run again after each resize.
    nameLabel.setBounds (0, (int) (h * 0.25 - height), (int) (w * 0.75), height);
    valueLabel.setBounds (0, (int) (h * 0.75), (int) (w * 0.75), labelHeight);
}

void SliderController::updateDisplay()
{
    jassert (slider.modulationMarks.size() == modulatorSliders.size());

    for (size_t i = 0; i < modulatorSliders.size(); ++i)
    {
        auto& modulator = *modulatorSliders[i];
        auto& mark = slider.modulationMarks[i];
        const auto source = modulator.getSourceId();

        // A modulator with no source puts source 0 at the knob's own position.
        if (source < 1)
        {
            mark = { 0, (float) slider.valueToProportionOfLength (slider.getValue()) };
            continue;
        }

        auto depth = modulator.depthSlider.getValue() / 100.0;

        // A power above 1 treats the two signs differently. With a power of 2, a depth of 0.5
        // becomes about 0.707, while -0.5 becomes -0.25.
        if (modulationPower != 1.0)
            depth = depth < 0.0 ? -std::pow (std::abs (depth), modulationPower)
                                : std::pow (depth, 1.0 / modulationPower);

        const auto value = slider.getValue();
        const auto minimum = slider.getMinimum();
        const auto maximum = juce::jmax (slider.getMinimum(), slider.getMaximum());

        // The depth moves the target that fraction of the way toward the maximum or the minimum.
        // With a range of 0 to 10 and a value of 4, a depth of 0.5 gives 7 and a depth of -0.5
        // gives 2.
        const auto target = depth >= 0.0 ? value + (maximum - value) * depth
                                         : value - (value - minimum) * std::abs (depth);

        mark = { source, (float) slider.valueToProportionOfLength ((float) target) };
    }

    slider.repaint();
}

// The children draw everything; this control draws nothing of its own.
void SliderController::paint (juce::Graphics&) {}

void SliderController::resized()
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();

    if (labelHeight != 0)
        nameLabel.setBounds ((int) (w * 0.125), (int) (h * 0.25 - labelHeight), (int) (w * 0.15), labelHeight);
    else
        nameLabel.setBoundsRelative (0.125f, 0.0f, 0.5f, 0.25f);

    // With no modulators, n is zero and neither placement loop runs.
    const auto n = (float) modulatorSliders.size();

    auto showKnobAt = [this] (float x)
    {
        slider.setBoundsRelative (x, 0.25f, 0.5f, 0.5f);
        slider.setVisible (true);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    };

    switch (layoutMode)
    {
        case 0:
            showKnobAt (0.0f);

            // The modulators stack in the middle band of the right half. With two of them, they
            // start at y 0.25 and 0.5, each 0.25 high.
            for (size_t i = 0; i < modulatorSliders.size(); ++i)
                modulatorSliders[i]->setBoundsRelative (0.5f, 0.25f + (float) i * 0.5f / n, 0.5f, 0.5f / n);

            break;

        case 1:
        {
            slider.setVisible (false);
            // With four modulators, d is 0.1875, so each is 0.375 wide and centred on x 0.25.
            const auto d = juce::jmin (0.75f / n, 0.375f);

            for (size_t i = 0; i < modulatorSliders.size(); ++i)
                modulatorSliders[i]->setBoundsRelative (0.25f - d / 2.0f, 0.25f + (float) i * d, 2.0f * d, d);

            break;
        }

        case 2:
            showKnobAt (0.125f);
            break;

        case 3:
            showKnobAt (0.25f);
            break;

        // Any other mode leaves every bound as it was.
        default:
            break;
    }
}

bool SliderController::isInterestedInDragSource (const SourceDetails& details)
{
    // The first modulator with source 0 is the only candidate. If its drag description differs,
    // the drag is refused even if later modulators are free.
    for (size_t i = 0; i < modulatorSliders.size(); ++i)
    {
        if (modulatorSliders[i]->getSourceId() != 0)
            continue;

        if (details.description.toString() != "Modulator Source")
            return false;

        dragTargetIndex = (int) i;
        return true;
    }

    return false;
}

void SliderController::itemDragEnter (const SourceDetails& details)
{
    // dragTargetIndex is the one stored by the last accepted isInterestedInDragSource.
    modulatorSliders[(size_t) dragTargetIndex]->itemDragEnter (details);
}

void SliderController::itemDragMove (const SourceDetails& details)
{
    modulatorSliders[(size_t) dragTargetIndex]->itemDragMove (details);
}

void SliderController::itemDragExit (const SourceDetails& details)
{
    modulatorSliders[(size_t) dragTargetIndex]->itemDragExit (details);
}

void SliderController::itemDropped (const SourceDetails& details)
{
    modulatorSliders[(size_t) dragTargetIndex]->itemDropped (details);
}

void SliderController::sliderValueChanged (juce::Slider* changed)
{
    if (changed == &slider)
        valueLabel.setText (slider.getTextFromValue (slider.getValue()), juce::sendNotificationSync);

    // The update is queued for every slider that reports a change, not only for the knob.
    postUpdateDisplay();
}

void SliderController::timerCallback()
{
    if (shownValue != nullptr)
    {
        const auto value = shownValue->load();

        if (std::isnan (value))
        {
            // A NaN value is logged and the previous position is kept.
            std::cout << "NAN: " << nameLabel.getText() << std::endl;
        }
        else
        {
            const auto start = slider.getMinimum();
            const auto clipped = juce::jlimit (start, juce::jmax (start, slider.getMaximum()), (double) value);
            const auto position = (float) slider.valueToProportionOfLength (clipped);

            // Exact comparison: a value standing still costs no repaint.
            if (position != slider.modulatedPosition)
            {
                slider.modulatedPosition = position;
                slider.repaint();
            }
        }
    }

    jassert (lastSources.size() == modulatorSliders.size());

    for (size_t i = 0; i < modulatorSliders.size(); ++i)
    {
        const auto source = modulatorSliders[i]->getSourceId();

        // A source connected or removed without any slider change still refreshes the marks within
        // a tick.
        if (source != lastSources[i])
        {
            lastSources[i] = source;
            postUpdateDisplay();
        }
    }
}

void SliderController::postUpdateDisplay()
{
    // The SafePointer drops the call if the control is destroyed before the message runs. Several
    // posts in one tick each run a full update.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<SliderController> (this)]
    {
        if (safeThis != nullptr)
            safeThis->updateDisplay();
    });
}
