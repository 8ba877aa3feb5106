// libFuzzer harness for restoring the plug-in's state through the built
// module's real VST3 interfaces: every stream goes to IComponent::setState and
// then IEditController::setComponentState, as a host restores a project. The
// module is this build's own bundle (sanitized and coverage-instrumented like
// everything here), loaded with dlopen by the SDK-only host of tests/module.
//
// Each input is tried three ways: as the whole component stream; as the text
// of a "VC2!" blob followed by a sound bypass trailer; and as the value tree
// of a private-data trailer behind a sound blob. Oracles, besides the
// sanitizers:
//   - no load takes 2 seconds or more;
//   - a stream that must be ignored changes nothing a host could save: one
//     whose trailer size does not fit in the stream (nothing at all), one whose
//     "VC2!" blob has no valid header or a text without a closed root start
//     tag (nothing of the processor's state);
//   - the state saved after any load, restored into a second instance, brings
//     back the heat and the bypass the first instance has live.
#include "PluginInstance.h"
#include "StateStreams.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using namespace brasko::moduletest;

constexpr size_t markerSize = 15;
constexpr size_t sizeFieldSize = 8;
constexpr double slowestLoadSeconds = 2.0;

struct Harness
{
    Harness()
    {
        if (! brasko::factorytest::sharedModule().isReady())
        {
            std::fprintf (stderr, "module state fuzzer: %s\n", brasko::factorytest::sharedModule().getError().c_str());
            std::abort();
        }
    }

    PluginInstance live { brasko::factorytest::sharedModule() };
    PluginInstance check { brasko::factorytest::sharedModule() };
    const Bytes knownState = savedState (73.0, 512, false);
};

Harness& harness()
{
    static Harness instance;
    return instance;
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "module state fuzzer: %s\n", what);
    std::abort();
}

std::uint64_t readLittleEndian (const unsigned char* bytes, int numBytes)
{
    std::uint64_t value = 0;

    for (int i = numBytes; --i >= 0;)
        value = (value << 8) | bytes[i];

    return value;
}

bool endsWithMarker (const Bytes& stream)
{
    return stream.size() >= markerSize && std::memcmp (stream.data() + stream.size() - markerSize, "JUCEPrivateData", markerSize) == 0;
}

// A trailer marker whose size field leaves no room, in front of it, for the
// section and the eight bytes that open it: the stream is unreadable as a whole.
bool trailerDoesNotFit (const Bytes& stream)
{
    if (! endsWithMarker (stream) || stream.size() < markerSize + sizeFieldSize)
        return false;

    const auto sectionSize = readLittleEndian (stream.data() + stream.size() - markerSize - sizeFieldSize, 8);
    return stream.size() < markerSize + 2 * sizeFieldSize || sectionSize > stream.size() - markerSize - 2 * sizeFieldSize;
}

// The bytes in front of a trailer that fits, or the whole stream without one.
size_t blobSizeOf (const Bytes& stream)
{
    if (! endsWithMarker (stream) || stream.size() < markerSize + sizeFieldSize)
        return stream.size();

    const auto sectionSize = readLittleEndian (stream.data() + stream.size() - markerSize - sizeFieldSize, 8);
    return stream.size() - markerSize - 2 * sizeFieldSize - (size_t) sectionSize;
}

// A blob the processor must ignore: too short, without "VC2!", a length of 0
// or less, or a text (up to its first zero byte) that cannot be well-formed
// XML because it has no root element whose start tag is closed: no '<' other
// than those opening "<?" and "<!", or no '>' after the first such '<' (a
// comment or declaration holding it would be unclosed as well).
bool blobMustBeIgnored (const unsigned char* blob, size_t size)
{
    if (size <= 8 || std::memcmp (blob, "VC2!", 4) != 0)
        return true;

    const auto length = static_cast<std::int32_t> (readLittleEndian (blob + 4, 4));

    if (length <= 0)
        return true;

    const auto* text = blob + 8;
    const auto available = std::min ((size_t) length, size - 8);
    const auto* end = std::find (text, text + available, 0);
    const auto* root = text;

    while (root != end && (*root != '<' || (root + 1 != end && (root[1] == '?' || root[1] == '!'))))
        ++root;

    return root == end || std::find (root, end, '>') == end;
}

// The processor's blob at the start of a saved stream.
Bytes savedBlob (const Bytes& saved)
{
    if (saved.size() < 9)
        return saved;

    const auto length = (size_t) readLittleEndian (saved.data() + 4, 4);
    return Bytes (saved.begin(), saved.begin() + (std::ptrdiff_t) std::min (saved.size(), length + 9));
}

void tryStream (const Bytes& stream)
{
    auto& h = harness();
    h.live.loadState (h.knownState);
    const auto before = h.live.saveState();

    const auto started = std::chrono::steady_clock::now();
    h.live.loadState (stream);

    if (std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count() >= slowestLoadSeconds)
        fail ("a load took 2 seconds or more");

    const auto after = h.live.saveState();

    if (trailerDoesNotFit (stream))
    {
        if (after != before)
            fail ("a stream whose trailer does not fit changed the state");
    }
    else if (blobMustBeIgnored (stream.data(), blobSizeOf (stream)) && savedBlob (after) != savedBlob (before))
    {
        fail ("a blob that must be ignored changed the processor's state");
    }

    // The second instance starts from the same known state each time, so a
    // saved state it cannot load shows whenever the live heat differs from it.
    h.check.loadState (h.knownState);
    h.check.loadState (after);

    if (h.check.heat() != h.live.heat())
        fail ("the saved state does not bring back the live heat");

    if (h.check.bypassed() != h.live.bypassed())
        fail ("the saved state does not bring back the live bypass");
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

    const Bytes input (data, data + size);

    tryStream (input);
    tryStream (withTrailer (xmlBlob (std::string (input.begin(), input.end())), bypassTree (true)));
    tryStream (withTrailer (paramsBlob (20.0, 300), input));
    return 0;
}
