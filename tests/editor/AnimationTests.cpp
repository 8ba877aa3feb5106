/*
 * Tests KelvaneEditor's animation, stepped by advanceAnimation with a fixed 1/60 s step. It covers
 * the easing curves, the spring that follows the meter's gain reduction, the blink timer, and the
 * sparks and smoke puffs that heat makes. AnimationFixture writes the reduction straight into the
 * processor's meter value and steps a fresh editor, so every expected number comes from a known
 * start. Two editors given the same inputs must reach the same scene.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{
// One animation step, the same step that each timer tick takes.
constexpr float dt = 1.0f / 60.0f;

struct AnimationFixture : ProcessorFixture
{
    void setReduction (float db) { processor.dsp.meterReductionDb.store (db); }

    void steps (int n)
    {
        for (int i = 0; i < n; ++i)
            editor.advanceAnimation (dt);
    }

    KelvaneEditor editor{ processor };
};
} // namespace

// smoothStep matches 3x² − 2x³ clamped to [0, 1]: 0.25 gives 0.1875 − 0.03125 = 0.15625.
// warmAmount is that curve over x from 0.55 to 1, reaching 0.5 at 0.775, and hotAmount is the same
// curve over 0.8 to 1, reaching 0.5 at 0.9.
TEST (Animation, EasingFunctions)
{
    struct Case
    {
        float x, smooth, warm, hot;
    };
    const Case cases[] = {
        { -1.0f, 0.0f, 0.0f, 0.0f },        { 0.0f, 0.0f, 0.0f, 0.0f },         { 0.25f, 0.15625f, 0.0f, 0.0f },
        { 0.5f, 0.5f, 0.0f, 0.0f },         { 0.55f, 0.57475f, 0.0f, 0.0f },    { 0.775f, 0.87090625f, 0.5f, 0.0f },
        { 0.8f, 0.896f, 0.5829904f, 0.0f }, { 0.9f, 0.972f, 0.8737997f, 0.5f }, { 1.0f, 1.0f, 1.0f, 1.0f },
        { 2.0f, 1.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_NEAR (smoothStep (c.x), c.smooth, 1e-5f);
        EXPECT_NEAR (warmAmount (c.x), c.warm, 1e-5f);
        EXPECT_NEAR (hotAmount (c.x), c.hot, 1e-5f);
    }
}

// The resting position is the reduction clamped to [0, 3] dB times 26/3: 1.5 dB gives 13, 5 dB
// still gives 26, and -1 dB gives 0. The 300 steps are five seconds, long enough to settle.
TEST (Animation, SpringSettlesOnTheGainReduction)
{
    struct Case
    {
        float reductionDb, target;
    };
    for (const auto& c :
         { Case{ -1.0f, 0.0f }, Case{ 0.0f, 0.0f }, Case{ 1.5f, 13.0f }, Case{ 3.0f, 26.0f }, Case{ 5.0f, 26.0f } })
    {
        SCOPED_TRACE (c.reductionDb);
        AnimationFixture f;
        f.setReduction (c.reductionDb);
        f.steps (300);
        EXPECT_NEAR (f.editor.springPos, c.target, 1e-3f);
    }
}

// Index 5 is the sixth step. Both directions overshoot by about 10.6: to 36.6 when rising to 26,
// and to -10.6 when falling to 0.
TEST (Animation, SpringOvershootsOnTheSixthStep)
{
    struct Case
    {
        float startPos, reductionDb, extreme;
    };
    for (const auto& c : { Case{ 0.0f, 3.0f, 36.6f }, Case{ 26.0f, 0.0f, -10.6f } })
    {
        SCOPED_TRACE (c.startPos);
        AnimationFixture f;
        f.editor.springPos = c.startPos;
        f.setReduction (c.reductionDb);

        std::vector<float> positions;
        for (int i = 0; i < 12; ++i)
        {
            f.steps (1);
            positions.push_back (f.editor.springPos);
        }

        // Searches for the maximum when the motion is upward and for the minimum otherwise.
        const auto extreme = c.extreme > c.startPos ? std::max_element (positions.begin(), positions.end())
                                                    : std::min_element (positions.begin(), positions.end());
        EXPECT_EQ (extreme - positions.begin(), 5);
        EXPECT_NEAR (*extreme, c.extreme, 0.05f);
    }
}

TEST (Animation, FirstBlinkOnStep181ForSevenSteps)
{
    AnimationFixture f;
    f.steps (180);
    // 180 additions of dt in float fall just short of 3.0, so the blink due at 3 s starts only on
    // step 181.
    EXPECT_FLOAT_EQ (f.editor.animTime, 2.9999979f);
    EXPECT_EQ (f.editor.blinkLeft, 0.0f);
    EXPECT_FLOAT_EQ (f.editor.nextBlinkAt, 3.0f);

    std::vector<float> left;
    for (int i = 0; i < 8; ++i)
    {
        f.steps (1);
        left.push_back (f.editor.blinkLeft);
        if (i == 0)
        {
            EXPECT_GE (f.editor.nextBlinkAt, f.editor.animTime + 2.5f);
            EXPECT_LE (f.editor.nextBlinkAt, f.editor.animTime + 6.5f);
        }
    }

    // The blink lasts 0.13 s and counts down on its first step too: 0.13 − 1/60 ≈ 0.11333. Seven
    // steps stay above zero, and the eighth would go below, so it ends at 0.
    EXPECT_NEAR (left[0], 0.11333333f, 1e-6f);
    for (int i = 0; i < 7; ++i)
        EXPECT_GT (left[(size_t)i], 0.0f) << "step " << 181 + i;
    EXPECT_EQ (left[7], 0.0f);
}

TEST (Animation, FreshEditorAtFullHeatFirstSparkAndPuff)
{
    AnimationFixture f;
    f.setHeat (100.0f);

    f.steps (1);
    ASSERT_EQ (f.editor.sparks.size(), 1u);
    EXPECT_TRUE (f.editor.smokePuffs.empty());

    // Undo the step's motion to get the values at the moment of making.
    const auto& s = f.editor.sparks.front();
    // Gravity adds 420 per second to vy after the move, so the starting vy is the current one less
    // 420·dt. The start position undoes one step of that starting velocity.
    const float vy0 = s.vy - 420.0f * dt;
    EXPECT_NEAR (s.x - s.vx * dt, 168.066f, 1e-3f);
    EXPECT_NEAR (s.vx, 45.338f, 1e-3f);
    EXPECT_NEAR (vy0, -165.112f, 1e-3f);
    EXPECT_NEAR (s.y - vy0 * dt, 122.0f, 1e-4f);
    EXPECT_NEAR (s.life, 0.56615f, 1e-5f);
    EXPECT_FLOAT_EQ (s.age, dt);

    // At full heat the puffs come at a quarter per step: none on steps 2 and 3, the first on step
    // 4, then one on every fourth step.
    f.steps (2);
    EXPECT_TRUE (f.editor.smokePuffs.empty());
    f.steps (1);
    ASSERT_EQ (f.editor.smokePuffs.size(), 1u);
    const auto& puff = f.editor.smokePuffs.front();
    EXPECT_FLOAT_EQ (puff.shade, 1.0f);
    EXPECT_TRUE (puff.x > 118.0f - 20.5f && puff.x < 202.0f + 20.5f);
    EXPECT_GE (puff.size, 5.0f);
    EXPECT_GE (puff.life, 1.6f);

    // A puff on exactly every fourth step from then on.
    for (int i = 0; i < 12; ++i)
    {
        const auto before = f.editor.smokePuffs.size();
        f.steps (1);
        EXPECT_EQ (f.editor.smokePuffs.size() - before, (i % 4 == 3) ? 1u : 0u) << i;
    }
}

TEST (Animation, ParticleThresholdsAndCarriedFractions)
{
    AnimationFixture f;
    // A heat of 55 makes no smoke in two seconds; 80 makes smoke but leaves no sparks.
    f.setHeat (55.0f);
    f.steps (120);
    EXPECT_TRUE (f.editor.smokePuffs.empty());
    f.setHeat (80.0f);
    f.steps (120);
    EXPECT_TRUE (f.editor.sparks.empty());
    EXPECT_FALSE (f.editor.smokePuffs.empty());

    // Half a puff owed at full heat survives a stretch of low heat.
    AnimationFixture g;
    g.setHeat (100.0f);
    g.steps (2);
    // Two steps at full heat owe 0.5 of a puff. Heat 10 adds nothing and keeps that amount, so two
    // more full-heat steps bring it to 1 and the puff comes only on the second of them.
    EXPECT_FLOAT_EQ (g.editor.smokeAccumulator, 0.5f);
    g.setHeat (10.0f);
    g.steps (400);
    EXPECT_FLOAT_EQ (g.editor.smokeAccumulator, 0.5f);
    EXPECT_TRUE (g.editor.smokePuffs.empty());
    g.setHeat (100.0f);
    g.steps (1);
    EXPECT_TRUE (g.editor.smokePuffs.empty());
    g.steps (1);
    EXPECT_EQ (g.editor.smokePuffs.size(), 1u);
}

TEST (Animation, ParticlesMoveAgeAndDie)
{
    AnimationFixture f;
    // The second puff differs only in its sixth value and rises at 38 per second against the
    // first's 28. The third rises past -30 within one step (-29.6 − 28/60), and the fourth reaches
    // its life of 2, so both are removed.
    f.editor.smokePuffs = { SmokePuff{ 100.0f, 50.0f, 6.0f, 0.0f, 2.0f, 0.0f, 0.0f },
                            SmokePuff{ 100.0f, 50.0f, 6.0f, 0.0f, 2.0f, 1.0f, 0.0f },
                            SmokePuff{ 100.0f, -29.6f, 6.0f, 0.0f, 2.0f, 0.0f, 0.0f },   // rises past -30
                            SmokePuff{ 100.0f, 50.0f, 6.0f, 1.99f, 2.0f, 0.0f, 0.0f } }; // reaches its life
    f.editor.sparks = { Spark{ 150.0f, 122.0f, 60.0f, -120.0f, 0.0f, 0.5f },
                        Spark{ 150.0f, 122.0f, 0.0f, -100.0f, 0.49f, 0.5f } }; // reaches its life
    f.steps (1);

    ASSERT_EQ (f.editor.smokePuffs.size(), 2u);
    EXPECT_NEAR (f.editor.smokePuffs[0].y, 50.0f - 28.0f * dt, 1e-4f);
    EXPECT_NEAR (f.editor.smokePuffs[1].y, 50.0f - 38.0f * dt, 1e-4f);
    EXPECT_NEAR (f.editor.smokePuffs[0].x, 100.0f + std::sin (dt * 2.2f) * 10.0f * dt, 1e-5f);
    // Size grows by 9 per second: 6 + 9/60 = 6.15.
    EXPECT_NEAR (f.editor.smokePuffs[0].size, 6.15f, 1e-4f);
    EXPECT_FLOAT_EQ (f.editor.smokePuffs[0].age, dt);

    ASSERT_EQ (f.editor.sparks.size(), 1u);
    const auto& s = f.editor.sparks[0];
    EXPECT_NEAR (s.x, 150.0f + 60.0f * dt, 1e-4f);
    EXPECT_NEAR (s.y, 122.0f - 120.0f * dt, 1e-4f); // moved with the velocity before gravity
    EXPECT_NEAR (s.vy, -120.0f + 420.0f * dt, 1e-4f);

    // Nothing that paint sees has outlived its life.
    f.setHeat (100.0f);
    for (int i = 0; i < 200; ++i)
    {
        f.steps (1);
        for (const auto& p : f.editor.smokePuffs)
            ASSERT_LT (p.age, p.life);
        for (const auto& sp : f.editor.sparks)
            ASSERT_LT (sp.age, sp.life);
    }
}

TEST (Animation, CapsEraseTheOldest)
{
    AnimationFixture f;
    // A life of 100 keeps every particle alive, so only the caps remove them. 170 puffs drop to
    // 160 and 130 sparks to 120, each by erasing the ten oldest from the front, so x then starts
    // at 10.
    for (int i = 0; i < 170; ++i)
        f.editor.smokePuffs.push_back ({ (float)i, 100.0f, 5.0f, 0.0f, 100.0f, 0.0f, 0.0f });
    for (int i = 0; i < 130; ++i)
        f.editor.sparks.push_back ({ (float)i, 100.0f, 0.0f, 0.0f, 0.0f, 100.0f });

    f.steps (1);

    ASSERT_EQ (f.editor.smokePuffs.size(), 160u);
    EXPECT_NEAR (f.editor.smokePuffs.front().x, 10.0f, 0.01f);
    EXPECT_NEAR (f.editor.smokePuffs.back().x, 169.0f, 0.01f);
    ASSERT_EQ (f.editor.sparks.size(), 120u);
    EXPECT_NEAR (f.editor.sparks.front().x, 10.0f, 1e-4f);
}

TEST (Animation, SameInputsGiveTheSameScene)
{
    AnimationFixture a, b;
    for (auto* f : { &a, &b })
    {
        f->setHeat (100.0f);
        f->setReduction (2.0f);
        f->steps (400);
    }

    ASSERT_EQ (a.editor.sparks.size(), b.editor.sparks.size());
    ASSERT_EQ (a.editor.smokePuffs.size(), b.editor.smokePuffs.size());
    EXPECT_GT (a.editor.sparks.size(), 20u);
    EXPECT_GT (a.editor.smokePuffs.size(), 20u);
    EXPECT_LE (a.editor.smokePuffs.size(), 160u);
    EXPECT_LE (a.editor.sparks.size(), 120u);
    for (size_t i = 0; i < a.editor.sparks.size(); ++i)
        EXPECT_EQ (std::memcmp (&a.editor.sparks[i], &b.editor.sparks[i], sizeof (Spark)), 0);
    EXPECT_EQ (a.editor.springPos, b.editor.springPos);
    EXPECT_EQ (a.editor.nextBlinkAt, b.editor.nextBlinkAt);
}

TEST (Animation, TimerTickIsOneFixedStep)
{
    AnimationFixture f;
    // Each timer tick advances one dt, whatever real time has passed; 0.016666668 is 1/60 in
    // float.
    f.editor.timerCallback();
    f.editor.timerCallback();
    EXPECT_FLOAT_EQ (f.editor.animTime, 2.0f * 0.016666668f);
}
