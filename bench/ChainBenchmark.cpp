// Cost of one second of stereo audio through the whole chain, at the common
// host rates and three heat settings, next to the cost of the oversampler's
// up/down round trip alone. The summary at the end prints the chain's speed
// as a multiple of real time and how much of its cost is the round trip.

#include "engine/KelvaneProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// One second of deterministic stereo noise around -12 dBFS with louder bursts,
// enough to keep the compressor, loudness match and limiter busy.
juce::AudioBuffer<float> makeOneSecond (int rate)
{
    juce::AudioBuffer<float> signal (2, rate);
    juce::Random random (42);

    for (int i = 0; i < rate; ++i)
    {
        const float level = (i / (rate / 8)) % 2 == 0 ? 0.25f : 1.2f;

        for (int ch = 0; ch < 2; ++ch)
            signal.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * level);
    }

    return signal;
}

std::unique_ptr<KelvaneProcessor> makeProcessor (double rate, float heat)
{
    auto processor = std::make_unique<KelvaneProcessor>();
    auto* parameter = processor->parameters.getParameter ("heat");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (heat));
    processor->setPlayConfigDetails (2, 2, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

// Runs one second through processBlock (the whole chain) or through the
// oversampler's up and down sampling alone, block by block.
template <typename ProcessBlock>
void runOneSecond (benchmark::State& state, int rate, ProcessBlock&& process)
{
    const auto source = makeOneSecond (rate);
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        for (int start = 0; start < rate; start += blockSize)
        {
            const int n = std::min (blockSize, rate - start);
            block.setSize (2, n, false, false, true);
            block.copyFrom (0, 0, source, 0, start, n);
            block.copyFrom (1, 0, source, 1, start, n);
            process (block);
        }

        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Seconds of audio processed per second of wall time.
    state.counters["x_realtime"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void chain (benchmark::State& state)
{
    const auto rate = static_cast<int> (state.range (0));
    auto processor = makeProcessor (rate, static_cast<float> (state.range (1)));
    juce::MidiBuffer midi;
    runOneSecond (state, rate, [&] (juce::AudioBuffer<float>& block) { processor->processBlock (block, midi); });
}

void oversamplerRoundTrip (benchmark::State& state)
{
    const auto rate = static_cast<int> (state.range (0));
    auto processor = makeProcessor (rate, 0.0f);
    auto& oversampler = *processor->dsp.oversampler;

    runOneSecond (state, rate, [&] (juce::AudioBuffer<float>& block)
    {
        juce::dsp::AudioBlock<float> audio (block);
        auto up = oversampler.processSamplesUp (audio);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (audio);
    });
}

const std::vector<int64_t> rates { 44100, 48000, 96000, 192000 };

BENCHMARK (chain)->ArgsProduct ({ rates, { 0, 50, 100 } })->ArgNames ({ "rate", "heat" })->Unit (benchmark::kMillisecond);
BENCHMARK (oversamplerRoundTrip)->ArgsProduct ({ rates })->ArgNames ({ "rate" })->Unit (benchmark::kMillisecond);

// Prints the usual table, then a summary of each chain run against the round
// trip at the same rate.
class SummaryReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        // With --benchmark_repetitions the fastest repetition counts: it is the
        // one least disturbed by other work on the machine.
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            const auto cost = run.GetAdjustedCPUTime() * timeUnitFactor (run.time_unit);
            const auto [entry, added] = seconds.emplace (run.benchmark_name(), cost);

            if (! added)
                entry->second = std::min (entry->second, cost);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nOne second of stereo audio, block %d, CPU time of the processing thread:\n", blockSize);
        std::printf ("%8s %5s %12s %12s %16s %18s\n", "rate", "heat", "chain ms", "x realtime", "round trip ms", "chain / round trip");

        for (const auto rate : rates)
        {
            const auto roundTrip = seconds["oversamplerRoundTrip/rate:" + std::to_string (rate)];

            for (const int heat : { 0, 50, 100 })
            {
                const auto name = "chain/rate:" + std::to_string (rate) + "/heat:" + std::to_string (heat);
                const auto cost = seconds[name];

                if (cost > 0.0 && roundTrip > 0.0)
                    std::printf ("%8lld %5d %12.2f %12.1f %16.2f %18.2f\n", (long long) rate, heat,
                                 cost * 1000.0, 1.0 / cost, roundTrip * 1000.0, cost / roundTrip);
            }
        }
    }

private:
    static double timeUnitFactor (benchmark::TimeUnit unit)
    {
        switch (unit)
        {
            case benchmark::kNanosecond: return 1.0e-9;
            case benchmark::kMicrosecond: return 1.0e-6;
            case benchmark::kMillisecond: return 1.0e-3;
            case benchmark::kSecond: return 1.0;
        }

        return 1.0;
    }

    std::map<std::string, double> seconds;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
