// Cost of loading a stored state through setStateInformation: the state the
// plug-in itself saves, and large well-formed texts (many elements with
// attributes and references). The checks made before JUCE's XML reader are
// also timed alone: they must stay a small part of the load and grow linearly
// with the text. Then a load and a save of the costliest texts within the
// bounds on what a text may hold, as a host opens and saves a project, and
// the refusal of the texts past them that froze hosts.

#include "engine/KelvaneProcessor.h"
#include "engine/StateTextChecks.h"
#include "tests/StateTextsAtTheBounds.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <string>

namespace
{
juce::MemoryBlock blobOf (const std::string& text)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (text.size()));
    block.append (&length, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

// What the plug-in saves at heat 73 % with a 512-pixel window.
juce::MemoryBlock savedState()
{
    KelvaneProcessor processor;
    auto* heat = processor.parameters.getParameter ("heat");
    heat->setValueNotifyingHost (heat->convertTo0to1 (73.0f));
    processor.parameters.state.setProperty ("uiSize", 512, nullptr);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A root holding the given number of extra children before the heat child.
std::string largeText (int children)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS uiSize=\"512\">";

    for (int i = 0; i < children; ++i)
        text += "<ITEM id=\"item" + std::to_string (i) + "\" note=\"a &amp; b &#233;\" size=\"12\"/>";

    return text + "<PARAM id=\"heat\" value=\"73.0\"/></PARAMS>";
}

void load (benchmark::State& state, const juce::MemoryBlock& blob)
{
    KelvaneProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (blob.getSize()));
}

void loadSavedState (benchmark::State& state)
{
    load (state, savedState());
}

void loadLargeText (benchmark::State& state)
{
    load (state, blobOf (largeText (static_cast<int> (state.range (0)))));
}

// One load and one save of a text, each iteration starting from the saved
// state of heat 73 % (outside the timing).
void loadAndSave (benchmark::State& state, const juce::MemoryBlock& blob)
{
    KelvaneProcessor processor;
    const auto known = savedState();

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.setStateInformation (known.getData(), static_cast<int> (known.getSize()));
        state.ResumeTiming();

        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (blob.getSize()));
}

void loadAndSaveCostliestText (benchmark::State& state)
{
    const auto text = state_test::costliestStateTexts()[static_cast<size_t> (state.range (0))];
    state.SetLabel (text.name);
    loadAndSave (state, blobOf (text.text));
}

void loadAndSaveOversizedText (benchmark::State& state)
{
    const auto text = state_test::oversizedStateTexts()[static_cast<size_t> (state.range (0))];
    state.SetLabel (text.name);
    loadAndSave (state, blobOf (text.make()));
}

// The checks made before JUCE's reader, alone, on the same texts.
void checkLargeText (benchmark::State& state)
{
    const auto text = largeText (static_cast<int> (state.range (0)));

    for (auto _ : state)
        benchmark::DoNotOptimize (stateTextIsSafeToParse (text.data(), static_cast<int> (text.size())));

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.size()));
}
} // namespace

BENCHMARK (loadSavedState)->Unit (benchmark::kMicrosecond);
BENCHMARK (loadLargeText)->Arg (100)->Arg (1000)->ArgName ("children")->Unit (benchmark::kMillisecond);
BENCHMARK (checkLargeText)->Arg (100)->Arg (1000)->ArgName ("children")->Unit (benchmark::kMillisecond);
BENCHMARK (loadAndSaveCostliestText)->DenseRange (0, 3)->ArgName ("text")->Unit (benchmark::kMillisecond);
BENCHMARK (loadAndSaveOversizedText)->DenseRange (0, 6)->ArgName ("text")->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
