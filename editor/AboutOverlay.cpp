/*
 * Handles the about overlay in design units. mouseMove sets the cursor and tracks hovering over
 * the link. mouseDown opens the overlay from the version area; while it is open, a press on the
 * link calls openMakerPage and any other press closes it. drawAboutOverlay paints the panel and
 * colours the link by the hover flag.
 */
#include "editor/KelvaneEditor.h"
#include "editor/Palette.h"

namespace
{
// A mouse position in design units of the canvas.
juce::Point<float> toDesignPoint (const juce::MouseEvent& e, int editorWidth)
{
    // A window twice the design width gives s = 2, so a press at (200, 100) maps to (100, 50).
    const float s = (float)editorWidth / KelvaneEditor::designWidth;
    return { e.position.x / s, e.position.y / s };
}
} // namespace

void KelvaneEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto p = toDesignPoint (e, getWidth());
    // The link only counts while the overlay shows, and the version area only while it is hidden.
    const bool overLink = aboutVisible && linkArea.contains (p);
    const bool overVersion = !aboutVisible && versionArea.contains (p);

    setMouseCursor (overLink || overVersion ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Repaint only when the hover state flips, since only the link colour depends on it.
    if (overLink != linkHovered)
    {
        linkHovered = overLink;
        repaint();
    }
}

void KelvaneEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto p = toDesignPoint (e, getWidth());

    if (aboutVisible)
    {
        if (linkArea.contains (p))
        {
            // Only the first press of a multi-click opens the page.
            if (e.getNumberOfClicks() == 1 && openMakerPage)
                openMakerPage();

            return;
        }

        // Any press off the link closes the overlay and gives dragZone its clicks back.
        aboutVisible = false;
        linkHovered = false;
        dragZone.setInterceptsMouseClicks (true, true);
        repaint();
        return;
    }

    if (versionArea.contains (p))
    {
        aboutVisible = true;
        // dragZone stops taking clicks so every press reaches this handler while the overlay is
        // open.
        dragZone.setInterceptsMouseClicks (false, false);
        repaint();
    }
}

void KelvaneEditor::drawAboutOverlay (juce::Graphics& g) const
{
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // Drawn in design units, so g must already carry the design scale.
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, designWidth, designHeight));

    g.setColour (plumColour.brighter (0.15f));
    g.fillRoundedRectangle (aboutPanel, 10.0f);

    g.setColour (tanColour.withAlpha (0.4f));
    g.drawRoundedRectangle (aboutPanel, 10.0f, 1.5f);

    const auto drawOverlayLine =
        [this, &g] (const juce::String& text, float y, float height, float fontHeight, juce::Colour colour)
    {
        g.setFont (makeFont (fontHeight));
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (aboutPanel.getX(), y, aboutPanel.getWidth(), height),
                    juce::Justification::centred, true);
    };

    drawOverlayLine ("Brasko", 82.0f, 28.0f, 22.0f, creamColour);
    drawOverlayLine ("Version 0.9.0", 110.0f, 16.0f, 11.0f, tanColour);
    drawOverlayLine (juce::String::fromUTF8 (BRASKO_COPYRIGHT), 136.0f, 18.0f, 13.0f, creamColour);
    // The link text fills linkArea itself, so the hit test in the mouse handlers matches what is
    // drawn.
    drawOverlayLine (juce::String::fromUTF8 (BRASKO_MAKER_DOMAIN), linkArea.getY(), linkArea.getHeight(), 12.0f,
                     linkHovered ? creamColour : accentColour);
    drawOverlayLine ("Click to close", 198.0f, 14.0f, 9.0f, tanColour.withAlpha (0.6f));
}
