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
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (plugin.getActiveEditor(), editor.get());

        {
            PluginWindow window;
            editor->setSize (320 + 64 * round, (320 + 64 * round) * 300 / 320);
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

    const auto blocksBefore = feeder.getBlocksProcessed();
    pumpMessages (50);
    feeder.stopThread (2000);
    plugin.releaseResources();

    EXPECT_GT (blocksBefore, 0);
    EXPECT_GT (feeder.getBlocksProcessed(), blocksBefore) << "audio kept running after the editor closed";
    EXPECT_FALSE (feeder.sawNonFiniteOutput());
}

TEST (HostedEditor, SnapshotReadsTheWindowWhileTheSceneAnimates)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";

    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);

    SnapshotSettings settings;
    settings.width = 384;
    settings.heat = 60.0f;
    settings.frames = 20;
    const auto result = snapshotEditor (*hosted.instance, settings);

    EXPECT_TRUE (result.error.isEmpty()) << result.error;
    ASSERT_TRUE (result.image.isValid());
    EXPECT_TRUE (result.realPixels) << "the X server's pixels could be read";
    EXPECT_TRUE (imageHasContent (result.image));
    EXPECT_EQ (result.image.getBounds().getWidth(), result.editorBounds.getWidth());
    EXPECT_EQ (result.image.getBounds().getHeight(), result.editorBounds.getHeight());
    EXPECT_GT (result.blocksProcessed, 0);
    EXPECT_NEAR (heatParameter (*hosted.instance).getValue(), 0.6f, 1.0e-4f);
}
} // namespace brasko::host::test
