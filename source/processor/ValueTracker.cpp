#include "ValueTracker.h"

#include "dsp/EnhancerChain.h"

#include <algorithm>

ValueTracker::ValueTracker()
{
    for (auto& b : ballistics)
    {
        b.logConstant = -4.605;
        b.setAttack (0.0);
        b.setRelease (5000.0);
    }
}

void ValueTracker::prepare (double sampleRate) noexcept
{
    for (auto& b : ballistics)
        b.setSampleRate (sampleRate);
}

void ValueTracker::push (double left, double right) noexcept
{
    const double inputs[2] = { left, right };
    for (size_t c = 0; c < 2; ++c)
    {
        double v = inputs[c];
        ballistics[c].process (v);
        // A plain atomic store: the reader only needs a whole, recent value.
        levels[c].store (ballistics[c].current, std::memory_order_relaxed);
    }
}

void ValueTracker::push (const StereoPair* wetLevels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    AttackReleaseSmoother::PairKernel kernel (ballistics[0], ballistics[1]);
    for (int i = 0; i < numSamples; ++i)
        kernel.step<true> (pairOf (normaliseMagnitude (leftOf (wetLevels[i])), normaliseMagnitude (rightOf (wetLevels[i]))));
    kernel.saveTo (ballistics[0], ballistics[1]);

    for (size_t c = 0; c < 2; ++c)
        levels[c].store (ballistics[c].current, std::memory_order_relaxed);
}

float ValueTracker::getLevel (int channel)
{
    if (channel != 0 && channel != 1)
        return 0.0f;
    return static_cast<float> (levels[(size_t) channel].load (std::memory_order_relaxed));
}

double ValueTracker::normalise (double levelDb) noexcept
{
    return 1.0 - std::min (levelDb, 0.0) / -48.0;
}

double ValueTracker::normaliseMagnitude (double magnitude) noexcept
{
    // From 0 dB up the scale is full whatever the logarithm: skip it.
    if (magnitude >= 1.0)
        return 1.0;
    return normalise (EnhancerChain::levelToDb (magnitude));
}
