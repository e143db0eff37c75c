#include "EnhancerChain.h"

#include <algorithm>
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

    return levelToDb (wetLevel[(std::size_t) channel]);
}

double EnhancerChain::levelToDb (double level) noexcept
{
    return level < levelFloor ? levelFloorDb : 20.0 * std::log10 (level);
}

double EnhancerChain::toneCutoff() const noexcept
{
    return std::pow (2.0, 2.0 * tone + 1.0) * frequency;
}

void EnhancerChain::process (StereoPair* pairs, StereoPair* wetLevels, int numSamples) noexcept
{
    const bool flush = flushIsNeeded();
    for (int start = 0; start < numSamples; start += maxChunk)
    {
        const int n = std::min (maxChunk, numSamples - start);
        if (flush)
            processChunk<true> (pairs + start, wetLevels + start, n);
        else
            processChunk<false> (pairs + start, wetLevels + start, n);
    }

    if (numSamples > 0)
        wetLevel = { { leftOf (wetLevels[numSamples - 1]), rightOf (wetLevels[numSamples - 1]) } };
}

template <bool flush>
void EnhancerChain::processChunk (StereoPair* pairs, StereoPair* wetLevels, int numSamples) noexcept
{
    lowBand.process<flush> (pairs, wet, numSamples);
    if (dryDelay.isOneRun (numSamples))
    {
        // The dry delay in the same pass as the dry weights (see the wet one below).
        driveAndDryWeights<flush> (pairs, numSamples, [pairs, delayed = StereoDelay::Run (dryDelay)] (int i, StereoPair dry) mutable {
            pairs[i] = delayed (dry);
        });
        dryDelay.skip (numSamples);
    }
    else
    {
        driveAndDryWeights<flush> (pairs, numSamples, [pairs] (int i, StereoPair dry) { pairs[i] = dry; });
        dryDelay.process (pairs, numSamples);
    }
    harmonicHighPass.process<flush> (wet, numSamples);
    toneLowPass.process<flush> (wet, numSamples);
    if (wetDelay.isOneRun (numSamples))
    {
        // The wet delay and the sum in the same pass as the mix; captured by
        // value, the run is the loop's own and stays in registers.
        mix<flush> (wetLevels, numSamples, [pairs, delayed = StereoDelay::Run (wetDelay)] (int i, StereoPair band) mutable {
            pairs[i] = sum<flush> (pairs[i], delayed (band));
        });
        wetDelay.skip (numSamples);
    }
    else
    {
        mix<flush> (wetLevels, numSamples, [this] (int i, StereoPair band) { wet[i] = band; });
        wetDelay.process (wet, numSamples);
        for (int i = 0; i < numSamples; ++i)
            pairs[i] = sum<flush> (pairs[i], wet[i]);
    }
}

// Small weights (mix, the fading dry path) can push products below the
// normal range; flushing here keeps them out of the host's next stage.
template <bool flush>
StereoPair EnhancerChain::sum (StereoPair dry, StereoPair wetPair) noexcept
{
    const StereoPair out = _mm_add_pd (dry, wetPair);
    if constexpr (flush)
        return flushSubnormal (out);
    return out;
}

template <bool flush, typename DryFinish>
void EnhancerChain::driveAndDryWeights (StereoPair* pairs, int numSamples, DryFinish finish) noexcept
{
    if (wideVectors)
        driveAndDryWeightsWide<flush> (pairs, numSamples, finish);
    else
        driveAndDryWeights<flush, MaskSelect> (pairs, numSamples, finish);
}

// The drive's slew is one long chain from sample to sample; the dry weights,
// which do not depend on it, fill the loop beside it.
template <bool flush, typename Select, typename DryFinish>
void EnhancerChain::driveAndDryWeights (StereoPair* pairs, int numSamples, DryFinish finish) noexcept
{
    // A NaN flag compares unequal to 0, so it counts as on.
    StereoPair links[maxChunk], dryWeights[maxChunk];
    const std::ptrdiff_t linkStep = linkSmoother.fill (link != 0.0 ? 1.0 : 0.0, links, numSamples);
    const std::ptrdiff_t dryStep = dryLevelSmoother.fill (solo != 0.0 ? 0.0 : 1.0, dryWeights, numSamples);

    LinkAndDrive<flush, Select> stage { AttackReleaseSmoother::PairKernel (driveStage[0], driveStage[1]), links, linkStep, _mm_set1_pd (driveAmount) };
    const StereoPair* dryWeight = dryWeights;
    for (int i = 0; i < numSamples; ++i)
    {
        wet[i] = stage (wet[i]);
        finish (i, _mm_mul_pd (pairs[i], *dryWeight));
        dryWeight += dryStep;
    }
    stage.drive.saveTo (driveStage[0], driveStage[1]);
}

template <bool flush, typename DryFinish>
void EnhancerChain::driveAndDryWeightsWide (StereoPair* pairs, int numSamples, DryFinish finish) noexcept
{
    driveAndDryWeights<flush, BlendSelect> (pairs, numSamples, finish);
}

template <bool flush, typename Finish>
void EnhancerChain::mix (StereoPair* wetLevels, int numSamples, Finish finish) noexcept
{
    StereoPair gains[maxChunk];
    const StereoPair* gain = gains;
    const std::ptrdiff_t gainStep = mixSmoother.fill (mixGain, gains, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // A small mix gain can take the band below the normal range; it is stored in
        // the wet delay line and the meter level, so it is flushed there.
        StereoPair band = _mm_mul_pd (wet[i], *gain);
        gain += gainStep;
        if constexpr (flush)
            band = flushSubnormal (band);
        wetLevels[i] = absolute (band);
        finish (i, band);
    }
}
