#pragma once

#include "engine/DspState.h"

#include <emmintrin.h>

// Two Biquads (the left and right channel of one filter) run side by side in
// SSE2 registers: lane 0 is the first filter, lane 1 the second. Each lane
// performs exactly the operations of Biquad::processSample, so the results
// are bit-identical. Load it before a run of samples and store it back after.
struct BiquadPair
{
    __m128d b0, b1, b2, a1, a2, s1, s2;

    // Copies coefficients and state of the two filters into the lanes.
    BiquadPair (const Biquad& first, const Biquad& second) noexcept
        : b0 (_mm_set_pd (second.b0, first.b0)),
          b1 (_mm_set_pd (second.b1, first.b1)),
          b2 (_mm_set_pd (second.b2, first.b2)),
          a1 (_mm_set_pd (second.a1, first.a1)),
          a2 (_mm_set_pd (second.a2, first.a2)),
          s1 (_mm_set_pd (second.s1, first.s1)),
          s2 (_mm_set_pd (second.s2, first.s2))
    {
    }

    // Writes the state of the lanes back into the two filters.
    void storeState (Biquad& first, Biquad& second) const noexcept
    {
        _mm_storel_pd (&first.s1, s1);
        _mm_storeh_pd (&second.s1, s1);
        _mm_storel_pd (&first.s2, s2);
        _mm_storeh_pd (&second.s2, s2);
    }

    // One sample per lane, double in (exactly a float) and double out (not
    // yet rounded to float).
    __m128d process (__m128d in) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (b0, in), s1);
        s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, in), _mm_mul_pd (a1, y)), s2);
        s2 = _mm_sub_pd (_mm_mul_pd (b2, in), _mm_mul_pd (a2, y));
        return y;
    }

    // One float sample per lane, rounded back to float like processSample:
    // takes and returns the pair in the two low lanes of a float vector.
    __m128 processFloats (__m128 in) noexcept
    {
        return _mm_cvtpd_ps (process (_mm_cvtps_pd (in)));
    }
};
