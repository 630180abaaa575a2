#pragma once

#include "editor/PluginEditor.h"
#include "support/MessagePump.h"
#include "support/Snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

/** Shared helpers of the editor tests: finding children, rendering and snapshots. */
namespace EditorTestKit
{
    /** The direct children of a component that are of type T, in stacking order. */
    template <typename T>
    std::vector<T*> childrenOfType (juce::Component& parent)
    {
        std::vector<T*> found;

        for (auto* child : parent.getChildren())
            if (auto* typed = dynamic_cast<T*> (child))
                found.push_back (typed);

        return found;
    }

    /** The parameter control whose knob carries this name. */
    inline SliderController* findControl (juce::Component& editor, const juce::String& name)
    {
        for (auto* control : childrenOfType<SliderController> (editor))
            if (control->slider.getName() == name)
                return control;

        return nullptr;
    }

    inline FlumoxFace* findFace (juce::Component& editor)
    {
        auto faces = childrenOfType<FlumoxFace> (editor);
        return faces.size() == 1 ? faces.front() : nullptr;
    }

    /** Opens the processor's editor the way a host does. */
    inline std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioProcessor& processor)
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditorIfNeeded());
    }

    /** Closes an editor the way a host does: the processor is told before it goes. */
    inline void closeEditor (juce::AudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** Paints a component and its children into an image with the software renderer,
        at a display scale: the image has that many pixels per point. */
    inline juce::Image render (juce::Component& component, float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
        return image;
    }

    /** How long the timers may take to prepare the pictures for a new size. They spend a
        few milliseconds a tick, so the time grows with how slowly the build draws: a
        checked build under load needs far longer than Release. */
    constexpr int preparationTimeoutMilliseconds = 6 * MessagePump::generousTimeoutMilliseconds;

    /** The first frame of an editor at its size and a display scale, then the message
        loop until its timers have prepared what they prepare once a size has rested.
        Returns whether they did. */
    inline bool letSizeRest (juce::Component& editor, float scale = 1.0f)
    {
        auto& window = dynamic_cast<KrelmoxAudioProcessorEditor&> (editor);
        render (window, scale);
        return MessagePump::runUntil ([&window] { return window.isPreparedForLastPaint(); }, preparationTimeoutMilliseconds);
    }

    /** A mouse event at a point of a component, as the toolkit would deliver it. */
    inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                     int clicks = 1, juce::Point<float> downPosition = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, downPosition, now, clicks, false);
    }

    /** Mean and largest difference per premultiplied channel between two images of
        one size: what the pixels contribute when drawn, so nearly transparent pixels
        do not count as large differences. */
    struct Difference
    {
        double mean = 0.0;
        int largest = 0;
    };

    inline Difference compare (const juce::Image& a, const juce::Image& b)
    {
        Difference d;
        jassert (a.getBounds() == b.getBounds());
        const auto argbA = a.convertedToFormat (juce::Image::ARGB), argbB = b.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData da (argbA, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (argbB, juce::Image::BitmapData::readOnly);
        double sum = 0.0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto& p = *reinterpret_cast<const juce::PixelARGB*> (da.getPixelPointer (x, y));
                const auto& q = *reinterpret_cast<const juce::PixelARGB*> (db.getPixelPointer (x, y));

                const int channels[][2] = { { p.getAlpha(), q.getAlpha() }, { p.getRed(), q.getRed() },
                                            { p.getGreen(), q.getGreen() }, { p.getBlue(), q.getBlue() } };

                for (const auto& c : channels)
                {
                    const auto delta = std::abs (c[0] - c[1]);
                    sum += delta;
                    d.largest = std::max (d.largest, delta);
                }
            }

        d.mean = sum / (4.0 * std::max (1, a.getWidth() * a.getHeight()));
        return d;
    }

    /** The image at a quarter of its size, each pixel the mean of a 4 by 4 block: what
        the eye sees of it, without the aliasing of single pixels. */
    inline juce::Image blockMeans (const juce::Image& image)
    {
        const auto argb = image.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
        juce::Image means (juce::Image::ARGB, image.getWidth() / 4, image.getHeight() / 4, true, juce::SoftwareImageType());
        juce::Image::BitmapData out (means, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < means.getHeight(); ++y)
            for (int x = 0; x < means.getWidth(); ++x)
            {
                int sums[4] = {};

                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        for (int c = 0; c < 4; ++c)
                            sums[c] += in.getPixelPointer (4 * x + i, 4 * y + j)[c];

                for (int c = 0; c < 4; ++c)
                    out.getPixelPointer (x, y)[c] = (juce::uint8) ((sums[c] + 8) / 16);
            }

        return means;
    }

    /** Two images next to each other, for snapshots that compare. */
    inline juce::Image sideBySide (const juce::Image& left, const juce::Image& right)
    {
        juce::Image both (juce::Image::ARGB, left.getWidth() + right.getWidth(), std::max (left.getHeight(), right.getHeight()), true);
        juce::Graphics g (both);
        g.drawImageAt (left, 0, 0);
        g.drawImageAt (right, left.getWidth(), 0);
        return both;
    }

    /** Writes a PNG into the build folder's snapshot folder. */
    inline bool writeSnapshot (const juce::Image& image, const juce::String& name)
    {
        return Snapshot::save (image, name);
    }
}
