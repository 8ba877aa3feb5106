/*
 * Builds and lays out the plug-in window. The constructor loads the embedded font and artwork,
 * takes the stored width and fixes the window to the 320 : 300 aspect, then starts a 16 ms timer.
 * Each resize does three things: it redraws the artwork into an image at the new scale, rescales
 * the drag control, and writes the width back to "uiSize".
 */
#include "editor/KelvaneEditor.h"

#include <BinaryData.h>

namespace
{
// Width over height of the design canvas, 320 / 300.
constexpr double aspectRatio = 320.0 / 300.0;

// The window height for a width: w * 300 / 320 rounded, halves to even.
int heightForWidth (int width)
{
    // The default width 384 gives 360. The limits 288 and 768 give 270 and 720, matching minHeight
    // and maxHeight.
    return juce::roundToInt ((double)width * 300.0 / 320.0);
}
} // namespace

KelvaneEditor::KelvaneEditor (KelvaneProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , processorRef (processorToEdit)
    , dragZone (*processorToEdit.parameters.getParameter ("heat"), [this] { repaint(); })
    , openMakerPage ([] { juce::URL (BRASKO_MAKER_URL).launchInDefaultBrowser(); })
{
    typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::embeddedFontData,
                                                        (size_t)BinaryData::embeddedFontDataSize);
    artwork = juce::Drawable::createFromImageData (BinaryData::embeddedArtworkData,
                                                   (size_t)BinaryData::embeddedArtworkDataSize);

    dragZone.setTooltip (helpText);
    addAndMakeVisible (dragZone);

    // Read once, before the resize limits make the window briefly 288 wide.
    const int width =
        juce::jlimit (minWidth, maxWidth, (int)processorRef.parameters.state.getProperty ("uiSize", defaultWidth));

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    // A stored width outside the limits is clamped, so 1000 opens at 768 x 720; with no stored
    // width the window opens at 384 x 360.
    setSize (width, heightForWidth (width));

    startTimer (16);
}

KelvaneEditor::~KelvaneEditor() = default;

void KelvaneEditor::resized()
{
    // Pixels per design unit; at width 384 it is 1.2.
    const float s = (float)getWidth() / designWidth;
    const auto toScaledBounds = [s] (juce::Rectangle<float> r)
    { return r.transformedBy (juce::AffineTransform::scale (s)).toNearestInt(); };

    // jmax keeps the cache at least 1 x 1 when a scaled area rounds to zero.
    if (artwork != nullptr && getWidth() > 0 && getHeight() > 0)
    {
        artworkBounds = toScaledBounds (artworkArea);
        artworkCache = juce::Image (juce::Image::ARGB, juce::jmax (1, artworkBounds.getWidth()),
                                    juce::jmax (1, artworkBounds.getHeight()), true);
        juce::Graphics g (artworkCache);
        artwork->drawWithin (g, artworkCache.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    // Written on every resize, so the stored width always follows the window.
    processorRef.parameters.state.setProperty ("uiSize", getWidth(), nullptr);

    dragZone.setBounds (toScaledBounds (dragZoneArea));
    // The full parameter range takes 200 design units of drag, which is 240 pixels at width 384.
    dragZone.pixelsPerFullRange = 200.0f * s;
}

juce::Font KelvaneEditor::makeFont (float height) const
{
    // Falls back to a bold default font when no typeface was made from the embedded data.
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (height);

    return juce::Font (height, juce::Font::bold);
}

void KelvaneEditor::timerCallback()
{
    if (stepAnimation())
        repaint();
}
