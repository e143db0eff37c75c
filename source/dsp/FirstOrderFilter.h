#pragma once

#include "Flush.h"

/** Stereo first-order high-pass (type 0) or low-pass (type 1), exactly -3.01 dB
    at the cut-off. */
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
        left = processSample (left, leftX1, leftY1);
        right = processSample (right, rightX1, rightY1);
    }

    double sampleRate = 44100.0;
    double frequency = 1000.0;
    int type = highPass;
    double b0 = 0.0, b1 = 0.0, a1 = 0.0;
    double leftX1 = 0.0, leftY1 = 0.0, rightX1 = 0.0, rightY1 = 0.0;

private:
    double processSample (double x, double& x1, double& y1) const noexcept
    {
        const double y = flushSubnormal (b0 * x + b1 * x1 - a1 * y1);
        x1 = x;
        y1 = y;
        return y;
    }
};
