#pragma once

#include "Smoother.h"
#include "StereoPair.h"

#include <array>

/** Crossfades the four slope responses with smoothed weights (50 ms, 99 %), so a
    slope change never clicks. The weights do not depend on the audio, so they
    are stepped for a whole chunk first and the blend reads them per sample. */
struct SlopeBlender
{
    SlopeBlender() noexcept;

    void setSampleRate (double sampleRate) noexcept;

    /** Steps the four weights over the next numSamples (at most maxChunk) samples. */
    void advance (int numSamples) noexcept
    {
        for (int k = 0; k < 4; ++k)
            masks[k] = weights[(size_t) k].fill (index == k ? 1.0 : 0.0, tracks[k], numSamples);
    }

    /** Sample i of the chunk: the candidates times their weights, summed in slope order. */
    StereoPair blend (StereoPair c0, StereoPair c1, StereoPair c2, StereoPair c3, int i) const noexcept
    {
        StereoPair out = _mm_mul_pd (c0, tracks[0][i & masks[0]]);
        out = _mm_add_pd (out, _mm_mul_pd (c1, tracks[1][i & masks[1]]));
        out = _mm_add_pd (out, _mm_mul_pd (c2, tracks[2][i & masks[2]]));
        return _mm_add_pd (out, _mm_mul_pd (c3, tracks[3][i & masks[3]]));
    }

    /** 0..3 select a response; any other index fades all of them out. */
    int index = 0;
    std::array<Smoother, 4> weights;
    StereoPair tracks[4][maxChunk];
    int masks[4] {}; // sample i of weight k is tracks[k][i & masks[k]]
};
