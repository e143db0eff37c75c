#pragma once

#include "ParameterTable.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Hand-made state blobs, shared by the tests on the processor and on the
    built plug-ins, so both check the same rejection rules. */
namespace state_cases
{
/** The values an instance holds before each case is restored onto it. */
inline constexpr ParameterValues priorValues { 3.0f, -2.0f, 30.0f, 60.0f, 10.0f, 90.0f, 25.0f, 0.0f, 0.0f, 0.0f, 0.0f };

struct Case
{
    juce::String name;
    juce::MemoryBlock blob;
    /** The values after restoring; empty when the blob must leave the instance as it was. */
    std::optional<ParameterValues> restored;
};

/** The framework's blob layout: "VC2!", the text's length, the text, a zero byte. */
juce::MemoryBlock makeBlob (const juce::String& text);

/** A sound state's XML text holding offDefaultValues, edited by `edit` first. */
juce::String stateText (const std::function<void (juce::XmlElement&)>& edit = {});

/** Bad headers, bad text and bad values this plug-in must survive. */
std::vector<Case> badStates();

/** A sound blob cut at every length. */
std::vector<Case> truncations();

/** Processing instructions followed by text inside an element, on which the
    framework's XML reader loops forever. */
std::vector<Case> processingInstructions();

/** Values whose exponent overflows the framework's number reader (undefined
    behaviour; a build with UBSan aborts). */
std::vector<Case> hugeExponents();
} // namespace state_cases

namespace juce
{
/** Blobs in failure messages: their size and the text after the header. */
inline void PrintTo (const MemoryBlock& blob, std::ostream* os)
{
    *os << blob.getSize() << " bytes";
    if (blob.getSize() > 8)
        *os << ": " << String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 8).quoted();
}
} // namespace juce
