#pragma once

#include "Filter.h"
#include "FirstOrderFilter.h"
#include "SlopeBlender.h"

#include <array>

/** Low-pass or high-pass of 6, 12, 24 or 48 dB per octave. All four responses
    run on every sample, so a slope change crossfades instead of rebuilding state. */
struct SlopeFilter
{
    /** 1: low-pass, 0: high-pass; other values change nothing. */
    void setType (int type);
    void setFrequency (double hz);

    /** Clears all filter memory; the blend weights carry on. */
    void setSampleRate (double sampleRate);
    void setSlope (int index) noexcept { blender.index = index; }

    void process (double& left, double& right) noexcept
    {
        SlopeBlender::Candidates candidatesLeft, candidatesRight;

        double l = left, r = right;
        firstOrder.process (l, r);
        candidatesLeft[0] = l;
        candidatesRight[0] = r;

        l = left;
        r = right;
        filters[0].process (l, r);
        candidatesLeft[1] = l;
        candidatesRight[1] = r;

        filters[1].process (l, r);
        candidatesLeft[2] = l;
        candidatesRight[2] = r;

        filters[2].process (l, r);
        filters[3].process (l, r);
        candidatesLeft[3] = l;
        candidatesRight[3] = r;

        blender.process (candidatesLeft, candidatesRight, left, right);
    }

    std::array<Filter, 4> filters;
    FirstOrderFilter firstOrder;
    SlopeBlender blender;
};
