/*
 * Tests the about overlay of KelvaneEditor through its mouse handlers, hit testing and drawing.
 * Each test builds an OverlayFixture, whose editor is sized, shown and given a link handler that
 * only counts launches. It then drives the editor with presses and moves, in design units or in
 * pixels, and reads aboutVisible, linkHovered, the cursor and the drag zone's click flags. The
 * overlay opens from a press on the version label; while it is open, a single press on the link
 * launches it and other presses close it. The drawing tests paint the overlay alone into an image
 * and count pixels near the expected colours.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{
// An editor at a given width whose link only counts launches.
struct OverlayFixture : ProcessorFixture
{
    // The height keeps the 320 by 300 design aspect: a width of 320 gives 300 and a width of 640
    // gives 600.
    explicit OverlayFixture (int width = 320)
    {
        editor.setSize (width, juce::roundToInt (width * 300.0 / 320.0));
        editor.setVisible (true); // as a host shows it, so hit tests see it
        // Replacing the handler keeps the tests from opening any page; each call only adds to
        // launches.
        editor.openMakerPage = [this] { ++launches; };
    }

    void pressAt (float x, float y, int clicks = 1) { editor.mouseDown (designEvent (editor, x, y, clicks)); }
    void moveTo (float x, float y) { editor.mouseMove (designEvent (editor, x, y)); }
    // Passes the same point as both positions, in pixels rather than design units, so tests at
    // other widths can check the scaling.
    void pressAtPixel (float x, float y) { editor.mouseDown (mouseEvent (editor, { x, y }, { x, y })); }

    // Compares with a freshly made hand cursor. The tests read it only after a move, since a press
    // leaves the cursor as it was.
    bool cursorIsHand() { return editor.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor); }

    KelvaneEditor editor{ processor };
    int launches = 0;
};
} // namespace

// Each row starts from a new editor, opened first when startOpen is set, makes one press with the
// given click count and checks the overlay, the launches and the drag zone's flags. Only a single
// press on the link launches; the later presses of a double or triple click do nothing there.
TEST (AboutOverlay, StateTable)
{
    struct Case
    {
        const char* name;
        bool startOpen;
        float x, y;
        int clicks;
        bool endOpen;
        int launches;
    };

    const Case cases[] = {
        { "closed, press on version label", false, 260.0f, 20.0f, 1, true, 0 },
        { "closed, double press on version label", false, 260.0f, 20.0f, 2, true, 0 },
        { "closed, press elsewhere", false, 20.0f, 280.0f, 1, false, 0 },
        { "closed, press on link line position", false, 100.0f, 175.0f, 1, false, 0 },
        { "open, single press on link", true, 100.0f, 175.0f, 1, true, 1 },
        { "open, second press of a double-click on link", true, 100.0f, 175.0f, 2, true, 0 },
        { "open, triple press on link", true, 100.0f, 175.0f, 3, true, 0 },
        { "open, press inside panel off the link", true, 160.0f, 100.0f, 1, false, 0 },
        { "open, press on version label", true, 260.0f, 20.0f, 1, false, 0 },
        { "open, press outside panel", true, 5.0f, 295.0f, 1, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OverlayFixture f;
        // Opening goes through the label press and then a move onto the link, so linkHovered is
        // set before the press under test and the rows can check that closing clears it.
        if (c.startOpen)
        {
            f.pressAt (260.0f, 20.0f);
            f.moveTo (100.0f, 175.0f);
            ASSERT_TRUE (f.editor.aboutVisible);
            ASSERT_TRUE (f.editor.linkHovered);
        }

        f.pressAt (c.x, c.y, c.clicks);

        EXPECT_EQ (f.editor.aboutVisible, c.endOpen);
        EXPECT_EQ (f.launches, c.launches);
        // An overlay left open leaves both flags false, and closing one that was open sets both
        // true. When it was never opened, only the first flag is checked.
        if (c.endOpen)
            EXPECT_EQ (clickFlags (f.editor.dragZone), std::make_pair (false, false));
        else if (c.startOpen)
            EXPECT_EQ (clickFlags (f.editor.dragZone), std::make_pair (true, true));
        else
            EXPECT_TRUE (clickFlags (f.editor.dragZone).first);
        if (!c.endOpen)
        {
            EXPECT_FALSE (f.editor.linkHovered);
        }
    }
}

// Unlike on the link, the click count does not matter on the version label: each press toggles the
// overlay, so a double-click opens it and then closes it again.
TEST (AboutOverlay, DoubleClicksOnLinkAndLabel)
{
    // On the link: the first press opens the page once, the second does nothing.
    OverlayFixture f;
    f.pressAt (250.0f, 15.0f);
    f.pressAt (50.0f, 170.0f, 1);
    f.pressAt (50.0f, 170.0f, 2);
    EXPECT_EQ (f.launches, 1);
    EXPECT_TRUE (f.editor.aboutVisible);

    // On the version label: the first press opens, the second closes.
    OverlayFixture g;
    g.pressAt (250.0f, 15.0f, 1);
    EXPECT_TRUE (g.editor.aboutVisible);
    g.pressAt (250.0f, 15.0f, 2);
    EXPECT_FALSE (g.editor.aboutVisible);
}

// The edges pin the version target to x in [240, 306) and y in [10, 32), and the link to x in [30,
// 290) and y in [168, 184), in design units at width 320. Each bound is tried just inside and just
// outside.
TEST (AboutOverlay, HitTestEdgesAtWidth320)
{
    struct PressCase
    {
        float x, y;
        bool opens;
    };
    for (const auto& c :
         { PressCase{ 240.0f, 10.0f, true }, PressCase{ 305.99f, 31.99f, true }, PressCase{ 306.0f, 20.0f, false },
           PressCase{ 250.0f, 32.0f, false }, PressCase{ 239.99f, 20.0f, false }, PressCase{ 250.0f, 9.99f, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        OverlayFixture f;
        f.pressAt (c.x, c.y);
        EXPECT_EQ (f.editor.aboutVisible, c.opens);
    }

    struct MoveCase
    {
        float x, y;
        bool overLink;
    };
    for (const auto& c :
         { MoveCase{ 30.0f, 168.0f, true }, MoveCase{ 289.99f, 183.99f, true }, MoveCase{ 290.0f, 170.0f, false },
           MoveCase{ 100.0f, 184.0f, false }, MoveCase{ 29.99f, 170.0f, false }, MoveCase{ 100.0f, 167.99f, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        OverlayFixture f;
        f.pressAt (250.0f, 20.0f);
        f.moveTo (c.x, c.y);
        EXPECT_EQ (f.editor.linkHovered, c.overLink);
        EXPECT_EQ (f.cursorIsHand(), c.overLink);
    }
}

// At width 640 the pixel target is the design target doubled: x in [480, 612) and y in [20, 64).
TEST (AboutOverlay, VersionTargetInPixelsAtWidth640)
{
    struct Case
    {
        float x, y;
        bool opens;
    };
    for (const auto& c : { Case{ 480.0f, 20.0f, true }, Case{ 611.9f, 63.9f, true }, Case{ 479.9f, 40.0f, false },
                           Case{ 612.0f, 40.0f, false }, Case{ 500.0f, 19.9f, false }, Case{ 500.0f, 64.0f, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        OverlayFixture f (640);
        f.pressAtPixel (c.x, c.y);
        EXPECT_EQ (f.editor.aboutVisible, c.opens);
    }
}

// While closed, the hand shows over the label and not over the link's place; while open, it is the
// other way round.
TEST (AboutOverlay, CursorAndLinkHover)
{
    OverlayFixture f;
    f.moveTo (260.0f, 20.0f);
    EXPECT_TRUE (f.cursorIsHand());
    f.moveTo (100.0f, 175.0f);
    EXPECT_FALSE (f.cursorIsHand());
    EXPECT_FALSE (f.editor.linkHovered);

    f.pressAt (260.0f, 20.0f);
    // The press leaves the cursor alone; the next move sets it.
    f.moveTo (260.0f, 20.0f);
    EXPECT_FALSE (f.cursorIsHand());
    f.moveTo (100.0f, 175.0f);
    EXPECT_TRUE (f.cursorIsHand());
    EXPECT_TRUE (f.editor.linkHovered);
    f.moveTo (100.0f, 100.0f);
    EXPECT_FALSE (f.editor.linkHovered);
}

// While the overlay is open, the drag zone drops out of hit tests, so getComponentAt returns the
// editor itself at the knob's centre.
TEST (AboutOverlay, DragZoneIsUnreachableWhileOpen)
{
    OverlayFixture f;
    const auto knob = f.editor.dragZone.getBounds().getCentre();

    EXPECT_EQ (f.editor.getComponentAt (knob), &f.editor.dragZone);

    f.pressAt (260.0f, 20.0f);
    EXPECT_EQ (f.editor.getComponentAt (knob), &f.editor);

    // A press over the knob now reaches the editor, closes the overlay and leaves "heat" alone.
    GestureCounter counter (f.heat);
    // No gesture begins on heat, which shows the press was not passed on to the knob.
    f.pressAtPixel ((float)knob.x, (float)knob.y);
    EXPECT_FALSE (f.editor.aboutVisible);
    EXPECT_EQ (counter.begins, 0);
    EXPECT_EQ (f.editor.getComponentAt (knob), &f.editor.dragZone);
}

// The first editor is destroyed at the end of its block. The second, made on the same processor,
// starts closed, so an open overlay does not carry over to a new editor.
TEST (AboutOverlay, ANewWindowStartsClosed)
{
    ProcessorFixture f;
    {
        KelvaneEditor editor (f.processor);
        editor.mouseDown (designEvent (editor, 250.0f, 20.0f));
        ASSERT_TRUE (editor.aboutVisible);
    }
    KelvaneEditor editor (f.processor);
    EXPECT_FALSE (editor.aboutVisible);
    EXPECT_FALSE (editor.linkHovered);
    EXPECT_TRUE (clickFlags (editor.dragZone).first);
}

namespace
{
// The overlay alone over white, drawn as paint draws it: in design units under the scale.
juce::Image drawOverlay (KelvaneEditor& editor)
{
    // The scale maps design units to pixels, which is 2 at width 640.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.addTransform (juce::AffineTransform::scale ((float)editor.getWidth() / KelvaneEditor::designWidth));
    editor.drawAboutOverlay (g);
    return image;
}

// How many pixels of a box (in pixels) are within `tolerance` of a colour.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> box, juce::Colour colour, int tolerance = 3)
{
    int count = 0;
    // Alpha is ignored: a pixel counts when each of red, green and blue is within the tolerance.
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance &&
                std::abs (p.getGreen() - colour.getGreen()) <= tolerance &&
                std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}
} // namespace

TEST (AboutOverlay, DrawingDimsThePanelAndColoursTheLink)
{
    OverlayFixture f (640);
    const juce::Colour cream{ 0xfff6e7c8 }, accent{ 0xffff9b4a };
    // The box is the design link area (30, 168, 260 by 16) doubled.
    const juce::Rectangle<int> linkBox{ 60, 336, 520, 32 }; // linkArea at scale 2

    const auto idle = drawOverlay (f.editor);

    // Black at 60 % over white outside the panel; the panel is plum brightened by 0.15.
    EXPECT_EQ (idle.getPixelAt (10, 10), juce::Colour (102, 102, 102));
    EXPECT_EQ (idle.getPixelAt (70, 300), juce::Colour (69, 50, 75));

    // Idle, the link text draws in the accent colour and none of it in cream; hovering swaps the
    // two.
    EXPECT_GT (pixelsNear (idle, linkBox, accent), 20);
    EXPECT_EQ (pixelsNear (idle, linkBox, cream), 0);

    f.editor.linkHovered = true;
    const auto hovered = drawOverlay (f.editor);
    EXPECT_EQ (pixelsNear (hovered, linkBox, accent), 0);
    EXPECT_GT (pixelsNear (hovered, linkBox, cream), 20);

    // Without the embedded face the texts still draw, in the bold default font.
    f.editor.typeface = nullptr;
    const auto fallback = drawOverlay (f.editor);
    EXPECT_GT (pixelsNear (fallback, linkBox, cream), 20);
}
