#include "Biquad.h"

void Biquad::reset() noexcept
{
    leftMemory = {};
    rightMemory = {};
}

void Biquad::setFrequency (double hz)
{
    frequency = hz < sampleRate * 0.5 ? hz : sampleRate * 0.5;
    updateCoefficients();
}

void Biquad::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
    updateCoefficients();
}
