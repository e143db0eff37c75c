#pragma once

#include "Filter.h"
#include "FirstOrderFilter.h"
#include "SlopeBlender.h"

#include <algorithm>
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
        StereoPair pair = pairOf (left, right);
        process<true> (&pair, 1);
        left = leftOf (pair);
        right = rightOf (pair);
    }

    /** Processes numSamples (at most maxChunk) pairs in place; flush as
        flushIsNeeded says. post (pair, i) then maps each output sample. */
    template <bool flush, typename Post>
    void process (StereoPair* pairs, int numSamples, Post&& post) noexcept
    {
        blender.advance (numSamples);
        FirstOrderFilter::Kernel first (firstOrder);
        Biquad::Kernel f1 (filters[0]), f2 (filters[1]), f3 (filters[2]), f4 (filters[3]);

        // The input of each biquad, with its last two inputs in front: the
        // stages read their input memory back from here, which leaves enough
        // registers for the output memory of all five filters.
        StereoPair in[maxChunk + 2], out1[maxChunk + 2], out2[maxChunk + 2], out3[maxChunk + 2], c0[maxChunk];
        in[0] = filters[0].inputBefore(), in[1] = filters[0].lastInput();
        out1[0] = filters[1].inputBefore(), out1[1] = filters[1].lastInput();
        out2[0] = filters[2].inputBefore(), out2[1] = filters[2].lastInput();
        out3[0] = filters[3].inputBefore(), out3[1] = filters[3].lastInput();
        std::copy_n (pairs, numSamples, in + 2);

        // Stage k works on sample t - k: the feedback loops of the five filters
        // then run side by side instead of each waiting for the one before it.
        auto s0 = [&] (int i)
        {
            c0[i] = first.step<flush> (in[i + 2]);
            out1[i + 2] = f1.step<flush> (in[i + 2], in[i + 1], in[i]);
        };
        auto s1 = [&] (int i) { out2[i + 2] = f2.step<flush> (out1[i + 2], out1[i + 1], out1[i]); };
        auto s2 = [&] (int i) { out3[i + 2] = f3.step<flush> (out2[i + 2], out2[i + 1], out2[i]); };
        auto s3 = [&] (int i)
        {
            const StereoPair c3 = f4.step<flush> (out3[i + 2], out3[i + 1], out3[i]);
            pairs[i] = blender.blend (c0[i], out1[i + 2], out2[i + 2], c3, i);
        };
        auto s4 = [&] (int i) { pairs[i] = post (pairs[i], i); };
        auto partial = [&] (int t)
        {
            if (t < numSamples)
                s0 (t);
            if (t >= 1 && t - 1 < numSamples)
                s1 (t - 1);
            if (t >= 2 && t - 2 < numSamples)
                s2 (t - 2);
            if (t >= 3 && t - 3 < numSamples)
                s3 (t - 3);
            if (t >= 4)
                s4 (t - 4);
        };

        int t = 0;
        for (; t < std::min (4, numSamples); ++t)
            partial (t);
        for (; t < numSamples; ++t)
        {
            s0 (t);
            s1 (t - 1);
            s2 (t - 2);
            s3 (t - 3);
            s4 (t - 4);
        }
        for (; t < numSamples + 4; ++t)
            partial (t);

        const int last = numSamples + 1;
        first.saveTo (firstOrder);
        f1.saveTo (filters[0], in[last], in[last - 1]);
        f2.saveTo (filters[1], out1[last], out1[last - 1]);
        f3.saveTo (filters[2], out2[last], out2[last - 1]);
        f4.saveTo (filters[3], out3[last], out3[last - 1]);
    }

    template <bool flush>
    void process (StereoPair* pairs, int numSamples) noexcept
    {
        process<flush> (pairs, numSamples, [] (StereoPair p, int) { return p; });
    }

    std::array<Filter, 4> filters;
    FirstOrderFilter firstOrder;
    SlopeBlender blender;
};
