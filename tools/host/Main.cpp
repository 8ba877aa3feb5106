// brasko-host: loads a built VST3 bundle through JUCE's VST3 host, the way a
// DAW does, and shows what a DAW would see of it.
#include "tools/host/Commands.h"
#include "tools/hosting/WindowCapture.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Printed for --help, with no arguments, and after a missing bundle or an unknown command.
constexpr auto usage =
    "usage:\n"
    "  brasko-host info <bundle> [--rate 48000] [--block 512]\n"
    "  brasko-host render <bundle> [--in in.wav] --out out.wav [--heat 60] [--rate 48000] [--block 512] [--seconds 4]\n"
    "  brasko-host snapshot <bundle> --out out.png [--width 384] [--heat 60] [--frames 120] [--rate 48000]\n";
}

// Every error path of every command ends here, so each failure exits with code 1.
int brasko::host::fail (const juce::String& message)
{
    std::cerr << "brasko-host: " << message << std::endl;
    return 1;
}

int main (int argc, char** argv)
{
    juce::StringArray words;

    for (int i = 1; i < argc; ++i)
        words.add (juce::String::fromUTF8 (argv[i]));

    if (words.isEmpty() || words[0] == "--help" || words[0] == "-h")
    {
        std::cout << usage;
        // With no arguments the usage goes to stdout but the exit code is 2, while an explicit
        // --help or -h exits with 0.
        return words.isEmpty() ? 2 : 0;
    }

    const auto command = words[0];
    // Dropping the command word makes the bundle positional 0 for every command.
    words.remove (0);

    brasko::host::Arguments args;

    if (const auto parsed = brasko::host::Arguments::parse (words, args); parsed.failed())
        return brasko::host::fail (parsed.getErrorMessage());

    if (args.positional (0).isEmpty())
        return brasko::host::fail (juce::String ("missing <bundle>\n") + usage);

    // Only snapshot opens a window, and this preparation runs before JUCE's GUI initialiser is
    // created.
    if (command == "snapshot")
        brasko::host::prepareX11ForHosting();

    // The initialiser keeps JUCE's GUI and message system alive for the whole run of the chosen
    // command.
    juce::ScopedJuceInitialiser_GUI juce;

    if (command == "info")
        return brasko::host::runInfo (args);

    if (command == "render")
        return brasko::host::runRender (args);

    if (command == "snapshot")
        return brasko::host::runSnapshot (args);

    // An unknown command is still parsed and checked for a bundle before it is reported.
    return brasko::host::fail ("unknown command \"" + command + "\"\n" + usage);
}
