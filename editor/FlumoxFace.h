#pragma once

#include "BilinearScaler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

/** The mascot in the middle of the window. The more the effect changes the
    signal, the larger the face is drawn and the more its second image shows
    over the first. Repaints about thirty times a second from its own timer.

    The two 1000-pixel images are prepared once per face size, scaled to it; each
    frame then blends the rows it reads and scales them into place, which costs a
    fraction of drawing both full-size images through the renderer's transforms. Preparing for a
    new size is slow, so it waits until the size has rested for a tick and is spread
    over the following ticks; until then frames scale the last prepared pictures.
*/
class FlumoxFace : public juce::Component,
                   private juce::Timer
{
public:
    FlumoxFace();
    ~FlumoxFace() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The processor's difference level; null draws nothing. */
    const std::atomic<float>* levelSource = nullptr;

    /** Draws the two images through their drawables' transforms, as the face is
        defined; paint gives the same picture faster. For comparisons. */
    void paintWithDrawables (juce::Graphics&);

    /** Whether the pictures are prepared for the size of the last paint. */
    bool isPreparedForLastPaint() const noexcept;

    /** Prepares at once what the timer would prepare over its ticks, for the size of
        the last paint: for benchmarks and tests that paint without a message loop. */
    void prepareForLastPaint();

    /** One tick's share of preparing for the size of the last paint, as the timer does
        once that size has rested: for benchmarks that time a tick with a frame. */
    void prepareTickForLastPaint();

private:
    void timerCallback() override;

    /** Level clamped to 0..1, after fitting both drawables for it. */
    float fitImagesToLevel();

    /** Image0 at one side, and what image1 at full opacity adds to it per premultiplied
        channel: a frame's blend is scaled0 + opacity * difference. */
    struct Pictures
    {
        int side = 0;
        juce::Image scaled0;
        juce::HeapBlock<juce::int16> difference; // every row written as it is prepared
        juce::Rectangle<int> content; // of the pixels that are not transparent in either image
    };

    /** Pictures being prepared a band of rows at a time. */
    struct Preparation
    {
        Pictures pictures;
        juce::Image scaled1;
        int nextRow = 0;
        int left = 0, top = 0, right = 0, bottom = 0; // content so far
    };

    void startPreparation (int side);

    /** Prepares rows until the time is up; returns whether the pictures are complete. */
    bool continuePreparation (double milliseconds);

    /** Rows of image0 with image1 over it at an opacity of 0..128, at the prepared
        size, each blended as it is first asked for. */
    class BlendedRows : public BilinearScaler::SourceRows
    {
    public:
        BlendedRows (const Pictures&, juce::int16 alpha, std::vector<juce::uint8> (&buffers)[2]);
        const juce::uint32* row (int y, int begin, int end) override;

    private:
        const Pictures& pictures;
        const juce::Image::BitmapData base;
        const juce::int16 alpha;
        std::vector<juce::uint8> (&rows)[2];
        int rowIndex[2] = { -1, -1 };
    };

    std::unique_ptr<juce::Drawable> image0;
    std::unique_ptr<juce::Drawable> image1;

    // Both images as premultiplied pixels in memory, which every preparation scales.
    juce::Image source0, source1;

    Pictures prepared;
    std::unique_ptr<Preparation> preparation;
    int lastPaintedSide = 0, sideAtLastTick = 0;

    BilinearScaler scaler;
    juce::Image band;
    std::vector<juce::uint8> blendedRows[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlumoxFace)
};
