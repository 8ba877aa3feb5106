#include "SceneSnapshot.h"

#include <cmath>

using scene_test::SceneFixture;

// The window paints the backdrop and the still body from images it keeps
// between repaints and leaves out what the opaque body covers; above 80 % heat
// it draws into a frame image of its own, with the gradients filled straight
// into the pixels. These tests hold that against drawing every layer afresh
// (drawDirectly).

namespace
{
// How far apart two pictures of the same size are, over the premultiplied
// bytes of every channel of every pixel.
struct PictureDifference
{
    int largest = 0;
    double mean = 0.0;
};

PictureDifference compare (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    PictureDifference d;
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth() * da.pixelStride; ++x)
        {
            const int diff = std::abs ((int)da.getLinePointer (y)[x] - (int)db.getLinePointer (y)[x]);
            d.largest = std::max (d.largest, diff);
            sum += diff;
        }

    d.mean = sum / ((double)a.getHeight() * a.getWidth() * da.pixelStride);
    return d;
}

// A window whose scene can be painted both ways, driven as its timer drives it.
struct TwoWayScene : SceneFixture
{
    explicit TwoWayScene (int width)
        : SceneFixture (width)
    {
    }

    juce::Image renderDirectly()
    {
        editor->drawDirectly = true;
        auto image = render();
        editor->drawDirectly = false;
        return image;
    }

    // Timer steps with a gain reduction that keeps the spring moving.
    void steps (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            processor.dsp.meterReductionDb.store (1.5f + 1.4f * std::sin ((float)clock++ * 0.07f));
            editor->stepAnimation();
        }
    }

    // The cached drawing against direct drawing: within 2 of 255 everywhere and
    // below 0.1 of 255 on average.
    void expectSameAsDirect()
    {
        const auto cached = render();
        const auto direct = renderDirectly();
        const auto d = compare (cached, direct);
        EXPECT_LE (d.largest, 2);
        EXPECT_LT (d.mean, 0.1);
    }

    int clock = 0;
};
} // namespace

TEST (LayerCaches, SameScenesAsDirectDrawing)
{
    for (const int width : { 288, 384, 768 })
        for (const float heat : { 0.0f, 30.0f, 60.0f, 85.0f, 95.0f, 100.0f })
            for (const bool hovered : { false, true })
            {
                SCOPED_TRACE ("width " + std::to_string (width) + ", heat " + std::to_string ((int)heat) +
                              (hovered ? ", knob hovered" : ""));
                TwoWayScene scene (width);

                // Full heat first so that smoke and sparks are alive at every heat compared.
                scene.setHeat (100.0f);
                scene.steps (45);
                scene.setHeat (heat);
                scene.steps (8);
                scene.editor->dragZone.hovered = hovered;

                EXPECT_FALSE (scene.editor->smokePuffs.empty());
                EXPECT_FALSE (scene.editor->sparks.empty());
                scene.expectSameAsDirect();
            }
}

TEST (LayerCaches, RemadeWhenTheSizeOrTheHeatChanges)
{
    struct Change
    {
        int width;
        float heat;
        bool aboutVisible;
    };
    // 320 pixels wide the design scale is 1, where the frame's gradients are left to the renderer.
    const Change changes[] = {
        { 384, 0.0f, false },  { 384, 40.0f, false },  { 384, 70.0f, true },  { 768, 70.0f, false },
        { 768, 0.0f, false },  { 288, 0.0f, false },   { 288, 90.0f, false }, { 500, 90.0f, false },
        { 500, 100.0f, true }, { 320, 100.0f, false }, { 320, 60.0f, false }, { 500, 12.5f, false },
        { 384, 12.5f, false },
    };

    TwoWayScene scene (384);
    for (const auto& c : changes)
    {
        SCOPED_TRACE ("width " + std::to_string (c.width) + ", heat " + std::to_string (c.heat));
        scene.editor->setSize (c.width, juce::roundToInt ((double)c.width * 300.0 / 320.0));
        scene.setHeat (c.heat);
        scene.editor->aboutVisible = c.aboutVisible;
        scene.steps (3);
        scene.expectSameAsDirect();
    }
}

TEST (LayerCaches, AScaledContextIsDrawnDirectly)
{
    // A context that maps one window pixel to two device pixels, as on a
    // high-density display: the caches and the frame, made in window pixels,
    // would come out enlarged and blurred there.
    for (const float heat : { 60.0f, 100.0f })
    {
        SCOPED_TRACE ("heat " + std::to_string ((int)heat));
        TwoWayScene scene (384);
        scene.setHeat (heat);
        scene.steps (20);

        const auto paintDoubled = [&scene]
        {
            juce::Image image (juce::Image::ARGB, 768, 720, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            scene.editor->paint (g);
            return image;
        };

        const auto cached = paintDoubled();
        scene.editor->drawDirectly = true;
        const auto direct = paintDoubled();
        EXPECT_EQ (compare (cached, direct).largest, 0);
    }
}

// Above 80 % heat the scene is drawn into the frame image and goes to the
// window from an RGB copy where the backdrop covers every pixel of a row, and
// from the frame itself in the rows it leaves partly see-through: where the
// shelf meets the counter inside a pixel (at both widths) and the bottom row
// 501 pixels wide (469.7 design heights in 470 rows; 501 is also not a
// multiple of the four pixels the copy packs at a time). Either way the
// window, whether its image is ARGB or RGB, gets the pixels that drawing
// directly gives it.
TEST (LayerCaches, TheFrameReachesTheWindowAsDrawn)
{
    for (const int width : { 501, 768 })
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        {
            SCOPED_TRACE ("width " + std::to_string (width) + (format == juce::Image::RGB ? ", RGB" : ", ARGB"));
            TwoWayScene scene (width);
            scene.setHeat (100.0f);
            scene.steps (30);

            const auto paintInto = [&scene, format]
            {
                juce::Image image (format, scene.editor->getWidth(), scene.editor->getHeight(), true,
                                   juce::SoftwareImageType());
                juce::Graphics g (image);
                scene.editor->paint (g);
                return image;
            };

            const auto cached = paintInto();
            scene.editor->drawDirectly = true;
            const auto direct = paintInto();
            scene.editor->drawDirectly = false;

            EXPECT_EQ (compare (cached, direct).largest, 0);
            EXPECT_TRUE (scene.editor->frameOutput.isValid());
            EXPECT_FALSE (scene.editor->backdropSeeThroughRows.isEmpty());
            EXPECT_EQ (scene.editor->backdropSeeThroughRows.containsRectangle ({ 0, direct.getHeight() - 1, width, 1 }),
                       width == 501);
        }
}
