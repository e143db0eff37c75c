#include "processor/ValueTracker.h"

#include "dsp/EnhancerChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

TEST (ValueTracker, LevelScaleIsLinearInDecibels)
{
    const struct
    {
        double db, normalised;
    } cases[] = { { -48.0, 0.0 }, { -24.0, 0.5 }, { -12.0, 0.75 }, { 0.0, 1.0 }, { 6.0, 1.0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (ValueTracker::normalise (c.db), c.normalised) << c.db;
}

TEST (ValueTracker, RisesAtOnceAndFallsToOnePercentInFiveSeconds)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        ValueTracker tracker;
        tracker.prepare (rate);
        tracker.push (1.0, 0.5);
        EXPECT_EQ (tracker.getLevel (0), 1.0f);
        EXPECT_EQ (tracker.getLevel (1), 0.5f);

        for (int i = 0; i < (int) (5.0 * rate); ++i)
            tracker.push (0.0, 0.0);
        EXPECT_NEAR (tracker.getLevel (0), 0.01f, 1e-4f) << rate;
    }
}

TEST (ValueTracker, OnlyChannelsZeroAndOneHaveLevels)
{
    ValueTracker tracker;
    tracker.push (1.0, 1.0);
    EXPECT_EQ (tracker.getLevel (2), 0.0f);
    EXPECT_EQ (tracker.getLevel (-1), 0.0f);
}

// The block step decides most samples from a cheap logarithm; every sample must
// still land on the bits of the plain step, whatever the level it starts from.
TEST (ValueTracker, BlockStepsLandOnThePlainStep)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> unit (0.0, 1.0), decades (-3.0, 0.4);
    const double specials[] = { 0.0, EnhancerChain::levelFloor, 1.0, std::nan (""), INFINITY };

    for (const bool denormalsAreZero : { false, true })
    {
        const unsigned int savedMode = _mm_getcsr();
        _mm_setcsr (denormalsAreZero ? savedMode | 0x8040 : savedMode);
        ValueTracker tracker;
        tracker.prepare (48000.0);
        int mismatches = 0;
        for (int i = 0; i < 200000; ++i)
        {
            const int pick = i % 50;
            const double start = pick == 0 ? 0.0 : (pick == 1 ? 1.0 : unit (rng));
            const double magnitude = pick < (int) std::size (specials) ? specials[pick] : std::pow (10.0, decades (rng));
            AttackReleaseSmoother plain = tracker.ballistics[0];
            plain.current = start;
            double v = ValueTracker::normaliseMagnitude (magnitude);
            plain.process (v);

            tracker.ballistics[0].current = start;
            tracker.ballistics[1].current = 1.0 - start;
            const StereoPair level = pairOf (magnitude, magnitude);
            tracker.push (&level, 1);
            mismatches += std::memcmp (&tracker.ballistics[0].current, &plain.current, sizeof (double)) != 0;
        }
        _mm_setcsr (savedMode);
        EXPECT_EQ (mismatches, 0) << (denormalsAreZero ? "with" : "without") << " denormals-are-zero";
    }
}
