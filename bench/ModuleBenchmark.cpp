// The built module timed through its VST3 interfaces, as a host calls it: one
// IAudioProcessor::process of a stereo block at the announced size (JUCE's
// client maps the host's buffers, applies the automation and runs the chain),
// one setupProcessing alone and one with the activation that follows (at 8x,
// 4x and 2x oversampling), and one state restore (IComponent::setState then
// IEditController::setComponentState) of a saved state with its trailer. Then
// a project opened and saved again (the same restore, then IComponent::getState)
// with the texts that froze hosts and with the costliest texts within the bounds
// on what a state text may hold. The module is the one this build made, or
// $BRASKO_VST3_BUNDLE, so two builds can be compared in one sitting (an older
// build takes seconds to minutes for some of the large texts: choose with
// --benchmark_filter).

#include "PluginInstance.h"
#include "StateStreams.h"
#include "tests/StateTextsAtTheBounds.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>

namespace
{
using namespace brasko::moduletest;

void processThroughModule (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    PluginInstance plugin (brasko::factorytest::sharedModule());

    if (! plugin.startProcessing (48000.0, blockSize))
    {
        state.SkipWithError ("the module did not start processing");
        return;
    }

    AudioBlock block (2, blockSize);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            block.input (ch)[(size_t) i] = 0.5f * std::sin (0.013f * (float) (i + 7 * ch));

    block.inputChanges.add (heatId, 0.6);
    plugin.process (block.data (blockSize));
    block.inputChanges.clear();

    for (auto _ : state)
    {
        plugin.process (block.data (blockSize));
        benchmark::DoNotOptimize (block.output (0).data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// One setupProcessing at the given rate, as a host sets up the plug-in before
// activating it (the module works out the latency of that rate here).
void setUpThroughModule (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    PluginInstance plugin (brasko::factorytest::sharedModule());

    for (auto _ : state)
        benchmark::DoNotOptimize (plugin.setupProcessing (rate, 512));
}

// A host activating the plug-in at a rate: setupProcessing, the latency read,
// setActive (true), then setActive (false) to start again.
void setUpAndActivateThroughModule (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    PluginInstance plugin (brasko::factorytest::sharedModule());

    for (auto _ : state)
    {
        plugin.setupProcessing (rate, 512);
        benchmark::DoNotOptimize (plugin.getProcessor()->getLatencySamples());
        plugin.getComponent()->setActive (true);
        plugin.getComponent()->setActive (false);
    }
}

void restoreStateThroughModule (benchmark::State& state)
{
    PluginInstance plugin (brasko::factorytest::sharedModule());
    const auto saved = savedState (73.0, 512, true);

    for (auto _ : state)
        benchmark::DoNotOptimize (plugin.loadState (saved));
}

// Restores a state text behind the bypass trailer and saves once, each
// iteration starting from the saved state of heat 73 % (outside the timing).
void openAndSaveThroughModule (benchmark::State& state, const std::string& text)
{
    PluginInstance plugin (brasko::factorytest::sharedModule());
    const auto known = savedState (73.0, 512, false);
    const auto stream = withTrailer (xmlBlob (text), bypassTree (false));

    for (auto _ : state)
    {
        state.PauseTiming();
        plugin.loadState (known);
        state.ResumeTiming();

        plugin.loadState (stream);
        benchmark::DoNotOptimize (plugin.saveState());
    }

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.size()));
}

// A benchmark name from a text's description: its letters and digits, other
// runs of characters made one '-'.
std::string nameFor (const std::string& description)
{
    std::string name;

    for (const auto c : description)
    {
        if (std::isalnum (static_cast<unsigned char> (c)))
            name += c;
        else if (! name.empty() && name.back() != '-')
            name += '-';
    }

    while (! name.empty() && name.back() == '-')
        name.pop_back();

    return name;
}
} // namespace

BENCHMARK (processThroughModule)->Arg (64)->Arg (512);
BENCHMARK (setUpThroughModule)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK (setUpAndActivateThroughModule)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK (restoreStateThroughModule);

int main (int argc, char** argv)
{
    for (const auto& text : state_test::costliestStateTexts())
        benchmark::RegisterBenchmark (("openAndSaveThroughModule/costliest/" + nameFor (text.name)).c_str(), openAndSaveThroughModule, text.text)
            ->Unit (benchmark::kMillisecond);

    for (const auto& text : state_test::oversizedStateTexts())
        benchmark::RegisterBenchmark (("openAndSaveThroughModule/oversized/" + nameFor (text.name)).c_str(),
                                      [make = text.make] (benchmark::State& state) { openAndSaveThroughModule (state, make()); })
            ->Unit (benchmark::kMillisecond);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
