/*
 * Only defaulted construction and destruction; meterLevels starts empty.
 */
#include "MeterSlider.h"

MeterSlider::MeterSlider() = default;

MeterSlider::~MeterSlider() = default;
