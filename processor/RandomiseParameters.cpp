/*
 * Walks the parameter table once per call, mapping a fresh uniform draw through each entry's
 * drawRange and setting the result on the matching parameter in the shared state.
 */
#include "RandomiseParameters.h"

#include <iostream>

RandomiseParameters::RandomiseParameters (juce::AudioProcessorValueTreeState& parameterState,
                                          std::vector<ParamSettings> parametersToDraw)
    : params (std::move (parametersToDraw)),
      state (&parameterState)
{
}

void RandomiseParameters::randomise()
{
    // A new generator per click: no sequence carries over from one click to the next.
    juce::Random random;
    random.setSeedRandomly();

    for (const auto& entry : params)
    {
        const auto drawn = random.nextFloat();
        auto* parameter = state->getParameter (entry.paramID);
        // The draw is mapped into drawRange, then snapped to its interval: with a range of 0 to 1
        // in steps of 0.25, a draw of 0.6 maps to 0.6 and snaps to 0.5.
        const auto mapped = entry.drawRange.snapToLegalValue (entry.drawRange.convertFrom0to1 (drawn));

        std::cout << entry.paramID << " Random: " << drawn << " Mapped : " << mapped << std::endl;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (mapped);
        parameter->endChangeGesture();
    }
}
