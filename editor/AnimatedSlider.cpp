/*
 * Gives the knob default construction and destruction, defined out of line.
 */
#include "AnimatedSlider.h"

AnimatedSlider::AnimatedSlider() = default;

AnimatedSlider::~AnimatedSlider() = default;
