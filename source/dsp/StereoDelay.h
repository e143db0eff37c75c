#pragma once

#include "Smoother.h"

#include <cstddef>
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

    /** Allocates and clears the buffers and starts the delay at its target:
        with the history gone there is nothing to glide from. */
    void prepare (double newSampleRate);

    void process (double& left, double& right) noexcept
    {
        if (length == 0)
            return;

        if (targetMs != delayTime.current)
        {
            double ms = targetMs;
            delayTime.process (ms);
            placeReadIndex (delayTime.current * 0.001 * sampleRate);
        }

        const int prev = readIndex - 1 < 0 ? length - 1 : readIndex - 1;
        left = readAndWrite (left, bufferLeft, prev);
        right = readAndWrite (right, bufferRight, prev);

        if (++writeIndex == length)
            writeIndex = 0;
        if (++readIndex == length)
            readIndex = 0;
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

    double readAndWrite (double input, std::vector<double>& buffer, int prev) const noexcept
    {
        const double a = readIndex == writeIndex ? input : buffer[(std::size_t) readIndex];
        const double b = buffer[(std::size_t) prev];
        buffer[(std::size_t) writeIndex] = input;
        return fraction * b + (1.0 - fraction) * a;
    }
};
