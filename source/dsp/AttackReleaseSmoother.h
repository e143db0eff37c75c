#pragma once

#include "Flush.h"

/** One-pole smoother with separate fractions for rising and falling values: the
    drive stage's slew on audio and the meters' ballistics. The owner sets
    logConstant, then calls updateAttack and updateRelease. */
struct AttackReleaseSmoother
{
    void updateAttack() noexcept;
    void updateRelease() noexcept;
    void setAttack (double ms) noexcept;
    void setRelease (double ms) noexcept;
    void setSampleRate (double newSampleRate) noexcept;
    void setCurrent (double value) noexcept { current = value; }

    /** Steps toward value and returns the new current value in it. A NaN input
        compares neither above nor below, so the current value holds. */
    void process (double& value) noexcept
    {
        if (value == current)
            return;

        // On audio the direction flips unpredictably: index, don't branch.
        const double coefficients[] = { releaseCoefficient, attackCoefficient };
        const double coefficient = coefficients[value > current];
        if (value > current || value < current)
            current = current + (value - current) * coefficient;

        current = flushSubnormal (current);
        value = current;
    }

    /** Two smoothers (left, right) stepped together, lane by lane, exactly as
        process steps each; saveTo writes the current values back. */
    struct PairKernel
    {
        PairKernel (const AttackReleaseSmoother& left, const AttackReleaseSmoother& right) noexcept
            : attack (pairOf (left.attackCoefficient, right.attackCoefficient)),
              release (pairOf (left.releaseCoefficient, right.releaseCoefficient)),
              current (pairOf (left.current, right.current))
        {
        }

        void saveTo (AttackReleaseSmoother& left, AttackReleaseSmoother& right) const noexcept
        {
            left.current = leftOf (current);
            right.current = rightOf (current);
        }

        /** A value that neither rises nor falls (equal, or NaN) holds the level:
            one select on the level's path, after the step itself. The level held
            was flushed when it was stepped to, so it needs no flush again. */
        template <bool flush, typename Select = MaskSelect>
        StereoPair step (StereoPair value) noexcept
        {
            const Select pick {};
            const StereoPair above = _mm_cmpgt_pd (value, current);
            const StereoPair moves = _mm_or_pd (above, _mm_cmplt_pd (value, current));
            const StereoPair equal = _mm_cmpeq_pd (value, current);
            const StereoPair coefficient = pick (above, attack, release);
            StereoPair next = _mm_add_pd (current, _mm_mul_pd (_mm_sub_pd (value, current), coefficient));
            if constexpr (flush)
                next = flushSubnormal (next);
            current = pick (moves, next, current);
            return pick (equal, value, current);
        }

        StereoPair attack, release, current;
    };

    double sampleRate = 44100.0;
    double attackMs = 0.0;
    double releaseMs = 0.0;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 1.0;
    double current = 0.0;
    double logConstant = -4.605;
};
