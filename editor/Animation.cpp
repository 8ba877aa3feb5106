#include "editor/Animation.h"
#include "editor/KelvaneEditor.h"
#include "editor/KnobAndFace.h"
#include "editor/Particles.h"

#include <algorithm>
#include <cmath>

namespace
{
// Centres of the two bread slots, in design units.
constexpr float leftSlotX = 118.0f;
constexpr float rightSlotX = 202.0f;
// The slot line sparks start from.
constexpr float slotLineY = 122.0f;

// Spring: full deflection at 3 dB of gain reduction, stiffness and damping per second.
constexpr float maxReductionDb = 3.0f;
constexpr float springTravel = 26.0f;
constexpr float springStiffness = 900.0f;
constexpr float springDamping = 16.0f;
constexpr int springSubSteps = 4;

constexpr float blinkSeconds = 0.13f;

constexpr float smokePerSecond = 15.0f;
constexpr float sparksPerSecond = 70.0f;
constexpr size_t maxSmokePuffs = 160;
constexpr size_t maxSparks = 120;

// What the drawing shows of the animation state. Two equal snapshots without
// particles paint the same pixels; particles move on every step.
struct AnimatedPicture
{
    float heat;
    float sliceTop;  // where the spring puts the slices
    float handleTop; // and the lever's handle
    float clock;     // animTime while a layer moves with it, else 0
    bool eyesShut;
    bool particles;

    bool operator== (const AnimatedPicture& other) const
    {
        return heat == other.heat && sliceTop == other.sliceTop && handleTop == other.handleTop &&
               clock == other.clock && eyesShut == other.eyesShut && particles == other.particles;
    }
};

// Erases the oldest records from the front until at most `cap` remain.
template <typename Record> void capFromFront (std::vector<Record>& records, size_t cap)
{
    if (records.size() > cap)
        records.erase (records.begin(), records.begin() + (std::ptrdiff_t) (records.size() - cap));
}
} // namespace

float smoothStep (float x)
{
    const float c = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return (3.0f - (c + c)) * (c * c);
}

float warmAmount (float h)
{
    return smoothStep ((h - 0.55f) / 0.45f);
}

float hotAmount (float h)
{
    return smoothStep ((h - 0.8f) / 0.2f);
}

bool isSmokeDead (const SmokePuff& puff)
{
    return puff.age >= puff.life || puff.y < -30.0f;
}

bool isSparkDead (const Spark& spark)
{
    return spark.age >= spark.life;
}

bool KelvaneEditor::stepAnimation()
{
    const auto describe = [this]
    {
        const float h = processorRef.getHeatNormalised();
        const auto look = makeApplianceLook (h, animTime, springPos);
        // The steam sways, the hot body pulses and shakes, the worried face sweats
        // and the very hot one rolls its eyes, all with the clock. The spring shows
        // only through the coordinates the slices and the lever are drawn at (the
        // steam follows it too, but moves with the clock anyway), so a spring
        // dying away far below a pixel leaves the picture alone.
        const bool clockShows = steamAmount (h) > 0.0f || look.hot > 0.0f || makeFaceMood (h).worry > 0.0f;
        return AnimatedPicture{ h,
                                look.sliceTop,
                                144.0f + 72.0f * look.leverTravel,
                                clockShows ? animTime : 0.0f,
                                blinkLeft > 0.0f,
                                !smokePuffs.empty() || !sparks.empty() };
    };

    const auto before = describe();
    advanceAnimation (1.0f / 60.0f);
    const auto after = describe();

    return drawDirectly || before.particles || after.particles || !(after == before);
}

void KelvaneEditor::advanceAnimation (float dt)
{
    animTime += dt;

    // Spring towards the compressor's gain reduction.
    const float reduction =
        juce::jlimit (0.0f, maxReductionDb, processorRef.dsp.meterReductionDb.load (std::memory_order_relaxed));
    const float target = (reduction / maxReductionDb) * springTravel;
    const float subStep = dt / (float)springSubSteps;

    for (int i = 0; i < springSubSteps; ++i)
    {
        springVel += ((target - springPos) * springStiffness - springVel * springDamping) * subStep;
        springPos += springVel * subStep;
    }

    // Blink, scheduled 2.5 to 6.5 s apart.
    if (animTime >= nextBlinkAt)
    {
        blinkLeft = blinkSeconds;
        nextBlinkAt = animTime + 2.5f + 4.0f * rng.nextFloat();
    }

    blinkLeft = std::max (blinkLeft - dt, 0.0f);

    const float h = processorRef.getHeatNormalised();

    // Smoke from the slots above 55 % heat, darker towards 100 %.
    smokeAccumulator += warmAmount (h) * smokePerSecond * dt;
    const float shade = smoothStep ((h - 0.85f) / 0.15f);

    while (smokeAccumulator >= 1.0f)
    {
        smokeAccumulator -= 1.0f;

        SmokePuff puff{};
        const float centre = rng.nextBool() ? leftSlotX : rightSlotX;
        puff.x = (rng.nextFloat() - 0.5f) * 40.0f + centre;
        puff.size = rng.nextFloat() * 3.0f + 5.0f;
        puff.life = rng.nextFloat() + 1.6f;
        puff.phase = rng.nextFloat() * 6.28f;
        puff.y = (springPos + 52.0f) + 6.0f;
        puff.age = 0.0f;
        puff.shade = shade;
        smokePuffs.push_back (puff);
    }

    for (auto& puff : smokePuffs)
    {
        puff.age += dt;
        puff.y -= (puff.shade * 10.0f + 28.0f) * dt;
        puff.x += std::sin (puff.age * 2.2f + puff.phase) * 10.0f * dt;
        puff.size += 9.0f * dt;
    }

    smokePuffs.erase (std::remove_if (smokePuffs.begin(), smokePuffs.end(), isSmokeDead), smokePuffs.end());
    capFromFront (smokePuffs, maxSmokePuffs);

    // Sparks from the slots above 80 % heat.
    sparkAccumulator += hotAmount (h) * sparksPerSecond * dt;

    while (sparkAccumulator >= 1.0f)
    {
        sparkAccumulator -= 1.0f;

        Spark spark{};
        const float centre = rng.nextBool() ? leftSlotX : rightSlotX;
        spark.x = (rng.nextFloat() - 0.5f) * 70.0f + centre;
        spark.vx = (rng.nextFloat() - 0.5f) * 140.0f;
        spark.vy = -90.0f - rng.nextFloat() * 120.0f;
        spark.life = rng.nextFloat() * 0.35f + 0.35f;
        spark.y = slotLineY;
        spark.age = 0.0f;
        sparks.push_back (spark);
    }

    for (auto& spark : sparks)
    {
        spark.age += dt;
        spark.x += spark.vx * dt;
        spark.y += spark.vy * dt;
        spark.vy += 420.0f * dt;
    }

    sparks.erase (std::remove_if (sparks.begin(), sparks.end(), isSparkDead), sparks.end());
    capFromFront (sparks, maxSparks);
}
