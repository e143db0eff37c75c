/*
 * Hands the processor saved states with broken text or non-finite numbers and reads the parameters
 * afterwards. blobOf() packs well-formed XML with JUCE's own writer, while rawBlob() builds the
 * same framing by hand for text that does not parse. The tests first move parameters off their
 * defaults, so an ignored state, a reset and a partial load give different values.
 */
#include "ProcessorFixture.h"

namespace
{
juce::MemoryBlock blobOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

// The layout is that of copyXmlToBinary(): a marker, the text's length without the closing zero,
// the text and the zero.
juce::MemoryBlock rawBlob (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return block;
}
} // namespace

using StateHardening = ProcessorFixture;

// Bad blobs a host could hand over: each must leave every parameter as it was.
TEST_F (StateHardening, UnsafeBlobsAreIgnored)
{
    set ("FREQUENCY_ID", 99.0f);
    std::string nested = "<Hollowmere_1>";
    // The elements are never closed, so a parser that recurses for each one would go 100000 calls
    // deep.
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    // The value 40 stands before the bad bytes, so a partial load would show as 40 instead of 99.
    // Here the text ends two bytes into a four-byte character; the next one spells a one-byte
    // character with two bytes.
    const std::string cutUtf8 = "<Hollowmere_1><PARAM id=\"FREQUENCY_ID\" value=\"40\"/>\xf0\x9f";
    const std::string overlongUtf8 = "<Hollowmere_1><PARAM id=\"FREQUENCY_ID\" value=\"40\"/>\xc1\x81</Hollowmere_1>";

    for (const auto& text : { nested, cutUtf8, overlongUtf8 })
    {
        const auto blob = rawBlob (text);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (processor.getParameterValue ("FREQUENCY_ID"), 99.0f);
    }
}

// A bad number costs only its own parameter: Drive and Tone go to their default of 50 rather than
// keeping 10, and Frequency still takes its 200.
TEST_F (StateHardening, NonFiniteValuesReturnToTheDefault)
{
    set ("DRIVE_ID", 10.0f);
    set ("TONE_ID", 10.0f);
    const auto blob = blobOf (R"(<Hollowmere_1><PARAM id="DRIVE_ID" value="nan"/><PARAM id="TONE_ID" value="inf"/>)"
                              R"(<PARAM id="FREQUENCY_ID" value="200"/></Hollowmere_1>)");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (processor.getParameterValue ("DRIVE_ID"), 50.0f);
    EXPECT_EQ (processor.getParameterValue ("TONE_ID"), 50.0f);
    EXPECT_EQ (processor.getParameterValue ("FREQUENCY_ID"), 200.0f);
}
