#include "tools/hosting/EditorSnapshot.h"

#include "tools/hosting/HostedPlugin.h"
#include "tools/hosting/AudioFeeder.h"
#include "tools/hosting/WindowCapture.h"

namespace brasko::host
{
SnapshotResult snapshotEditor (juce::AudioPluginInstance& plugin, const SnapshotSettings& settings)
{
    SnapshotResult result;

    if (auto* heat = findParameter (plugin, "Heat"))
        setParameterFromText (*heat, juce::String (settings.heat));

    applyLayout (plugin, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    prepareForPlayback (plugin, settings.sampleRate, settings.blockSize);

    AudioFeeder feeder (plugin, settings.sampleRate, settings.blockSize);
    feeder.startThread();

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

        if (editor == nullptr)
        {
            result.error = "the plug-in offers no editor";
        }
        else
        {
            PluginWindow window;
            window.setContentNonOwned (editor.get(), true);
            window.setTopLeftPosition (0, 0);
            window.setVisible (true);

            // As a DAW does, the window is resized once it is on screen: before
            // that, JUCE's host window takes the view's own size when it appears.
            pumpMessages (snapshotFrameMilliseconds);
            editor->setSize (settings.width, settings.width * 300 / 320);

            for (int frame = 0; frame < settings.frames; ++frame)
                pumpMessages (snapshotFrameMilliseconds);

            result.editorBounds = editor->getBounds();
            result.image = captureWindowPixels (window);

            // The plug-in paints its own child window on its own schedule; on a
            // busy machine the first paint can come after the last frame. Wait a
            // little longer for it rather than write an empty picture.
            for (int extra = 0; extra < 100 && result.image.isValid() && ! imageHasContent (result.image); ++extra)
            {
                pumpMessages (snapshotFrameMilliseconds * 2);
                result.image = captureWindowPixels (window);
            }

            result.realPixels = result.image.isValid();

            if (! result.realPixels)
                result.image = window.createComponentSnapshot (window.getLocalBounds());

            window.setVisible (false);
            window.clearContentComponent();
        }
    }

    feeder.stopThread (2000);
    result.blocksProcessed = feeder.getBlocksProcessed();
    plugin.releaseResources();
    pumpMessages (10);
    return result;
}
} // namespace brasko::host
