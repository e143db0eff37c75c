#pragma once

#include "Biquad.h"

/** Second-order low-pass (type 3) or high-pass (type 4) with a slight resonance:
    -0.172 dB at the cut-off and a +1.136 dB peak per stage. */
class Filter : public Biquad
{
public:
    static constexpr int lowPass = 3;
    static constexpr int highPass = 4;

    /** Other types keep the current coefficients. */
    void updateCoefficients() override;
    void setType (int newType);

    int type = 0;
};
