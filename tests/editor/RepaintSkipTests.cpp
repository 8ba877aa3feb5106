#include "SceneSnapshot.h"

using scene_test::SceneFixture;

// The timer advances the animation on every tick but repaints only after a step
// that changed something drawn. A skipped repaint must never leave a stale
// picture, and a window at rest must cost no paint at all.

namespace
{
constexpr float dt = 1.0f / 60.0f;
} // namespace

TEST (RepaintSkipping, NoStalePictureWhenARepaintIsSkipped)
{
    // A timeline of what the window lives through; after each skipped repaint
    // the scene painted now must be exactly the one last painted.
    struct Event
    {
        int step;
        float heat;
        float reductionDb;
    };
    const Event events[] = {
        { 0, 0.0f, 3.0f },     // the spring is pushed down
        { 60, 0.0f, 0.0f },    // and swings back to rest; the first blink comes and goes
        { 330, 15.0f, 0.0f },  // below the steam: still nothing moves
        { 380, 30.0f, 0.0f },  // steam sways
        { 420, 60.0f, 1.0f },  // smoke
        { 500, 0.0f, 1.0f },   // the smoke rises away
        { 700, 100.0f, 2.0f }, // sparks, shake and glow
        { 730, 0.0f, 2.0f },   // everything dies down
        { 900, 0.0f, 2.0f },
    };

    SceneFixture f (288);
    auto& editor = *f.editor;
    juce::Image shown = f.render();
    int skipped = 0, idleStretch = 0, longestIdleStretch = 0;

    for (size_t e = 0; e + 1 < std::size (events); ++e)
    {
        f.setHeat (events[e].heat);
        f.processor.dsp.meterReductionDb.store (events[e].reductionDb);
        shown = f.render(); // the parameter's change repaints the window

        for (int step = events[e].step; step < events[e + 1].step; ++step)
        {
            if (editor.stepAnimation())
            {
                shown = f.render();
                idleStretch = 0;
                continue;
            }

            ++skipped;
            longestIdleStretch = std::max (longestIdleStretch, ++idleStretch);
            ASSERT_TRUE (scene_test::sameImage (f.render(), shown))
                << "step " << step << " changed the picture without a repaint";
        }
    }

    // Resting stretches really were left unpainted.
    EXPECT_GT (skipped, 300);
    EXPECT_GT (longestIdleStretch, 100);
}

TEST (RepaintSkipping, IdleStepsAskForNoRepaint)
{
    struct Case
    {
        float heat;
        bool drawDirectly;
        bool idle; // only the blinks ask for a repaint
    };
    const Case cases[] = {
        { 0.0f, false, true },   { 15.0f, false, true }, { 21.0f, false, false },
        { 75.0f, false, false }, { 0.0f, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("heat " + std::to_string (c.heat) + (c.drawDirectly ? ", drawn directly" : ""));
        editor_test::ProcessorFixture f;
        f.setHeat (c.heat);
        KelvaneEditor editor (f.processor);
        editor.stopTimer();
        editor.drawDirectly = c.drawDirectly;

        int repaints = 0, blinkEdges = 0;
        for (int step = 0; step < 600; ++step)
        {
            const bool eyesShutBefore = editor.blinkLeft > 0.0f;
            repaints += editor.stepAnimation() ? 1 : 0;
            blinkEdges += (editor.blinkLeft > 0.0f) != eyesShutBefore ? 1 : 0;
        }

        EXPECT_GE (blinkEdges, 2);
        EXPECT_EQ (repaints, c.idle ? blinkEdges : 600);
        EXPECT_NEAR (editor.animTime, 600.0f * dt, 1e-3f); // the animation itself never pauses
    }
}
