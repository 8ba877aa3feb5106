#pragma once

#include <juce_core/juce_core.h>

namespace brasko::host
{
// A subcommand's arguments: positional words and "--name value" options.
class Arguments final
{
public:
    // Splits the words after the subcommand; an option without a value is an error.
    static juce::Result parse (const juce::StringArray& words, Arguments& out);

    // The positional word at an index, or empty.
    juce::String positional (int index) const;

    // Whether an option was given.
    bool has (const juce::String& name) const;

    // The option's text, or the fallback.
    juce::String text (const juce::String& name, const juce::String& fallback = {}) const;

    // The option as a number within [minimum, maximum]; fails on anything else.
    juce::Result number (const juce::String& name, double fallback, double minimum, double maximum, double& out) const;

    // Names of options that are not in the allowed list.
    juce::StringArray unknownOptions (const juce::StringArray& allowed) const;

private:
    juce::StringArray positionals;
    juce::StringPairArray options;
};
} // namespace brasko::host
