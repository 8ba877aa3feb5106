/*
 * Works out the colours and shapes of the steam, smoke and spark effects and paints them for the
 * editor. Steam strength follows the processor's heat and sways with animTime, while smoke puffs
 * and sparks come from the editor's smokePuffs and sparks and are coloured by how far each has run
 * through its life. Each shape is painted inside a TightClip sized to its own bounds.
 */
#include "editor/Particles.h"

#include "editor/KelvaneEditor.h"
#include "editor/Palette.h"
#include "editor/TightClip.h"

#include <cmath>

float steamAmount (float h)
{
    // The smoothStep argument is 0 at h 0.2 and 1 at h 0.7, and the leading factor shrinks by 0.6
    // times hotAmount.
    return (1.0f - hotAmount (h) * 0.6f) * smoothStep ((h - 0.2f) * 2.0f);
}

juce::Colour steamColour (float amount)
{
    // At full strength the wisps reach an alpha of 0.28.
    return creamColour.withAlpha (amount * 0.28f);
}

juce::Path makeSteamWisp (float x0, float y0, float p)
{
    juce::Path wisp;
    wisp.startNewSubPath (x0, y0);
    // Each point sits 6 units above the last, so a wisp is 18 units tall, swaying up to 3 units
    // sideways by sin(k + p).
    for (int k = 1; k <= 3; ++k)
        wisp.lineTo (std::sin ((float)k + p) * 3.0f + x0, y0 - (float)k * 6.0f);
    return wisp;
}

juce::Colour smokePuffColour (const SmokePuff& puff)
{
    const auto t = puff.age / puff.life;
    // The envelope rises linearly to 1 over the first 15 % of life, then falls linearly to 0 at
    // its end; t 0.575 gives 0.5.
    const auto envelope = t < 0.15f ? t / 0.15f : 1.0f - (t - 0.15f) / 0.85f;
    // The max keeps a puff past its life at zero alpha instead of a negative one.
    return juce::Colour (0xffd9d2d6)
        .interpolatedWith (juce::Colour (0xff1a1215), puff.shade)
        .withAlpha (std::max ((puff.shade * 0.1f + 0.26f) * envelope, 0.0f));
}

juce::Colour sparkColour (const Spark& spark)
{
    const auto t = spark.age / spark.life;
    // Alpha 1 - t² fades slowly at first: 0.75 at half life.
    return juce::Colour (0xffffe066).interpolatedWith (juce::Colour (0xffff5a1f), t).withAlpha (1.0f - t * t);
}

juce::Line<float> sparkStreak (const Spark& spark)
{
    return { spark.x, spark.y, spark.x - spark.vx * 0.04f, spark.y - spark.vy * 0.04f };
}

void KelvaneEditor::drawSteamAndSmoke (juce::Graphics& g) const
{
    const auto amount = steamAmount (processorRef.getHeatNormalised());

    if (amount > 0.0f)
    {
        const juce::PathStrokeType wispStroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        // The wisps start 44 units below springPos.
        const auto baseY = (springPos + 52.0f) - 8.0f;
        g.setColour (steamColour (amount));

        // Two columns at x 118 and 202 of three wisps 16 apart; c in the phase keeps the columns
        // out of step, and j keeps neighbours apart.
        for (const float c : { 118.0f, 202.0f })
            for (int j = -1; j <= 1; ++j)
            {
                const auto wisp = makeSteamWisp ((float)j * 16.0f + c, baseY, (animTime * 3.0f + (float)j) + c);
                // Expanded by the stroke thickness because the stroke reaches past the path's own
                // bounds.
                const TightClip clip (g, wisp.getBounds().expanded (wispStroke.getStrokeThickness()));
                g.strokePath (wisp, wispStroke);
            }
    }

    for (const auto& puff : smokePuffs)
    {
        const juce::Rectangle<float> bounds (puff.x - puff.size, puff.y - puff.size, 2.0f * puff.size, 2.0f * puff.size);
        const TightClip clip (g, bounds);
        g.setColour (smokePuffColour (puff));
        g.fillEllipse (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    }
}

void KelvaneEditor::drawSparks (juce::Graphics& g) const
{
    constexpr float thickness = 2.5f;

    for (const auto& spark : sparks)
    {
        const auto streak = sparkStreak (spark);
        // The box spans the two end points and is widened by the thickness, so the line's width is
        // not clipped.
        const TightClip clip (g, juce::Rectangle<float> (streak.getStart(), streak.getEnd()).expanded (thickness));
        g.setColour (sparkColour (spark));
        g.drawLine (streak, thickness);
    }
}
