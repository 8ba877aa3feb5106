#include "engine/VectorTanh.h"

#include <cstdint>
#include <cstring>

// This file is compiled with -ffp-contract=off: a fused multiply-add would
// round differently from the scalar function's separate multiply and add. It
// also has -Wno-psabi: eight-lane vectors cross function boundaries only in
// the always-inlined helpers below, so GCC's note on how they are passed does
// not apply.

namespace
{
// Eight lanes; the compiler maps them onto one AVX-512 register, two AVX2
// registers or four SSE2 registers depending on the function's target.
using Doubles = double __attribute__ ((vector_size (64)));
using Bits = std::int64_t __attribute__ ((vector_size (64)));
using Floats = float __attribute__ ((vector_size (32)));

// The per-lane steps. Always inlined, so each caller below compiles them for
// its own instruction set.
__attribute__ ((always_inline)) inline Doubles tanhLanes (Doubles x) noexcept
{
    const Bits signBit = Bits {} + INT64_MIN;
    const Bits bits = reinterpret_cast<Bits> (x);
    const Bits sign = bits & signBit;
    const Doubles magnitude = reinterpret_cast<Doubles> (bits & ~signBit);

    // e^t for t = 2|x|, limited to 41 so lanes taking another branch stay finite.
    const Doubles twice = magnitude + magnitude;
    const Bits large = twice > 41.0;
    const Doubles t = reinterpret_cast<Doubles> ((large & reinterpret_cast<Bits> (Doubles {} + 41.0))
                                                 | (~large & reinterpret_cast<Bits> (twice)));

    // t = k ln 2 + r, |r| <= ln 2 / 2; k is read from the low mantissa bits of the
    // shifted product; ln 2 is split so that k * its high part is exact.
    const double shifter = 6755399441055744.0; // 1.5 * 2^52
    const Doubles shifted = t * 1.4426950408889634 + shifter;
    const Doubles k = shifted - shifter;
    Doubles r = t - k * 6.93147180369123816490e-01;
    r = r - k * 1.90821492927058770002e-10;

    // e^r by its Taylor series to r^12.
    Doubles p = (Doubles {} + 1.0 / 479001600.0);
    p = 1.0 / 39916800.0 + r * p;
    p = 1.0 / 3628800.0 + r * p;
    p = 1.0 / 362880.0 + r * p;
    p = 1.0 / 40320.0 + r * p;
    p = 1.0 / 5040.0 + r * p;
    p = 1.0 / 720.0 + r * p;
    p = 1.0 / 120.0 + r * p;
    p = 1.0 / 24.0 + r * p;
    p = 1.0 / 6.0 + r * p;
    p = 0.5 + r * p;
    p = 1.0 + r * p;
    p = 1.0 + r * p;

    // Times 2^k: k added to the exponent field (0 <= k <= 60).
    const Doubles e = reinterpret_cast<Doubles> (reinterpret_cast<Bits> (p)
                                                 + (reinterpret_cast<Bits> (shifted) << 52));
    const Bits viaExp = sign | reinterpret_cast<Bits> (1.0 - 2.0 / (e + 1.0));
    const Bits saturated = sign | reinterpret_cast<Bits> (Doubles {} + 1.0);

    const Bits useOne = magnitude > 20.0;
    const Bits isNaN = x != x;
    Bits result = viaExp;

    // Small inputs take the series; it is only evaluated when some lane needs it.
    const Bits useSeries = magnitude < 0.125;
    std::int64_t anySeries = 0;

    for (int lane = 0; lane < 8; ++lane)
        anySeries |= useSeries[lane];

    if (anySeries != 0)
    {
        // The series, written exactly as in preciseTanh.
        const Doubles x2 = x * x;
        Doubles series = (Doubles {} + 6404582.0 / 10854718875.0);
        series = -929569.0 / 638512875.0 + x2 * series;
        series = 21844.0 / 6081075.0 + x2 * series;
        series = -1382.0 / 155925.0 + x2 * series;
        series = 62.0 / 2835.0 + x2 * series;
        series = -17.0 / 315.0 + x2 * series;
        series = 2.0 / 15.0 + x2 * series;
        series = -1.0 / 3.0 + x2 * series;
        series = 1.0 + x2 * series;
        series = x * series;
        result = (useSeries & reinterpret_cast<Bits> (series)) | (~useSeries & result);
    }

    result = (useOne & saturated) | (~useOne & result);
    result = (isNaN & bits) | (~isNaN & result);
    return reinterpret_cast<Doubles> (result);
}

__attribute__ ((always_inline)) inline void tanhArrayBody (const float* input, float* output, size_t count) noexcept
{
    for (size_t i = 0; i < count; i += 8)
    {
        Floats in;
        std::memcpy (&in, input + i, sizeof (in));
        const Floats out = __builtin_convertvector (tanhLanes (__builtin_convertvector (in, Doubles)), Floats);
        std::memcpy (output + i, &out, sizeof (out));
    }
}

void baselineTanhArray (const float* input, float* output, size_t count) noexcept
{
    tanhArrayBody (input, output, count);
}

__attribute__ ((target ("avx2"))) void avx2TanhArray (const float* input, float* output, size_t count) noexcept
{
    tanhArrayBody (input, output, count);
}

__attribute__ ((target ("avx512f"))) void avx512TanhArray (const float* input, float* output, size_t count) noexcept
{
    tanhArrayBody (input, output, count);
}

// MinGW's GCC cannot align the stack beyond 16 bytes for spilled AVX registers,
// so the Windows build keeps to the SSE2 variant (all variants give the same
// results; only the speed differs).
#if defined(_WIN32)
constexpr bool wideVariantsUsable = false;
#else
constexpr bool wideVariantsUsable = true;
#endif

PreciseTanhArrayFunction chooseVariant() noexcept
{
    if (! wideVariantsUsable)
        return baselineTanhArray;

    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx512f"))
        return avx512TanhArray;

    if (__builtin_cpu_supports ("avx2"))
        return avx2TanhArray;

    return baselineTanhArray;
}
} // namespace

const PreciseTanhArrayFunction preciseTanhArray = chooseVariant();

namespace tanhvariants
{
bool preciseTanhVariantSupported (Variant variant) noexcept
{
    if (! wideVariantsUsable)
        return variant == Variant::baseline;

    __builtin_cpu_init();

    switch (variant)
    {
        case Variant::baseline: return true;
        case Variant::avx2: return __builtin_cpu_supports ("avx2");
        case Variant::avx512: return __builtin_cpu_supports ("avx512f");
    }

    return false;
}

PreciseTanhArrayFunction preciseTanhVariant (Variant variant) noexcept
{
    if (! preciseTanhVariantSupported (variant))
        return nullptr;

    switch (variant)
    {
        case Variant::baseline: return baselineTanhArray;
        case Variant::avx2: return avx2TanhArray;
        case Variant::avx512: return avx512TanhArray;
    }

    return nullptr;
}
} // namespace tanhvariants
