#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

/** A linear slider that the look-and-feel draws as a row of level bars when its
    "Type" property is "Meter". The levels are in the slider's value units and may
    be written by any thread.
*/
class MeterSlider : public juce::Slider
{
public:
    MeterSlider();
    ~MeterSlider() override;

    std::vector<const std::atomic<float>*> meterLevels;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterSlider)
};
