#include "ParameterManager.h"

#include <cmath>

namespace
{
juce::String numberToText (float value)
{
    return juce::String (static_cast<double> (value));
}

// The framework's reader turns "nan" into NaN, which the range cannot clamp and
// which would silence the output for good; text holding no number gives 0.
float textToNumber (const juce::String& text)
{
    const auto value = text.getDoubleValue();
    return std::isnan (value) ? 0.0f : static_cast<float> (value);
}
} // namespace

ParameterManager::ParameterManager (juce::AudioProcessor& processor, CallbackListener* listener)
    : valueTreeState (processor, nullptr),
      callbackListener (listener)
{
}

ParameterManager::~ParameterManager()
{
    for (int i = 0; i < numParameters; ++i)
        valueTreeState.removeParameterListener (ids[(size_t) i], this);
}

void ParameterManager::addNew (juce::String parameterID,
                               juce::String name,
                               juce::String label,
                               juce::NormalisableRange<float> range,
                               float defaultValue,
                               std::function<juce::String (float)> valueToText,
                               std::function<float (const juce::String&)> textToValue)
{
    if (numParameters == maxParameters || indexOf (parameterID) >= 0)
        return;

    if (! valueToText)
        valueToText = numberToText;
    if (! textToValue)
        textToValue = textToNumber;

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (label)
                          .withStringFromValueFunction ([valueToText] (float v, int) { return valueToText (v); })
                          .withValueFromStringFunction (textToValue);

    if (valueTreeState.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { parameterID }, name, range, defaultValue, attributes)) == nullptr)
        return;

    const auto index = (size_t) numParameters++;
    ids[index] = parameterID;
    values[index] = valueTreeState.getRawParameterValue (parameterID);
    valueTreeState.addParameterListener (parameterID, this);
    pending[index].store (true);
}

void ParameterManager::parameterChanged (const juce::String& parameterID, float)
{
    const auto index = indexOf (parameterID);
    if (index >= 0)
        pending[(size_t) index].store (true);
}

void ParameterManager::dispatchPendingChanges()
{
    // Clearing a flag before the handler runs means a change announced during
    // the dispatch is either seen by this handler's re-read or by the next dispatch.
    // A plain read first: most blocks have nothing pending, and an exchange is a
    // full barrier each, eleven times a block.
    for (size_t i = 0; i < (size_t) numParameters; ++i)
        if (pending[i].load (std::memory_order_relaxed) && pending[i].exchange (false) && callbackListener != nullptr)
            callbackListener->handleParameterChange (ids[i]);
}

float ParameterManager::getValue (const juce::String& parameterID) const
{
    const auto index = indexOf (parameterID);
    return index >= 0 ? values[(size_t) index]->load() : 0.0f;
}

int ParameterManager::indexOf (const juce::String& parameterID) const noexcept
{
    for (int i = 0; i < numParameters; ++i)
        if (ids[(size_t) i] == parameterID)
            return i;
    return -1;
}
