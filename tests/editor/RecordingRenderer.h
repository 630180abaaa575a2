/*
 * Wraps JUCE's software renderer so that each override first updates a shadow copy of the current
 * transform or fill, records the call, and then forwards to the base class, so the pixels are
 * still drawn. setOrigin and addTransform fold their offsets into the shadow transform. saveState
 * and beginTransparencyLayer push that transform onto a stack, and restoreState and
 * endTransparencyLayer pop it back. Rectangle fills become paths, so all fills sit in one list,
 * and fillsIn filters that list by solid colour.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** JUCE's software renderer, keeping a list of what it was asked to fill, so tests
    can check the shapes, colours and fonts that drawing code produced. Paths and
    images are recorded in the target's pixels: with the context's own transform and
    that of the call applied. */
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    /* The fill type is whatever setFill last passed, so it may be a gradient or an image fill
       rather than a colour. */
    struct Fill
    {
        juce::Path path;
        juce::FillType fill;
    };

    struct DrawnImage
    {
        juce::Image image;
        juce::AffineTransform transform;
    };

    explicit RecordingRenderer (const juce::Image& target)
        : LowLevelGraphicsSoftwareRenderer (target)
    {
    }

    void setOrigin (juce::Point<int> o) override
    {
        /* The offset applies before the transform already held. With a held translation of (5, 0)
           and o = (10, 20), the point (1, 1) goes to (11, 21) and then to (16, 21). */
        transform = juce::AffineTransform::translation ((float) o.x, (float) o.y).followedBy (transform);
        LowLevelGraphicsSoftwareRenderer::setOrigin (o);
    }

    void addTransform (const juce::AffineTransform& t) override
    {
        /* t acts on coordinates before the held transform, so nested calls compose in the order
           they were made. */
        transform = t.followedBy (transform);
        LowLevelGraphicsSoftwareRenderer::addTransform (t);
    }

    void saveState() override
    {
        /* restoreState takes back the entry pushed here, so each restoreState needs an earlier
           saveState. */
        saved.push_back (transform);
        LowLevelGraphicsSoftwareRenderer::saveState();
    }

    void restoreState() override
    {
        transform = saved.back();
        saved.pop_back();
        LowLevelGraphicsSoftwareRenderer::restoreState();
    }

    void beginTransparencyLayer (float opacity) override
    {
        /* Layers share the stack used by saveState, so saved states and layers must unwind in the
           reverse order of their opening. */
        saved.push_back (transform);
        LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
    }

    void endTransparencyLayer() override
    {
        transform = saved.back();
        saved.pop_back();
        LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
    }

    void setFill (const juce::FillType& f) override
    {
        /* Each later fill records the fill type in force when it was made. */
        current = f;
        LowLevelGraphicsSoftwareRenderer::setFill (f);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        /* Only the copy is transformed for the record; the base class gets the untouched path and
           t, so the drawing itself is unaffected. */
        juce::Path copy (path);
        /* t applies first and the accumulated transform second, which gives target pixels. */
        copy.applyTransform (t.followedBy (transform));
        fills.push_back ({ copy, current });
        LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        record (r);
        LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        /* Integer rectangles are recorded as float ones, and the replace flag is not kept. */
        record (r.toFloat());
        LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        /* Each rectangle of the list becomes its own recorded fill, in list order. */
        for (auto& r : list)
            record (r);

        LowLevelGraphicsSoftwareRenderer::fillRectList (list);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        /* The image is kept together with its combined transform, so a test can check both what
           was drawn and where. */
        images.push_back ({ image, t.followedBy (transform) });
        LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    void setFont (const juce::Font& f) override
    {
        /* Every call is logged, repeats of the same font included. */
        fonts.push_back (f);
        LowLevelGraphicsSoftwareRenderer::setFont (f);
    }

    /** The fills made in one colour, in order. */
    std::vector<Fill> fillsIn (juce::Colour colour) const
    {
        std::vector<Fill> found;

        /* Only solid-colour fills with exactly equal ARGB match, so a gradient never matches, even
           one that uses this colour. */
        for (auto& f : fills)
            if (f.fill.isColour() && f.fill.colour == colour)
                found.push_back (f);

        return found;
    }

    std::vector<Fill> fills;
    std::vector<DrawnImage> images;
    std::vector<juce::Font> fonts;

private:
    void record (juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addRectangle (r);
        /* Rectangle fills carry no transform of their own, so only the accumulated one applies. */
        p.applyTransform (transform);
        fills.push_back ({ p, current });
    }

    /* Holds a default-constructed FillType until the first setFill. */
    juce::FillType current;
    juce::AffineTransform transform;
    std::vector<juce::AffineTransform> saved;
};
