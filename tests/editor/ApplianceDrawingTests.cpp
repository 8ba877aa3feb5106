/*
 * Checks the drawing helpers behind the appliance artwork by calling them with plain numbers: the
 * rounded body outline, the open crack polylines, the heat look that turns a heat value into glow
 * and crack strengths, the spring position that places slices and lever, and the shake transform.
 * Results are compared with exact path steps, table rows or traced arithmetic, so no window is
 * built.
 */
#include "editor/ApplianceDrawing.h"
#include "PathPoints.h"

#include <cmath>

using T = juce::Path::Iterator;

TEST (ApplianceDrawing, BodyPathOfTheAppliance)
{
    // The arguments are x, y, width, height, then top and bottom corner radii. The box spans
    // 40..280 by 112..246. The top corners curve over 40 units, so the path starts at 40 + 40 =
    // 80. The bottom corners curve over 14 units, giving 246 - 14 = 232.
    expectPathSteps (makeBodyPath (40.0f, 112.0f, 240.0f, 134.0f, 40.0f, 14.0f),
                     { { T::startNewSubPath, { 80, 112 } },
                       { T::lineTo, { 240, 112 } },
                       { T::quadraticTo, { 280, 112, 280, 152 } },
                       { T::lineTo, { 280, 232 } },
                       { T::quadraticTo, { 280, 246, 266, 246 } },
                       { T::lineTo, { 54, 246 } },
                       { T::quadraticTo, { 40, 246, 40, 232 } },
                       { T::lineTo, { 40, 152 } },
                       { T::quadraticTo, { 40, 112, 80, 112 } },
                       { T::closePath, {} } });
}

TEST (ApplianceDrawing, BodyPathWithOtherRadiiKeepsItsBox)
{
    const auto path = makeBodyPath (10.0f, 20.0f, 100.0f, 50.0f, 5.0f, 20.0f);
    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (10.0f, 20.0f, 100.0f, 50.0f));
    EXPECT_TRUE (path.contains (60.0f, 45.0f));
    // With a top radius of 5 and a bottom radius of 20, the bounds stay the full box and only the
    // corner cut-outs differ.
    EXPECT_TRUE (path.contains (12.0f, 23.0f));  // small top corner: nearly square
    EXPECT_FALSE (path.contains (12.0f, 68.0f)); // large bottom corner: cut away
    EXPECT_TRUE (path.isUsingNonZeroWinding());
}

TEST (ApplianceDrawing, CracksAreOpenPolylinesInsideTheBody)
{
    ASSERT_EQ (bodyCracks.size(), 4u);
    EXPECT_EQ (bodyCracks[0][0], juce::Point<float> (46.0f, 150.0f));
    EXPECT_EQ (bodyCracks[3][3], juce::Point<float> (234.0f, 222.0f));

    // makeCrackPath starts a subpath at the first point and draws a line to each next one, with no
    // closePath, so the crack stays an open stroke.
    const auto crack = makeCrackPath (bodyCracks[1]);
    expectPathSteps (crack, { { T::startNewSubPath, { 274, 140 } },
                              { T::lineTo, { 262, 150 } },
                              { T::lineTo, { 268, 160 } },
                              { T::lineTo, { 256, 166 } } });
    EXPECT_FALSE (crack.isEmpty());
}

TEST (ApplianceDrawing, LookAtTheHeatMarks)
{
    struct Case
    {
        float heat;
        float warm, hot, crack, slotGlow;
        juce::uint32 tint, outline;
    };
    // Each strength reaches 1 at full heat, and each starts at a different heat: warm past 0.55,
    // hot past 0.8 (0.5 at 0.9) and crack past 0.9. Slot glow instead reaches its 0.65 cap by 0.6.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x00ff2d1a, 0xff59626d },
        { 0.55f, 0.0f, 0.0f, 0.0f, 0.637211f, 0x00ff2d1a, 0xff59626d },
        { 0.6f, 0.034294f, 0.0f, 0.0f, 0.65f, 0, 0 },
        { 0.8f, 0.582990f, 0.0f, 0.0f, 0.65f, 0, 0 },
        { 0.9f, 0.873800f, 0.5f, 0.0f, 0.65f, 0, 0 },
        { 1.0f, 1.0f, 1.0f, 1.0f, 0.65f, 0xc7ff2d1a, 0xff7a1208 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("heat " + std::to_string (c.heat));
        const auto look = makeApplianceLook (c.heat, 0.0f, 0.0f);
        EXPECT_NEAR (look.warm, c.warm, 1e-4f);
        EXPECT_NEAR (look.hot, c.hot, 1e-4f);
        EXPECT_NEAR (look.crack, c.crack, 1e-5f);
        EXPECT_NEAR (look.slotGlow, c.slotGlow, 1e-5f);
        // A zero tint marks rows whose colours are not checked. Between the two checked ends the
        // tint keeps its colour while its alpha goes from 0x00 to 0xc7.
        if (c.tint != 0)
        {
            EXPECT_EQ (argbOf (bodyTintColour (look.warm)), c.tint);
            EXPECT_EQ (argbOf (bodyOutlineColour (look.warm)), c.outline);
        }
    }

    // 0.65 of full alpha is 165.75, which rounds to 166.
    EXPECT_EQ (slotGlowColour (0.65f).getAlpha(), 166);
    EXPECT_EQ (slotGlowColour (0.0f).getAlpha(), 0);
    EXPECT_NEAR (makeApplianceLook (0.95f, 0.0f, 0.0f).crack, 0.5f, 1e-6f);
    EXPECT_NEAR (makeApplianceLook (0.3f, 0.0f, 0.0f).slotGlow, 0.65f * 0.5f, 1e-6f);
}

TEST (ApplianceDrawing, SpringPlacesSlicesAndLever)
{
    struct Case
    {
        float springPos, sliceTop, lever;
    };
    // The rows fit sliceTop = 52 + springPos, floored at 38 below -14 but with no ceiling (30
    // gives 82). They also fit leverTravel = springPos / 26, held between 0 and 1.
    const Case cases[] = {
        { -20.0f, 38.0f, 0.0f }, { -14.0f, 38.0f, 0.0f }, { 0.0f, 52.0f, 0.0f },
        { 13.0f, 65.0f, 0.5f },  { 26.0f, 78.0f, 1.0f },  { 30.0f, 82.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto look = makeApplianceLook (0.0f, 0.0f, c.springPos);
        EXPECT_FLOAT_EQ (look.sliceTop, c.sliceTop) << "springPos " << c.springPos;
        EXPECT_FLOAT_EQ (look.leverTravel, c.lever) << "springPos " << c.springPos;
    }
}

TEST (ApplianceDrawing, ShakeIsIdentityWhenCoolAndSwellsAboutTheBaseWhenHot)
{
    // At heat 0.8 the table above gives hot 0, and the shake is the identity at every sampled
    // time.
    for (const float t : { 0.0f, 0.37f, 5.0f })
        EXPECT_TRUE (makeShakeTransform (makeApplianceLook (0.8f, t, 0.0f), t).isIdentity()) << t;

    // At heat 100 with pulse 1 (9 t = pi / 2) the body grows 2.5 % across and 3.5 % up about (160, 250).
    const auto t = juce::MathConstants<float>::halfPi / 9.0f;
    const auto look = makeApplianceLook (1.0f, t, 0.0f);
    ASSERT_NEAR (look.pulse, 1.0f, 1e-6f);

    const auto shake = makeShakeTransform (look, t);
    const auto jitterX = 1.8f * std::sin (53.0f * t);
    const auto jitterY = 1.1f * std::sin (41.0f * t + 1.0f);

    auto anchor = juce::Point<float> (160.0f, 250.0f).transformedBy (shake);
    EXPECT_NEAR (anchor.x, 160.0f + jitterX, 1e-3f);
    EXPECT_NEAR (anchor.y, 250.0f + jitterY, 1e-3f);

    // The top-left body corner lies 120 left of and 138 above the anchor. After the swell it sits
    // 120 × 1.025 and 138 × 1.035 away, shifted by the same jitter.
    auto corner = juce::Point<float> (40.0f, 112.0f).transformedBy (shake);
    EXPECT_NEAR (corner.x, 160.0f - 120.0f * 1.025f + jitterX, 1e-3f);
    EXPECT_NEAR (corner.y, 250.0f - 138.0f * 1.035f + jitterY, 1e-3f);
}
