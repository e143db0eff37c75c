/*
 * Turns ID=VALUE text into a parameter and a value in its own units, and lists the parameters with
 * their ranges. resolve() finds the parameter, compares the value with the display text of its
 * steps, and only then reads it as a number, so words shown by the plug-in work as values.
 * Resolving changes nothing in the processor; apply() does that later through the stored pointer,
 * so the processor has to outlive its settings.
 */
#include "ParameterSetting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{
    constexpr int maxTextLength = 1024;

    // Enumerating every step to find value texts is only sensible for stepped ranges of modest size.
    constexpr int maxStepsSearched = 100000;

    juce::String formatNumber (double value)
    {
        char text[32];
        // %g keeps six significant digits and drops trailing zeros, so 0.5 gives "0.5" and 20000
        // gives "20000".
        std::snprintf (text, sizeof (text), "%g", value);
        return text;
    }

    // The first match in the processor's order wins, by ID or by name and ignoring case.
    // Parameters without a range are passed over, and null means no match.
    juce::RangedAudioParameter* find (juce::AudioProcessor& processor, const juce::String& idOrName)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->getParameterID().equalsIgnoreCase (idOrName) || ranged->getName (maxTextLength).equalsIgnoreCase (idOrName))
                    return ranged;

        return nullptr;
    }

    // Calls visit with each step's value and display text, from the start of the range upwards,
    // until visit returns false or the limit is reached.
    template <typename Visitor>
    void forEachStep (const juce::RangedAudioParameter& parameter, Visitor&& visit)
    {
        const auto& range = parameter.getNormalisableRange();

        // An interval of 0 marks a continuous range, which has no steps to visit and would divide
        // by zero below.
        if (range.interval <= 0.0f)
            return;

        // Rounded because the float quotient may fall just short of a whole number. A range of 0
        // to 1 in steps of 0.1 gives 10, so 11 values are visited, both ends included.
        const auto steps = std::lround ((range.end - range.start) / range.interval);

        for (long i = 0; i <= steps && i <= maxStepsSearched; ++i)
        {
            // Computed from the start each time, so rounding errors do not add up over many steps.
            const auto value = range.start + (float) i * range.interval;

            if (! visit (value, parameter.getText (parameter.convertTo0to1 (value), maxTextLength)))
                return;
        }
    }

    std::optional<double> parseNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        const auto* start = trimmed.toRawUTF8();
        char* end = nullptr;
        const auto value = std::strtod (start, &end);

        // strtod stops at the first character it cannot use, so "24db" leaves end at "db" and is
        // refused. It also accepts "inf" and "nan", which the last test rejects.
        if (trimmed.isEmpty() || *end != 0 || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    std::optional<float> valueFromText (const juce::RangedAudioParameter& parameter, const juce::String& text)
    {
        std::optional<float> found;

        forEachStep (parameter, [&] (float value, const juce::String& stepText)
        {
            // The match is exact, including case, unlike the search for the parameter itself.
            if (stepText == text)
                found = value;

            return ! found.has_value();
        });

        return found;
    }

    /** The step texts that are not plain numbers ("off", "24db"), to name in an error. */
    juce::StringArray wordTexts (const juce::RangedAudioParameter& parameter)
    {
        juce::StringArray words;

        forEachStep (parameter, [&] (float, const juce::String& stepText)
        {
            if (! parseNumber (stepText))
                words.addIfNotAlreadyThere (stepText);

            // Stops at 16 words to keep the error message short.
            return words.size() < 16;
        });

        return words;
    }

    juce::String rangeText (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        return formatNumber (range.start) + ".." + formatNumber (range.end);
    }

    juce::String expectedValues (const juce::RangedAudioParameter& parameter)
    {
        auto expected = "a number from " + formatNumber (parameter.getNormalisableRange().start)
                      + " to " + formatNumber (parameter.getNormalisableRange().end);

        if (auto words = wordTexts (parameter); ! words.isEmpty())
            expected << " or one of " << words.joinIntoString (", ");

        return expected;
    }
}

juce::Result ParameterSetting::resolve (juce::AudioProcessor& processor, const juce::String& assignment, ParameterSetting& result)
{
    if (! assignment.containsChar ('='))
        return juce::Result::fail ("--set wants ID=VALUE, not \"" + assignment + "\"");

    // Split at the first "=", so "a=b=c" gives the key "a" and the text "b=c".
    const auto key = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    auto* parameter = find (processor, key);

    if (parameter == nullptr)
        return juce::Result::fail ("unknown parameter \"" + key + "\" (see --list-parameters)");

    const auto name = parameter->getName (maxTextLength);

    // Display texts take precedence over numbers: if the step with value 2 is shown as "24", then
    // 24 selects 2.
    if (auto value = valueFromText (*parameter, text))
    {
        result = { parameter, *value };
        return juce::Result::ok();
    }

    const auto number = parseNumber (text);
    const auto& range = parameter->getNormalisableRange();

    // Both ends of the range are allowed, and a number outside it is refused rather than clamped.
    if (! number || *number < range.start || *number > range.end)
        return juce::Result::fail (name + ": \"" + text + "\" is not " + expectedValues (*parameter));

    result = { parameter, (float) *number };
    return juce::Result::ok();
}

void ParameterSetting::apply() const
{
    // The conversion snaps to the nearest step, so with steps of 0.5 from 0 an accepted 1.3 is
    // applied as 1.5.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::String ParameterSetting::describeAll (juce::AudioProcessor& processor)
{
    juce::String lines;

    for (auto* p : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            // The default is held on the 0 to 1 scale and has to be converted to the units the
            // range is printed in.
            const auto defaultValue = ranged->convertFrom0to1 (ranged->getDefaultValue());

            lines << ranged->getParameterID() << '\t' << ranged->getName (maxTextLength) << '\t' << rangeText (*ranged) << '\t'
                  << formatNumber (defaultValue) << '\t' << ranged->getLabel().trim() << '\n';
        }
    }

    return lines;
}
