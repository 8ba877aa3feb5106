#pragma once

#include "editor/Animation.h"
#include "editor/ApplianceDrawing.h"
#include "editor/ParamDragZone.h"
#include "editor/GradientFill.h"
#include "engine/KelvaneProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The plug-in's window: an animated appliance scene drawn on a fixed 320 x 300
// design canvas scaled uniformly to the window's width, the invisible drag
// control over the knob, the heat read-out and the about overlay. The width is
// kept in the parameter tree's "uiSize" so it travels with the plug-in's state.
//
// The state members are public: the drawing layers read them and the tests
// drive them directly.
class KelvaneEditor final : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    // Builds the window for a processor, sized from its stored "uiSize".
    explicit KelvaneEditor (KelvaneProcessor& processorToEdit);
    ~KelvaneEditor() override;

    // Sets the cursor and the link's hover highlight.
    void mouseMove (const juce::MouseEvent& e) override;
    // Opens and closes the about overlay and follows its link.
    void mouseDown (const juce::MouseEvent& e) override;
    // Draws the whole scene; above 80 % heat, where g maps window pixels one to one, through the
    // frame image below.
    void paint (juce::Graphics& g) override;
    // Lays out the artwork cache and the drag control and stores the width.
    void resized() override;
    // Advances the animation by one fixed step and repaints if the picture changed.
    void timerCallback() override;

    // Advances the animation state (clock, spring, blink, smoke, sparks) by dt seconds.
    void advanceAnimation (float dt);

    // Advances the animation by one timer step of 1/60 s and tells whether the
    // step changed anything that is drawn (always true while drawDirectly is set).
    bool stepAnimation();

    // Draws the scene on g, with the layers that rarely change from the caches below if useCaches
    // is set. With a frame (the image g draws on, which already holds the backdrop) the gradients
    // of the glows, the chrome and the crumbs go straight into its pixels.
    void paintScene (juce::Graphics& g, bool useCaches, const juce::Image* frame);

    // The font of every text the editor draws, at a height in design units.
    juce::Font makeFont (float height) const;

    // Drawing layers; each draws in design units under paint's scale and changes nothing.
    // The backdrop: gradient, grid, shelf, counter, title and version label.
    void drawBackdrop (juce::Graphics& g) const;
    // The backdrop under the design scale, then the artwork mask in window pixels.
    void drawBackdropAndMask (juce::Graphics& g) const;
    // The "HEAT  nn %" read-out centred under the appliance.
    void drawHeatReadout (juce::Graphics& g) const;
    // The steam wisps above the slots, then the smoke puffs.
    void drawSteamAndSmoke (juce::Graphics& g) const;
    // The sparks, as short streaks along their velocity.
    void drawSparks (juce::Graphics& g) const;
    // The appliance: shadow and heat glow, then under the shake the body and its moving parts.
    void drawAppliance (juce::Graphics& g) const;
    // The floor shadow and, above 80 % heat, the red glow around the body; outside the shake.
    // With a glowTarget (g's image and state), the glow goes straight into that image's pixels.
    void drawShadowAndHeatGlow (juce::Graphics& g, const ApplianceLook& look,
                                const GradientFillTarget* glowTarget = nullptr) const;
    // Feet, chrome body with its tint, golden glow, highlights, outline and cracks, slots and slot glow.
    // With a frameTarget (g's image and state), the chrome and the golden glow go straight into that
    // image's pixels.
    void drawBody (juce::Graphics& g, const ApplianceLook& look, const GradientFillTarget* frameTarget = nullptr) const;
    // The bread slices, the lever, the knob and the face. With a frameTarget (g's image and state),
    // the slices' crumb gradients go straight into that image's pixels.
    void drawMovingParts (juce::Graphics& g, const ApplianceLook& look,
                          const GradientFillTarget* frameTarget = nullptr) const;
    // One bread slice centred on centreX with its top at top; seed fixes its speckles. With a
    // crumbTarget (g's image and state), the crumb's gradient goes straight into that image's pixels.
    void drawSlice (juce::Graphics& g, float centreX, float top, int seed,
                    const GradientFillTarget* crumbTarget = nullptr) const;
    // The knob showing the heat value.
    void drawKnob (juce::Graphics& g) const;
    // The cartoon face on the appliance.
    void drawFace (juce::Graphics& g) const;
    // The about overlay: dim layer, panel and its five text lines.
    void drawAboutOverlay (juce::Graphics& g) const;

    // Design canvas, in design units.
    static constexpr float designWidth = 320.0f;
    static constexpr float designHeight = 300.0f;

    // Window size limits in pixels and the default width.
    static constexpr int minWidth = 288;
    static constexpr int minHeight = 270;
    static constexpr int maxWidth = 768;
    static constexpr int maxHeight = 720;
    static constexpr int defaultWidth = 384;

    // Everything the floor shadow and the body draw, with a unit to spare.
    static inline const juce::Rectangle<float> bodyCacheArea{ 33.0f, 110.0f, 254.0f, 148.0f };

    // Design rectangles of the layout and the hit tests.
    static inline const juce::Rectangle<float> artworkArea{ 236.0f, 38.0f, 72.0f, 54.0f };
    static inline const juce::Rectangle<float> dragZoneArea{ 116.0f, 170.0f, 88.0f, 78.0f };
    static inline const juce::Rectangle<float> versionArea{ 240.0f, 10.0f, 66.0f, 22.0f };
    static inline const juce::Rectangle<float> aboutPanel{ 30.0f, 66.0f, 260.0f, 156.0f };
    static inline const juce::Rectangle<float> linkArea{ 30.0f, 168.0f, 260.0f, 16.0f };

    // The drag control's tooltip.
    static constexpr const char* helpText = "Heat: one knob for tube saturation (Warmth) and bus compression (Glue). "
                                            "Drag up to brask harder, Shift for fine, double-click to reset.";

    KelvaneProcessor& processorRef;
    juce::TooltipWindow tooltipWindow{ this, 700 };
    ParamDragZone dragZone;
    juce::Typeface::Ptr typeface;
    std::unique_ptr<juce::Drawable> artwork;
    juce::Image artworkCache;
    juce::Rectangle<int> artworkBounds;

    float springPos = 0.0f;
    float springVel = 0.0f;
    float animTime = 0.0f;
    float nextBlinkAt = 3.0f;
    float blinkLeft = 0.0f;
    float smokeAccumulator = 0.0f;
    float sparkAccumulator = 0.0f;
    std::vector<SmokePuff> smokePuffs;
    std::vector<Spark> sparks;
    juce::Random rng{ 1234 };

    bool aboutVisible = false;
    bool linkHovered = false;

    // Opens the maker's web page; the about overlay's link calls it. Tests
    // replace it so that no browser is started.
    std::function<void()> openMakerPage;

    // Layers kept as images of the window's size between repaints, made and used
    // on the message thread only. The backdrop with the artwork mask depends on
    // the window size and the artwork image; the floor shadow and the body while
    // nothing shakes it (80 % heat or less) on the window size and the heat.
    // The frame is where each repaint draws the scene before it goes to the
    // window; it starts as a copy of the backdrop. In the rows where the
    // backdrop covers every pixel fully, so does the frame, and those rows go
    // to the window from the RGB image frameOutput: the renderer copies such
    // pixels instead of blending them, for the same result. The rows the
    // backdrop leaves partly see-through (where two of its bands meet inside
    // a pixel) go from the frame itself.
    juce::Image frameImage;
    juce::Image frameOutput;
    juce::Image backdropCache;
    juce::Image backdropCacheArtwork;
    juce::RectangleList<int> backdropSeeThroughRows;
    juce::Image bodyCache;
    float bodyCacheHeat = 0.0f;

    // Tests and the benchmark set this to draw every layer afresh on each paint
    // and to repaint after every animation step: the reference that the caches
    // and the skipped repaints are measured against.
    bool drawDirectly = false;

private:
    // The caches, drawn afresh when what they depend on has changed.
    const juce::Image& getBackdropCache();
    // Sizes the frame to the window and copies the backdrop into it.
    void startFrameFromBackdrop();
    // Draws the frame on the window's context g.
    void drawFrameToWindow (juce::Graphics& g);
    const juce::Image& getBodyCache (float heat);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvaneEditor)
};
