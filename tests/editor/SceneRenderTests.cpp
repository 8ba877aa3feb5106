#include "editor/ApplianceDrawing.h"
#include "editor/Palette.h"
#include "editor/SliceDrawing.h"
#include "SceneSnapshot.h"

using scene_test::colourDistance;
using scene_test::redness;
using scene_test::SceneFixture;

namespace
{
constexpr float fixedTime = 0.5f;

// The scene at a raw heat with a fixed animation state and no particles.
struct HeatScene
{
    float raw;
    juce::Image image;
    juce::AffineTransform shake;
};

HeatScene renderAtHeat (SceneFixture& f, float raw, float springPos = 0.0f)
{
    f.setHeat (raw);
    f.editor->animTime = fixedTime;
    f.editor->springPos = springPos;
    f.editor->blinkLeft = 0.0f;
    f.editor->smokePuffs.clear();
    f.editor->sparks.clear();
    return { raw, f.render(), makeShakeTransform (makeApplianceLook (raw * 0.01f, fixedTime, springPos), fixedTime) };
}
} // namespace

TEST (SceneRender, HeatTintsTheBodyAndDarkensTheBread)
{
    SceneFixture f (640);
    std::vector<HeatScene> scenes;
    for (const float raw : { 0.0f, 60.0f, 90.0f, 100.0f })
        scenes.push_back (renderAtHeat (f, raw));

    const juce::Point<float> bodyProbe{ 250.0f, 200.0f };
    const juce::Point<float> crumbProbe{ 202.0f, 94.0f }; // right slice, centre of its crumb

    // Cold chrome is grey with a blue cast; the red tint grows with the heat.
    EXPECT_LT (redness (f.at (scenes[0].image, bodyProbe, scenes[0].shake)), 0);
    for (size_t i = 1; i < scenes.size(); ++i)
    {
        SCOPED_TRACE ("heat " + std::to_string (scenes[i].raw));
        EXPECT_GT (redness (f.at (scenes[i].image, bodyProbe, scenes[i].shake)),
                   redness (f.at (scenes[i - 1].image, bodyProbe, scenes[i - 1].shake)));
        EXPECT_LT (f.at (scenes[i].image, crumbProbe, scenes[i].shake).getPerceivedBrightness(),
                   f.at (scenes[i - 1].image, crumbProbe, scenes[i - 1].shake).getPerceivedBrightness());
    }
    EXPECT_GT (redness (f.at (scenes[3].image, bodyProbe, scenes[3].shake)), 120);

    // Cold bread shows the crumb's bright centre; burnt bread is nearly black.
    EXPECT_LE (colourDistance (f.at (scenes[0].image, crumbProbe, scenes[0].shake), juce::Colour (0xfff6e8cc)), 4);
    EXPECT_LT (f.at (scenes[3].image, crumbProbe, scenes[3].shake).getBrightness(), 0.3f);
}

TEST (SceneRender, HeatGlowAndSlotGlow)
{
    SceneFixture f (640);
    const auto cold = renderAtHeat (f, 0.0f);
    const auto warm = renderAtHeat (f, 60.0f);
    const auto hot = renderAtHeat (f, 90.0f);
    const auto full = renderAtHeat (f, 100.0f);

    // The red glow around the body needs more than 80 % heat; it is outside the shake.
    // Probed above the body, between the two slices.
    const auto glowAt = [&f] (const HeatScene& scene) { return f.at (scene.image, 165.0f, 100.0f); };
    EXPECT_EQ (glowAt (cold), glowAt (warm));
    EXPECT_GT (redness (glowAt (hot)), redness (glowAt (warm)) + 8);
    EXPECT_GT (redness (glowAt (full)), redness (glowAt (hot)) + 8);

    // The slot glow shows in the strip below the slices' clip line.
    const auto slotCold = f.at (cold.image, 118.0f, 125.5f);
    const auto slotWarm = f.at (warm.image, 118.0f, 125.5f);
    EXPECT_LE (colourDistance (slotCold, juce::Colour (0xff261c22)), 2);
    EXPECT_GT (redness (slotWarm), redness (slotCold) + 80);
}

TEST (SceneRender, CracksOpenAboveNinetyPercent)
{
    SceneFixture f (640);

    // Midpoint of the right crack's second segment against a body point level with it.
    const juce::Point<float> onCrack{ 265.0f, 155.0f };
    const juce::Point<float> offCrack{ 250.0f, 155.0f };

    const auto hot = renderAtHeat (f, 90.0f);
    EXPECT_LE (colourDistance (f.at (hot.image, onCrack, hot.shake), f.at (hot.image, offCrack, hot.shake)), 12);

    for (const float raw : { 95.0f, 100.0f })
    {
        const auto cracked = renderAtHeat (f, raw);
        EXPECT_GE (colourDistance (f.at (cracked.image, onCrack, cracked.shake),
                                   f.at (cracked.image, offCrack, cracked.shake)),
                   40)
            << "heat " << raw;
    }
}

TEST (SceneRender, LeverFollowsTheSpring)
{
    SceneFixture f (640);
    const juce::Colour handle{ 0xff2b2228 };

    struct Case
    {
        float springPos;
        float handleTop;
    };
    const Case cases[] = {
        { -20.0f, 144.0f }, { 0.0f, 144.0f }, { 13.0f, 180.0f }, { 26.0f, 216.0f }, { 40.0f, 216.0f }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("springPos " + std::to_string (c.springPos));
        const auto scene = renderAtHeat (f, 0.0f, c.springPos);
        EXPECT_EQ (f.at (scene.image, 292.0f, c.handleTop + 7.0f), handle);
        for (const float other : { 144.0f, 180.0f, 216.0f })
        {
            if (other != c.handleTop)
            {
                EXPECT_NE (f.at (scene.image, 292.0f, other + 7.0f), handle) << "handle also at " << other;
            }
        }
    }
}

TEST (SceneRender, SlicesRideTheSpringAndHideBelowTheSlotLine)
{
    SceneFixture f (640);
    const auto rest = renderAtHeat (f, 0.0f, 0.0f);
    const auto raised = renderAtHeat (f, 0.0f, -14.0f);

    // At rest the crust's top edge is near y 53; raised by 14 units it is gone from there.
    EXPECT_LE (colourDistance (f.at (rest.image, 96.0f, 60.0f), juce::Colour (0xffc0813f)), 6);
    EXPECT_LE (colourDistance (f.at (raised.image, 102.0f, 42.0f), juce::Colour (0xffc0813f)), 6);
    EXPECT_GT (colourDistance (f.at (rest.image, 102.0f, 42.0f), juce::Colour (0xffc0813f)), 60);

    // Nothing of a slice shows in the slot below y 125, wherever the spring is.
    const auto slot = juce::Colour (0xff261c22);
    EXPECT_LE (colourDistance (f.at (rest.image, 100.0f, 128.0f), slot), 2);
}

TEST (SceneRender, KnobShowsTheParameterValue)
{
    SceneFixture f (640);
    const juce::Colour lit{ 0xffe8590c }, unlit{ 0xff59626d };

    // Tick 5 sits straight above the centre; the pointer crosses y 201 only when it points up.
    const auto cold = renderAtHeat (f, 0.0f);
    const auto half = renderAtHeat (f, 50.0f);
    EXPECT_LE (colourDistance (f.at (cold.image, 160.0f, 183.0f), unlit), 8);
    EXPECT_LE (colourDistance (f.at (half.image, 160.0f, 183.0f), lit), 8);
    EXPECT_LE (colourDistance (f.at (half.image, 160.0f, 201.0f), creamColour), 8);
    EXPECT_GT (colourDistance (f.at (cold.image, 160.0f, 201.0f), creamColour), 100);

    // The lowest-left tick is lit even at 0; the lowest-right only at full value.
    const auto lowRight = juce::Point<float> (160.0f + 29.0f * 0.70710678f, 212.0f + 29.0f * 0.70710678f);
    EXPECT_LE (colourDistance (f.at (cold.image, 160.0f - 20.506f, 232.506f), lit), 8);
    EXPECT_LE (colourDistance (f.at (cold.image, lowRight.x, lowRight.y), unlit), 8);
}

TEST (SceneRender, FaceFollowsHeatAndBlink)
{
    SceneFixture f (640);
    const juce::Point<float> eye{ 132.0f, 155.0f };

    const auto calm = renderAtHeat (f, 0.0f);
    EXPECT_LE (colourDistance (f.at (calm.image, eye, calm.shake), inkColour), 2);

    f.editor->blinkLeft = 0.1f;
    const auto blink = f.render();
    EXPECT_GT (colourDistance (f.at (blink, eye, calm.shake), inkColour), 60);

    // Very hot: wide white eyes, and a blink does not show.
    auto panic = renderAtHeat (f, 100.0f);
    EXPECT_LE (colourDistance (f.at (panic.image, eye, panic.shake), juce::Colours::white), 10);
    f.editor->blinkLeft = 0.1f;
    EXPECT_TRUE (scene_test::sameImage (f.render(), panic.image));
}

TEST (SceneRender, ParticlesNeverReachTheShelfOrCounter)
{
    SceneFixture f (640);

    // Reference: heat 50 (steam, no sparks or shaking) with the slices pushed fully down.
    const auto reference = renderAtHeat (f, 50.0f, 30.0f);

    // Steam lifted below the shelf line by an extreme spring, smoke and sparks all over it.
    f.editor->springPos = 230.0f;
    for (float y = 200.0f; y < 300.0f; y += 10.0f)
    {
        f.editor->smokePuffs.push_back ({ 20.0f, y, 14.0f, 0.3f, 2.0f, 1.0f, 0.0f });
        f.editor->sparks.push_back ({ 250.0f, y, 0.0f, -400.0f, 0.0f, 0.5f });
    }
    const auto busy = f.render();

    const auto shelfRow = (int)(250.0f * f.scale());
    int changedAbove = 0;
    for (int y = 0; y < busy.getHeight(); ++y)
        for (int x = 0; x < busy.getWidth(); ++x)
        {
            const auto same = busy.getPixelAt (x, y) == reference.image.getPixelAt (x, y);
            if (y >= shelfRow)
                ASSERT_TRUE (same) << "particle drawn at pixel " << x << ", " << y;
            else if (!same)
                ++changedAbove;
        }

    // The particles themselves are drawn above the shelf.
    EXPECT_GT (changedAbove, 500);
    EXPECT_GT (colourDistance (f.at (busy, 20.0f, 220.0f), f.at (reference.image, 20.0f, 220.0f)), 20);
    EXPECT_GT (colourDistance (f.at (busy, 250.0f, 215.0f), f.at (reference.image, 250.0f, 215.0f)), 20);
}
