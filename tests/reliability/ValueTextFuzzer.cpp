#include "processor/Template01AudioProcessor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Feeds arbitrary text and arbitrary normalised values to every parameter's text
// conversions, the way hosts call them. Input: one byte choosing the parameter, then
// UTF-16 code units (a host's string, as the VST3 wrapper receives it) whose first four
// bytes also serve as a float to show as text.

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

bool isNormalised (float v)
{
    return v >= 0.0f && v <= 1.0f;
}

// JUCE 7.0.5's number reader multiplies its int exponent by ten per digit without a
// bound, so an exponent of ten or more digits is signed overflow inside the framework.
// Such texts are skipped to let the run explore past it.
bool hasOverlongExponent (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != 'e' && *p != 'E')
            continue;
        auto digits = p + 1;
        if (*digits == '+' || *digits == '-')
            ++digits;
        int count = 0;
        while (digits.isDigit())
        {
            ++count;
            ++digits;
        }
        if (count >= 10)
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Never destroyed, so exit does not tear JUCE down under libFuzzer.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new Template01AudioProcessor();
    juce::ignoreUnused (juceInitialiser);

    if (size == 0)
        return 0;

    const auto& params = processor->getParameters();
    auto* parameter = params[(int) (data[0] % (unsigned) params.size())];

    // A host's string holds at most 128 code units, terminated.
    juce::CharPointer_UTF16::CharType units[129] = {};
    const auto count = std::min<std::size_t> ((size - 1) / 2, 128);
    std::memcpy (units, data + 1, count * 2);
    const juce::String text { juce::CharPointer_UTF16 (units) };
    if (hasOverlongExponent (text))
        return 0;

    // Text to value: always in range, and its own text reads back exactly.
    const float value = parameter->getValueForText (text);
    check (isNormalised (value));
    check (parameter->getValueForText (parameter->getText (value, 128)) == value);

    // Value to text for any float a host may pass, in or out of 0..1, NaN included.
    if (size >= 5)
    {
        float anyValue;
        std::memcpy (&anyValue, data + 1, sizeof (anyValue));
        check (isNormalised (parameter->getValueForText (parameter->getText (anyValue, 128))));
    }
    return 0;
}
