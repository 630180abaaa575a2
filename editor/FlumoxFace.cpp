#include "FlumoxFace.h"

#include <BinaryData.h>

#include <cmath>

FlumoxFace::FlumoxFace()
    : image0 (juce::Drawable::createFromImageData (BinaryData::Flumox0_png, BinaryData::Flumox0_pngSize)),
      image1 (juce::Drawable::createFromImageData (BinaryData::Flumox1_png, BinaryData::Flumox1_pngSize))
{
    startTimer (33);
}

FlumoxFace::~FlumoxFace() = default;

void FlumoxFace::paint (juce::Graphics& g)
{
    if (levelSource == nullptr)
        return;

    const auto level = juce::jlimit (0.0f, 1.0f, levelSource->load());
    const auto inset = (float) ((getHeight() / 6.0) * (1.0 - level));
    const auto area = getLocalBounds().toFloat().reduced (inset);

    if (! area.isEmpty())
    {
        for (auto* image : { image0.get(), image1.get() })
            image->setTransform (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                     .getTransformToFit (image->getDrawableBounds(), area));
    }

    image0->draw (g, 1.0f);

    // The cube root lets the second image show through already at small levels.
    image1->draw (g, std::pow (level, 0.33333334f));
}

void FlumoxFace::resized() {}

void FlumoxFace::timerCallback()
{
    repaint();
}
