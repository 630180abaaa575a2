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

    /** The first frame after each change of size, as while the corner is dragged: a
        frame at ten pixels less, untimed, then the layout and paint at the size under
        test, timed. A display scale of 2 paints into a back buffer of twice the size,
        as a dense display does. Reports the mean and the slowest frame. No message
        loop runs, so no size rests: these are the frames of a resize. */
    void paintEditorAfterResize (benchmark::State& state)
    {
        const auto size = (int) state.range (0);
        const auto scale = (float) state.range (1);

        TemporaryHome home;
        KrelmoxAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setSize (size, size);

        const auto pixels = juce::roundToInt ((float) size * scale);
        juce::Image image (juce::Image::ARGB, pixels, pixels, true, juce::SoftwareImageType());
        int64_t frame = 0;
        double totalMs = 0.0, slowestMs = 0.0;

        const auto paint = [&]
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            editor->paintEntireComponent (g, true);
        };

        for (auto _ : state)
        {
            processor.differenceLevel = levelForFrame (frame++);
            editor->setSize (size - 10, size - 10);
            paint();

            const auto start = juce::Time::getMillisecondCounterHiRes();
            editor->setSize (size, size);
            paint();
            const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
            totalMs += ms;
            slowestMs = std::max (slowestMs, ms);

            benchmark::DoNotOptimize (image.getPixelAt (pixels / 2, pixels / 2));
        }

        state.counters["ms_per_frame"] = totalMs / (double) std::max<int64_t> (1, frame);
        state.counters["slowest_ms"] = slowestMs;

        processor.editorBeingDeleted (editor.get());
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

// The first frame after a size change at the largest size, at display scales 1 and 2.
BENCHMARK (paintEditorAfterResize)->ArgsProduct ({ { 1000 }, { 1, 2 } })->Unit (benchmark::kMillisecond);

// The face alone, at its size in those two windows (310 and 558 pixels).
BENCHMARK (paintFace)->Arg (310)->Arg (558)->Unit (benchmark::kMillisecond);
BENCHMARK (paintFaceWithDrawables)->Arg (310)->Arg (558)->Unit (benchmark::kMillisecond);
