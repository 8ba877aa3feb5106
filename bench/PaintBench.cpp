// Cost of painting the editor's scene with the software renderer, at the
// default and the largest window width, cold and at full heat: timer frames
// as the window runs them, drawn with the layer caches and directly, one full
// repaint with as many smoke puffs and sparks alive as the animation ever
// keeps, and each layer alone.

#include "editor/KelvaneEditor.h"
#include "engine/KelvaneProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr size_t maxPuffs = 160;
constexpr size_t maxSparks = 120;

// Fills the particle vectors to their caps with puffs and sparks spread over
// the slots and the air above them, at every stage of their lives.
void fillParticles (KelvaneEditor& editor)
{
    juce::Random random (99);
    editor.smokePuffs.clear();
    editor.sparks.clear();

    for (size_t i = 0; i < maxPuffs; ++i)
    {
        const auto life = 1.6f + random.nextFloat();
        const auto age = life * (float)i / (float)maxPuffs;
        const auto slot = random.nextBool() ? 118.0f : 202.0f;
        editor.smokePuffs.push_back ({ slot + (random.nextFloat() - 0.5f) * 60.0f, 110.0f - age * 50.0f,
                                       5.0f + age * 9.0f, age, life, random.nextFloat(), random.nextFloat() * 6.28f });
    }

    for (size_t i = 0; i < maxSparks; ++i)
    {
        const auto life = 0.35f + random.nextFloat() * 0.35f;
        const auto age = life * (float)i / (float)maxSparks;
        const auto slot = random.nextBool() ? 118.0f : 202.0f;
        editor.sparks.push_back ({ slot + (random.nextFloat() - 0.5f) * 90.0f, 122.0f - random.nextFloat() * 100.0f,
                                   (random.nextFloat() - 0.5f) * 140.0f, -90.0f - random.nextFloat() * 120.0f, age,
                                   life });
    }
}

// A processor at a given heat and its editor at a given width, the animation
// a few seconds in and the particle vectors full.
struct Scene
{
    Scene (int width, float heatRaw)
    {
        auto& heat = *processor.parameters.getParameter ("heat");
        heat.setValueNotifyingHost (heat.convertTo0to1 (heatRaw));

        editor = std::make_unique<KelvaneEditor> (processor);
        editor->stopTimer();
        editor->setSize (width, juce::roundToInt ((double)width * 300.0 / 320.0));

        for (int i = 0; i < 200; ++i)
            editor->advanceAnimation (1.0f / 60.0f);
        fillParticles (*editor);

        image =
            juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    }

    KelvaneProcessor processor;
    std::unique_ptr<KelvaneEditor> editor;
    juce::Image image;
};

// Arguments: window width in pixels, raw heat in %.
void paintScene (benchmark::State& state)
{
    Scene scene ((int)state.range (0), (float)state.range (1));

    for (auto _ : state)
    {
        juce::Graphics g (scene.image);
        scene.editor->paint (g);
        benchmark::DoNotOptimize (scene.image.getPixelAt (0, 0));
    }

    state.SetLabel (std::to_string (scene.editor->smokePuffs.size()) + " puffs, " +
                    std::to_string (scene.editor->sparks.size()) + " sparks");
}

// One layer alone, under the design scale, to show where a repaint's time goes.
// Arguments: window width, raw heat, layer (0 backdrop, 1 steam and smoke,
// 2 appliance, 3 sparks, 4 read-out, 5 artwork mask).
void paintLayer (benchmark::State& state)
{
    Scene scene ((int)state.range (0), (float)state.range (1));
    const auto layer = state.range (2);
    const auto& editor = *scene.editor;
    const auto s = (float)editor.getWidth() / KelvaneEditor::designWidth;

    for (auto _ : state)
    {
        juce::Graphics g (scene.image);
        if (layer == 5)
        {
            // The artwork mask goes on in window pixels, as paint draws it.
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.drawImageAt (editor.artworkCache, editor.artworkBounds.getX(), editor.artworkBounds.getY(), true);
            benchmark::DoNotOptimize (scene.image.getPixelAt (0, 0));
            continue;
        }
        g.addTransform (juce::AffineTransform::scale (s));
        switch (layer)
        {
            case 0:
                editor.drawBackdrop (g);
                break;
            case 1:
                editor.drawSteamAndSmoke (g);
                break;
            case 2:
                editor.drawAppliance (g);
                break;
            case 3:
                editor.drawSparks (g);
                break;
            default:
                editor.drawHeatReadout (g);
                break;
        }
        benchmark::DoNotOptimize (scene.image.getPixelAt (0, 0));
    }
}
// The window's timer frames: each iteration advances the animation one step
// with the processor's heat and a gain reduction that keeps moving (so the
// spring never rests), then paints the whole window if the step asks for a
// repaint. Arguments: window width in pixels, raw heat in %.
struct FrameScene
{
    FrameScene (int width, float heatRaw, bool drawDirectly)
    {
        auto& heat = *processor.parameters.getParameter ("heat");
        heat.setValueNotifyingHost (heat.convertTo0to1 (heatRaw));

        editor = std::make_unique<KelvaneEditor> (processor);
        editor->stopTimer();
        editor->drawDirectly = drawDirectly;
        editor->setSize (width, juce::roundToInt ((double)width * 300.0 / 320.0));

        image =
            juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

        // Long enough for the particles to reach their steady numbers.
        for (int i = 0; i < 400; ++i)
            frame();
    }

    void frame()
    {
        const auto reduction = 1.5f + 1.4f * std::sin ((float)frameCount++ * 0.07f);
        processor.dsp.meterReductionDb.store (reduction, std::memory_order_relaxed);

        if (editor->stepAnimation())
        {
            juce::Graphics g (image);
            editor->paint (g);
        }
    }

    KelvaneProcessor processor;
    std::unique_ptr<KelvaneEditor> editor;
    juce::Image image;
    int frameCount = 0;
};

void runFrames (benchmark::State& state, bool drawDirectly)
{
    FrameScene scene ((int)state.range (0), (float)state.range (1), drawDirectly);

    for (auto _ : state)
    {
        scene.frame();
        benchmark::DoNotOptimize (scene.image.getPixelAt (0, 0));
    }

    state.SetLabel (std::to_string (scene.editor->smokePuffs.size()) + " puffs, " +
                    std::to_string (scene.editor->sparks.size()) + " sparks");
}

// With the layer caches and the skipped repaints, as the window runs.
void paintFrame (benchmark::State& state)
{
    runFrames (state, false);
}

// Every layer drawn afresh and every step repainted: the reference.
void paintFrameDirect (benchmark::State& state)
{
    runFrames (state, true);
}
} // namespace

BENCHMARK (paintFrame)
    ->ArgsProduct ({ { 384, 768 }, { 0, 100 } })
    ->ArgNames ({ "width", "heat" })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (paintFrameDirect)
    ->ArgsProduct ({ { 384, 768 }, { 0, 100 } })
    ->ArgNames ({ "width", "heat" })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (paintScene)
    ->ArgsProduct ({ { 384, 768 }, { 0, 100 } })
    ->ArgNames ({ "width", "heat" })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (paintLayer)
    ->ArgsProduct ({ { 768 }, { 0, 100 }, { 0, 1, 2, 3, 4, 5 } })
    ->ArgNames ({ "width", "heat", "layer" })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
