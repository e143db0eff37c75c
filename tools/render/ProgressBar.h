#pragma once

#include <juce_core/juce_core.h>

/** A one-line progress bar on stderr, drawn only when stderr is a terminal and the
    work has already taken a moment, so quick runs and logs stay clean. */
class ProgressBar
{
public:
    ProgressBar();
    ~ProgressBar();

    void update (double fraction);

private:
    const bool enabled;
    const juce::uint32 startTime;
    juce::uint32 lastDrawTime = 0;
    bool drawn = false;

    JUCE_DECLARE_NON_COPYABLE (ProgressBar)
};
