#include "AttackReleaseSmoother.h"

#include <cmath>

namespace
{
double coefficientFor (double timeMs, double logConstant, double sampleRate) noexcept
{
    if (timeMs == 0.0)
        return 1.0;

    return 1.0 - std::exp (logConstant / (timeMs * 0.001 * sampleRate));
}
}

void AttackReleaseSmoother::updateAttack() noexcept
{
    attackCoefficient = coefficientFor (attackMs, logConstant, sampleRate);
}

void AttackReleaseSmoother::updateRelease() noexcept
{
    releaseCoefficient = coefficientFor (releaseMs, logConstant, sampleRate);
}

void AttackReleaseSmoother::setAttack (double ms) noexcept
{
    attackMs = ms;
    updateAttack();
}

void AttackReleaseSmoother::setRelease (double ms) noexcept
{
    releaseMs = ms;
    updateRelease();
}

void AttackReleaseSmoother::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateAttack();
    updateRelease();
}
