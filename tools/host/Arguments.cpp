/*
 * Splits a subcommand's words into positional words and "--name value" options, then answers typed
 * queries on them. parse always takes the word after a --name as its value, even when that word
 * itself begins with "--". number checks both the spelling and the range of a value, and
 * unknownOptions lets each command reject options it does not accept.
 */
#include "tools/host/Arguments.h"

namespace brasko::host
{
juce::Result Arguments::parse (const juce::StringArray& words, Arguments& out)
{
    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];

        if (! word.startsWith ("--"))
        {
            out.positionals.add (word);
            continue;
        }

        if (i + 1 >= words.size())
            return juce::Result::fail ("option " + word + " needs a value");

        // For example, {"b.vst3", "--rate", "44100"} gives the positional "b.vst3" and the option
        // rate = 44100; ++i skips the value so it is not also read as a positional.
        out.options.set (word.substring (2), words[++i]);
    }

    return juce::Result::ok();
}

juce::String Arguments::positional (int index) const
{
    // An index out of range yields an empty string from StringArray.
    return positionals[index];
}

bool Arguments::has (const juce::String& name) const
{
    return options.containsKey (name);
}

juce::String Arguments::text (const juce::String& name, const juce::String& fallback) const
{
    return has (name) ? options[name] : fallback;
}

juce::Result Arguments::number (const juce::String& name, double fallback, double minimum, double maximum, double& out) const
{
    out = fallback;

    if (! has (name))
        return juce::Result::ok();

    const auto word = options[name].trim();
    const auto value = word.getDoubleValue();

    // getDoubleValue returns 0 for text that is not a number, hence the character check; writing
    // the range test as a negation also rejects NaN. For example, "1e6" passes the character check
    // but is above 65536 for --block.
    if (word.isEmpty() || ! word.containsOnly ("0123456789.-+eE") || ! (value >= minimum && value <= maximum))
        return juce::Result::fail ("--" + name + " must be a number from " + juce::String (minimum) + " to " + juce::String (maximum));

    out = value;
    return juce::Result::ok();
}

juce::StringArray Arguments::unknownOptions (const juce::StringArray& allowed) const
{
    juce::StringArray unknown;

    for (const auto& key : options.getAllKeys())
        if (! allowed.contains (key))
            unknown.add ("--" + key);

    return unknown;
}
} // namespace brasko::host
