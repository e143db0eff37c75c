#pragma once

#include "state/ParameterTable.h"

#include <cstdio>
#include <string>

/** Sessions restored into a running instance, shared by the tests on the
    processor and on the built plug-ins: each moves the position stage. */
namespace restore_cases
{
/** Mix 50 with the position stage as given; the dry and the enhanced path both sound. */
inline constexpr ParameterValues session (float positionActive, float position)
{
    return { 0.0f, 0.0f, 50.0f, 120.0f, 60.0f, 50.0f, position, positionActive, 2.0f, 0.0f, 0.0f };
}

struct PositionChange
{
    float priorActive, priorPosition, restoredActive, restoredPosition;
};

inline constexpr PositionChange positionChanges[] {
    { 0.0f, 0.0f, 1.0f, -50.0f },
    { 0.0f, 0.0f, 1.0f, 23.0f },
    { 1.0f, 30.0f, 1.0f, -20.0f },
    { 1.0f, -50.0f, 1.0f, 50.0f },
    { 1.0f, 10.0f, 1.0f, 7.0f },
    { 1.0f, 20.0f, 0.0f, 20.0f },
};

/** "position 1/30 restored as 1/-20": what a failing case's trace says. */
inline std::string describe (const PositionChange& c)
{
    char text[96];
    std::snprintf (text, sizeof (text), "position %g/%g restored as %g/%g", (double) c.priorActive,
                   (double) c.priorPosition, (double) c.restoredActive, (double) c.restoredPosition);
    return text;
}

/** Samples of silence played before the music; a running instance is given
    the restore halfway through them. */
inline constexpr int warmUpSamples = 3072;
} // namespace restore_cases
