#pragma once

#include <juce_core/juce_core.h>

/** Opens the hosted plug-in's editor in a desktop window, as a Windows host shows it,
    and saves what the screen shows of it:

        snapshot [--scale N] OUT.png

    Needs a display (under Wine: xvfb-run). */
namespace SnapshotCommand
{
    int run (const juce::StringArray& args);
}
