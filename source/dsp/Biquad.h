#pragma once

#include "Flush.h"
#include "StereoPair.h"

#include <cmath>

/** Stereo second-order stage in Direct Form I; subclasses supply the coefficients.
    Both channels run in one register, each lane with its own memory. */
class Biquad
{
public:
    virtual ~Biquad() = default;

    virtual void updateCoefficients() = 0;

    void process (double& left, double& right) noexcept
    {
        Kernel kernel (*this);
        const StereoPair x = pairOf (left, right);
        const StereoPair y = kernel.step<true> (x, lastInput(), inputBefore());
        kernel.saveTo (*this, x, lastInput());
        left = leftOf (y);
        right = rightOf (y);
    }

    void reset() noexcept;

    /** Cut-offs at or above Nyquist are held at half the sample rate. */
    void setFrequency (double hz);
    void prepare (double newSampleRate);

    /** The coefficients and output memory held in registers for a run over a
        chunk. The input memory is the caller's: the last two inputs, which a
        run over a chunk reads back from its input array. */
    struct Kernel
    {
        explicit Kernel (const Biquad& b) noexcept
            : b0 (_mm_set1_pd (b.b0)), b1 (_mm_set1_pd (b.b1)), b2 (_mm_set1_pd (b.b2)),
              a1 (_mm_set1_pd (b.a1)), a2 (_mm_set1_pd (b.a2)),
              y1 (pairOf (b.leftMemory.y1, b.rightMemory.y1)), y2 (pairOf (b.leftMemory.y2, b.rightMemory.y2))
        {
        }

        /** Writes the memory back, given the last two inputs. */
        void saveTo (Biquad& b, StereoPair lastInput, StereoPair inputBefore) const noexcept
        {
            b.leftMemory = { leftOf (lastInput), leftOf (inputBefore), leftOf (y1), leftOf (y2) };
            b.rightMemory = { rightOf (lastInput), rightOf (inputBefore), rightOf (y1), rightOf (y2) };
        }

        /** y = b1 x1 + b0 x + b2 x2 - a1 y1 - a2 y2, summed in that order. */
        template <bool flush>
        StereoPair step (StereoPair x, StereoPair x1, StereoPair x2) noexcept
        {
            StereoPair y = _mm_add_pd (_mm_mul_pd (b1, x1), _mm_mul_pd (b0, x));
            y = _mm_add_pd (y, _mm_mul_pd (b2, x2));
            y = _mm_sub_pd (y, _mm_mul_pd (a1, y1));
            y = _mm_sub_pd (y, _mm_mul_pd (a2, y2));
            if constexpr (flush)
                y = flushSubnormal (y);
            y2 = y1;
            y1 = y;
            return y;
        }

        StereoPair b0, b1, b2, a1, a2, y1, y2;
    };

    /** Two stages' kernels in one register each: the first stage in the lower
        half. The same arithmetic per lane as Kernel, for stages whose b2 has the
        bits of b0 (a symmetric numerator, as Filter's are): b2 x2 is then the
        b0 x of two steps before, so each input is multiplied once instead of twice. */
    struct WideKernel
    {
        GRAVELIN_AVX WideKernel (const Kernel& a, const Kernel& b) noexcept
            : b0 (wideOf (a.b0, b.b0)), b1 (wideOf (a.b1, b.b1)),
              a1 (wideOf (a.a1, b.a1)), a2 (wideOf (a.a2, b.a2)), y1 (wideOf (a.y1, b.y1)), y2 (wideOf (a.y2, b.y2))
        {
        }

        /** Takes in the two inputs before the first step's. */
        GRAVELIN_AVX void startAfter (__m256d x1, __m256d x2) noexcept
        {
            p1 = _mm256_mul_pd (b0, x1);
            p2 = _mm256_mul_pd (b0, x2);
        }

        /** Kernel::step, given this step's input and the one before. */
        template <bool flush>
        GRAVELIN_AVX __m256d step (__m256d x, __m256d x1) noexcept
        {
            const __m256d p = _mm256_mul_pd (b0, x);
            __m256d y = _mm256_add_pd (_mm256_mul_pd (b1, x1), p);
            y = _mm256_add_pd (y, p2);
            y = _mm256_sub_pd (y, _mm256_mul_pd (a1, y1));
            y = _mm256_sub_pd (y, _mm256_mul_pd (a2, y2));
            if constexpr (flush)
                y = flushSubnormal (y);
            y2 = y1;
            y1 = y;
            p2 = p1;
            p1 = p;
            return y;
        }

        __m256d b0, b1, a1, a2, y1, y2;
        __m256d p1, p2; // b0 times the last input and the one before
    };

    /** The last input pair and the one before it. */
    StereoPair lastInput() const noexcept { return pairOf (leftMemory.x1, rightMemory.x1); }
    StereoPair inputBefore() const noexcept { return pairOf (leftMemory.x2, rightMemory.x2); }

    struct Memory
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    double sampleRate = 44100.0;
    double frequency = 1000.0;
    double q = std::sqrt (0.5);
    double a1 = 0.0, a2 = 0.0;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    Memory leftMemory, rightMemory;
};
