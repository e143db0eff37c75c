#include "Biquad.h"

void Biquad::reset() noexcept
{
    x1 = x2 = y1 = y2 = _mm_setzero_pd();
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
