/*
 * Implements the snapshot command. It checks the options, loads the first plug-in of the VST3
 * bundle named by the first positional argument and passes it to snapshotEditor with the parsed
 * settings. It then writes the captured picture as a PNG to --out and prints a one-line summary.
 * Each failure returns through fail with a message; success returns 0.
 */
#include "tools/host/Commands.h"
#include "tools/hosting/EditorSnapshot.h"
#include "tools/hosting/HostedPlugin.h"

#include <iostream>

namespace brasko::host
{
int runSnapshot (const Arguments& args)
{
    // Any option outside these six stops the command before anything is loaded, and every unknown
    // one is named at once.
    if (const auto unknown = args.unknownOptions ({ "out", "width", "heat", "frames", "rate", "block" }); ! unknown.isEmpty())
        return fail ("unknown option " + unknown.joinIntoString (", "));

    if (! args.has ("out"))
        return fail ("snapshot needs --out out.png");

    double width = 0.0, heat = 0.0, frames = 0.0, rate = 0.0, block = 0.0;

    // All five numbers are parsed before the loop checks them, so when several are bad only the
    // first in this order is reported.
    for (const auto& r : { args.number ("width", 384.0, 64.0, 4096.0, width),
                           args.number ("heat", 60.0, 0.0, 100.0, heat),
                           args.number ("frames", 120.0, 0.0, 100000.0, frames),
                           args.number ("rate", 48000.0, 8000.0, 768000.0, rate),
                           args.number ("block", 512.0, 16.0, 65536.0, block) })
        if (r.failed())
            return fail (r.getErrorMessage());

    // This check runs before loading, so a headless run fails before the plug-in is instantiated.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return fail ("no display: run under an X server, e.g. xvfb-run -a");

    // getChildFile resolves a relative path against the working directory and keeps an absolute
    // one as it is.
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (args.positional (0)));
    juce::String error;
    auto hosted = loadPlugin (bundle, rate, static_cast<int> (block), error);

    if (hosted.instance == nullptr)
        return fail ("cannot load " + bundle.getFullPathName() + ": " + error);

    SnapshotSettings settings;
    settings.width = static_cast<int> (width);
    settings.heat = static_cast<float> (heat);
    settings.frames = static_cast<int> (frames);
    settings.sampleRate = rate;
    settings.blockSize = static_cast<int> (block);

    const auto result = snapshotEditor (*hosted.instance, settings);

    if (result.error.isNotEmpty())
        return fail (result.error);

    if (! result.image.isValid())
        return fail ("the window could not be captured");

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args.text ("out"));
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first to get
    // a fresh PNG.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (result.image, stream))
        return fail ("cannot write " + file.getFullPathName());

    std::cout << "snapshot: " << file.getFullPathName() << " " << result.image.getWidth() << " x " << result.image.getHeight()
              << " (" << (result.realPixels ? "window pixels from the X server" : "host-side paint only") << ")"
              << ", editor " << result.editorBounds.getWidth() << " x " << result.editorBounds.getHeight()
              << ", heat " << heat << " %, " << settings.frames << " frames of " << snapshotFrameMilliseconds << " ms"
              << ", " << result.blocksProcessed << " audio blocks of " << settings.blockSize << std::endl;
    return 0;
}
} // namespace brasko::host
