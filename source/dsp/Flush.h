#pragma once

#include "StereoPair.h"

#include <cmath>

/** Sets a fed-back value to zero once it drops below the smallest normal double,
    so decaying tails end in exact zeros instead of slow subnormal arithmetic. */
inline double flushSubnormal (double value) noexcept
{
    constexpr double smallestNormal = 2.22507e-308;
    return (std::abs (value) < smallestNormal && value != 0.0) ? 0.0 : value;
}

/** The same test per lane. */
inline StereoPair flushSubnormal (StereoPair p) noexcept
{
    const StereoPair tiny = _mm_and_pd (_mm_cmplt_pd (absolute (p), _mm_set1_pd (2.22507e-308)),
                                        _mm_cmpneq_pd (p, _mm_setzero_pd()));
    return _mm_andnot_pd (tiny, p);
}

/** The same test on four lanes. */
GRAVELIN_AVX inline __m256d flushSubnormal (__m256d p) noexcept
{
    const __m256d magnitude = _mm256_andnot_pd (_mm256_set1_pd (-0.0), p);
    const __m256d tiny = _mm256_and_pd (_mm256_cmp_pd (magnitude, _mm256_set1_pd (2.22507e-308), _CMP_LT_OS),
                                        _mm256_cmp_pd (p, _mm256_setzero_pd(), _CMP_NEQ_UQ));
    return _mm256_andnot_pd (tiny, p);
}

/** With denormals-are-zero on (the plug-in's callback sets it) both comparisons
    of the flush read a subnormal as zero, so the flush changes nothing and the
    stages may skip it; without it they must flush. */
inline bool flushIsNeeded() noexcept
{
    constexpr unsigned int denormalsAreZero = 0x0040;
    return (_mm_getcsr() & denormalsAreZero) == 0;
}
