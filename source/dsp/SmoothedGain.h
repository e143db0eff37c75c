#pragma once

#include "Smoother.h"

/** A linear gain that glides to its target in 20 ms (99 %). */
struct SmoothedGain
{
    SmoothedGain() noexcept;

    void setGainDb (double dB) noexcept;
    void prepare (double sampleRate) noexcept;

    void process (double& left, double& right) noexcept
    {
        double g = target;
        smoother.process (g);
        left = left * g;
        right = right * g;
    }

    double target = 1.0;
    Smoother smoother;
};
