#pragma once

#include <array>
#include <cstddef>

/** The eleven parameters as hosts and saved states know them, written out
    independently of the plug-in's code so tests check the contract, not the code. */
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* label;
    float min, max, defaultValue;
};

inline constexpr std::array<ParameterRow, 11> parameterTable { {
    { "INPUT_ID", "Input gain", " db", -48.0f, 48.0f, 0.0f },
    { "OUTPUT_ID", "Output gain", " db", -48.0f, 48.0f, 0.0f },
    { "BOOST_ID", "Mix", " %", 0.0f, 100.0f, 0.0f },
    { "FREQUENCY_ID", "Frequency", " hz", 20.0f, 320.0f, 170.0f },
    { "DRIVE_ID", "Drive", " %", 0.0f, 100.0f, 50.0f },
    { "TONE_ID", "Tone", " %", 0.0f, 100.0f, 50.0f },
    { "POSITION_ID", "Position", " ms", -50.0f, 50.0f, 0.0f },
    { "POSITION_ACTIVE_ID", "Position active", " ms", 0.0f, 1.0f, 0.0f },
    { "STYLE_ID", "Style", "", 0.0f, 3.0f, 1.0f },
    { "LINK_ID", "Link", "", 0.0f, 1.0f, 0.0f },
    { "SOLO_ID", "Solo", "", 0.0f, 1.0f, 0.0f },
} };

/** What hosts show for each parameter: at its default, and at one other value. */
struct ParameterTexts
{
    const char* defaultText;
    float other;
    const char* otherText;
};

inline constexpr std::array<ParameterTexts, parameterTable.size()> parameterTexts { {
    { "0", -3.5f, "-3.5" }, { "0", 12.3f, "12.3" }, { "0", 65.0f, "65" }, { "170", 20.0f, "20" },
    { "50", 100.0f, "100" }, { "50", 3.0f, "3" }, { "0", -50.0f, "-50" }, { "off", 1.0f, "on" },
    { "12db", 0.0f, "6db" }, { "off", 1.0f, "on" }, { "off", 1.0f, "on" },
} };

using ParameterValues = std::array<float, parameterTable.size()>;

inline ParameterValues defaultValues()
{
    ParameterValues values {};
    for (size_t i = 0; i < parameterTable.size(); ++i)
        values[i] = parameterTable[i].defaultValue;
    return values;
}

/** A value on every parameter's grid and away from its default. */
inline constexpr ParameterValues offDefaultValues { -6.0f, 4.0f, 65.0f, 95.0f, 80.0f, 20.0f, -12.0f, 1.0f, 3.0f, 1.0f, 1.0f };

inline float toNormalised (size_t index, float value)
{
    const auto& row = parameterTable[index];
    return (value - row.min) / (row.max - row.min);
}

inline float fromNormalised (size_t index, float normalised)
{
    const auto& row = parameterTable[index];
    return row.min + normalised * (row.max - row.min);
}
