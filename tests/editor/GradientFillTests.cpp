#include "SceneSnapshot.h"

#include "editor/GradientFill.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using scene_test::SceneFixture;

// The gradient fill writes into an image what juce::Graphics would draw there
// with the same transform and clip. These tests hold it to exactly the same
// bytes, drawn over a background of every opacity so that each blend counts,
// with the radial fills' AVX2 code and, where the processor has AVX2, without.

namespace
{
// Premultiplied pixels of random colour and opacity, with clear and opaque patches.
juce::Image patternedImage (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    juce::Random random (7);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto patch = ((x / 16) + (y / 16)) % 3;
            const auto alpha = patch == 0 ? 0 : patch == 1 ? 255 : random.nextInt (256);
            const auto channel = [&] { return (juce::uint8)random.nextInt (alpha + 1); };
            ((juce::PixelARGB*)data.getPixelPointer (x, y))->setARGB ((juce::uint8)alpha, channel(), channel(), channel());
        }

    return image;
}

// The largest difference of any byte of two images of the same size.
int largestByteDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth() * da.pixelStride; ++x)
            largest = std::max (largest, std::abs ((int)da.getLinePointer (y)[x] - (int)db.getLinePointer (y)[x]));

    return largest;
}

// The clip of a fresh context on `image` after excludeClipRegion for each hole.
juce::RectangleList<int> clipWithHoles (const juce::Image& image, const std::vector<juce::Rectangle<int>>& holes)
{
    juce::RectangleList<int> clip (image.getBounds());
    for (const auto& hole : holes)
        clip.subtract (hole);
    return clip;
}

// Draws over two copies of `background`, once through juce::Graphics (the
// holes excluded from its clip and the transform added, then `drawWithRenderer`)
// and once through `fill` with the same state, and expects the same bytes:
// with the radial fills' AVX2 code and without it.
void expectSameBytes (const std::string& what, const juce::Image& background, const juce::AffineTransform& transform,
                      const std::vector<juce::Rectangle<int>>& holes,
                      const std::function<void (juce::Graphics&)>& drawWithRenderer,
                      const std::function<bool (const GradientFillTarget&)>& fill)
{
    for (const bool avx2 : { true, false })
    {
        SCOPED_TRACE (what + (avx2 ? "" : ", without AVX2"));
        allowGradientFillAvx2 (avx2);

        auto drawn = background.createCopy();
        {
            juce::Graphics g (drawn);
            for (const auto& hole : holes)
                g.excludeClipRegion (hole);
            g.addTransform (transform);
            drawWithRenderer (g);
        }

        auto filled = background.createCopy();
        EXPECT_TRUE (fill (GradientFillTarget{ filled, transform, clipWithHoles (filled, holes) }));
        EXPECT_EQ (largestByteDifference (filled, drawn), 0);
    }

    allowGradientFillAvx2 (true);
}

// The window's body chrome (opaque, in four stops) and a fading red glow, at test sizes.
juce::ColourGradient chromeDown()
{
    juce::ColourGradient chrome (juce::Colour (0xfff1f4f7), 0.0f, 10.0f, juce::Colour (0xff8f99a4), 0.0f, 90.0f, false);
    chrome.addColour (0.45, juce::Colour (0xffc9d0d8));
    chrome.addColour (0.55, juce::Colour (0xffb3bcc6));
    return chrome;
}

juce::ColourGradient redGlow()
{
    return { juce::Colour (0x70ff2d1a), 60.0f, 50.0f, juce::Colour (0x00ff2d1a), 120.0f, 50.0f, true };
}

juce::Path testBody()
{
    return makeBodyPath (10.0f, 12.0f, 100.0f, 70.0f, 20.0f, 8.0f);
}

juce::Path ellipse (float x, float y, float w, float h)
{
    juce::Path p;
    p.addEllipse (x, y, w, h);
    return p;
}
} // namespace

TEST (GradientFill, SameBytesAsTheRenderer)
{
    const auto glow = redGlow();
    juce::ColourGradient rings (juce::Colour (0xffffc23a), 50.0f, 40.0f, juce::Colour (0x2010a0f0), 20.0f, 90.0f,
                                true);
    rings.addColour (0.3, juce::Colour (0x80402010));
    rings.addColour (0.7, juce::Colours::white);
    const auto chrome = chromeDown();
    const juce::ColourGradient across (juce::Colour (0xc0203040), 10.0f, 0.0f, juce::Colour (0x40f0e0d0), 110.0f,
                                       0.0f, false);
    const juce::ColourGradient slanted (juce::Colour (0xff000000), 10.0f, 10.0f, juce::Colour (0x30ffffff), 90.0f,
                                        70.0f, false);

    const auto body = testBody();
    juce::Path rounded;
    rounded.addRoundedRectangle (5.0f, 20.0f, 90.0f, 40.0f, 9.0f);

    struct Case
    {
        const char* what;
        juce::AffineTransform transform;
        const juce::ColourGradient& gradient;
        juce::Path path;
        std::vector<juce::Rectangle<int>> holes;
        bool clipToPath;
    };
    const std::vector<Case> cases = {
        { "radial, enlarged", juce::AffineTransform::scale (2.4f), glow, ellipse (0, -10, 120, 120), {}, false },
        { "radial, reduced", juce::AffineTransform::scale (0.9f), glow, ellipse (0, -10, 120, 120), {}, false },
        { "radial, holes in the clip", juce::AffineTransform::scale (2.4f), glow, ellipse (0, -10, 120, 120),
          { { 60, 40, 180, 120 }, { 30, 150, 250, 40 } }, false },
        { "radial, stretched and moved a fraction",
          juce::AffineTransform (2.46f, 0.0f, -3.7f, 0.0f, 2.48f, -5.1f), glow, body, {}, true },
        { "radial in several stops, turned", juce::AffineTransform::rotation (0.4f).scaled (1.7f).translated (60, -8),
          rings, rounded, { { 40, 40, 30, 30 } }, false },
        { "radial, partly off the image", juce::AffineTransform::scale (2.4f).translated (-70.0f, 40.0f), rings,
          ellipse (-20, -20, 160, 160), {}, false },
        { "linear down, clipped to itself", juce::AffineTransform (2.4f, 0.0f, 0.6f, 0.0f, 2.5f, 1.3f), chrome, body,
          {}, true },
        { "linear across", juce::AffineTransform::scale (1.9f), across, rounded, {}, false },
        { "linear across, edges on whole pixels", juce::AffineTransform::scale (2.0f), across, rounded, {}, false },
        { "linear slanted, turned", juce::AffineTransform::rotation (-0.3f).scaled (2.0f).translated (10, 60), slanted,
          body, { { 0, 0, 80, 300 } }, false },
        { "nothing left by the clip", juce::AffineTransform::scale (2.4f), glow, ellipse (0, -10, 120, 120),
          { { 0, 0, 288, 270 } }, false },
        { "path beside the image", juce::AffineTransform::scale (2.4f).translated (400.0f, 0.0f), glow,
          ellipse (0, 0, 50, 50), {}, false },
    };

    const auto background = patternedImage (288, 270);

    for (const auto& c : cases)
        expectSameBytes (
            c.what, background, c.transform, c.holes,
            [&c] (juce::Graphics& g)
            {
                if (c.clipToPath)
                    g.reduceClipRegion (c.path);
                g.setGradientFill (c.gradient);
                g.fillPath (c.path);
            },
            [&c] (const GradientFillTarget& target)
            { return fillPathWithGradient (target, c.path, c.gradient, c.clipToPath ? &c.path : nullptr); });
}

// A gradient and then a solid colour over the same path, in one pass: the
// same bytes as the two fills one after the other. An opaque vertical
// gradient gives each fully covered run one colour (the short cut); the
// others are blended pixel by pixel. Opaque and translucent colours, over a
// background of every opacity.
TEST (GradientFill, GradientThenColourSameBytesAsTwoFills)
{
    const auto chrome = chromeDown();
    const juce::ColourGradient fadingDown (juce::Colour (0xff203040), 0.0f, 10.0f, juce::Colour (0x40f0e0d0), 0.0f,
                                           90.0f, false);
    const auto glow = redGlow();
    const auto body = testBody();

    struct Case
    {
        const char* what;
        juce::AffineTransform transform;
        const juce::ColourGradient& gradient;
        juce::Colour colour;
        std::vector<juce::Rectangle<int>> holes;
    };
    const std::vector<Case> cases = {
        { "opaque vertical, translucent tint", juce::AffineTransform::scale (2.4f), chrome, juce::Colour (0x2aff7a30),
          {} },
        { "opaque vertical, opaque colour", juce::AffineTransform::scale (2.4f), chrome, juce::Colour (0xff402010),
          {} },
        { "opaque vertical, clear colour", juce::AffineTransform::scale (2.4f), chrome, juce::Colour (0x00ffffff),
          {} },
        { "opaque vertical, shaken a fraction, holes in the clip",
          juce::AffineTransform::rotation (0.004f).translated (0.37f, -0.61f).scaled (2.4f), chrome,
          juce::Colour (0x2aff7a30), { { 60, 40, 90, 60 } } },
        { "vertical fading out", juce::AffineTransform::scale (2.4f), fadingDown, juce::Colour (0x60ffd080), {} },
        { "radial", juce::AffineTransform::scale (2.4f), glow, juce::Colour (0x90104080), {} },
    };

    const auto background = patternedImage (288, 270);

    for (const auto& c : cases)
        expectSameBytes (
            c.what, background, c.transform, c.holes,
            [&c, &body] (juce::Graphics& g)
            {
                g.setGradientFill (c.gradient);
                g.fillPath (body);
                g.setColour (c.colour);
                g.fillPath (body);
            },
            [&c, &body] (const GradientFillTarget& target)
            { return fillPathWithGradientThenColour (target, body, c.gradient, c.colour); });
}

TEST (GradientFill, LeavesToTheRendererWhatItCannotMatch)
{
    // A transform that only translates is kept by the context as a whole-pixel
    // offset where it can; an RGB image has other pixels. Neither is touched.
    const juce::ColourGradient glow (juce::Colours::red, 50.0f, 50.0f, juce::Colours::transparentBlack, 90.0f, 50.0f,
                                     true);
    const auto path = ellipse (10, 10, 80, 80);

    struct Case
    {
        const char* what;
        juce::Image::PixelFormat format;
        juce::AffineTransform transform;
    };
    const Case cases[] = {
        { "no transform", juce::Image::ARGB, {} },
        { "a translation", juce::Image::ARGB, juce::AffineTransform::translation (3.25f, -2.0f) },
        { "an RGB image", juce::Image::RGB, juce::AffineTransform::scale (2.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Image image (c.format, 100, 100, true, juce::SoftwareImageType());
        const auto before = image.createCopy();

        EXPECT_FALSE (fillPathWithGradient ({ image, c.transform, image.getBounds() }, path, glow));
        EXPECT_EQ (largestByteDifference (image, before), 0);
    }
}

TEST (GradientFill, TheWindowsGradientsComeOutTheSame)
{
    // The heat glow (outside the shake, around the body's interior), the
    // chrome and the golden glow (under the shake, the glow clipped to the
    // body) and the slices' crumbs (inside the slot window), each drawn by the
    // window's own drawing code once through the renderer and once through the
    // fill, at several moments of the pulse and the shake.
    for (const int width : { 288, 384, 768 })
        for (const float heat : { 85.0f, 95.0f, 100.0f })
            for (const float animTime : { 0.0f, 0.1745f, 0.52f, 1.9f })
            {
                SCOPED_TRACE ("width " + std::to_string (width) + ", heat " + std::to_string ((int)heat) + ", time " +
                              std::to_string (animTime));
                SceneFixture f (width);
                f.setHeat (heat);
                auto& editor = *f.editor;
                editor.animTime = animTime;
                editor.springPos = 9.0f;

                const auto look = makeApplianceLook (editor.processorRef.getHeatNormalised(), animTime, 9.0f);
                const auto scale = juce::AffineTransform::scale (f.scale());
                const auto shaken = makeShakeTransform (look, animTime).followedBy (scale);
                const auto interior = bodyInteriorPixels (shaken);
                const auto background = patternedImage (editor.getWidth(), editor.getHeight());
                const juce::ColourGradient scratch (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 9.0f, 0.0f,
                                                    true);

                const auto drawBoth = [&] (auto&& prepare, auto&& draw, const juce::AffineTransform& transform,
                                           const juce::RectangleList<int>& clip)
                {
                    auto drawn = background.createCopy();
                    auto filled = background.createCopy();
                    const GradientFillTarget target{ filled, transform, clip };
                    // The fill takes this target, so nothing below falls back to the renderer.
                    ASSERT_TRUE (fillPathWithGradient (target, {}, scratch));

                    for (auto* image : { &drawn, &filled })
                    {
                        juce::Graphics g (*image);
                        prepare (g);
                        draw (g, image == &filled ? &target : nullptr);
                    }

                    EXPECT_EQ (largestByteDifference (filled, drawn), 0);
                };

                juce::RectangleList<int> outsideInterior (background.getBounds());
                for (const auto& r : interior)
                    outsideInterior.subtract (r);

                drawBoth (
                    [&] (juce::Graphics& g)
                    {
                        for (const auto& r : interior)
                            g.excludeClipRegion (r);
                        g.addTransform (scale);
                    },
                    [&] (juce::Graphics& g, const GradientFillTarget* t) { editor.drawShadowAndHeatGlow (g, look, t); },
                    scale, outsideInterior);

                const auto underTheShake = [&] (juce::Graphics& g)
                {
                    g.addTransform (scale);
                    g.addTransform (makeShakeTransform (look, animTime));
                };
                drawBoth (
                    underTheShake, [&] (juce::Graphics& g, const GradientFillTarget* t) { editor.drawBody (g, look, t); },
                    shaken, background.getBounds());
                drawBoth (
                    underTheShake,
                    [&] (juce::Graphics& g, const GradientFillTarget* t) { editor.drawMovingParts (g, look, t); },
                    shaken, background.getBounds());
            }
}
