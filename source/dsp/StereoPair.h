#pragma once

#include <algorithm>
#include <immintrin.h>

#if defined(_MSC_VER) && ! defined(__clang__)
    #include <intrin.h>
    #define GRAVELIN_AVX
    #define GRAVELIN_AVX_FLAT
    #define GRAVELIN_FMA
    #define GRAVELIN_FMA_FLAT
    #define GRAVELIN_AVX512_FLAT
#else
    /** Marks the few functions that use 256-bit registers; they run only
        where avxIsAvailable says so. */
    #define GRAVELIN_AVX __attribute__ ((target ("avx")))
    /** An AVX function with everything it calls compiled into it. */
    #define GRAVELIN_AVX_FLAT __attribute__ ((target ("avx"), flatten))
    /** AVX with fused multiply-add, for functions that run only where
        fmaIsAvailable says so. */
    #define GRAVELIN_FMA __attribute__ ((target ("avx,fma")))
    #define GRAVELIN_FMA_FLAT __attribute__ ((target ("avx,fma"), flatten))
    /** An AVX or FMA function compiled again, everything it calls in it, for
        processors with AVX-512: the same arithmetic in EVEX form, with 32
        registers instead of 16, so its loops need not spill. */
    #define GRAVELIN_AVX512_FLAT __attribute__ ((target ("avx,fma,avx512f,avx512vl,avx512dq"), flatten))
#endif

/** A stereo sample pair in one SSE2 register, left in the low lane. SSE2
    arithmetic is IEEE-exact per lane, so both channels in one register give
    exactly the bits of two scalar passes with the same operation order. */
using StereoPair = __m128d;

/** Blocks are worked through in chunks of at most this many pairs, so every
    stage runs over a whole chunk from preallocated scratch. */
constexpr int maxChunk = 128;

inline StereoPair pairOf (double left, double right) noexcept { return _mm_set_pd (right, left); }
inline double leftOf (StereoPair p) noexcept { return _mm_cvtsd_f64 (p); }
inline double rightOf (StereoPair p) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (p, p)); }

/** mask ? a : b, lane by lane; mask lanes are all ones or all zeros. */
inline StereoPair select (StereoPair mask, StereoPair a, StereoPair b) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b));
}

struct MaskSelect
{
    StereoPair operator() (StereoPair mask, StereoPair a, StereoPair b) const noexcept { return select (mask, a, b); }
};

/** select in one instruction, with the same bits, for functions that run
    only where avxIsAvailable says so. */
struct BlendSelect
{
    GRAVELIN_AVX StereoPair operator() (StereoPair mask, StereoPair a, StereoPair b) const noexcept { return _mm_blendv_pd (b, a, mask); }
};

/** Whether both lanes of a and b hold the same bits. */
inline bool sameBits (StereoPair a, StereoPair b) noexcept
{
    return _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_castpd_si128 (a), _mm_castpd_si128 (b))) == 0xffff;
}

/** Whether every lane of the numSamples pairs is +0 (all bits clear). Signal
    shows at once, so the pairs are tested eight at a time as they come. */
inline bool isSilent (const StereoPair* pairs, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += 8)
    {
        __m128i any = _mm_setzero_si128();
        for (int i = start; i < std::min (start + 8, numSamples); ++i)
            any = _mm_or_si128 (any, _mm_castpd_si128 (pairs[i]));
        if (! sameBits (_mm_castsi128_pd (any), _mm_setzero_pd()))
            return false;
    }
    return true;
}

inline StereoPair absolute (StereoPair p) noexcept
{
    return _mm_andnot_pd (_mm_set1_pd (-0.0), p);
}

/** Whether the processor and the system support AVX (256-bit registers). */
inline bool avxIsAvailable() noexcept
{
#if defined(_MSC_VER) && ! defined(__clang__)
    int info[4];
    __cpuid (info, 1);
    const bool savedBySystem = (info[2] & (1 << 27)) != 0 && (info[2] & (1 << 28)) != 0;
    return savedBySystem && (_xgetbv (0) & 6) == 6;
#else
    return __builtin_cpu_supports ("avx");
#endif
}

/** Whether the processor has fused multiply-add as well as AVX. */
inline bool fmaIsAvailable() noexcept
{
#if defined(_MSC_VER) && ! defined(__clang__)
    int info[4];
    __cpuid (info, 1);
    return avxIsAvailable() && (info[2] & (1 << 12)) != 0;
#else
    return avxIsAvailable() && __builtin_cpu_supports ("fma");
#endif
}

/** The widest registers the processor and the system support: 512 (AVX-512
    F, VL and DQ), 256 (AVX) or 128 bits (SSE2). */
inline int widestVectorBits() noexcept
{
#if defined(_MSC_VER) && ! defined(__clang__)
    int info[4];
    __cpuidex (info, 7, 0);
    constexpr unsigned int needed = (1u << 16) | (1u << 17) | (1u << 31); // foundation, double and quad, vector length
    const bool wide = ((unsigned int) info[1] & needed) == needed;
    // The system saves the mask and upper register state too (XCR0 bits 5 to 7).
    if (wide && avxIsAvailable() && (_xgetbv (0) & 0xe6) == 0xe6)
        return 512;
#else
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq"))
        return 512;
#endif
    return avxIsAvailable() ? 256 : 128;
}

/** Two pairs in one 256-bit register, low in the lower half. */
GRAVELIN_AVX inline __m256d wideOf (StereoPair low, StereoPair high) noexcept
{
    return _mm256_insertf128_pd (_mm256_castpd128_pd256 (low), high, 1);
}
