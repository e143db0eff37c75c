/*
 * Pins down the parameters as a host sees them: ids, names, ranges, defaults and the conversion
 * between values and texts in both directions. One test walks the expected table by index, the
 * other two run lists of cases through param(), which finds a parameter by its id. Each test
 * builds its own processor, so no value set in one can reach another.
 */
#include "processor/Template01AudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Row
{
    const char* id;
    const char* name;
    const char* label;
    float min, max, step, defaultValue;
    const char* defaultText;
};

// The order is part of the check: row i is compared with the host's parameter i, so a row can move
// only together with its registration.
const Row table[] = {
    { "INPUT_ID", "Input gain", " db", -48, 48, 0.1f, 0, "0" },
    { "OUTPUT_ID", "Output gain", " db", -48, 48, 0.1f, 0, "0" },
    { "BOOST_ID", "Mix", " %", 0, 100, 1, 0, "0" },
    { "FREQUENCY_ID", "Frequency", " hz", 20, 320, 1, 170, "170" },
    { "DRIVE_ID", "Drive", " %", 0, 100, 1, 50, "50" },
    { "TONE_ID", "Tone", " %", 0, 100, 1, 50, "50" },
    { "POSITION_ID", "Position", " ms", -50, 50, 1, 0, "0" },
    { "POSITION_ACTIVE_ID", "Position active", " ms", 0, 1, 1, 0, "off" },
    { "STYLE_ID", "Style", "", 0, 3, 1, 1, "12db" },
    { "LINK_ID", "Link", "", 0, 1, 1, 0, "off" },
    { "SOLO_ID", "Solo", "", 0, 1, 1, 0, "off" },
};

juce::RangedAudioParameter& param (Template01AudioProcessor& p, const char* id)
{
    auto* rp = p.parameterManager.valueTreeState.getParameter (id);
    // ASSERT_NE returns without a value and cannot be used in a function that returns a reference,
    // so callers must pass an id that exists.
    EXPECT_NE (rp, nullptr) << id;
    return *rp;
}
} // namespace

TEST (ParameterSet, HostSeesElevenParametersInTableOrder)
{
    Template01AudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 11);

    for (int i = 0; i < 11; ++i)
    {
        const auto& row = table[i];
        auto* rp = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        // Stops the test here, as the checks below dereference the pointer.
        ASSERT_NE (rp, nullptr) << row.id;
        SCOPED_TRACE (row.id);
        EXPECT_EQ (rp->getParameterID(), row.id);
        EXPECT_EQ (rp->getName (100), row.name);
        EXPECT_EQ (rp->getLabel(), row.label);
        EXPECT_EQ (rp->range.start, row.min);
        EXPECT_EQ (rp->range.end, row.max);
        EXPECT_EQ (rp->range.interval, row.step);
        EXPECT_EQ (rp->range.skew, 1.0f);
        EXPECT_EQ (rp->get(), row.defaultValue);
        EXPECT_EQ (rp->getCurrentValueAsText(), row.defaultText);
        EXPECT_TRUE (rp->isAutomatable());
        // Holds for the on/off and style rows too: they are float parameters with a step of 1, so
        // a host is told of neither a switch nor a list.
        EXPECT_FALSE (rp->isDiscrete());
        EXPECT_FALSE (rp->isBoolean());
        EXPECT_EQ (p.getParameterValue (row.id), row.defaultValue);
    }
}

TEST (ParameterSet, ValueToText)
{
    Template01AudioProcessor p;
    // The cases sit on both sides of the rounding points. Style 0.49 snaps to 0 and reads "6db",
    // while 0.5 snaps up to 1 and reads "12db"; in the same way 2.49 gives 2 and 2.5 gives 3.
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] = {
        { "FREQUENCY_ID", 170.0f, "170" }, { "INPUT_ID", -3.0f, "-3" },   { "INPUT_ID", -3.5f, "-3.5" },
        { "INPUT_ID", 12.3f, "12.3" },     { "STYLE_ID", 0.49f, "6db" },  { "STYLE_ID", 0.5f, "12db" },
        { "STYLE_ID", 2.49f, "24db" },     { "STYLE_ID", 2.5f, "48db" },  { "LINK_ID", 0.49f, "off" },
        { "LINK_ID", 0.5f, "on" },         { "POSITION_ACTIVE_ID", 1.0f, "on" },
    };
    for (const auto& c : cases)
    {
        auto& rp = param (p, c.id);
        EXPECT_EQ (rp.getText (rp.convertTo0to1 (c.value), 0), c.text) << c.id << " " << c.value;
    }
}

// Names match only in their exact case: "12db" is 1, but "12DB" ends at the top of the range, 3,
// and "Off" switches on. Numbers are clamped, so 99 becomes 48, and then snapped, so 170.4 becomes
// 170. Text without a usable number, such as "abc" or "nan", gives the minimum of 20.
TEST (ParameterSet, TextToValueIsExactThenClampedAndSnapped)
{
    Template01AudioProcessor p;
    const struct
    {
        const char* id;
        const char* text;
        float value;
    } cases[] = {
        { "INPUT_ID", "-3.5", -3.5f },       { "INPUT_ID", "12.5 db", 12.5f },   { "INPUT_ID", "99", 48.0f },
        { "FREQUENCY_ID", "abc", 20.0f },    { "FREQUENCY_ID", "nan", 20.0f },   { "DRIVE_ID", "inf", 100.0f },    { "FREQUENCY_ID", "170.4", 170.0f }, { "STYLE_ID", "6db", 0.0f },
        { "STYLE_ID", "12db", 1.0f },        { "STYLE_ID", "24db", 2.0f },        { "STYLE_ID", "12DB", 3.0f },
        { "STYLE_ID", "48db", 3.0f },        { "SOLO_ID", "off", 0.0f },          { "SOLO_ID", "Off", 1.0f },
        { "SOLO_ID", "", 1.0f },
    };
    for (const auto& c : cases)
    {
        auto& rp = param (p, c.id);
        // getValueForText() answers in 0 to 1, so the result is converted back before comparing.
        // For -3.5 that is (-3.5 + 48) / 96, about 0.4635, and the way back may round, hence the
        // tolerant comparison.
        EXPECT_FLOAT_EQ (rp.convertFrom0to1 (rp.getValueForText (c.text)), c.value) << c.id << " '" << c.text << "'";
    }
}
