// The built module timed through its VST3 interfaces, as a host calls it: one
// IAudioProcessor::process of a stereo block at the announced size (JUCE's
// client maps the host's buffers, applies the automation and runs the chain),
// and one state restore (IComponent::setState then
// IEditController::setComponentState) of a saved state with its trailer. The
// module is the one this build made, or $BRASKO_VST3_BUNDLE, so two builds can
// be compared in one sitting.

#include "PluginInstance.h"
#include "StateStreams.h"

#include <benchmark/benchmark.h>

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

void restoreStateThroughModule (benchmark::State& state)
{
    PluginInstance plugin (brasko::factorytest::sharedModule());
    const auto saved = savedState (73.0, 512, true);

    for (auto _ : state)
        benchmark::DoNotOptimize (plugin.loadState (saved));
}
} // namespace

BENCHMARK (processThroughModule)->Arg (64)->Arg (512);
BENCHMARK (restoreStateThroughModule);
BENCHMARK_MAIN();
