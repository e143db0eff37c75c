#include "StereoDelay.h"

#include <cmath>

StereoDelay::StereoDelay() noexcept
{
    delayTime.setMode (0);
    delayTime.setTime (250.0);
    delayTime.setCurrent (0.0);
}

int StereoDelay::getDelaySamples() const noexcept
{
    return static_cast<int> (targetMs * 0.001 * sampleRate);
}

void StereoDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    writeIndex = 0;
    readIndex = 0;

    length = static_cast<int> (sampleRate * 200.0 * 0.001);
    bufferLeft.assign ((std::size_t) length, 0.0);
    bufferRight.assign ((std::size_t) length, 0.0);

    delayTime.setSampleRate (sampleRate);
    startAtTarget();
}

void StereoDelay::startAtTarget() noexcept
{
    delayTime.setCurrent (targetMs);
    stalledTargetMs = std::numeric_limits<double>::quiet_NaN(); // after prepare the rate, and so the step, may differ

    if (length != 0) // before prepare there is no buffer to place it in
        placeReadIndex (targetMs * 0.001 * sampleRate);
}

void StereoDelay::placeReadIndex (double samples) noexcept
{
    delaySamples = samples;
    const double whole = std::trunc (samples);
    fraction = samples - whole;

    // Delays beyond the buffer are held at its far end, so the read position stays inside it.
    const int n = whole <= 0.0 ? 0 : (whole < length ? static_cast<int> (whole) : length - 1);
    readIndex = writeIndex - n;
    if (readIndex < 0)
        readIndex += length;
}
