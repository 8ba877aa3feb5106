/*
 * Carries out the render subcommand: takes a programme from a WAV or AIFF file, or generates a
 * test signal, and runs it through the plug-in offline with its Heat parameter set. It writes the
 * output as a 32-bit WAV and prints the levels of input and output. The input is read before the
 * plug-in is loaded, because a file's own sample rate replaces --rate and the plug-in is then
 * prepared at that rate. The summary compares peak, estimated loudness and the largest 50 ms RMS
 * level drop from input to output.
 */
#include "tools/host/Commands.h"
#include "tools/hosting/AudioMeasures.h"
#include "tools/hosting/HostedPlugin.h"
#include "tools/hosting/OfflineRender.h"
#include "tools/hosting/TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace brasko::host
{
namespace
{
juce::File argumentFile (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Reads a WAV or AIFF file, at most maxSeconds of it when that is positive.
juce::Result readProgramme (const juce::File& file, double maxSeconds, juce::AudioBuffer<float>& out, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read audio from " + file.getFullPathName());

    if (reader->numChannels < 1 || reader->sampleRate <= 0.0)
        return juce::Result::fail ("no audio in " + file.getFullPathName());

    auto length = reader->lengthInSamples;

    // For example, a 44100 Hz file with maxSeconds 2.5 is cut to 110250 samples; 0 keeps the whole
    // file.
    if (maxSeconds > 0.0)
        length = juce::jmin (length, static_cast<juce::int64> (maxSeconds * reader->sampleRate));

    // The length must fit the int sample counts used below, and this limit keeps it well within
    // that range.
    if (length > std::numeric_limits<int>::max() / 2)
        return juce::Result::fail ("input too long");

    sampleRate = reader->sampleRate;
    // At most two channels are kept: a mono file gives one channel, and a file with more channels
    // is read as its first two.
    out.setSize (static_cast<int> (juce::jmin (2u, reader->numChannels)), static_cast<int> (length));
    reader->read (&out, 0, static_cast<int> (length), 0, true, out.getNumChannels() > 1);
    return juce::Result::ok();
}

juce::Result writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // The old file is deleted first so that the new stream starts empty.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    juce::WavAudioFormat wav;
    // The unique_ptr keeps the stream owned until the writer exists, so the stream is destroyed if
    // no writer can be made.
    std::unique_ptr<juce::OutputStream> streamForWriter (stream.release());
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (streamForWriter.get(), sampleRate,
                                                                          static_cast<unsigned int> (buffer.getNumChannels()),
                                                                          32, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("cannot create a WAV writer for " + file.getFullPathName());

    streamForWriter.release(); // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
        return juce::Result::fail ("failed writing " + file.getFullPathName());

    return juce::Result::ok();
}

juce::String formatDb (double value, const char* unit)
{
    // Non-finite levels, such as those of silence, print as "-inf" with the unit.
    return std::isfinite (value) ? juce::String (value, 1) + " " + unit : juce::String ("-inf ") + unit;
}
} // namespace

int runRender (const Arguments& args)
{
    if (const auto unknown = args.unknownOptions ({ "in", "out", "heat", "rate", "block", "seconds" }); ! unknown.isEmpty())
        return fail ("unknown option " + unknown.joinIntoString (", "));

    if (! args.has ("out"))
        return fail ("render needs --out out.wav");

    double heat = 0.0, rate = 0.0, block = 0.0, seconds = 0.0;

    // All four values are read before any is checked, and the first failure in the order heat,
    // rate, block, seconds is reported. The default for --seconds is 0 (the whole file) with --in
    // and 4 seconds for the generated signal.
    for (const auto& r : { args.number ("heat", 60.0, 0.0, 100.0, heat),
                           args.number ("rate", 48000.0, 8000.0, 768000.0, rate),
                           args.number ("block", 512.0, 1.0, 65536.0, block),
                           args.number ("seconds", args.has ("in") ? 0.0 : 4.0, 0.0, 3600.0, seconds) })
        if (r.failed())
            return fail (r.getErrorMessage());

    juce::AudioBuffer<float> input;

    if (args.has ("in"))
    {
        double fileRate = 0.0;

        if (const auto r = readProgramme (argumentFile (args.text ("in")), seconds, input, fileRate); r.failed())
            return fail (r.getErrorMessage());

        // The check allows 0.5 Hz of difference: a 44100 Hz file with --rate 48000 fails, while
        // leaving out --rate silently takes the file's rate.
        if (args.has ("rate") && std::abs (fileRate - rate) > 0.5)
            return fail ("the input is at " + juce::String (fileRate) + " Hz; this host does not resample, leave out --rate");

        rate = fileRate;
    }
    else
    {
        // 0 seconds is valid for a file, where it means the whole file, but the generator needs a
        // positive length.
        if (seconds <= 0.0)
            return fail ("--seconds must be above 0 for the generated signal");

        input = makeTestSignal (rate, seconds);
    }

    const juce::File bundle (argumentFile (args.positional (0)));
    juce::String error;
    // The plug-in is loaded only now, once rate holds its final value.
    auto hosted = loadPlugin (bundle, rate, static_cast<int> (block), error);

    if (hosted.instance == nullptr)
        return fail ("cannot load " + bundle.getFullPathName() + ": " + error);

    auto* heatParameter = findParameter (*hosted.instance, "Heat");

    if (heatParameter == nullptr)
        return fail ("the plug-in has no \"Heat\" parameter");

    // The heat is set through the parameter's text, so the plug-in's own conversion turns a value
    // such as "60" into its normalised value.
    setParameterFromText (*heatParameter, juce::String (heat));

    const auto result = renderOffline (*hosted.instance, input, rate, static_cast<int> (block));

    // The output is always stereo; the input is mono or stereo depending on the channels read.
    if (! result.layoutAccepted)
        return fail ("the plug-in refused the " + juce::String (input.getNumChannels() == 1 ? "mono" : "stereo") + " -> stereo layout");

    if (const auto r = writeWav (argumentFile (args.text ("out")), result.output, rate); r.failed())
        return fail (r.getErrorMessage());

    const auto in = measureLevels (input, rate);
    const auto out = measureLevels (result.output, rate);
    // This is the drop in 50 ms RMS level from input to output, as named in the summary line.
    const auto drop = largestLevelDropDb (input, result.output, rate);

    // The duration is the number of input samples divided by the rate: for example, 192000 samples
    // at 48000 Hz gives 4.000 s.
    std::cout << "render: " << juce::String (input.getNumSamples() / rate, 3) << " s, "
              << input.getNumChannels() << " ch at " << rate << " Hz, block " << static_cast<int> (block)
              << ", heat " << heatParameter->getText (heatParameter->getValue(), 16) << " %"
              << " | latency " << result.latencySamples << " samples (compensated)"
              << " | in: peak " << formatDb (in.peakDbfs, "dBFS") << ", loudness " << formatDb (in.loudnessLufs, "LUFS*")
              << " | out: peak " << formatDb (out.peakDbfs, "dBFS") << ", loudness " << formatDb (out.loudnessLufs, "LUFS*")
              << " | largest drop of 50 ms RMS level, out below in: " << juce::String (drop, 2) << " dB"
              << " (* K-weighted, gated, BS.1770-style estimate)" << std::endl;
    return 0;
}
} // namespace brasko::host
