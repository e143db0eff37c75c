#pragma once

#include "state/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Settings under which a built plug-in must sound exactly like the processor
    class itself. The reference tool renders them in-process; the host tests
    render the same input through the loaded plug-in files. */
struct ReferenceCase
{
    const char* name;
    int numChannels;
    ParameterValues values;
};

inline constexpr double referenceSampleRate = 44100.0;
inline constexpr int referenceBlockSize = 480;

inline constexpr std::array<ReferenceCase, 2> referenceCases { {
    { "stereo", 2, { 3.0f, -2.0f, 60.0f, 120.0f, 70.0f, 30.0f, 10.0f, 1.0f, 2.0f, 1.0f, 0.0f } },
    { "mono", 1, { -1.5f, 1.5f, 80.0f, 200.0f, 90.0f, 70.0f, -20.0f, 1.0f, 3.0f, 0.0f, 1.0f } },
} };

/** How many samples of `a`'s channels differ from `b`'s, which is at least as large. */
inline int countDifferingSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    int differing = 0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            differing += a.getSample (ch, i) != b.getSample (ch, i);
    return differing;
}
