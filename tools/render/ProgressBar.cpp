#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace
{
    constexpr juce::uint32 delayMs = 300;
    constexpr juce::uint32 redrawMs = 100;
    constexpr int width = 40;
}

ProgressBar::ProgressBar()
    : enabled (isatty (STDERR_FILENO) != 0),
      startTime (juce::Time::getMillisecondCounter())
{
}

ProgressBar::~ProgressBar()
{
    if (drawn)
        std::fprintf (stderr, "\r%*s\r", width + 8, "");
}

void ProgressBar::update (double fraction)
{
    const auto now = juce::Time::getMillisecondCounter();

    if (! enabled || now - startTime < delayMs || (drawn && now - lastDrawTime < redrawMs))
        return;

    const auto filled = juce::jlimit (0, width, (int) (fraction * width));
    std::fprintf (stderr, "\r[%s%s] %3d%%",
                  juce::String::repeatedString ("#", filled).toRawUTF8(),
                  juce::String::repeatedString ("-", width - filled).toRawUTF8(),
                  juce::jlimit (0, 100, (int) (fraction * 100.0)));
    std::fflush (stderr);
    lastDrawTime = now;
    drawn = true;
}
