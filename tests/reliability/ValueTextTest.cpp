#include "controls/OstrelValueEditor.h"
#include "processor/Template01AudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Texts a host's generic editor or a user may type, including what the framework's
// number reader takes for special values.
const char* const hostileTexts[] = {
    "", " ", "abc", "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e999", "-1e999", "1e39",
    "1e-400", "0x7f", "--3", "+-2", "12.5.6", ".", "-", "e5", "3e", "170 hz", "\t-0", "on", "6DB",
};

std::vector<float> stepsOf (const juce::NormalisableRange<float>& range)
{
    std::vector<float> values;
    const int steps = juce::roundToInt ((range.end - range.start) / range.interval);
    for (int k = 0; k <= steps; ++k)
        values.push_back (range.convertTo0to1 (range.snapToLegalValue (range.start + (float) k * range.interval)));
    return values;
}
} // namespace

// Whatever the text, the value a host gets back lies in 0..1, and applying it leaves the
// audio finite ("nan" must not reach a parameter: NaN would silence every output sample).
TEST (ValueText, AnyTextGivesAValueInRangeAndFiniteAudio)
{
    for (const char* text : hostileTexts)
    {
        Template01AudioProcessor processor;
        for (auto* p : processor.getParameters())
        {
            const float v = p->getValueForText (text);
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << p->getName (32) << " from \"" << text << "\": " << v;
            p->setValueNotifyingHost (v);
        }

        processor.setRateAndBufferSizeDetails (44100.0, 64);
        processor.prepareToPlay (44100.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        int nonFinite = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                nonFinite += ! std::isfinite (buffer.getSample (c, i));
        EXPECT_EQ (nonFinite, 0) << "after \"" << text << "\"";
    }
}

// The same through the box a knob opens for typing a value.
TEST (ValueText, TypedNanLeavesTheParameterFinite)
{
    Template01AudioProcessor processor;
    OstrelValueEditor box;
    box.setText ("nan");
    box.apply (processor.parameterManager.valueTreeState, "FREQUENCY_ID");
    EXPECT_TRUE (std::isfinite (processor.getParameterValue ("FREQUENCY_ID")));
}

// Every value a parameter can take shows as a text that reads back as exactly that value,
// so a host that stores or displays texts never moves a parameter.
TEST (ValueText, EveryStepReadsBackFromItsText)
{
    Template01AudioProcessor processor;
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        for (float v : stepsOf (ranged->getNormalisableRange()))
        {
            const auto text = p->getText (v, 1024);
            EXPECT_EQ (p->getValueForText (text), v) << p->getName (32) << " shows " << text;
        }
    }
}
