#pragma once

#include "Filter.h"
#include "FirstOrderFilter.h"
#include "SlopeBlender.h"

#include <algorithm>
#include <array>
#include <type_traits>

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

    /** Processes numSamples (at most maxChunk) pairs from input into pairs
        (the same array or another); flush as flushIsNeeded says. */
    template <bool flush>
    void process (const StereoPair* input, StereoPair* pairs, int numSamples) noexcept
    {
        blender.advance (numSamples);
        if (vectorBits >= 512 && numSamples > depth)
            return processWideOn512<flush> (input, pairs, numSamples);
        if (vectorBits >= 256 && numSamples > depth)
            return processWide<flush> (input, pairs, numSamples);

        Pipeline<flush> pipeline (*this, input, pairs);
        pipeline.partialSteps (0, numSamples + depth, numSamples);
        pipeline.saveTo (*this, numSamples);
    }

    template <bool flush>
    void process (StereoPair* pairs, int numSamples) noexcept
    {
        process<flush> (pairs, pairs, numSamples);
    }

    /** The values a step can change (the memory and the blend weights), in a
        fixed order, for comparing two states bit for bit. */
    static constexpr int stateSize = 4 * 8 + 4 + 4;
    void saveState (double* out) const noexcept;

    std::array<Filter, 4> filters;
    FirstOrderFilter firstOrder;
    SlopeBlender blender;

    /** Run f1 with f3 and f2 with f4 in 256-bit registers where the processor
        has them (the same arithmetic per lane, so the same bits), with 32 of
        them where it has AVX-512; as widestVectorBits says, or narrower for
        the tests. */
    int vectorBits = widestVectorBits();

private:
    /** process where the processor has 256-bit registers and the chunk has
        full steps: filling the pipeline, the full steps, then draining it. */
    template <bool flush>
    GRAVELIN_AVX_FLAT void processWide (const StereoPair* input, StereoPair* pairs, int numSamples) noexcept
    {
        Pipeline<flush> pipeline (*this, input, pairs);
        // Steps of known stages, so partialSteps folds each one's checks: in a
        // chunk longer than the fill, every sample the fill reaches lies in it.
        pipeline.partialSteps (0, depth, depth + 1);
        // Weights that stay put for the chunk stay in registers.
        if (pipeline.blend.step == 0)
            pipeline.template stepWide<SlopeBlender::HeldBlend> (depth, numSamples);
        else
            pipeline.template stepWide<SlopeBlender::Blend> (depth, numSamples);
        pipeline.partialSteps (numSamples, numSamples + depth, numSamples);
        pipeline.saveTo (*this, numSamples);
    }

    template <bool flush>
    GRAVELIN_AVX512_FLAT void processWideOn512 (const StereoPair* input, StereoPair* pairs, int numSamples) noexcept
    {
        processWide<flush> (input, pairs, numSamples);
    }

    // Stage k of the cascade works on sample t - 2k: the feedback loops of the
    // five filters run side by side instead of each waiting for the one before
    // it, and a stage's input was made two steps earlier, so two stages can share
    // a register without one waiting for the other. The blend follows the last
    // stage.
    static constexpr int depth = 6;

    template <bool flush>
    struct Pipeline
    {
        // The input is read where it lies, even when it is also the output: the
        // output of sample i is written at step i + depth, after its last read.
        Pipeline (const SlopeFilter& f, const StereoPair* input, StereoPair* output) noexcept
            : first (f.firstOrder), f1 (f.filters[0]), f2 (f.filters[1]), f3 (f.filters[2]), f4 (f.filters[3]),
              blend (f.blender.blendForChunk()), in (input), pairs (output),
              x1 (f.filters[0].lastInput()), x2 (f.filters[0].inputBefore())
        {
            // The later biquads' inputs with their last two inputs in front, which
            // the stages read back as their input memory.
            StereoPair* inputs[] = { out1, out2, out3 };
            for (size_t k = 0; k < 3; ++k)
            {
                inputs[k][0] = f.filters[k + 1].inputBefore();
                inputs[k][1] = f.filters[k + 1].lastInput();
            }
        }

        /** Steps begin to end, each stage only where its sample lies in 0 to
            numSamples - 1. */
        void partialSteps (int begin, int end, int numSamples) noexcept
        {
            // Locals the stores to the arrays cannot alias, so they stay in registers.
            FirstOrderFilter::Kernel fo = first;
            Biquad::Kernel k1 = f1, k2 = f2, k3 = f3, k4 = f4;
            SlopeBlender::Blend weights = blend;
            StereoPair last = x1, before = x2;
            auto inRange = [numSamples] (int i) { return i >= 0 && i < numSamples; };

            // Unrolled, the steps of the fill and of the drain each know their stages.
#pragma GCC unroll 6
            for (int t = begin; t < end; ++t)
            {
                if (t < numSamples)
                {
                    const StereoPair x = in[t];
                    c0[t] = fo.template step<flush> (x);
                    out1[t + 2] = k1.template step<flush> (x, last, before);
                    before = last;
                    last = x;
                }
                if (const int i = t - 2; inRange (i))
                    out2[i + 2] = k2.template step<flush> (out1[i + 2], out1[i + 1], out1[i]);
                if (const int i = t - 4; inRange (i))
                    out3[i + 2] = k3.template step<flush> (out2[i + 2], out2[i + 1], out2[i]);
                if (const int i = t - 6; inRange (i))
                    pairs[i] = weights (c0[i], out1[i + 2], out2[i + 2], k4.template step<flush> (out3[i + 2], out3[i + 1], out3[i]));
            }

            first = fo;
            blend = weights;
            f1 = k1;
            f2 = k2;
            f3 = k3;
            f4 = k4;
            x1 = last;
            x2 = before;
        }

        /** The full steps from t (at least depth) to numSamples with two stages
            per register, blending with Weights. */
        template <typename Weights>
        GRAVELIN_AVX void stepWide (int t, int numSamples) noexcept
        {
            // Locals the stores to the arrays cannot alias, so they stay in registers.
            Biquad::WideKernel k13 (f1, f3), k24 (f2, f4);
            FirstOrderFilter::Kernel fo = first;
            Weights weights (blend);
            const StereoPair* const input = in;
            StereoPair* const output = pairs;
            __m256d x13a = wideOf (input[t - 1], out2[t - 3]), x24a = wideOf (out1[t - 1], out3[t - 5]);
            k13.startAfter (x13a, wideOf (input[t - 2], out2[t - 4]));
            k24.startAfter (x24a, wideOf (out1[t - 2], out3[t - 6]));

            // Two steps per pass: the kernels' memory moves by renaming registers.
#pragma GCC unroll 2
            for (; t < numSamples; ++t)
            {
                // k13.y2 holds f1's output of sample t - 2 and f3's of t - 6,
                // k24.y2 f2's of t - 4: the inputs of this step, each but f2's
                // in the half of the stage it feeds.
                const StereoPair x = input[t];
                c0[t] = fo.template step<flush> (x);
                const __m256d x13 = wideOf (x, _mm256_castpd256_pd128 (k24.y2));
                const __m256d x24 = k13.y2;
                const __m256d y13 = k13.template step<flush> (x13, x13a);
                const __m256d y24 = k24.template step<flush> (x24, x24a);
                x13a = x13;
                x24a = x24;

                out1[t + 2] = _mm256_castpd256_pd128 (y13);
                out3[t - 2] = _mm256_extractf128_pd (y13, 1);
                out2[t] = _mm256_castpd256_pd128 (y24);
                output[t - 6] = weights (c0[t - 6], out1[t - 4], out2[t - 4], _mm256_extractf128_pd (y24, 1));
            }

            // The first three stages' last outputs are in the arrays: reading them
            // there leaves the loop none of their halves to keep.
            f1.y1 = out1[t + 1];
            f1.y2 = out1[t];
            f2.y1 = out2[t - 1];
            f2.y2 = out2[t - 2];
            f3.y1 = out3[t - 3];
            f3.y2 = out3[t - 4];
            f4.y1 = _mm256_extractf128_pd (k24.y1, 1);
            f4.y2 = _mm256_extractf128_pd (k24.y2, 1);
            first = fo;
            if constexpr (std::is_same_v<Weights, SlopeBlender::Blend>)
                blend = weights; // a held blend's weights stay where they are
            // Not written yet: the output of sample i comes at step i + depth.
            x1 = input[t - 1];
            x2 = input[t - 2];
        }

        void saveTo (SlopeFilter& f, int numSamples) const noexcept
        {
            const int last = numSamples + 1;
            first.saveTo (f.firstOrder);
            f1.saveTo (f.filters[0], x1, x2);
            f2.saveTo (f.filters[1], out1[last], out1[last - 1]);
            f3.saveTo (f.filters[2], out2[last], out2[last - 1]);
            f4.saveTo (f.filters[3], out3[last], out3[last - 1]);
        }

        FirstOrderFilter::Kernel first;
        Biquad::Kernel f1, f2, f3, f4;
        SlopeBlender::Blend blend;
        const StereoPair* in;
        StereoPair* pairs;
        StereoPair x1, x2; // the first biquad's last two inputs so far
        StereoPair out1[maxChunk + 2], out2[maxChunk + 2], out3[maxChunk + 2], c0[maxChunk];
    };
};
