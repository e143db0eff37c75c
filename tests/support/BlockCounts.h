#pragma once

#include "RealtimeGuard.h"

#include <gtest/gtest.h>

#include <vector>

inline bool operator== (const realtime_guard::Counts& a, const realtime_guard::Counts& b)
{
    return a.allocations == b.allocations && a.frees == b.frees && a.blockingLocks == b.blockingLocks;
}

/** Every audio block did exactly the wrapper's own fixed work and nothing of ours;
    the first five that did more are listed. */
inline void expectEveryBlockDoes (const realtime_guard::Counts& wrapperPerBlock,
                                  const std::vector<realtime_guard::Counts>& blocks)
{
    int unexpected = 0;
    for (size_t block = 0; block < blocks.size(); ++block)
    {
        const auto& c = blocks[block];
        if (! (c == wrapperPerBlock) && ++unexpected <= 5)
            ADD_FAILURE() << "block " << block << ": " << c.allocations << " allocations, " << c.frees << " frees, "
                          << c.blockingLocks << " blocking locks";
    }
    EXPECT_EQ (unexpected, 0);
}
