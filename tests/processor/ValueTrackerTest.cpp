#include "processor/ValueTracker.h"

#include <gtest/gtest.h>

#include <cmath>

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
