#pragma once

#include <cstddef>

// preciseTanh over arrays of floats, many values per instruction. Every value
// takes the same steps as the scalar function: the odd series below
// |x| = 0.125 (term for term the same, so bit-identical there),
// 1 - 2 / (e^2|x| + 1) up to |x| = 20 and +-1 beyond, evaluated in double and
// rounded once to float. Only e^2|x| is computed differently: a range
// reduction by ln 2 and a degree-12 polynomial, accurate to a few units in
// the last place of a double, instead of the library's exp. Rounded to float,
// the results equal preciseTanh's for every float in [-30, 30]; beyond that
// both give +-1, and a NaN stays a NaN.
//
// The widest instruction set the CPU offers is chosen once when the module
// loads (AVX-512, AVX2 or the SSE2 baseline); all of them perform the same
// operations in the same order, without fused multiply-adds, so the results
// do not depend on the choice.

// The tanh of count floats; count must be a multiple of 8. The arrays may be
// the same but must not otherwise overlap.
using PreciseTanhArrayFunction = void (*) (const float* input, float* output, size_t count) noexcept;

// The variant chosen for this CPU.
extern const PreciseTanhArrayFunction preciseTanhArray;

// The individual variants, for tests; each may only be called when the CPU
// supports its instruction set (check with preciseTanhVariantSupported).
namespace tanhvariants
{
enum class Variant
{
    baseline,
    avx2,
    avx512
};

// Whether this CPU can run the variant.
bool preciseTanhVariantSupported (Variant variant) noexcept;

// The function of the variant (nullptr if this CPU cannot run it).
PreciseTanhArrayFunction preciseTanhVariant (Variant variant) noexcept;
} // namespace tanhvariants
