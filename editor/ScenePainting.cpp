#include "editor/ScenePainting.h"

#include "editor/KelvaneEditor.h"
#include "editor/Palette.h"

#include <optional>

namespace
{
constexpr float shelfTop = 250.0f;
const juce::Rectangle<float> particleArea{ 0.0f, 0.0f, 320.0f, shelfTop };

// Knob centre and the radius of its hover glow.
constexpr float knobX = 160.0f;
constexpr float knobY = 212.0f;
constexpr float knobGlowRadius = 70.0f;
} // namespace

ReadoutBoxes layoutHeatReadout (float labelWidth, float valueWidth)
{
    const auto x0 = 160.0f - (labelWidth + valueWidth) / 2.0f;
    return { { x0, 265.0f, labelWidth, 26.0f }, { x0 + labelWidth, 265.0f, valueWidth + 4.0f, 26.0f } };
}

juce::String heatReadoutLabel()
{
    return "HEAT  ";
}

juce::String heatReadoutValue (const juce::String& parameterText)
{
    return parameterText + " %";
}

void KelvaneEditor::paint (juce::Graphics& g)
{
    // The caches and the frame hold window pixels, so they are used only where
    // the context draws one window pixel to one device pixel.
    const bool useCaches =
        !drawDirectly && !getLocalBounds().isEmpty() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;

    if (!useCaches || !(hotAmount (processorRef.getHeatNormalised()) > 0.0f))
    {
        paintScene (g, useCaches, nullptr);
        return;
    }

    // Above 80 % heat the big glows pulse and the body shakes, so no cache
    // holds them. The scene is then drawn into an image the editor owns, where
    // the gradient fills (most of the work) can be written straight into the
    // pixels, and goes to the window in one go.
    startFrameFromBackdrop();

    {
        juce::Graphics frameGraphics (frameImage);
        paintScene (frameGraphics, true, &frameImage);
    }

    drawFrameToWindow (g);
}

void KelvaneEditor::paintScene (juce::Graphics& g, bool useCaches, const juce::Image* frame)
{
    const auto s = (float)getWidth() / designWidth;
    const auto scale = juce::AffineTransform::scale (s);
    const auto look = makeApplianceLook (processorRef.getHeatNormalised(), animTime, springPos);
    const auto shake = makeShakeTransform (look, animTime);

    // Up to 80 % heat the body does not shake: it comes with its shadow from a cache.
    const bool stillBody = useCaches && !(look.hot > 0.0f);

    {
        juce::Graphics::ScopedSaveState beneathBody (g);
        std::optional<GradientFillTarget> heatGlowTarget;

        if (useCaches)
        {
            // The body's interior is opaque and painted over whatever lies beneath
            // it, so the layers before it leave those pixels out. The frame's
            // clip starts as its bounds.
            if (frame != nullptr)
                heatGlowTarget.emplace (GradientFillTarget{ *frame, scale, juce::RectangleList<int> (frame->getBounds()) });

            for (const auto& interior : bodyInteriorPixels (shake.followedBy (scale)))
            {
                g.excludeClipRegion (interior);
                if (heatGlowTarget.has_value())
                    heatGlowTarget->clip.subtract (interior);
            }

            // The frame starts with the backdrop in it.
            if (frame == nullptr)
                g.drawImageAt (getBackdropCache(), 0, 0);
        }
        else
        {
            drawBackdropAndMask (g);
        }

        juce::Graphics::ScopedSaveState sceneState (g);
        g.addTransform (scale);

        if (dragZone.hovered || dragZone.dragging)
        {
            g.setGradientFill (juce::ColourGradient (accentColour.withAlpha (0.2f), knobX, knobY,
                                                     accentColour.withAlpha (0.0f), knobX + knobGlowRadius, knobY,
                                                     true));
            g.fillEllipse (knobX - knobGlowRadius, knobY - knobGlowRadius, 2.0f * knobGlowRadius,
                           2.0f * knobGlowRadius);
        }

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (particleArea.getSmallestIntegerContainer());
            drawSteamAndSmoke (g);
        }

        if (!stillBody)
            drawShadowAndHeatGlow (g, look, heatGlowTarget.has_value() ? &*heatGlowTarget : nullptr);
    }

    if (stillBody)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (bodyCacheArea.transformedBy (scale).getSmallestIntegerContainer());
        g.drawImageAt (getBodyCache (look.heat), 0, 0);
    }

    juce::Graphics::ScopedSaveState sceneState (g);
    g.addTransform (scale);

    {
        juce::Graphics::ScopedSaveState shakeScope (g);
        g.addTransform (shake);

        // The context's transform and clip here, for the fills that go straight into the frame.
        std::optional<GradientFillTarget> shakenTarget;
        if (frame != nullptr)
            shakenTarget.emplace (
                GradientFillTarget{ *frame, shake.followedBy (scale), juce::RectangleList<int> (frame->getBounds()) });

        const auto* target = shakenTarget.has_value() ? &*shakenTarget : nullptr;

        if (!stillBody)
            drawBody (g, look, target);

        drawMovingParts (g, look, target);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (particleArea.getSmallestIntegerContainer());
        drawSparks (g);
    }

    drawHeatReadout (g);

    if (aboutVisible)
        drawAboutOverlay (g);
}

void KelvaneEditor::drawBackdropAndMask (juce::Graphics& g) const
{
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale ((float)getWidth() / designWidth));
        drawBackdrop (g);
    }

    // The cache already has the window's pixel size, so the mask goes on in
    // component pixels, outside the design scale.
    if (artworkCache.isValid())
    {
        g.setColour (creamColour.withAlpha (0.05f));
        g.drawImageAt (artworkCache, artworkBounds.getX(), artworkBounds.getY(), true);
    }
}

void KelvaneEditor::drawBackdrop (juce::Graphics& g) const
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d1f45), 0.0f, 0.0f, plumColour, 0.0f, shelfTop, false));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 320.0f, shelfTop));

    // Every grid line is a fill of its own, so crossings show twice the cream.
    g.setColour (creamColour.withAlpha ((juce::uint8)9));
    for (float y = 224.0f; y > 40.0f; y -= 26.0f)
        g.fillRect (juce::Rectangle<float> (0.0f, y, 320.0f, 1.0f));
    for (float x = 4.0f; x < 320.0f; x += 26.0f)
        g.fillRect (juce::Rectangle<float> (x, 40.0f, 1.0f, 210.0f));

    g.setColour (shelfColour);
    g.fillRect (juce::Rectangle<float> (0.0f, shelfTop, 320.0f, 8.0f));
    g.setColour (shelfColour.brighter (0.25f));
    g.fillRect (juce::Rectangle<float> (0.0f, shelfTop, 320.0f, 1.5f));

    g.setGradientFill (
        juce::ColourGradient (counterColour, 0.0f, 258.0f, counterColour.darker (0.35f), 0.0f, 300.0f, false));
    g.fillRect (juce::Rectangle<float> (0.0f, 258.0f, 320.0f, 42.0f));

    g.setColour (creamColour);
    g.setFont (makeFont (24.0f));
    g.drawText ("Brasko", juce::Rectangle<float> (18.0f, 8.0f, 200.0f, 28.0f), juce::Justification::centredLeft, true);

    g.setColour (tanColour.withAlpha ((juce::uint8)178));
    g.setFont (makeFont (11.0f));
    g.drawText ("v0.9.0", versionArea, juce::Justification::centredRight, true);
}

void KelvaneEditor::drawHeatReadout (juce::Graphics& g) const
{
    const auto label = heatReadoutLabel();
    const auto value = heatReadoutValue (dragZone.param.getCurrentValueAsText());

    g.setFont (makeFont (20.0f));
    const auto font = g.getCurrentFont();
    const auto boxes = layoutHeatReadout (font.getStringWidthFloat (label), font.getStringWidthFloat (value));

    g.setColour (tanColour);
    g.drawText (label, boxes.label, juce::Justification::centredLeft, true);

    g.setColour (dragZone.hovered || dragZone.dragging ? accentColour : creamColour);
    g.drawText (value, boxes.value, juce::Justification::centredLeft, true);
}
