// Cost of drawing the editor with JUCE's software renderer, against the frame budget
// of the face's 33 ms repaint timer.

#include "TemporaryHome.h"

#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double frameBudgetMs = 33.0;

    // The level moves every frame, as it does while audio plays.
    float levelForFrame (int64_t frame)
    {
        return (float) (frame % 64) / 63.0f;
    }

    /** Paints frames until the benchmark has enough, and reports milliseconds per
        frame and their share of the 33 ms budget. The pictures for the size are
        prepared first, as the timers do once a size has rested. JUCE's back buffer on
        X11 with shared memory is ARGB; an opaque window's software back buffer
        elsewhere is RGB, which takes the opaque backdrop faster. */
    template <typename SetLevel, typename Prepare>
    void paintFrames (benchmark::State& state, juce::Component& component, juce::Image::PixelFormat target,
                      SetLevel&& setLevel, Prepare&& prepare)
    {
        juce::Image image (target, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
        int64_t frame = 0;
        double totalMs = 0.0;

        {
            juce::Graphics g (image);
            component.paintEntireComponent (g, true);
            prepare();
        }

        for (auto _ : state)
        {
            setLevel (levelForFrame (frame++));

            const auto start = juce::Time::getMillisecondCounterHiRes();
            {
                juce::Graphics g (image);
                component.paintEntireComponent (g, true);
            }
            totalMs += juce::Time::getMillisecondCounterHiRes() - start;

            benchmark::DoNotOptimize (image.getPixelAt (component.getWidth() / 2, component.getHeight() / 2));
        }

        const auto msPerFrame = totalMs / (double) std::max<int64_t> (1, frame);
        state.counters["ms_per_frame"] = msPerFrame;
        state.counters["budget_pct"] = msPerFrame / frameBudgetMs * 100.0;
    }

    void paintEditor (benchmark::State& state)
    {
        const auto size = (int) state.range (0);

        TemporaryHome home;
        KrelmoxAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setSize (size, size);

        const auto target = state.range (1) != 0 ? juce::Image::ARGB : juce::Image::RGB;
        paintFrames (state, *editor, target, [&] (float level) { processor.differenceLevel = level; },
                     [&] { dynamic_cast<KrelmoxAudioProcessorEditor&> (*editor).prepareForLastPaint(); });

        processor.editorBeingDeleted (editor.get());
    }

    /** An editor painted as a window on X11 paints it: into an ARGB back buffer that
        is cleared first, at a display scale of 1 or 2, where 2 paints into a back
        buffer of twice the size, as a dense display does. */
    struct Window
    {
        TemporaryHome home;
        KrelmoxAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditorIfNeeded() };
        const float scale;
        juce::Image image;

        Window (int size, float displayScale)
            : scale (displayScale),
              image (juce::Image::ARGB, juce::roundToInt ((float) size * displayScale),
                     juce::roundToInt ((float) size * displayScale), true, juce::SoftwareImageType())
        {
            editor->setSize (size, size);
        }

        ~Window() { processor.editorBeingDeleted (editor.get()); }

        KrelmoxAudioProcessorEditor& window() { return dynamic_cast<KrelmoxAudioProcessorEditor&> (*editor); }

        void paint()
        {
            const auto area = (editor->getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
            image.clear (area);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            editor->paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (area.getCentreX(), area.getCentreY()));
        }

        /** A frame at a new size: the layout, then the paint. */
        void paintAt (int size)
        {
            editor->setSize (size, size);
            paint();
        }
    };

    struct FrameTimes
    {
        int64_t frames = 0;
        double totalMs = 0.0, slowestMs = 0.0;

        template <typename Work>
        void time (Work&& work)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            work();
            const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
            ++frames;
            totalMs += ms;
            slowestMs = std::max (slowestMs, ms);
        }

        void report (benchmark::State& state) const
        {
            state.counters["ms_per_frame"] = totalMs / (double) std::max<int64_t> (1, frames);
            state.counters["slowest_ms"] = slowestMs;
        }
    };

    /** The first frame after each change of size, as while the corner is dragged: a
        frame at ten pixels less, untimed, then the layout and paint at the size under
        test, timed. Reports the mean and the slowest frame. No message loop runs, so
        no size rests: these are the frames of a resize. */
    void paintEditorAfterResize (benchmark::State& state)
    {
        const auto size = (int) state.range (0);
        Window w (size, (float) state.range (1));
        FrameTimes times;

        for (auto _ : state)
        {
            w.processor.differenceLevel = levelForFrame (times.frames);
            w.paintAt (size - 10);
            times.time ([&] { w.paintAt (size); });
        }

        times.report (state);
    }

    /** The corner dragged a pixel per frame over the last 32 pixels below the size and
        back, every frame timed: each frame has a size the one before did not, and the
        renderer's caches by size (glyphs, the knobs' shadows) miss as in a real drag.
        The editor's first frame after it opens, which loads what every later frame
        finds ready, is reported on its own. */
    void paintEditorWhileDragging (benchmark::State& state)
    {
        const auto size = (int) state.range (0);
        Window w (size, (float) state.range (1));
        FrameTimes opening, times;
        opening.time ([&] { w.paint(); });

        for (auto _ : state)
        {
            const auto step = (int) (times.frames % 62);
            const auto dragged = size - (step < 31 ? step : 62 - step);
            w.processor.differenceLevel = levelForFrame (times.frames);

            times.time ([&] { w.paintAt (dragged); });
        }

        times.report (state);
        state.counters["opening_frame_ms"] = opening.totalMs;
    }

    /** Once a new size has rested, each tick prepares a share of the backdrop and the
        face for it, and frames go on until it is done: each timed frame is a tick of
        both timers and the paint after it, the worst case of the two timers firing
        between the same two frames. The first frame at the size is left out: it is the
        one of paintEditorAfterResize. */
    void paintEditorWhilePreparing (benchmark::State& state)
    {
        const auto size = (int) state.range (0);
        Window w (size, (float) state.range (1));
        FrameTimes times;

        for (auto _ : state)
        {
            w.processor.differenceLevel = levelForFrame (times.frames);
            w.paintAt (size - 10);
            w.paintAt (size);

            while (! w.window().isPreparedForLastPaint())
            {
                w.processor.differenceLevel = levelForFrame (times.frames);
                times.time ([&] { w.window().prepareTickForLastPaint(); w.paint(); });
            }
        }

        times.report (state);
    }

    void paintFace (benchmark::State& state)
    {
        const auto size = (int) state.range (0);
        std::atomic<float> level { 0.0f };

        FlumoxFace face;
        face.levelSource = &level;
        face.setSize (size, size);

        paintFrames (state, face, juce::Image::ARGB, [&] (float l) { level = l; }, [&] { face.prepareForLastPaint(); });
    }

    // The face's two full-size images drawn through their drawables' transforms,
    // the reference that paintFace is compared with.
    class ReferenceFace : public juce::Component
    {
    public:
        FlumoxFace face;

        void paint (juce::Graphics& g) override { face.paintWithDrawables (g); }
        void resized() override { face.setSize (getWidth(), getHeight()); }
    };

    void paintFaceWithDrawables (benchmark::State& state)
    {
        const auto size = (int) state.range (0);
        std::atomic<float> level { 0.0f };

        ReferenceFace reference;
        reference.face.levelSource = &level;
        reference.setSize (size, size);

        paintFrames (state, reference, juce::Image::ARGB, [&] (float l) { level = l; }, [] {});
    }
}

// The whole window at the design size and at the largest size, into an RGB (0) and
// an ARGB (1) back buffer.
BENCHMARK (paintEditor)->ArgsProduct ({ { 555, 1000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);

// Frames of a resize at the largest size, at display scales 1 and 2.
BENCHMARK (paintEditorAfterResize)->ArgsProduct ({ { 1000 }, { 1, 2 } })->Unit (benchmark::kMillisecond);
BENCHMARK (paintEditorWhileDragging)->ArgsProduct ({ { 1000 }, { 1, 2 } })->Unit (benchmark::kMillisecond);
BENCHMARK (paintEditorWhilePreparing)->ArgsProduct ({ { 1000 }, { 1, 2 } })->Unit (benchmark::kMillisecond);

// The face alone, at its size in those two windows (310 and 558 pixels).
BENCHMARK (paintFace)->Arg (310)->Arg (558)->Unit (benchmark::kMillisecond);
BENCHMARK (paintFaceWithDrawables)->Arg (310)->Arg (558)->Unit (benchmark::kMillisecond);
