/*
 * Pins the particle helpers to fixed numbers. These are how strong steam is and its colour across
 * the heat range, the steam wisp's path, smoke colour over a puff's life and shade, and spark
 * colour and trailing streak. Puffs and sparks are built by aggregate initialisation with
 * positional fields. The expected values show their roles: a Spark's third and fourth fields act
 * as its velocity, and a SmokePuff's fourth and fifth are its age and lifetime.
 */
#include "editor/Particles.h"
#include "PathPoints.h"

#include <cmath>

using T = juce::Path::Iterator;

TEST (Particles, SteamStrengthOverTheHeatRange)
{
    struct Case
    {
        float heat;
        float amount;
        int alpha;
    };
    // Steam is absent up to 0.2, reaches half at 0.45, is full from 0.7 to 0.8, and drops to 0.4
    // at full heat. Alpha scales with the amount to at most 71 of 255.
    const Case cases[] = {
        { 0.0f, 0.0f, 0 },   { 0.2f, 0.0f, 0 },  { 0.45f, 0.5f, 36 }, { 0.7f, 1.0f, 71 },
        { 0.75f, 1.0f, 71 }, { 0.8f, 1.0f, 71 }, { 1.0f, 0.4f, 29 },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (steamAmount (c.heat), c.amount, 1e-5f) << "heat " << c.heat;
        EXPECT_EQ (steamColour (steamAmount (c.heat)).getAlpha(), c.alpha) << "heat " << c.heat;
        // Only the alpha changes with the amount; the colour stays the same.
        EXPECT_EQ (steamColour (steamAmount (c.heat)).withAlpha (1.0f).getARGB(), 0xfff6e7c8u);
    }
}

TEST (Particles, SteamWispClimbsInThreeSwayingSegments)
{
    const auto p = 2.0f;
    // Three segments, each 6 pixels higher; x sways by 3·sin(k + phase) for segment k.
    expectPathSteps (makeSteamWisp (118.0f, 44.0f, p), { { T::startNewSubPath, { 118, 44 } },
                                                         { T::lineTo, { 118.0f + 3.0f * std::sin (1.0f + p), 38 } },
                                                         { T::lineTo, { 118.0f + 3.0f * std::sin (2.0f + p), 32 } },
                                                         { T::lineTo, { 118.0f + 3.0f * std::sin (3.0f + p), 26 } } });
}

TEST (Particles, SmokeFadesInThenOutAndDarkensWithShade)
{
    struct Case
    {
        float age, shade;
        int alpha;
        juce::uint32 rgb;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 0, 0xd9d2d6 },  // just made: invisible
        { 0.3f, 0.0f, 66, 0xd9d2d6 }, // t = 0.15: strongest, light
        { 0.3f, 1.0f, 92, 0x1a1215 }, // t = 0.15: strongest, dark
        { 2.0f, 1.0f, 0, 0x1a1215 },  // end of life: gone
    };

    for (const auto& c : cases)
    {
        // Age 0.3 of a 2.0 lifetime is t = 0.15.
        const SmokePuff puff{ 100.0f, 100.0f, 6.0f, c.age, 2.0f, c.shade, 0.0f };
        const auto colour = smokePuffColour (puff);
        EXPECT_EQ (colour.getAlpha(), c.alpha) << "age " << c.age << " shade " << c.shade;
        EXPECT_EQ (colour.getARGB() & 0xffffffu, c.rgb) << "age " << c.age << " shade " << c.shade;
    }

    // Half way out of the fade the alpha is half the peak, never negative.
    const SmokePuff late{ 0, 0, 6.0f, 2.0f * 0.575f, 2.0f, 0.0f, 0.0f };
    // The fade runs from t 0.15 to 1, so age 1.15, t 0.575, is its midpoint. The alpha there is
    // half of the light peak of 0.26.
    EXPECT_EQ (smokePuffColour (late).getAlpha(), juce::roundToInt (0.26f * 0.5f * 255.0f));
    // Age 2.2 is past the 2.0 lifetime, and the alpha stays at 0 rather than going negative.
    const SmokePuff beyond{ 0, 0, 6.0f, 2.2f, 2.0f, 0.0f, 0.0f };
    EXPECT_EQ (smokePuffColour (beyond).getAlpha(), 0);
}

TEST (Particles, SparksCoolFromYellowToOrangeAndFade)
{
    const Spark fresh{ 100.0f, 122.0f, 40.0f, -150.0f, 0.0f, 0.5f };
    // At age 0 a spark is fully opaque and yellow.
    EXPECT_EQ (sparkColour (fresh).getARGB(), 0xffffe066u);

    const Spark half{ 100.0f, 122.0f, 40.0f, -150.0f, 0.25f, 0.5f };
    const auto mid = sparkColour (half);
    // Halfway through its 0.5 s life the alpha is three quarters (191), and green and blue sit
    // midway between yellow and orange.
    EXPECT_EQ (mid.getAlpha(), 191);
    EXPECT_NEAR (mid.getGreen(), (0xe0 + 0x5a) / 2, 1);
    EXPECT_NEAR (mid.getBlue(), (0x66 + 0x1f) / 2, 1);

    const Spark old{ 100.0f, 122.0f, 40.0f, -150.0f, 0.499f, 0.5f };
    EXPECT_LE (sparkColour (old).getAlpha(), 1);

    // The streak trails 0.04 s behind along the velocity; still sparks draw a point.
    const auto streak = sparkStreak (fresh);
    EXPECT_EQ (streak.getStart(), juce::Point<float> (100.0f, 122.0f));
    // The end is the position minus 0.04 times the velocity: 100 − 40·0.04 = 98.4 and 122 +
    // 150·0.04 = 128.
    EXPECT_NEAR (streak.getEndX(), 98.4f, 1e-4f);
    EXPECT_NEAR (streak.getEndY(), 128.0f, 1e-4f);
    // With zero velocity both ends coincide, so the length is 0.
    EXPECT_EQ (sparkStreak ({ 5.0f, 6.0f, 0.0f, 0.0f, 0.1f, 0.5f }).getLength(), 0.0f);
}
