#pragma once

#include "Smoother.h"

#include <array>
#include <cstddef>

/** Crossfades the four slope responses with smoothed weights (50 ms, 99 %), so a
    slope change never clicks. */
struct SlopeBlender
{
    using Candidates = std::array<double, 4>;

    SlopeBlender() noexcept;

    void setSampleRate (double sampleRate) noexcept;

    void process (const Candidates& left, const Candidates& right, double& outLeft, double& outRight) noexcept
    {
        double w = stepWeight (0);
        outLeft = left[0] * w;
        outRight = right[0] * w;

        for (std::size_t k = 1; k < 4; ++k)
        {
            w = stepWeight (k);
            outLeft = outLeft + left[k] * w;
            outRight = outRight + right[k] * w;
        }
    }

    double stepWeight (std::size_t k) noexcept
    {
        double w = index == static_cast<int> (k) ? 1.0 : 0.0;
        weights[k].process (w);
        return w;
    }

    /** 0..3 select a response; any other index fades all of them out. */
    int index = 0;
    std::array<Smoother, 4> weights;
};
