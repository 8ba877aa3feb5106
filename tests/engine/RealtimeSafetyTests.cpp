// Checks that the two process functions neither allocate nor lock, with the
// counting replacements of tests/support/AllocatorReplacements.cpp linked into
// this test program.

#include "ChainTestSupport.h"
#include "tests/support/RealtimeWatch.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using brasko::realtime::Watch;
using chaintest::prepare;
using chaintest::setHeat;

// The counters see what they are meant to see: without this, a broken
// replacement would let every check below pass.
TEST (RealtimeSafety, WatchSeesAllocationsAndLocks)
{
    {
        Watch watch;
        auto vector = std::make_unique<std::vector<float>> (100);
        EXPECT_GE (watch.allocations(), 2);
    }

    if (brasko::realtime::watchesMalloc())
    {
        Watch watch;
        juce::HeapBlock<float> block (64);

        // Escapes, so the compiler cannot drop the unused allocation.
        float* volatile escaped = block.get();
        (void) escaped;
        EXPECT_EQ (watch.allocations(), 1);
    }

    {
        Watch watch;
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
        EXPECT_EQ (watch.locks(), 1);
    }
}

// Neither process function allocates or locks, at several rates and block
// sizes (including empty and oversized blocks), while both heat ramps run.
TEST (RealtimeSafety, ProcessFunctionsNeitherAllocateNorLock)
{
    struct Case { double rate; int preparedSize; int blockSize; };
    const Case cases[] {
        { 44100.0, 512, 512 }, { 44100.0, 512, 1 }, { 48000.0, 256, 0 }, { 48000.0, 256, 1000 },
        { 96000.0, 64, 64 }, { 192000.0, 2048, 2048 }, { 768000.0, 128, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.blockSize));
        KelvaneProcessor processor;
        prepare (processor, c.rate, c.preparedSize);

        auto input = chaintest::noise ((size_t) std::max (c.blockSize, 1), 1.5f);
        juce::AudioBuffer<float> buffer (2, c.blockSize);
        juce::MidiBuffer midi;
        const float heats[] { 100.0f, 0.0f, 63.0f, 12.0f };

        for (const auto heat : heats)
        {
            setHeat (processor, heat);

            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, ch == 0 ? input.left.data() : input.right.data(), c.blockSize);

            Watch watch;
            processor.processBlock (buffer, midi);
            processor.processBlockBypassed (buffer, midi);
            processor.processBlock (buffer, midi);
            EXPECT_EQ (watch.allocations(), 0) << "heat " << heat;
            EXPECT_EQ (watch.locks(), 0) << "heat " << heat;
        }

        if (c.blockSize > 0)
        {
            EXPECT_TRUE (processor.dsp.warmthSmoothed.isSmoothing());
        }
    }
}

// Bad samples from the host (NaN, infinity, a huge finite one held at the
// input bound), and a restart of a chain whose state failed, cost neither an
// allocation nor a lock.
TEST (RealtimeSafety, BadSamplesAndARestartNeitherAllocateNorLock)
{
    KelvaneProcessor processor;
    setHeat (processor, 100.0f);
    prepare (processor, 48000.0, 256);

    auto input = chaintest::noise (256, 0.5f);
    input.left[10] = std::numeric_limits<float>::quiet_NaN();
    input.right[20] = -std::numeric_limits<float>::infinity();
    input.left[30] = 3.4e38f;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, ch == 0 ? input.left.data() : input.right.data(), 256);

    auto bypassed = buffer;
    processor.dsp.outputEnergy = std::numeric_limits<double>::quiet_NaN();

    Watch watch;
    processor.processBlock (buffer, midi);
    processor.processBlockBypassed (bypassed, midi);
    EXPECT_EQ (watch.allocations(), 0);
    EXPECT_EQ (watch.locks(), 0);

    // The restart really ran: the spoiled block came out silent.
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}
} // namespace
