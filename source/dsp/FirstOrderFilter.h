#pragma once

#include "Flush.h"
#include "StereoPair.h"

/** Stereo first-order high-pass (type 0) or low-pass (type 1), exactly -3.01 dB
    at the cut-off. Both channels run in one register. */
struct FirstOrderFilter
{
    static constexpr int highPass = 0;
    static constexpr int lowPass = 1;

    /** Other types keep the current coefficients. */
    void updateCoefficients() noexcept;
    void setType (int newType) noexcept;

    /** Not clamped to Nyquist, unlike the second-order stages. */
    void setFrequency (double hz) noexcept;
    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    void process (double& left, double& right) noexcept
    {
        Kernel kernel (*this);
        const StereoPair y = kernel.step<true> (pairOf (left, right));
        kernel.saveTo (*this);
        left = leftOf (y);
        right = rightOf (y);
    }

    /** Coefficients and memory in registers for a run over a chunk. */
    struct Kernel
    {
        explicit Kernel (const FirstOrderFilter& f) noexcept
            : b0 (_mm_set1_pd (f.b0)), b1 (_mm_set1_pd (f.b1)), a1 (_mm_set1_pd (f.a1)),
              x1 (pairOf (f.leftX1, f.rightX1)), y1 (pairOf (f.leftY1, f.rightY1))
        {
        }

        void saveTo (FirstOrderFilter& f) const noexcept
        {
            f.leftX1 = leftOf (x1);
            f.leftY1 = leftOf (y1);
            f.rightX1 = rightOf (x1);
            f.rightY1 = rightOf (y1);
        }

        /** y = b0 x + b1 x1 - a1 y1, in that order. */
        template <bool flush>
        StereoPair step (StereoPair x) noexcept
        {
            StereoPair y = _mm_add_pd (_mm_mul_pd (b0, x), _mm_mul_pd (b1, x1));
            y = _mm_sub_pd (y, _mm_mul_pd (a1, y1));
            if constexpr (flush)
                y = flushSubnormal (y);
            x1 = x;
            y1 = y;
            return y;
        }

        StereoPair b0, b1, a1, x1, y1;
    };

    double sampleRate = 44100.0;
    double frequency = 1000.0;
    int type = highPass;
    double b0 = 0.0, b1 = 0.0, a1 = 0.0;
    double leftX1 = 0.0, leftY1 = 0.0, rightX1 = 0.0, rightY1 = 0.0;
};
