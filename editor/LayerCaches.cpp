#include "editor/KelvaneEditor.h"

#include <cstdint>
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

namespace
{
// The rows of an ARGB image that hold a pixel short of full opacity.
juce::RectangleList<int> seeThroughRows (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    juce::RectangleList<int> rows;

    for (int y = 0; y < data.height; ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));

        for (int x = 0; x < data.width; ++x)
        {
            if (line[x].getAlpha() != 0xff)
            {
                rows.addWithoutMerging ({ 0, y, data.width, 1 });
                break;
            }
        }
    }

    rows.consolidate();
    return rows;
}

// The colours of an ARGB image's pixels into an RGB image of the same size. An
// opaque premultiplied pixel holds its colour as it is.
void copyColours (const juce::Image& from, juce::Image& to)
{
    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (to, juce::Image::BitmapData::writeOnly);

    // In memory both formats keep blue, green and red first: an ARGB pixel is
    // an RGB one followed by its alpha byte. Four pixels at a time are packed
    // into twelve bytes with integer shifts.
#if JUCE_LITTLE_ENDIAN
    constexpr bool packedLayout = sizeof (juce::PixelRGB) == 3;
#else
    constexpr bool packedLayout = false;
#endif

    for (int y = 0; y < source.height; ++y)
    {
        const auto* in = reinterpret_cast<const juce::PixelARGB*> (source.getLinePointer (y));
        auto* out = dest.getLinePointer (y);
        int x = 0;

        if (packedLayout && dest.pixelStride == 3)
        {
            for (; x + 4 <= source.width; x += 4, out += 12)
            {
                std::uint32_t p[4];
                std::memcpy (p, in + x, sizeof (p));
                const auto low = (std::uint64_t)(p[0] & 0xffffffu) | ((std::uint64_t)(p[1] & 0xffffffu) << 24)
                                 | ((std::uint64_t)(p[2] & 0xffffu) << 48);
                const auto high = ((p[2] >> 16) & 0xffu) | ((p[3] & 0xffffffu) << 8);
                std::memcpy (out, &low, sizeof (low));
                std::memcpy (out + 8, &high, sizeof (high));
            }
        }

        for (; x < source.width; ++x, out += dest.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (out)->set (in[x]);
    }
}
} // namespace

void KelvaneEditor::drawFrameToWindow (juce::Graphics& g)
{
    if (backdropSeeThroughRows.containsRectangle (frameImage.getBounds()))
    {
        g.drawImageAt (frameImage, 0, 0);
        return;
    }

    if (frameOutput.getBounds() != frameImage.getBounds())
        frameOutput = juce::Image (juce::Image::RGB, frameImage.getWidth(), frameImage.getHeight(), false,
                                   juce::SoftwareImageType());

    copyColours (frameImage, frameOutput);

    {
        juce::Graphics::ScopedSaveState opaqueRows (g);

        for (const auto& rows : backdropSeeThroughRows)
            g.excludeClipRegion (rows);

        g.drawImageAt (frameOutput, 0, 0);
    }

    if (!backdropSeeThroughRows.isEmpty())
    {
        juce::Graphics::ScopedSaveState seeThrough (g);

        if (g.reduceClipRegion (backdropSeeThroughRows))
            g.drawImageAt (frameImage, 0, 0);
    }
}

const juce::Image& KelvaneEditor::getBackdropCache()
{
    if (backdropCache.getBounds() != getLocalBounds() || backdropCacheArtwork != artworkCache)
    {
        backdropCache = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        backdropCacheArtwork = artworkCache;

        {
            juce::Graphics g (backdropCache);
            drawBackdropAndMask (g);
        }

        backdropSeeThroughRows = seeThroughRows (backdropCache);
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
