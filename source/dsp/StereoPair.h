#pragma once

#include <emmintrin.h>

/** A stereo sample pair in one SSE2 register, left in the low lane. SSE2
    arithmetic is IEEE-exact per lane, so both channels in one register give
    exactly the bits of two scalar passes with the same operation order. */
using StereoPair = __m128d;

/** Blocks are worked through in chunks of at most this many pairs, so every
    stage runs over a whole chunk from preallocated scratch. */
constexpr int maxChunk = 64;

inline StereoPair pairOf (double left, double right) noexcept { return _mm_set_pd (right, left); }
inline double leftOf (StereoPair p) noexcept { return _mm_cvtsd_f64 (p); }
inline double rightOf (StereoPair p) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (p, p)); }

/** mask ? a : b, lane by lane; mask lanes are all ones or all zeros. */
inline StereoPair select (StereoPair mask, StereoPair a, StereoPair b) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b));
}

inline StereoPair absolute (StereoPair p) noexcept
{
    return _mm_andnot_pd (_mm_set1_pd (-0.0), p);
}
