/*
 * Turns presses and drags across the component into per-step parameter changes, and draws each
 * step's value as a bar. stepAt maps an x position to a step on an even grid. mouseDown begins a
 * gesture on that step and hands on to mouseDrag, which ends and begins gestures as the pointer
 * crosses steps and sets the value from the height; mouseUp ends the last one. paint reads
 * stepValues, swingPercent and the two atomic sources, and the timer repaints so that changes to
 * them show. Each handler and paint return early on an empty stepValues, so stepAt never divides
 * by zero steps.
 */
#include "StepSequencerComponent.h"

StepSequencerComponent::StepSequencerComponent() = default;

StepSequencerComponent::~StepSequencerComponent() = default;

// A linear scan over equal cells; a negative x, or x at or past the width, matches no cell and
// gives -1.
int StepSequencerComponent::stepAt (float x) const
{
    const auto numSteps = (int) stepValues.size();
    const auto stepWidth = (float) getWidth() / (float) numSteps;

    for (int i = 0; i < numSteps; ++i)
        if (stepWidth * (float) i <= x && x < stepWidth * (float) (i + 1))
            return i;

    return -1;
}

void StepSequencerComponent::mouseDown (const juce::MouseEvent& e)
{
    if (stepValues.empty())
        return;

    // A press outside every cell leaves currentStep as it was; mouseDrag then still writes to that
    // step.
    if (const auto step = stepAt (e.position.x); step >= 0)
    {
        currentStep = step;
        stepAttachments[(size_t) currentStep]->beginGesture();
    }

    mouseDrag (e);
}

void StepSequencerComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (stepValues.empty())
        return;

    if (const auto step = stepAt (e.position.x); step >= 0 && step != currentStep)
    {
        // Each parameter sees its own begin and end.
        stepAttachments[(size_t) currentStep]->endGesture();
        currentStep = step;
        stepAttachments[(size_t) currentStep]->beginGesture();
    }

    // Maps the top edge to 1 and the bottom edge to 0, so a press a quarter of the way down sets
    // 0.75.
    stepAttachments[(size_t) currentStep]->setValueAsPartOfGesture (1.0f - e.position.y / (float) getHeight());
}

void StepSequencerComponent::mouseUp (const juce::MouseEvent&)
{
    if (stepValues.empty())
        return;

    stepAttachments[(size_t) currentStep]->endGesture();
}

void StepSequencerComponent::paint (juce::Graphics& g)
{
    if (stepValues.empty())
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto numSteps = (int) stepValues.size();
    const auto cornerFraction = cornerSizeSource != nullptr ? cornerSizeSource->load() / 100.0 : 0.0;
    const auto stepWidth = width / (float) numSteps;
    // With swingPercent 50, swing is 0.25. With 40-pixel steps, an even bar starts at its cell and
    // is 50 - 2 = 48 wide, and an odd bar starts 10 pixels into its cell and is 30 - 2 = 28 wide,
    // so each pair still spans two cells.
    const auto swing = (double) swingPercent / 200.0;

    for (int i = 0; i < numSteps; ++i)
    {
        const auto baseX = stepWidth * (float) i;
        const auto odd = (i % 2) != 0;
        const auto x = odd ? (float) (baseX + swing * stepWidth) : baseX;
        const auto widthFactor = odd ? 1.0 - swing : 1.0 + swing;
        const auto barWidth = std::max ((float) (widthFactor * stepWidth) - 2.0f, 0.0f);

        g.setColour (findColour (juce::Slider::trackColourId));
        g.fillRect (x + 1.0f, 0.0f, barWidth, height);

        const auto playing = playingStepSource != nullptr && playingStepSource->load() == (juce::uint32) i;
        // A corner size of 100 percent gives a radius of half the bar width, which fully rounds
        // the top.
        const auto corner = (float) (cornerFraction * barWidth / 2.0);

        // Taller than the component, so only the top corners show.
        juce::Path bar;
        // A value of 0 puts the bar's top on the bottom edge, so nothing shows; a value of 1
        // starts it at the top.
        bar.addRoundedRectangle (x + 1.0f, height - stepValues[(size_t) i] * height, barWidth, height,
                                 corner, corner, true, true, false, false);

        g.setColour (playing ? findColour (juce::TextButton::buttonOnColourId) : findColour (juce::Slider::thumbColourId));
        g.fillPath (bar);
    }
}

void StepSequencerComponent::resized() {}

void StepSequencerComponent::timerCallback()
{
    // Repaints on every tick, since the playing step and the corner size are read only here, in
    // paint.
    repaint();
}
