/*
 * Defaulted lifetime; the source identifier is read from its value as an integer.
 */
#include "ModulatorSlider.h"

ModulatorSlider::ModulatorSlider() = default;

ModulatorSlider::~ModulatorSlider() = default;

int ModulatorSlider::getSourceId() const
{
    return (int) sourceId.getValue();
}
