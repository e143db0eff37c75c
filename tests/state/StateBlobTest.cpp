/*
 * Pins down the bytes of a saved state and checks that restoring undoes saving. Blobs come from a
 * live processor through save; they are either taken apart with textOf and the XML parser or
 * restored into a second, fresh processor that is compared with the source. The last test restores
 * a hand-made blob with unusable numbers and then runs audio through the processor to see that the
 * output stays finite.
 */
#include "ProcessorState.h"
#include "StateCases.h"

#include <gtest/gtest.h>

#include <thread>

using namespace processor_state;

namespace
{
// Skips the 8 header bytes and leaves out the closing zero, so a 109-byte blob yields 100 bytes of
// text. The blob must hold at least 9 bytes.
juce::String textOf (const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}
} // namespace

TEST (StateBlob, IsMagicLengthOneLineXmlAndZero)
{
    Template01AudioProcessor processor;
    setValues (processor, offDefaultValues);
    setScale (processor, 1.5);
    const auto blob = save (processor);

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (0, std::memcmp (blob.getData(), "VC2!", 4));
    // The length field at offset 4 is little-endian and counts the text alone.
    EXPECT_EQ (blob.getSize() - 9, juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (blob.getData(), 4)));
    EXPECT_EQ (0, blob[blob.getSize() - 1]);

    const auto text = textOf (blob);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Hollowmere_1 ")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (nullptr, xml);
    EXPECT_EQ (juce::String ("Hollowmere_1"), xml->getTagName());
    EXPECT_EQ (1.5, xml->getDoubleAttribute ("scale_fac_id"));
    ASSERT_EQ ((int) parameterTable.size(), xml->getNumChildElements());
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto* param = xml->getChildByAttribute ("id", parameterTable[i].id);
        ASSERT_NE (nullptr, param) << parameterTable[i].id;
        EXPECT_EQ (juce::String ("PARAM"), param->getTagName());
        EXPECT_EQ (2, param->getNumAttributes());
        // The attribute is read as a double, so it is narrowed back to float before the exact
        // comparison.
        EXPECT_EQ (offDefaultValues[i], (float) param->getDoubleAttribute ("value")) << parameterTable[i].id;
    }
}

TEST (StateBlob, HasNoScaleUntilTheEditorSetsOne)
{
    Template01AudioProcessor processor;
    const auto xml = juce::parseXML (textOf (save (processor)));
    ASSERT_NE (nullptr, xml);
    EXPECT_FALSE (xml->hasAttribute ("scale_fac_id"));
}

TEST (StateRoundTrip, RestoresEveryValueAndTheScaleAndSavesTheSameBytes)
{
    Template01AudioProcessor source;
    setValues (source, offDefaultValues);
    setScale (source, 2.25);
    const auto blob = save (source);

    Template01AudioProcessor restored;
    restore (restored, blob);
    EXPECT_EQ (offDefaultValues, valuesOf (restored));
    EXPECT_EQ (juce::var (2.25), scaleOf (restored));
    EXPECT_EQ (blob, save (restored));
}

TEST (StateRoundTrip, ASaveRightAfterAutomationFromAnotherThreadHoldsTheNewValues)
{
    Template01AudioProcessor source;
    // The framework copies values into the tree on a message-thread timer that
    // never runs here, so only a save that brings them up to date sees them.
    std::thread automation ([&] { setValues (source, offDefaultValues); });
    // Joining first makes sure all the values are set before the save starts.
    automation.join();
    const auto blob = save (source);

    Template01AudioProcessor restored;
    restore (restored, blob);
    EXPECT_EQ (offDefaultValues, valuesOf (restored));
}

TEST (StateRestore, ANonFiniteValueReturnsToItsDefaultAndNeverReachesTheAudio)
{
    Template01AudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 44100.0, 256);
    // Prepared before the restore, so the bad values meet a processor that is ready to play.
    processor.prepareToPlay (44100.0, 256);
    restore (processor, state_cases::makeBlob (state_cases::stateText ([] (juce::XmlElement& root) {
                 // The suffix picks INPUT_ID and OUTPUT_ID, both with default 0. The other
                 // parameters keep their sound values, hence the 95 expected for FREQUENCY_ID.
                 for (auto* param : root.getChildIterator())
                     if (param->getStringAttribute ("id").endsWith ("PUT_ID"))
                         param->setAttribute ("value", "nan");
             })));

    EXPECT_EQ (0.0f, processor.getParameterValue ("INPUT_ID"));
    EXPECT_EQ (0.0f, processor.getParameterValue ("OUTPUT_ID"));
    EXPECT_EQ (95.0f, processor.getParameterValue ("FREQUENCY_ID"));

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        // Refilled for each block because processBlock writes its output into the same buffer. The
        // phase runs on, so block 1 starts at sample 256 and the sine has no jump.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.01f * (float) (block * 256 + i)));
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << block << " sample " << i;
    }
}
