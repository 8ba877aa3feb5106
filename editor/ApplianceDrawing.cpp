/*
 * Draws the appliance in design units. drawAppliance derives one ApplianceLook from the
 * processor's heat, the animation clock and the spring position. It draws the shadow and heat glow
 * unmoved, then the body and moving parts under the shake transform. The look's warm, hot, crack
 * and slotGlow amounts fade each heat effect in, so a cold appliance shows only chrome, slots,
 * slices, lever, knob and face. When a GradientFillTarget is given and the fillPathWithGradient
 * helpers accept it, they do the gradient fills; otherwise the Graphics context does them.
 */
#include "editor/ApplianceDrawing.h"

#include "editor/Animation.h"
#include "editor/KelvaneEditor.h"

#include <cmath>
#include <optional>

// Design-unit points; drawBody strokes them under a clip to the body, so any part outside the
// outline is cut off.
const std::array<CrackPolyline, 4> bodyCracks{ {
    { { { 46.0f, 150.0f }, { 58.0f, 158.0f }, { 54.0f, 168.0f }, { 66.0f, 176.0f } } },
    { { { 274.0f, 140.0f }, { 262.0f, 150.0f }, { 268.0f, 160.0f }, { 256.0f, 166.0f } } },
    { { { 96.0f, 113.0f }, { 102.0f, 124.0f }, { 94.0f, 132.0f }, { 101.0f, 140.0f } } },
    { { { 238.0f, 246.0f }, { 232.0f, 238.0f }, { 240.0f, 230.0f }, { 234.0f, 222.0f } } },
} };

// Each corner is a quadratic curve with the corner point as its control, not a circular arc. Radii
// are not limited: topRadius plus bottomRadius above h, or either above w / 2, makes the straight
// edges run backwards. drawBody's call (40, 112, 240, 134, 40, 14) gives a top edge from x 80 to
// 240 and a bottom edge from 54 to 266.
juce::Path makeBodyPath (float x, float y, float w, float h, float topRadius, float bottomRadius)
{
    juce::Path p;
    p.startNewSubPath (x + topRadius, y);
    p.lineTo (x + w - topRadius, y);
    p.quadraticTo (x + w, y, x + w, y + topRadius);
    p.lineTo (x + w, y + h - bottomRadius);
    p.quadraticTo (x + w, y + h, x + w - bottomRadius, y + h);
    p.lineTo (x + bottomRadius, y + h);
    p.quadraticTo (x, y + h, x, y + h - bottomRadius);
    p.lineTo (x, y + topRadius);
    p.quadraticTo (x, y, x + topRadius, y);
    p.closeSubPath();
    return p;
}

// Never closed, so a stroke leaves both ends open with the stroke's end caps.
juce::Path makeCrackPath (const CrackPolyline& crack)
{
    juce::Path p;
    p.startNewSubPath (crack[0]);
    for (size_t i = 1; i < crack.size(); ++i)
        p.lineTo (crack[i]);
    return p;
}

// Worked example at h 0.95: crack = smoothStep (0.5) = 0.25 * 2 = 0.5. slotGlow = 0.65 *
// smoothStep (1.58) = 0.65, because smoothStep clamps, so the slot glow is full from 60 % heat.
ApplianceLook makeApplianceLook (float h, float animTime, float springPos)
{
    ApplianceLook look;
    look.heat = h;
    look.warm = warmAmount (h);
    look.hot = hotAmount (h);
    look.pulse = 0.5f + 0.5f * std::sin (9.0f * animTime);
    // springPos is floored at -14, so the slices rise at most 14 units: springPos -20 still gives
    // 38, and 0 gives the rest value 52.
    look.sliceTop = std::max (springPos, -14.0f) + 52.0f;
    // springPos 13 gives half travel; 26 or more gives the lever fully down.
    look.leverTravel = juce::jlimit (0.0f, 1.0f, springPos / 26.0f);
    look.crack = smoothStep ((h - 0.9f) / 0.1f);
    look.slotGlow = 0.65f * smoothStep (h / 0.6f);
    return look;
}

// x' = sx * x + (1 - sx) * 160 leaves x = 160 fixed, and likewise y = 250, so the body swells
// about that point. The sine terms add a jitter of at most 1.8 and 1.1 units. Example with hot =
// pulse = 1: 2.5 % wider and 3.5 % taller.
juce::AffineTransform makeShakeTransform (const ApplianceLook& look, float animTime)
{
    const auto sx = 1.0f + 0.025f * look.hot * look.pulse;
    const auto sy = 1.0f + 0.035f * look.hot * look.pulse;
    const auto dx = (1.0f - sx) * 160.0f + 1.8f * look.hot * std::sin (53.0f * animTime);
    const auto dy = (1.0f - sy) * 250.0f + 1.1f * look.hot * std::sin (41.0f * animTime + 1.0f);
    // JUCE's order: mat00, mat01, mat02, mat10, mat11, mat12.
    return { sx, 0.0f, dx, 0.0f, sy, dy };
}

std::array<juce::Rectangle<int>, 2> bodyInteriorPixels (const juce::AffineTransform& designToPixels)
{
    // Between the top corners from just below the top edge to just above the
    // bottom edge, and between the side edges from below the top corners to
    // above the bottom corners.
    const juce::Rectangle<float> core{ 80.0f, 115.0f, 160.0f, 128.0f };
    const juce::Rectangle<float> waist{ 43.0f, 152.0f, 234.0f, 80.0f };

    // Rounding left and top up and right and bottom down keeps only fully covered pixels. std::max
    // stops the edges crossing: x from 10.3 to 10.9 gives left 11 and floor 10, so the width is 0,
    // not -1.
    const auto wholePixelsInside = [&designToPixels] (juce::Rectangle<float> area)
    {
        const auto r = area.transformedBy (designToPixels);
        const auto left = (int)std::ceil (r.getX());
        const auto top = (int)std::ceil (r.getY());
        return juce::Rectangle<int>::leftTopRightBottom (left, top, std::max (left, (int)std::floor (r.getRight())),
                                                         std::max (top, (int)std::floor (r.getBottom())));
    };

    return { wholePixelsInside (core), wholePixelsInside (waist) };
}

juce::Colour bodyTintColour (float warm)
{
    // At warm 0 the alpha is 0, so the tint adds nothing.
    return juce::Colour (0xffff2d1a).withAlpha (0.78f * warm);
}

juce::Colour bodyOutlineColour (float warm)
{
    // warm 0 gives the first colour and 1 the second.
    return juce::Colour (0xff59626d).interpolatedWith (juce::Colour (0xff7a1208), warm);
}

juce::Colour slotGlowColour (float slotGlow)
{
    return juce::Colour (0xffff5a1f).withAlpha (slotGlow);
}

namespace
{
const juce::Colour darkPartColour{ 0xff2b2228 };
const juce::Colour slotColour{ 0xff261c22 };
const juce::Colour leverRodColour{ 0xff3a3238 };
const juce::Colour heatRed{ 0xffff2d1a };
const juce::Colour goldenGlow{ 0xffffc23a };
const juce::Colour crackDark{ 0xff3a0804 };
const juce::Colour crackBright{ 0xffffd23a };

// The glow strips sit 6 units inside each slot's ends.
const juce::Rectangle<float> leftSlot{ 80.0f, 120.0f, 76.0f, 10.0f };
const juce::Rectangle<float> rightSlot{ 164.0f, 120.0f, 76.0f, 10.0f };
const juce::Rectangle<float> leftSlotGlow{ 86.0f, 123.0f, 64.0f, 3.0f };
const juce::Rectangle<float> rightSlotGlow{ 170.0f, 123.0f, 64.0f, 3.0f };
// Its bottom edge, y 125, is halfway down the slots (120 to 130).
const juce::Rectangle<int> sliceWindow{ 0, 0, 320, 125 };
const juce::Rectangle<int> shadowClip{ 32, 243, 256, 16 };
} // namespace

// The shadow and heat glow are drawn before the transform, so they do not shake. shakeScope
// restores the context on return, so the shake does not reach later drawing.
void KelvaneEditor::drawAppliance (juce::Graphics& g) const
{
    const auto look = makeApplianceLook (processorRef.getHeatNormalised(), animTime, springPos);

    drawShadowAndHeatGlow (g, look);

    juce::Graphics::ScopedSaveState shakeScope (g);
    g.addTransform (makeShakeTransform (look, animTime));
    drawBody (g, look);
    drawMovingParts (g, look);
}

void KelvaneEditor::drawShadowAndHeatGlow (juce::Graphics& g, const ApplianceLook& look,
                                           const GradientFillTarget* glowTarget) const
{
    {
        // The renderer sizes a path's edge table to the clip, and this flat
        // ellipse crosses each of its rows many times, so that table is copied
        // into ever wider ones as it is built: over the whole window that is
        // more work than the shadow's pixels. A clip around the shadow, two
        // units to spare, keeps the table small and changes no pixel.
        juce::Graphics::ScopedSaveState shadowScope (g);
        g.reduceClipRegion (shadowClip);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillEllipse (34.0f, 245.0f, 252.0f, 12.0f);
    }

    // The shadow's clip scope has already ended, so this glow is not cut to shadowClip.
    if (look.hot > 0.0f)
    {
        // The glow is centred at (160, 181) with a radius of 150 to 162. Its centre alpha, (0.28
        // to 0.42) * hot, fades to 0 at the rim.
        const auto radius = 150.0f + 12.0f * look.pulse;
        const juce::ColourGradient glow (heatRed.withAlpha ((0.28f + 0.14f * look.pulse) * look.hot), 160.0f, 181.0f,
                                         heatRed.withAlpha (0.0f), 160.0f + radius, 181.0f, true);
        // The ellipse exactly as Graphics::fillEllipse builds it.
        juce::Path ellipse;
        ellipse.addEllipse (160.0f - radius, 181.0f - radius, 2.0f * radius, 2.0f * radius);

        // The context fills the glow if no target is given or the helper declines the target.
        if (glowTarget == nullptr || !fillPathWithGradient (*glowTarget, ellipse, glow))
        {
            g.setGradientFill (glow);
            g.fillPath (ellipse);
        }
    }
}

void KelvaneEditor::drawBody (juce::Graphics& g, const ApplianceLook& look,
                              const GradientFillTarget* frameTarget) const
{
    // The feet come first; they run from y 244 to 252, and the body, ending at 246, covers their
    // tops.
    g.setColour (darkPartColour);
    g.fillRoundedRectangle ({ 64.0f, 244.0f, 32.0f, 8.0f }, 3.0f);
    g.fillRoundedRectangle ({ 224.0f, 244.0f, 32.0f, 8.0f }, 3.0f);

    const auto body = makeBodyPath (40.0f, 112.0f, 240.0f, 134.0f, 40.0f, 14.0f);

    juce::ColourGradient chrome (juce::Colour (0xfff1f4f7), 0.0f, 112.0f, juce::Colour (0xff8f99a4), 0.0f, 250.0f,
                                 false);
    chrome.addColour (0.45, juce::Colour (0xffc9d0d8));
    chrome.addColour (0.55, juce::Colour (0xffb3bcc6));
    const auto tint = bodyTintColour (look.warm);

    // One helper pass does both the chrome gradient and the tint over it, the same result as the
    // two fills below.
    if (frameTarget == nullptr || !fillPathWithGradientThenColour (*frameTarget, body, chrome, tint))
    {
        g.setGradientFill (chrome);
        g.fillPath (body);
        g.setColour (tint);
        g.fillPath (body);
    }

    if (look.hot > 0.0f)
    {
        // The glow is centred at (160, 194.8) with a radius of 120, reaching x 280.
        const juce::ColourGradient glow (goldenGlow.withAlpha ((0.35f + 0.25f * look.pulse) * look.hot), 160.0f,
                                         194.8f, goldenGlow.withAlpha (0.0f), 280.0f, 194.8f, true);

        // Passing the body as clip path matches the reduceClipRegion (body) of the fallback.
        if (frameTarget == nullptr || !fillPathWithGradient (*frameTarget, body, glow, &body))
        {
            juce::Graphics::ScopedSaveState glowScope (g);
            g.reduceClipRegion (body);
            g.setGradientFill (glow);
            g.fillPath (body);
        }
    }

    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.fillRoundedRectangle ({ 56.0f, 138.0f, 9.0f, 88.0f }, 4.5f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.fillRoundedRectangle ({ 70.0f, 146.0f, 4.0f, 62.0f }, 2.0f);

    // The outline is stroked after the fills and highlights, so it stays on top of them.
    g.setColour (bodyOutlineColour (look.warm));
    g.strokePath (body, juce::PathStrokeType (2.0f));

    if (look.crack > 0.0f)
    {
        // Cracks are stroked after the outline and clipped to the body, so they cross the outline
        // only on its inner half.
        juce::Graphics::ScopedSaveState crackScope (g);
        g.reduceClipRegion (body);
        const juce::PathStrokeType darkStroke (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
        const juce::PathStrokeType brightStroke (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);

        for (const auto& crack : bodyCracks)
        {
            const auto path = makeCrackPath (crack);
            g.setColour (crackDark.withAlpha (look.crack));
            g.strokePath (path, darkStroke);
            // The bright core's alpha pulses between 0.55 and 1 times crack.
            g.setColour (crackBright.withAlpha ((0.55f + 0.45f * look.pulse) * look.crack));
            g.strokePath (path, brightStroke);
        }
    }

    // Slots come after the cracks, so the third crack, which crosses the left slot, vanishes under
    // it.
    g.setColour (slotColour);
    g.fillRoundedRectangle (leftSlot, 5.0f);
    g.fillRoundedRectangle (rightSlot, 5.0f);

    g.setColour (slotGlowColour (look.slotGlow));
    g.fillRoundedRectangle (leftSlotGlow, 1.5f);
    g.fillRoundedRectangle (rightSlotGlow, 1.5f);
}

void KelvaneEditor::drawMovingParts (juce::Graphics& g, const ApplianceLook& look,
                                     const GradientFillTarget* frameTarget) const
{
    {
        // The slices stand in the slots: whatever lies below the slot line is hidden.
        juce::Graphics::ScopedSaveState sliceScope (g);
        g.reduceClipRegion (sliceWindow);

        // The same clip, as the context works it out in pixels.
        std::optional<GradientFillTarget> sliceTarget;
        if (frameTarget != nullptr)
        {
            // A copy, so the caller's target keeps its full clip for drawing after the slices.
            sliceTarget.emplace (*frameTarget);
            sliceTarget->clip.clipTo (sliceWindow.transformedBy (frameTarget->transform));
        }

        const auto* crumbTarget = sliceTarget.has_value() ? &*sliceTarget : nullptr;
        drawSlice (g, 118.0f, look.sliceTop, 7, crumbTarget);
        // The right slice stands 2 units lower than the left.
        drawSlice (g, 202.0f, look.sliceTop + 2.0f, 11, crumbTarget);
    }

    // The handle's highlight sits one unit lower; both tops lie between 128 and
    // 256, where adding 1 is exact, so they change together.
    const auto handleDrop = 72.0f * look.leverTravel;
    g.setColour (leverRodColour);
    // The rod is drawn before the handle, so the handle covers it.
    g.fillRoundedRectangle ({ 278.0f, 142.0f, 5.0f, 84.0f }, 2.5f);
    g.setColour (darkPartColour);
    g.fillRoundedRectangle ({ 276.0f, 144.0f + handleDrop, 24.0f, 11.0f }, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRoundedRectangle ({ 280.0f, 145.0f + handleDrop, 18.0f, 3.0f }, 1.5f);

    // The knob and face come last, over everything else and still under the shake transform.
    drawKnob (g);
    drawFace (g);
}
