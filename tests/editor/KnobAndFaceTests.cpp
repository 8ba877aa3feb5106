/*
 * Checks the knob's lit ticks, its pointer angle and position, and the face that follows the heat:
 * worry, mouth shape, eye style and sweat drops, each pinned at fixed numbers. The heat cases go
 * through heatFromRaw, so they start from the same percent values the processor receives. litTicks
 * counts lit ticks and also fails the test if they are not one unbroken run from tick 0. The mouth
 * and sweat-drop paths are compared element by element with expectPathSteps, to within 1e-4.
 */
#include "editor/KnobAndFace.h"
#include "PathPoints.h"

using T = juce::Path::Iterator;

namespace
{
// The heat amount exactly as the processor derives it from a raw value in %.
float heatFromRaw (float raw)
{
    // Percent to the 0..1 heat amount, e.g. raw 85 gives 0.85.
    return raw * 0.01f;
}

int litTicks (float v)
{
    // Counts over eleven ticks, 0 to 10 inclusive.
    int count = 0;
    for (int i = 0; i <= 10; ++i)
        if (isKnobTickLit (v, i))
        {
            // count equals i only if every tick before i was lit too, so a gap in the lit ticks
            // fails here.
            EXPECT_EQ (count, i) << "lit ticks must be a run from tick 0 at v = " << v;
            ++count;
        }
    return count;
}
} // namespace

TEST (KnobAndFace, TicksLightUpToTheValueWithTolerance)
{
    struct Case
    {
        float v;
        int lit;
    };
    // 0.0995 lights the second tick within the tolerance but 0.098 does not; 0.95 lights ten
    // ticks, and only 1.0 lights all eleven.
    const Case cases[] = {
        { 0.0f, 1 }, { 0.05f, 1 }, { 0.0995f, 2 }, { 0.098f, 1 }, { 0.5f, 6 }, { 0.95f, 10 }, { 1.0f, 11 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (litTicks (c.v), c.lit) << "v = " << c.v;
}

TEST (KnobAndFace, PointerSweepsFromLowerLeftThroughTopToLowerRight)
{
    // ±2.3561945 is ±3π/4, so the pointer sweeps 270 degrees with the middle value at angle 0,
    // straight up.
    EXPECT_NEAR (knobAngle (0.0f), -2.3561945f, 1e-6f);
    EXPECT_NEAR (knobAngle (0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR (knobAngle (1.0f), 2.3561945f, 1e-6f);

    // At angle 0 and radius 17 the point is 17 above (160, 212), so y grows downward and the angle
    // is measured from up.
    const auto top = knobPoint (knobAngle (0.5f), 17.0f);
    EXPECT_NEAR (top.x, 160.0f, 1e-4f);
    EXPECT_NEAR (top.y, 195.0f, 1e-4f);

    const auto lowLeft = knobPoint (knobAngle (0.0f), 29.0f);
    // At −3π/4 both offsets are 29·√2/2; x goes left and y goes down, below the centre.
    EXPECT_NEAR (lowLeft.x, 160.0f - 29.0f * 0.70710678f, 1e-3f);
    EXPECT_NEAR (lowLeft.y, 212.0f + 29.0f * 0.70710678f, 1e-3f);

    const auto lowRight = knobPoint (knobAngle (1.0f), 29.0f);
    EXPECT_NEAR (lowRight.x, 160.0f + 29.0f * 0.70710678f, 1e-3f);
    EXPECT_NEAR (lowRight.y, 212.0f + 29.0f * 0.70710678f, 1e-3f);
}

TEST (KnobAndFace, MoodAndItsChoicesAtTheHeatThresholds)
{
    struct Case
    {
        float raw;
        bool worried;
        bool wavy;
        bool veryHot;
        int drops;
    };
    // Worry starts between raw 70 and 75, the mouth turns wavy just above 85, and the very-hot
    // state starts just above 90. Worry brings one drop, and very hot brings two.
    const Case cases[] = {
        { 0.0f, false, false, false, 0 }, { 70.0f, false, false, false, 0 }, { 75.0f, true, false, false, 1 },
        { 85.0f, true, false, false, 1 },                                  // worry just below 0.5: still the flat smile
        { 85.01f, true, true, false, 1 }, { 90.0f, true, true, false, 1 }, // hot amount just below 0.5: normal eyes,
                                                                           // one drop
        { 90.01f, true, true, true, 2 },  { 100.0f, true, true, true, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("raw heat " + std::to_string (c.raw));
        const auto mood = makeFaceMood (heatFromRaw (c.raw));
        EXPECT_EQ (mood.worry > 0.0f, c.worried);
        EXPECT_EQ (isMouthWavy (mood.worry), c.wavy);
        EXPECT_EQ (mood.veryHot, c.veryHot);
        EXPECT_EQ (sweatDropCount (mood), c.drops);

        // Very hot eyes win over a blink; otherwise a blink shuts them.
        EXPECT_EQ (chooseEyeStyle (mood, 0.0f), c.veryHot ? EyeStyle::wide : EyeStyle::open);
        // A blink value of 0.05 closes the eyes unless the mood is very hot.
        EXPECT_EQ (chooseEyeStyle (mood, 0.05f), c.veryHot ? EyeStyle::wide : EyeStyle::closed);
    }

    // Keeps the raw-85 case honest: its worry must really sit below the 0.5 where the mouth turns
    // wavy, and full heat must give a worry of exactly 1.
    EXPECT_LT (makeFaceMood (heatFromRaw (85.0f)).worry, 0.5f);
    EXPECT_FLOAT_EQ (makeFaceMood (1.0f).worry, 1.0f);
}

TEST (KnobAndFace, SmileFlattensAndTurnsWavy)
{
    // At worry 0 the smile is one curve between corners at y 168, with a control point 10 below
    // them; at worry 0.25 that dip is 7.5.
    expectPathSteps (makeMouthPath (0.0f),
                     { { T::startNewSubPath, { 147, 168 } }, { T::quadraticTo, { 160, 178, 173, 168 } } });
    expectPathSteps (makeMouthPath (0.25f),
                     { { T::startNewSubPath, { 147, 168 } }, { T::quadraticTo, { 160, 175.5f, 173, 168 } } });
    // From worry 0.5 the mouth is four curves, each 7 wide, along y 171 from 146 to 174. Their
    // control points alternate 5 above and 5 below the line.
    expectPathSteps (makeMouthPath (0.5f), { { T::startNewSubPath, { 146, 171 } },
                                             { T::quadraticTo, { 149.5f, 166, 153, 171 } },
                                             { T::quadraticTo, { 156.5f, 176, 160, 171 } },
                                             { T::quadraticTo, { 163.5f, 166, 167, 171 } },
                                             { T::quadraticTo, { 170.5f, 176, 174, 171 } } });
}

TEST (KnobAndFace, SweatDropShape)
{
    // A teardrop with its tip at (106, 139) and its bottom at (106, 149), bulging to x 111 and x
    // 101, and ending back at the tip without a closePath.
    expectPathSteps (makeSweatDropPath (146.0f), { { T::startNewSubPath, { 106, 139 } },
                                                   { T::quadraticTo, { 111, 146, 106, 149 } },
                                                   { T::quadraticTo, { 101, 146, 106, 139 } } });
}
