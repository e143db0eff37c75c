#pragma once

#include "Flush.h"

#include <cmath>

/** Stereo second-order stage in Direct Form I; subclasses supply the coefficients. */
class Biquad
{
public:
    virtual ~Biquad() = default;

    virtual void updateCoefficients() = 0;

    void process (double& left, double& right) noexcept
    {
        left = processSample (left, leftMemory);
        right = processSample (right, rightMemory);
    }

    void reset() noexcept;

    /** Cut-offs at or above Nyquist are held at half the sample rate. */
    void setFrequency (double hz);
    void prepare (double newSampleRate);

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

private:
    double processSample (double x, Memory& m) const noexcept
    {
        const double y = flushSubnormal (b1 * m.x1 + b0 * x + b2 * m.x2 - a1 * m.y1 - a2 * m.y2);
        m.x2 = m.x1;
        m.x1 = x;
        m.y2 = m.y1;
        m.y1 = y;
        return y;
    }
};
