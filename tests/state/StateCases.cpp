/*
 * Builds state blobs, sound and broken, paired with the values expected after a restore. stateText
 * writes a complete XML state and lets an edit change it, makeBlob adds a correct header and the
 * closing zero, and withHeader is the layer below for cases whose header must disagree with the
 * text. Expected values start from offDefaultValues with at most one parameter replaced, so a case
 * also checks that the other parameters came through. A case holding nullopt expects the instance
 * to stay as it was.
 */
#include "StateCases.h"

#include <cstring>

namespace state_cases
{
namespace
{
// Stores the length it is given instead of measuring the text, so a case can claim a wrong one.
// writeInt writes little-endian.
juce::MemoryBlock withHeader (juce::uint32 magic, juce::uint32 length, const juce::MemoryBlock& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (text.getData(), text.getSize());
    return out.getMemoryBlock();
}

// The extra byte is the string's terminating zero, which becomes the blob's last byte. Header
// lengths leave it out, hence the 1 subtracted from this block's size elsewhere.
juce::MemoryBlock utf8 (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() + 1 };
}

// Written little-endian this gives the bytes 56 43 32 21, which spell "VC2!".
constexpr juce::uint32 magic = 0x21324356;

// Callers use the result unchecked, so the id must be present in the root.
juce::XmlElement* paramElement (juce::XmlElement& root, const char* id)
{
    for (auto* child : root.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

size_t indexOf (const char* id)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (juce::String (parameterTable[i].id) == id)
            return i;
    // An id outside parameterTable is a mistake in the test itself; a debug build asserts here.
    jassertfalse;
    return 0;
}

ParameterValues offDefaultWith (const char* id, float value)
{
    auto values = offDefaultValues;
    values[indexOf (id)] = value;
    return values;
}

// Only this parameter departs from offDefaultValues in the expectation: FREQUENCY_ID with the text
// "1000" expects 320, its maximum, and the rest as saved.
Case withValueText (const char* id, const juce::String& text, float restored)
{
    return { juce::String (id) + " value \"" + text + "\"",
             makeBlob (stateText ([=] (juce::XmlElement& root) { paramElement (root, id)->setAttribute ("value", text); })),
             offDefaultWith (id, restored) };
}

// Splices raw bytes into a sound blob's text in place of `marker`.
juce::MemoryBlock withRawBytes (const juce::String& marker, const char* bytes)
{
    const auto text = stateText();
    // Only the first occurrence is replaced, and the marker must be in the text.
    const auto at = text.indexOf (marker);
    juce::MemoryBlock body;
    body.append (text.toRawUTF8(), (size_t) text.substring (0, at).getNumBytesAsUTF8());
    // Appended without passing through juce::String, so a broken UTF-8 sequence stays as written.
    // strlen ends at the first zero, so the bytes can't contain one.
    body.append (bytes, std::strlen (bytes));
    const auto rest = text.substring (at + marker.length());
    body.append (rest.toRawUTF8(), rest.getNumBytesAsUTF8() + 1);
    return withHeader (magic, (juce::uint32) body.getSize() - 1, body);
}
} // namespace

juce::MemoryBlock makeBlob (const juce::String& text)
{
    return withHeader (magic, (juce::uint32) text.getNumBytesAsUTF8(), utf8 (text));
}

juce::String stateText (const std::function<void (juce::XmlElement&)>& edit)
{
    juce::XmlElement root ("Hollowmere_1");
    root.setAttribute ("scale_fac_id", 1.5);
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", parameterTable[i].id);
        param->setAttribute ("value", (double) offDefaultValues[i]);
    }
    // Calling an empty std::function throws, and the default argument is empty.
    if (edit)
        edit (root);
    return root.toString (juce::XmlElement::TextFormat().singleLine());
}

std::vector<Case> badStates()
{
    const auto sound = utf8 (stateText());
    const auto soundLength = (juce::uint32) sound.getSize() - 1;
    const auto defaultsWithout = [] (const char* id) { return offDefaultWith (id, parameterTable[indexOf (id)].defaultValue); };

    // Finite numbers out of range are expected at the nearest limit, so FREQUENCY_ID "-5" gives 20
    // and "1e30" gives 320. Those that are not finite go to the default: "1e400" is too large for
    // a double, so it expects 170 and not the maximum. An oversized positive length still
    // restores, while a zero length or one with the top bit set is ignored.
    std::vector<Case> cases {
        { "empty", {}, std::nullopt },
        { "wrong magic", withHeader (0x21334356, soundLength, sound), std::nullopt },
        { "magic byte-swapped", withHeader (0x56433221, soundLength, sound), std::nullopt },
        { "length 0", withHeader (magic, 0, sound), std::nullopt },
        { "length -1", withHeader (magic, 0xffffffff, sound), std::nullopt },
        { "length with the top bit set", withHeader (magic, 0x80000010, sound), std::nullopt },
        { "length far beyond the data", withHeader (magic, 0x7fffffff, sound), offDefaultValues },
        { "invalid UTF-8 in a value", withRawBytes ("Hollowmere_1 ", "Hollowmere_1 a=\"\xc3\x28\" "), std::nullopt },
        { "UTF-8 sequence cut at the end", withHeader (magic, 3, juce::MemoryBlock ("<\xe2\x82", 4)), std::nullopt },
        { "not XML", makeBlob ("VC2! is not a tree"), std::nullopt },
        { "unclosed root", makeBlob (stateText().upToLastOccurrenceOf ("</", false, false)), std::nullopt },
        { "unterminated attribute", makeBlob ("<Hollowmere_1 scale_fac_id=\"1.5><PARAM id=\"DRIVE_ID\" value=\"1\"/></Hollowmere_1>"), std::nullopt },
        { "mismatched closing tag", makeBlob ("<Hollowmere_1><PARAM id=\"DRIVE_ID\" value=\"1\"></Hollowmere_1>"), std::nullopt },
        { "wrong root", makeBlob (stateText().replace ("Hollowmere_1", "Hollowmere_2")), std::nullopt },
        { "root is a parameter", makeBlob ("<PARAM id=\"DRIVE_ID\" value=\"1\"/>"), std::nullopt },
        { "root in other letter case", makeBlob (stateText().replace ("Hollowmere_1", "HOLLOWMERE_1")), offDefaultValues },
        withValueText ("DRIVE_ID", "nan", 50.0f),
        withValueText ("DRIVE_ID", "-nan", 50.0f),
        withValueText ("TONE_ID", "inf", 50.0f),
        withValueText ("INPUT_ID", "-inf", 0.0f),
        withValueText ("FREQUENCY_ID", "1e400", 170.0f),
        withValueText ("FREQUENCY_ID", "1e30", 320.0f),
        withValueText ("FREQUENCY_ID", "1000", 320.0f),
        withValueText ("FREQUENCY_ID", "-5", 20.0f),
        withValueText ("STYLE_ID", "-1e30", 0.0f),
        { "PARAM without value",
          makeBlob (stateText ([] (juce::XmlElement& root) { paramElement (root, "DRIVE_ID")->removeAttribute ("value"); })),
          defaultsWithout ("DRIVE_ID") },
        { "PARAM missing",
          makeBlob (stateText ([] (juce::XmlElement& root) { root.removeChildElement (paramElement (root, "DRIVE_ID"), true); })),
          defaultsWithout ("DRIVE_ID") },
        { "unknown PARAM id",
          makeBlob (stateText ([] (juce::XmlElement& root) {
              auto* extra = root.createNewChildElement ("PARAM");
              extra->setAttribute ("id", "WIDTH_ID");
              extra->setAttribute ("value", 7.0);
          })),
          offDefaultValues },
        { "PARAM id duplicated",
          makeBlob (stateText ([] (juce::XmlElement& root) {
              // Appended after the FREQUENCY_ID child that holds 95, so expecting 200 means the
              // later duplicate wins.
              auto* extra = root.createNewChildElement ("PARAM");
              extra->setAttribute ("id", "FREQUENCY_ID");
              extra->setAttribute ("value", 200.0);
          })),
          offDefaultWith ("FREQUENCY_ID", 200.0f) },
    };
    return cases;
}

std::vector<Case> truncations()
{
    const auto sound = utf8 (stateText());
    const auto whole = withHeader (magic, (juce::uint32) sound.getSize() - 1, sound);
    std::vector<Case> cases;
    // Stops two bytes short of the whole, so each of these cuts loses at least one byte of text.
    // With 100 bytes of text the blob has 109, and the sizes run from 0 to 107.
    for (size_t size = 0; size + 1 < whole.getSize(); ++size)
        cases.push_back ({ "truncated to " + juce::String ((int) size) + " bytes", { whole.getData(), size }, std::nullopt });
    // All the text is present and the header's length is right, so this cut still restores.
    cases.push_back ({ "without the trailing zero", { whole.getData(), whole.getSize() - 1 }, offDefaultValues });
    // The data is complete, but the length leaves out the root's final ">".
    cases.push_back ({ "length one byte short", withHeader (magic, (juce::uint32) sound.getSize() - 2, sound), std::nullopt });
    return cases;
}

// The explicit size of 16 is needed because the bytes include a zero. The backslash between the
// question marks keeps them from forming a trigraph with the ">".
std::vector<Case> processingInstructions()
{
    // The second is what the fuzzer found: a length beyond the data, then bytes
    // that never reach the root check.
    return {
        { "processing instruction then text in the root",
          makeBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Hollowmere_1><?x?>text</Hollowmere_1>"), std::nullopt },
        { "fuzzer's hang", { "VC2!\xcd\x00\x3e\x20<H><?\?>e", 16 }, std::nullopt },
    };
}

std::vector<Case> hugeExponents()
{
    // Both expect the default of 50. The second is nearly zero as a number, yet it must not come
    // back as 0.
    return { withValueText ("DRIVE_ID", "1e2222222222", 50.0f), withValueText ("TONE_ID", "5e-99999999999", 50.0f) };
}
} // namespace state_cases
