#include "editor/KelvaneEditor.h"

#include <cstring>

// The layers that change only with the window size or the heat, drawn once into
// images of the window's size and drawn from there on every repaint until what
// they depend on changes, and the frame each repaint draws into. All are made
// on the message thread, inside paint.

void KelvaneEditor::startFrameFromBackdrop()
{
    const auto& backdrop = getBackdropCache();

    if (frameImage.getBounds() != backdrop.getBounds())
        frameImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), false, juce::SoftwareImageType());

    // Drawing the backdrop over nothing leaves exactly its pixels, so they are copied.
    const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (frameImage, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < from.height; ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t)(from.width * from.pixelStride));
}

const juce::Image& KelvaneEditor::getBackdropCache()
{
    if (backdropCache.getBounds() != getLocalBounds() || backdropCacheArtwork != artworkCache)
    {
        backdropCache = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        backdropCacheArtwork = artworkCache;
        juce::Graphics g (backdropCache);
        drawBackdropAndMask (g);
    }

    return backdropCache;
}

const juce::Image& KelvaneEditor::getBodyCache (float heat)
{
    if (bodyCache.getBounds() != getLocalBounds() || bodyCacheHeat != heat)
    {
        // A drag changes the heat on every repaint: the image is reused at the same size.
        if (bodyCache.getBounds() == getLocalBounds())
            bodyCache.clear (bodyCache.getBounds());
        else
            bodyCache = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);

        bodyCacheHeat = heat;

        // Without the shake the body's look depends on the heat alone.
        const auto look = makeApplianceLook (heat, 0.0f, 0.0f);
        juce::Graphics g (bodyCache);
        g.addTransform (juce::AffineTransform::scale ((float)getWidth() / designWidth));
        drawShadowAndHeatGlow (g, look);
        drawBody (g, look);
    }

    return bodyCache;
}
