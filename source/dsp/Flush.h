#pragma once

#include <cmath>

/** Sets a fed-back value to zero once it drops below the smallest normal double,
    so decaying tails end in exact zeros instead of slow subnormal arithmetic. */
inline double flushSubnormal (double value) noexcept
{
    constexpr double smallestNormal = 2.22507e-308;
    return (std::abs (value) < smallestNormal && value != 0.0) ? 0.0 : value;
}
