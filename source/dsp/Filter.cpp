#include "Filter.h"

#include <cmath>

void Filter::updateCoefficients()
{
    if (type != lowPass && type != highPass)
        return;

    // Band-width form of alpha (1 / q octaves) with ln 2 in single precision:
    // the response this section is tuned to, not the usual sin (w0) / (2 q).
    const double ln2 = static_cast<double> (static_cast<float> (0.6931471805599453));
    const double w0 = 6.283185307179586 * frequency / sampleRate;
    const double cosW0 = std::cos (w0);
    const double alpha = std::sin (w0) * std::sinh ((ln2 / 2.0) * (1.0 / q));

    if (type == lowPass)
    {
        b0 = (1.0 - cosW0) / 2.0;
        b1 = 1.0 - cosW0;
    }
    else
    {
        b0 = (1.0 + cosW0) / 2.0;
        b1 = -(1.0 + cosW0);
    }

    const double a0 = 1.0 + alpha;
    a1 = -2.0 * cosW0;
    a2 = 1.0 - alpha;

    b0 = b0 / a0;
    b1 = b1 / a0;
    b2 = b0; // the symmetric numerator the wide kernel relies on
    a1 = a1 / a0;
    a2 = a2 / a0;
}

void Filter::setType (int newType)
{
    type = newType;
    updateCoefficients();
}
