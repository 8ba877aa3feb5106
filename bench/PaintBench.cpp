// Cost of one full repaint of the editor's scene with the software renderer,
// at the default and the largest window width, cold and at full heat, with
// as many smoke puffs and sparks alive as the animation ever keeps.

#include "editor/KelvaneEditor.h"
#include "engine/KelvaneProcessor.h"

#include <benchmark/benchmark.h>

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
} // namespace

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
