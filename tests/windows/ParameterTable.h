#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <iterator>

/** The plug-in's parameters in the order hosts list them, with what a host sees of each. */
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* label;
    float minimum, maximum;
    const char* defaultText;
};

inline constexpr ParameterRow parameterTable[] = {
    { "INPUT_ID",           "Input gain",      " db", -48.0f,  48.0f, "0" },
    { "OUTPUT_ID",          "Output gain",     " db", -48.0f,  48.0f, "0" },
    { "BOOST_ID",           "Mix",             " %",    0.0f, 100.0f, "0" },
    { "FREQUENCY_ID",       "Frequency",       " hz",  20.0f, 320.0f, "170" },
    { "DRIVE_ID",           "Drive",           " %",    0.0f, 100.0f, "50" },
    { "TONE_ID",            "Tone",            " %",    0.0f, 100.0f, "50" },
    { "POSITION_ID",        "Position",        " ms", -50.0f,  50.0f, "0" },
    { "POSITION_ACTIVE_ID", "Position active", " ms",   0.0f,   1.0f, "off" },
    { "STYLE_ID",           "Style",           "",      0.0f,   3.0f, "12db" },
    { "LINK_ID",            "Link",            "",      0.0f,   1.0f, "off" },
    { "SOLO_ID",            "Solo",            "",      0.0f,   1.0f, "off" },
};

inline constexpr int numParameters = (int) std::size (parameterTable);

/** The host index of a parameter ID, or -1. */
inline int parameterIndex (const char* id)
{
    for (int i = 0; i < numParameters; ++i)
        if (std::strcmp (parameterTable[i].id, id) == 0)
            return i;

    return -1;
}

/** A value in the parameter's own units as the normalised value a host sends. */
inline float normalisedValue (int index, float value)
{
    const auto& row = parameterTable[index];
    return (value - row.minimum) / (row.maximum - row.minimum);
}

/** Sets a parameter by its value in its own units, as host automation does. */
inline void setParameter (juce::AudioPluginInstance& instance, int index, float value)
{
    instance.getParameters()[index]->setValueNotifyingHost (normalisedValue (index, value));
}
