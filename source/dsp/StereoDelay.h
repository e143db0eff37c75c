#pragma once

#include "Smoother.h"
#include "StereoPair.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

/** Stereo delay line of up to 200 ms whose time, in whole milliseconds, glides to
    its target (250 ms, one time constant) and is read with linear interpolation,
    so a change bends the pitch briefly instead of jumping. */
class StereoDelay
{
public:
    StereoDelay() noexcept;

    void setDelayMs (int ms) noexcept { targetMs = ms; }

    int getDelaySamples() const noexcept;

    /** Allocates and clears the buffer and starts the delay at its target:
        with the history gone there is nothing to glide from. */
    void prepare (double newSampleRate);

    void process (double& left, double& right) noexcept
    {
        StereoPair pair = pairOf (left, right);
        process (&pair, 1);
        left = leftOf (pair);
        right = rightOf (pair);
    }

    /** Silences the history; the time and the positions stay. */
    void clear() noexcept
    {
        std::fill (bufferLeft.begin(), bufferLeft.end(), 0.0);
        std::fill (bufferRight.begin(), bufferRight.end(), 0.0);
    }

    /** Processes numSamples pairs in place. */
    void process (StereoPair* pairs, int numSamples) noexcept
    {
        if (length == 0)
            return;

        int i = 0;
        for (; i < numSamples && isGliding(); ++i)
        {
            glide();
            pairs[i] = readAndWrite (pairs[i], _mm_set1_pd (fraction), _mm_set1_pd (1.0 - fraction));
        }

        followWritePosition (pairs + i, numSamples - i);
    }

    /** process over a run in which the read and write positions are alike:
        each input is written and read back in the same step. */
    struct DirectRun
    {
        DirectRun (double* writeLeft, double* writeRight, StereoPair fraction, StereoPair rest) noexcept
            : left (writeLeft), right (writeRight), f (fraction), g (rest), b (pairOf (left[-1], right[-1]))
        {
        }

        /** The output for the next input. */
        StereoPair operator() (StereoPair a) noexcept
        {
            _mm_store_sd (left++, a);
            _mm_storeh_pd (right++, a);
            const StereoPair out = _mm_add_pd (_mm_mul_pd (f, b), _mm_mul_pd (g, a));
            b = a; // then the input just written
            return out;
        }

        double* left;
        double* right;
        StereoPair f, g, b;
    };

    /** Whether the next numSamples pairs are one such run (the time settled at
        no delay, and no position wrapping in it); then directRun and
        skipDirectRun may stand for process, with a stage around each step. */
    bool isDirect (int numSamples) const noexcept
    {
        return length != 0 && ! isGliding() && readIndex == writeIndex && readIndex != 0 && length - writeIndex >= numSamples;
    }

    DirectRun directRun() noexcept
    {
        return { bufferLeft.data() + writeIndex, bufferRight.data() + writeIndex, _mm_set1_pd (fraction), _mm_set1_pd (1.0 - fraction) };
    }

    /** Moves both positions past a run that directRun took. */
    void skipDirectRun (int numSamples) noexcept
    {
        writeIndex = writeIndex + numSamples == length ? 0 : writeIndex + numSamples;
        readIndex = writeIndex;
    }

    /** Writes numSamples (at most maxChunk) pairs in as process does, for a
        line whose output is not wanted this time: while the time stays put
        that is the writes alone. */
    void feed (const StereoPair* pairs, int numSamples) noexcept
    {
        if (length == 0)
            return;

        if (isGliding())
        {
            StereoPair discarded[maxChunk];
            std::copy_n (pairs, numSamples, discarded);
            process (discarded, numSamples);
            return;
        }

        for (int i = 0; i < numSamples;)
        {
            const int run = std::min (numSamples - i, length - writeIndex);
            for (int j = 0; j < run; ++j)
            {
                _mm_store_sd (&bufferLeft[(std::size_t) (writeIndex + j)], pairs[i + j]);
                _mm_storeh_pd (&bufferRight[(std::size_t) (writeIndex + j)], pairs[i + j]);
            }
            writeIndex = writeIndex + run == length ? 0 : writeIndex + run;
            i += run;
        }
        readIndex = (readIndex + numSamples) % length;
    }

    double sampleRate = 44100.0;
    double targetMs = 0.0;
    double delaySamples = 0.0;
    double fraction = 0.0;
    std::vector<double> bufferLeft, bufferRight;
    int length = 0;
    int writeIndex = 0;
    int readIndex = 0;
    Smoother delayTime;

private:
    void placeReadIndex (double samples) noexcept;

    // A step that leaves the delay time where it was (it can stall just short of
    // the target) will never move it again, and the read position it places is
    // the one that following the write position gives: the glide is over.
    bool isGliding() const noexcept { return targetMs != delayTime.current && targetMs != stalledTargetMs; }

    void glide() noexcept
    {
        const double before = delayTime.current;
        double ms = targetMs;
        delayTime.process (ms);
        stalledTargetMs = delayTime.current == before ? targetMs : std::numeric_limits<double>::quiet_NaN();
        placeReadIndex (delayTime.current * 0.001 * sampleRate);
    }

    // Settled, the read position just follows the write position: work through
    // runs in which neither index (nor the one before the read position) wraps.
    void followWritePosition (StereoPair* pairs, int numSamples) noexcept
    {
        const StereoPair f = _mm_set1_pd (fraction), g = _mm_set1_pd (1.0 - fraction);
        for (int i = 0; i < numSamples;)
        {
            if (readIndex == 0)
            {
                pairs[i] = readAndWrite (pairs[i], f, g);
                ++i;
                continue;
            }

            const int run = std::min ({ numSamples - i, length - readIndex, length - writeIndex });
            if (readIndex == writeIndex)
                runWithoutDelay (pairs + i, run, f, g);
            else
                runDelayed (pairs + i, run, f, g);

            readIndex = readIndex + run == length ? 0 : readIndex + run;
            writeIndex = writeIndex + run == length ? 0 : writeIndex + run;
            i += run;
        }
    }

    // Read and write position alike: a is the input itself.
    void runWithoutDelay (StereoPair* pairs, int run, StereoPair f, StereoPair g) noexcept
    {
        DirectRun direct { bufferLeft.data() + writeIndex, bufferRight.data() + writeIndex, f, g };
        for (int j = 0; j < run; ++j)
            pairs[j] = direct (pairs[j]);
    }

    void runDelayed (StereoPair* pairs, int run, StereoPair f, StereoPair g) noexcept
    {
        const double* readLeft = bufferLeft.data() + readIndex;
        const double* readRight = bufferRight.data() + readIndex;
        double* writeLeft = bufferLeft.data() + writeIndex;
        double* writeRight = bufferRight.data() + writeIndex;
        StereoPair b = pairOf (readLeft[-1], readRight[-1]); // then the a before: no write lands between
        for (int j = 0; j < run; ++j)
        {
            const StereoPair a = pairOf (readLeft[j], readRight[j]);
            _mm_store_sd (writeLeft + j, pairs[j]);
            _mm_storeh_pd (writeRight + j, pairs[j]);
            pairs[j] = _mm_add_pd (_mm_mul_pd (f, b), _mm_mul_pd (g, a));
            b = a;
        }
    }

    /** out = fraction * b + (1 - fraction) * a, both read before the input is written. */
    StereoPair readAndWrite (StereoPair input, StereoPair f, StereoPair g) noexcept
    {
        const int prev = readIndex == 0 ? length - 1 : readIndex - 1;
        const StereoPair a = readIndex == writeIndex ? input : pairOf (bufferLeft[(std::size_t) readIndex], bufferRight[(std::size_t) readIndex]);
        const StereoPair b = pairOf (bufferLeft[(std::size_t) prev], bufferRight[(std::size_t) prev]);
        _mm_store_sd (&bufferLeft[(std::size_t) writeIndex], input);
        _mm_storeh_pd (&bufferRight[(std::size_t) writeIndex], input);

        if (++writeIndex == length)
            writeIndex = 0;
        if (++readIndex == length)
            readIndex = 0;

        return _mm_add_pd (_mm_mul_pd (f, b), _mm_mul_pd (g, a));
    }

    // The target at which the glide stalled; NaN, which equals nothing, while none has.
    double stalledTargetMs = std::numeric_limits<double>::quiet_NaN();
};
