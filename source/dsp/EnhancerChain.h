#pragma once

#include "AttackReleaseSmoother.h"
#include "SlopeFilter.h"
#include "Smoother.h"
#include "StereoDelay.h"

#include <array>
#include <cmath>

/** The bass enhancement path: splits off the low band, optionally folds it to
    mono, bends it asymmetrically, band-limits it, scales it by the mix law and
    adds it back to the dry signal, with both paths optionally delayed. */
class EnhancerChain
{
public:
    EnhancerChain();

    void prepare (double sampleRate);

    void process (double& left, double& right) noexcept
    {
        const double inL = left, inR = right;
        double l = left, r = right;
        lowBand.process (l, r);

        // A NaN flag compares unequal to 0, so it counts as on.
        double s = link != 0.0 ? 1.0 : 0.0;
        linkSmoother.process (s);
        const double m = (r + l) * 0.5 * s;
        l = (1.0 - s) * l + m;
        r = (1.0 - s) * r + m;

        driveStage[0].process (l);
        driveStage[1].process (r);
        // x * (1 - d) below zero, x * 1 (exact) above, without a branch on the sign.
        l = l * (1.0 - driveAmount * (l < 0.0));
        r = r * (1.0 - driveAmount * (r < 0.0));

        harmonicHighPass.process (l, r);
        toneLowPass.process (l, r);

        double g = mixGain;
        mixSmoother.process (g);
        l = l * g;
        r = r * g;
        wetLevel[0] = std::abs (l);
        wetLevel[1] = std::abs (r);

        double w = solo != 0.0 ? 0.0 : 1.0;
        dryLevelSmoother.process (w);
        double dryL = inL * w, dryR = inR * w;

        dryDelay.process (dryL, dryR);
        wetDelay.process (l, r);

        // Small weights (mix, the fading dry path) can push products below the
        // normal range; flushing here keeps them out of the host's next stage.
        left = flushSubnormal (dryL + l);
        right = flushSubnormal (dryR + r);
    }

    void setMix (double percent) noexcept;
    void setFrequency (double hz);
    void setDrive (double percent) noexcept;
    void setTone (double percent);
    void setPosition (double ms) noexcept;
    void setPositionActive (bool on) noexcept;
    void setStyle (int slopeIndex) noexcept;
    void setSolo (bool on) noexcept { solo = on ? 1.0 : 0.0; }
    void setLink (bool on) noexcept { link = on ? 1.0 : 0.0; }

    int getLatencySamples() const noexcept;

    /** Level of the last enhanced sample of channel 0 or 1, floored at -48 dB. */
    double getWetLevelDb (int channel) const noexcept;

    double mixGain = 1.0;
    double link = 1.0;
    double solo = 0.0;
    double driveAmount = 0.0;
    double tone = 1.0;
    double frequency = 400.0;
    bool positionActive = false;
    double positionMs = 50.0;
    std::array<AttackReleaseSmoother, 2> driveStage;
    SlopeFilter lowBand;
    SlopeFilter harmonicHighPass;
    SlopeFilter toneLowPass;
    Smoother mixSmoother;
    Smoother linkSmoother;
    Smoother dryLevelSmoother;
    std::array<double, 2> wetLevel { { 0.0, 0.0 } };
    static constexpr double levelFloorDb = -48.0;
    static constexpr double levelFloor = 0.003981071705534973; // 10^-2.4
    StereoDelay dryDelay;
    StereoDelay wetDelay;
    static constexpr double delayBaseMs = 50.0;

private:
    double toneCutoff() const noexcept;
};
