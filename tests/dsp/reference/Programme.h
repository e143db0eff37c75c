#pragma once

#include "ReferenceChain.h"

#include <random>
#include <vector>

namespace reference
{
/** A seeded test programme for the comparisons: varied input material, block
    sizes as hosts send them and automation between blocks. */
class Programme
{
public:
    explicit Programme (unsigned seed) : rng (seed) {}

    /** Interleaved stereo: segments of silence (also as -0.0), noise, bursts,
        DC, sines, subnormal-sized noise and very loud noise, 20 to 600 ms each. */
    std::vector<double> signal (double sampleRate, int numSamples)
    {
        std::vector<double> x (2 * (size_t) numSamples, 0.0);
        for (int start = 0; start < numSamples;)
        {
            const int length = std::min (numSamples - start, (int) (sampleRate * uniform (0.02, 0.6)));
            fillSegment (x.data() + 2 * start, length, sampleRate);
            start += length;
        }
        return x;
    }

    /** Interleaved stereo: notes of 50 to 400 ms (segments as signal makes
        them) between silences of 3 to 6 s, in which the chain comes to rest. */
    std::vector<double> notesBetweenSilences (double sampleRate, int numSamples)
    {
        std::vector<double> x (2 * (size_t) numSamples, 0.0);
        for (int start = (int) (sampleRate * uniform (0.0, 0.5)); start < numSamples;)
        {
            const int length = std::min (numSamples - start, (int) (sampleRate * uniform (0.05, 0.4)));
            fillSegment (x.data() + 2 * start, length, sampleRate);
            start += length + (int) (sampleRate * uniform (3.0, 6.0));
        }
        return x;
    }

    /** Mostly odd sizes; also 0, 1, the usual powers of two and big blocks. */
    int blockSize()
    {
        const int sizes[] = { 0, 1, 2, 3, 7, 63, 64, 65, 128, 256, 512, 1024, 4096 };
        if (uniform (0.0, 1.0) < 0.5)
            return sizes[pick (13)];
        return 1 + 2 * pick (400);
    }

    /** Changes one to three parameters with probability `chance`. */
    void automate (Parameters& p, double chance)
    {
        if (uniform (0.0, 1.0) >= chance)
            return;

        for (int n = 1 + pick (3); n > 0; --n)
            changeOne (p);
    }

    double uniform (double low, double high) { return std::uniform_real_distribution<double> (low, high) (rng); }
    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (rng); }

private:
    void changeOne (Parameters& p)
    {
        // Steps as the host's parameters quantise them.
        auto stepped = [this] (double low, double high, double step)
        { return (float) (low + step * std::round (uniform (0.0, (high - low) / step))); };

        switch (pick (11))
        {
            case 0: p.input = stepped (-24.0, 24.0, 0.1); break;
            case 1: p.output = stepped (-24.0, 24.0, 0.1); break;
            case 2: p.boost = stepped (0.0, 100.0, 1.0); break;
            case 3: p.frequency = stepped (20.0, 320.0, 1.0); break;
            case 4: p.drive = stepped (0.0, 100.0, 1.0); break;
            case 5: p.tone = stepped (0.0, 100.0, 1.0); break;
            case 6: p.position = stepped (-50.0, 50.0, 1.0); break;
            case 7: p.positionActive = 1.0f - p.positionActive; break;
            case 8: p.style = (float) pick (4); break;
            case 9: p.link = 1.0f - p.link; break;
            default: p.solo = 1.0f - p.solo; break;
        }
    }

    void fillSegment (double* x, int length, double sampleRate)
    {
        const double pi = 3.141592653589793;
        const int kind = pick (8);
        const double amplitude = kind == 5 ? 1.0e-307 : (kind == 6 ? 30.0 : std::pow (10.0, uniform (-3.0, 0.3)));
        const double dcLeft = uniform (-1.0, 1.0), dcRight = uniform (-1.0, 1.0);
        const double hzLeft = uniform (20.0, 3000.0), hzRight = uniform (20.0, 3000.0);
        const int burst = std::min (length, (int) (sampleRate * uniform (0.005, 0.05)));

        for (int i = 0; i < length; ++i)
        {
            double& l = x[2 * i];
            double& r = x[2 * i + 1];
            if (kind == 0 || (kind == 2 && i >= burst))
                l = r = 0.0;
            else if (kind == 7)
                l = r = -0.0;
            else if (kind == 3)
                l = dcLeft, r = dcRight;
            else if (kind == 4)
                l = amplitude * std::sin (2.0 * pi * hzLeft * i / sampleRate), r = amplitude * std::sin (2.0 * pi * hzRight * i / sampleRate);
            else
                l = amplitude * uniform (-1.0, 1.0), r = amplitude * uniform (-1.0, 1.0);
        }
    }

    std::mt19937 rng;
};
} // namespace reference
