#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a parameter control needs of a modulator control: a component with a
    source id, a depth in percent and the drop-target operations.

    Concrete modulator controls derive from this and decide how a source is
    assigned to them; this plug-in creates none.
*/
class ModulatorSlider : public juce::Component,
                        public juce::DragAndDropTarget
{
public:
    enum class Direction
    {
        upward,
        downward
    };

    ModulatorSlider();
    ~ModulatorSlider() override;

    /** The assigned source, 0 when none is assigned. */
    int getSourceId() const;

    juce::Value sourceId { juce::var (0) };

    /** Depth in percent; negative values modulate downward. */
    juce::Slider depthSlider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorSlider)
};
