#include "FirstOrderFilter.h"

#include <cmath>

void FirstOrderFilter::updateCoefficients() noexcept
{
    if (type != highPass && type != lowPass)
        return;

    const double w0 = 6.283185307179586 * frequency / sampleRate;
    const double a = std::cos (w0) / (1.0 + std::sin (w0));

    if (type == highPass)
    {
        b0 = (1.0 + a) / 2.0;
        b1 = -(1.0 + a) / 2.0;
    }
    else
    {
        b0 = (1.0 - a) / 2.0;
        b1 = (1.0 - a) / 2.0;
    }

    a1 = -a;
}

void FirstOrderFilter::setType (int newType) noexcept
{
    type = newType;
    updateCoefficients();
}

void FirstOrderFilter::setFrequency (double hz) noexcept
{
    frequency = hz;
    updateCoefficients();
}

void FirstOrderFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
    updateCoefficients();
}

void FirstOrderFilter::reset() noexcept
{
    leftX1 = leftY1 = rightX1 = rightY1 = 0.0;
}
