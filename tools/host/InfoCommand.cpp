/*
 * Carries out the info subcommand: loads a bundle at a chosen sample rate and block size and
 * prints what a host learns of it. It prints the description fields, then the buses and which of
 * the candidate layouts the plug-in accepts, then one line per parameter. Finally it prepares the
 * plug-in for playback to read its latency and releases its resources again. Options are checked
 * before the bundle is loaded, so a bad option fails without touching the plug-in.
 */
#include "tools/host/Commands.h"
#include "tools/hosting/HostedPlugin.h"

#include <iostream>

namespace brasko::host
{
namespace
{
juce::String describeBus (const juce::AudioProcessor::Bus& bus)
{
    return "\"" + bus.getName() + "\" " + bus.getCurrentLayout().getDescription()
         + (bus.isEnabled() ? "" : " (disabled)");
}

juce::String describeParameter (int index, juce::AudioProcessorParameter& parameter)
{
    // A negative id means none could be found, and it is printed as "?".
    const auto id = vst3ParameterId (parameter);
    const auto value = parameter.getValue();
    juce::String line;
    // Each line shows the parameter's name, id in decimal and hex, normalised value, that value's
    // text, label and default, then either a step count for discrete or boolean parameters or
    // "continuous".
    line << "  [" << index << "] \"" << parameter.getName (128) << "\""
         << " id " << (id >= 0 ? juce::String (id) + " (0x" + juce::String::toHexString (id) + ")" : juce::String ("?"))
         << " value " << juce::String (value, 3)
         << " text \"" << parameter.getText (value, 128) << "\""
         << " label \"" << parameter.getLabel() << "\""
         << " default " << juce::String (parameter.getDefaultValue(), 3)
         << (parameter.isDiscrete() || parameter.isBoolean() ? " steps " + juce::String (parameter.getNumSteps()) : juce::String (" continuous"))
         << (parameter.isAutomatable() ? " automatable" : "");
    return line;
}
} // namespace

int runInfo (const Arguments& args)
{
    // Only --rate and --block are allowed; several unknown names are reported together in one
    // message.
    if (const auto unknown = args.unknownOptions ({ "rate", "block" }); ! unknown.isEmpty())
        return fail ("unknown option " + unknown.joinIntoString (", "));

    double rate = 0.0, block = 0.0;

    if (const auto r = args.number ("rate", 48000.0, 8000.0, 768000.0, rate); r.failed())
        return fail (r.getErrorMessage());

    if (const auto r = args.number ("block", 512.0, 1.0, 65536.0, block); r.failed())
        return fail (r.getErrorMessage());

    // A relative bundle path is resolved against the working directory; main has already rejected
    // an empty one.
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (args.positional (0)));
    juce::String error;
    // On failure instance is null and error holds the reason.
    auto hosted = loadPlugin (bundle, rate, static_cast<int> (block), error);

    if (hosted.instance == nullptr)
        return fail ("cannot load " + bundle.getFullPathName() + ": " + error);

    auto& plugin = *hosted.instance;
    const auto& d = hosted.description;

    std::cout << "Bundle:     " << bundle.getFullPathName() << "\n"
              << "Name:       " << d.name << "\n"
              << "Vendor:     " << d.manufacturerName << "\n"
              << "Version:    " << d.version << "\n"
              << "Category:   " << d.category << "\n"
              << "Format:     " << d.pluginFormatName << (d.isInstrument ? " instrument" : " effect") << "\n"
              << "Unique id:  0x" << juce::String::toHexString (d.uniqueId).paddedLeft ('0', 8)
              << " (deprecated 0x" << juce::String::toHexString (d.deprecatedUid).paddedLeft ('0', 8) << ")\n"
              << "Identifier: " << d.createIdentifierString() << "\n"
              << "MIDI:       " << (plugin.acceptsMidi() ? "in " : "") << (plugin.producesMidi() ? "out" : "")
              << (plugin.acceptsMidi() || plugin.producesMidi() ? "" : "none") << "\n";

    std::cout << "Buses:\n";

    // Inputs are listed first, then outputs.
    for (const auto isInput : { true, false })
        for (int i = 0; i < plugin.getBusCount (isInput); ++i)
            std::cout << "  " << (isInput ? "input  " : "output ") << describeBus (*plugin.getBus (isInput, i)) << "\n";

    std::cout << "Layouts:\n";

    for (const auto& layout : candidateLayouts())
        std::cout << "  " << layout.name.paddedRight (' ', 18) << (acceptsLayout (plugin, layout) ? "accepted" : "refused") << "\n";

    const auto& parameters = plugin.getParameters();
    std::cout << "Parameters (" << parameters.size() << "):\n";

    for (int i = 0; i < parameters.size(); ++i)
        std::cout << describeParameter (i, *parameters[i]) << "\n";

    // The latency is read after preparing at the chosen rate and block; for example, 480 samples
    // at 48000 Hz prints as 10.000 ms.
    const auto latency = prepareForPlayback (plugin, rate, static_cast<int> (block));
    plugin.releaseResources();

    std::cout << "Latency:    " << latency << " samples (" << juce::String (1000.0 * latency / rate, 3) << " ms) at "
              << rate << " Hz, block " << static_cast<int> (block) << "\n"
              << "Tail:       " << plugin.getTailLengthSeconds() << " s\n"
              << "Editor:     " << (plugin.hasEditor() ? "yes" : "no") << std::endl;
    return 0;
}
} // namespace brasko::host
