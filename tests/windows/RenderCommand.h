#pragma once

#include <juce_core/juce_core.h>

/** Renders a file through the hosted plug-in with the steps (those of tools/render's
    OfflineRenderer) and the command line of the native gravelin-render, so that both
    outputs can be compared:

        render [--set ID=VALUE ...] [--state FILE] [--save-state FILE] IN.wav OUT.wav

    VALUE is a number in the parameter's own units; OUT.wav is 32-bit float. */
namespace RenderCommand
{
    int run (const juce::StringArray& args);
}
