#pragma once

#include "Flush.h"

/** One-pole smoother with separate fractions for rising and falling values: the
    drive stage's slew on audio and the meters' ballistics. The owner sets
    logConstant, then calls updateAttack and updateRelease. */
struct AttackReleaseSmoother
{
    void updateAttack() noexcept;
    void updateRelease() noexcept;
    void setAttack (double ms) noexcept;
    void setRelease (double ms) noexcept;
    void setSampleRate (double newSampleRate) noexcept;
    void setCurrent (double value) noexcept { current = value; }

    /** Steps toward value and returns the new current value in it. A NaN input
        compares neither above nor below, so the current value holds. */
    void process (double& value) noexcept
    {
        if (value == current)
            return;

        // On audio the direction flips unpredictably: index, don't branch.
        const double coefficients[] = { releaseCoefficient, attackCoefficient };
        const double coefficient = coefficients[value > current];
        if (value > current || value < current)
            current = current + (value - current) * coefficient;

        current = flushSubnormal (current);
        value = current;
    }

    double sampleRate = 44100.0;
    double attackMs = 0.0;
    double releaseMs = 0.0;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 1.0;
    double current = 0.0;
    double logConstant = -4.605;
};
