#include "EnhancerChain.h"

#include <cmath>

namespace
{
void initialiseSmoother (Smoother& smoother) noexcept
{
    smoother.setMode (1);
    smoother.setTime (20.0);
    smoother.setCurrent (1.0);
}

void initialiseSection (SlopeFilter& section, int type)
{
    section.setType (type);
    section.setSlope (2);
    section.setFrequency (100.0);
}
}

EnhancerChain::EnhancerChain()
{
    for (auto& stage : driveStage)
    {
        stage.logConstant = -4.605;
        stage.updateAttack();
        stage.updateRelease();
    }

    initialiseSection (lowBand, 1);
    initialiseSection (harmonicHighPass, 0);
    initialiseSection (toneLowPass, 1);

    initialiseSmoother (mixSmoother);
    initialiseSmoother (linkSmoother);
    initialiseSmoother (dryLevelSmoother);

    dryDelay.setDelayMs (static_cast<int> (delayBaseMs));
    wetDelay.setDelayMs (static_cast<int> (delayBaseMs));
}

void EnhancerChain::prepare (double sampleRate)
{
    for (auto& stage : driveStage)
        stage.setSampleRate (sampleRate);

    lowBand.setSampleRate (sampleRate);
    harmonicHighPass.setSampleRate (sampleRate);
    toneLowPass.setSampleRate (sampleRate);

    mixSmoother.setSampleRate (sampleRate);
    linkSmoother.setSampleRate (sampleRate);
    dryLevelSmoother.setSampleRate (sampleRate);

    dryDelay.prepare (sampleRate);
    wetDelay.prepare (sampleRate);
}

void EnhancerChain::setMix (double percent) noexcept
{
    const double x = percent / 100.0;
    mixGain = x * std::pow (10.0, x * 36.0 / 20.0);
}

void EnhancerChain::setFrequency (double hz)
{
    lowBand.setFrequency (hz);
    harmonicHighPass.setFrequency (hz);
    frequency = hz;
    toneLowPass.setFrequency (toneCutoff());
}

void EnhancerChain::setDrive (double percent) noexcept
{
    const double x = percent / 100.0;
    const double d = x * x * 0.5;
    driveAmount = d;

    for (auto& stage : driveStage)
    {
        stage.setAttack (d);
        stage.setRelease (5.0 * d);
    }
}

void EnhancerChain::setTone (double percent)
{
    tone = percent / 100.0;
    toneLowPass.setFrequency (toneCutoff());
}

void EnhancerChain::setPosition (double ms) noexcept
{
    positionMs = ms + delayBaseMs;

    if (positionActive)
        wetDelay.setDelayMs (static_cast<int> (positionMs));
}

void EnhancerChain::setPositionActive (bool on) noexcept
{
    positionActive = on;
    dryDelay.setDelayMs (on ? static_cast<int> (delayBaseMs) : 0);
    wetDelay.setDelayMs (on ? static_cast<int> (positionMs) : 0);
}

void EnhancerChain::setStyle (int slopeIndex) noexcept
{
    lowBand.setSlope (slopeIndex);
    harmonicHighPass.setSlope (slopeIndex);
}

int EnhancerChain::getLatencySamples() const noexcept
{
    return positionActive ? dryDelay.getDelaySamples() : 0;
}

double EnhancerChain::getWetLevelDb (int channel) const noexcept
{
    if (channel != 0 && channel != 1)
        return 0.0;

    const double level = wetLevel[(std::size_t) channel];
    return level < levelFloor ? levelFloorDb : 20.0 * std::log10 (level);
}

double EnhancerChain::toneCutoff() const noexcept
{
    return std::pow (2.0, 2.0 * tone + 1.0) * frequency;
}
