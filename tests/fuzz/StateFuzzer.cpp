// libFuzzer harness for the processor's state loading: whatever bytes a host
// or a damaged project hands to setStateInformation must not crash, hang or
// leave "heat" outside 0..100, and whatever it accepts must save as it is live.
// Run it with the dictionary next to it (-dict=tests/fuzz/state.dict).
#include "engine/KelvaneProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
// One processor for the whole run, as a host keeps one plug-in instance alive
// across many state loads; JUCE's message manager exists for its parameter tree.
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
    KelvaneProcessor processor;
};

Harness& harness()
{
    static Harness instance;
    return instance;
}

void failIf (bool condition, const char* what, float value)
{
    if (condition)
    {
        std::fprintf (stderr, "state fuzzer: %s (%g)\n", what, static_cast<double> (value));
        std::abort();
    }
}

// The invariants every load must keep.
void checkHeat (KelvaneProcessor& processor)
{
    const auto raw = processor.parameters.getRawParameterValue ("heat")->load();
    failIf (! (raw >= 0.0f && raw <= 100.0f), "raw heat outside 0..100", raw);

    const auto normalised = processor.parameters.getParameter ("heat")->getValue();
    failIf (! (normalised >= 0.0f && normalised <= 1.0f), "normalised heat outside 0..1", normalised);

    const auto amount = processor.getHeatNormalised();
    failIf (! (amount >= 0.0f && amount <= 1.0f), "heat amount outside 0..1", amount);
}

void load (KelvaneProcessor& processor, const void* data, size_t size)
{
    processor.setStateInformation (data, static_cast<int> (size));
    checkHeat (processor);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;

    auto& processor = harness().processor;

    // The bytes exactly as given.
    load (processor, data, size);

    // The same bytes as the text of a well-formed header, so most inputs reach
    // the XML reader and the tree replacement instead of the header check.
    juce::MemoryBlock framed;
    framed.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<uint32_t> (size));
    framed.append (&length, 4);
    framed.append (data, size);
    framed.append ("", 1);
    load (processor, framed.getData(), framed.getSize());

    // Whatever was accepted saves and loads again within range, and to the
    // same heat and window size: what a project stores is what was live.
    const auto heat = processor.parameters.getRawParameterValue ("heat")->load();
    const auto uiSize = static_cast<int> (processor.parameters.state.getProperty ("uiSize"));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    load (processor, saved.getData(), saved.getSize());

    const auto reloadedHeat = processor.parameters.getRawParameterValue ("heat")->load();
    failIf (reloadedHeat != heat, "the saved state brings back another heat", reloadedHeat);
    const auto reloadedSize = static_cast<int> (processor.parameters.state.getProperty ("uiSize"));
    failIf (reloadedSize != uiSize, "the saved state brings back another window size",
            static_cast<float> (reloadedSize));
    return 0;
}
