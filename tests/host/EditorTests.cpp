/*
 * Runs the plug-in editor in real on-screen windows while a feeder thread keeps calling the audio
 * processing. Both tests skip when JUCE finds no primary display. The first test opens and closes
 * the editor three times at growing sizes, then checks the active-editor tracking and that audio
 * kept flowing with finite output. The second test loads a fresh instance for each of three sizes
 * and reads the snapshot's pixels back.
 */
#include "HostTestSupport.h"
#include "tools/hosting/AudioFeeder.h"
#include "tools/hosting/EditorSnapshot.h"
#include "tools/hosting/WindowCapture.h"

namespace brasko::host::test
{
namespace
{
bool haveDisplay()
{
    // A missing primary display, as on a headless machine, leads the tests to skip rather than
    // fail.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

TEST (HostedEditor, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";

    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);
    auto& plugin = *hosted.instance;
    plugin.prepareToPlay (48000.0, 256);

    AudioFeeder feeder (plugin, 48000.0, 256);
    feeder.startThread();

    for (int round = 0; round < 3; ++round)
    {
        // The unique_ptr owns the editor, so reset deletes it, and after that the plug-in must
        // report no active editor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (plugin.getActiveEditor(), editor.get());

        {
            PluginWindow window;
            // Widths are 320, 384 and 448, with heights kept at 300/320 of the width: 300, 360 and
            // 420.
            editor->setSize (320 + 64 * round, (320 + 64 * round) * 300 / 320);
            // The window does not own the editor, and clearContentComponent detaches it before the
            // window is destroyed, so the unique_ptr stays its only owner.
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);
            pumpMessages (120);
            EXPECT_GT (editor->getWidth(), 0);
            window.clearContentComponent();
        }

        editor.reset();
        EXPECT_EQ (plugin.getActiveEditor(), nullptr);
        pumpMessages (30);
    }

    // The count is taken after the last editor closed and before more message pumping, so the
    // later comparison proves blocks kept being processed without an editor.
    const auto blocksBefore = feeder.getBlocksProcessed();
    pumpMessages (50);
    // Waits up to 2000 ms for the feeder thread to stop, so no processBlock call overlaps
    // releaseResources.
    feeder.stopThread (2000);
    plugin.releaseResources();

    EXPECT_GT (blocksBefore, 0);
    EXPECT_GT (feeder.getBlocksProcessed(), blocksBefore) << "audio kept running after the editor closed";
    EXPECT_FALSE (feeder.sawNonFiniteOutput());
}

// The snapshot resizes the window once it is on screen, as a DAW does, and
// the plug-in draws the whole picture at that size: the smallest, the default
// and the largest window.
TEST (HostedEditor, SnapshotReadsTheWindowAtTheRequestedSize)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";

    struct Size { int width, height; };

    // Each height is 15/16 of its width: 288→270, 384→360, 768→720.
    for (const auto size : { Size { 288, 270 }, Size { 384, 360 }, Size { 768, 720 } })
    {
        SCOPED_TRACE (size.width);
        auto hosted = loadBuiltPlugin();
        ASSERT_NE (hosted.instance, nullptr);

        SnapshotSettings settings;
        settings.width = size.width;
        settings.heat = 60.0f;
        settings.frames = 20;
        const auto result = snapshotEditor (*hosted.instance, settings);

        EXPECT_TRUE (result.error.isEmpty()) << result.error;
        ASSERT_TRUE (result.image.isValid());
        EXPECT_TRUE (result.realPixels) << "the X server's pixels could be read";
        EXPECT_EQ (result.editorBounds.getWidth(), size.width);
        EXPECT_EQ (result.editorBounds.getHeight(), size.height);
        EXPECT_EQ (result.image.getWidth(), size.width);
        EXPECT_EQ (result.image.getHeight(), size.height);
        EXPECT_TRUE (imageHasContent (result.image));

        // The plug-in painted out to the right and bottom edges, not only the
        // part its window had before the resize (the host window is black).
        const auto black = juce::Colours::black;
        // These pixels lie 10 px inside the right and bottom edges, in the area the window gains
        // from the resize.
        EXPECT_NE (result.image.getPixelAt (size.width - 10, size.height / 2), black);
        EXPECT_NE (result.image.getPixelAt (size.width / 2, size.height - 10), black);

        EXPECT_GT (result.blocksProcessed, 0);
        // A heat of 60 from the snapshot settings must read back as a normalised value of 0.6,
        // within 1e-4.
        EXPECT_NEAR (heatParameter (*hosted.instance).getValue(), 0.6f, 1.0e-4f);
    }
}
} // namespace brasko::host::test
