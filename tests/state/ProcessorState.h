/*
 * Drives a processor through the calls a host makes: values go in and out in parameterTable order,
 * so one ParameterValues array lines up with the ids, and save and restore pass whole blobs.
 */
#pragma once

#include "ParameterTable.h"
#include "processor/Template01AudioProcessor.h"

/** Reading, setting, saving and restoring a processor's state the way a host does. */
namespace processor_state
{
inline ParameterValues valuesOf (Template01AudioProcessor& processor)
{
    ParameterValues values {};
    for (size_t i = 0; i < parameterTable.size(); ++i)
        values[i] = processor.getParameterValue (parameterTable[i].id);
    return values;
}

inline void setValues (Template01AudioProcessor& processor, const ParameterValues& values)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        auto* parameter = processor.parameterManager.valueTreeState.getParameter (parameterTable[i].id);
        // setValueNotifyingHost takes a normalised value, so the plain one is first converted
        // through the parameter's own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[i]));
    }
}

inline juce::var scaleOf (Template01AudioProcessor& processor)
{
    // A missing property gives a void var, so a state without a scale compares equal to an empty
    // juce::var.
    return processor.parameterManager.valueTreeState.state.getProperty ("scale_fac_id");
}

inline void setScale (Template01AudioProcessor& processor, double scale)
{
    processor.parameterManager.valueTreeState.state.setProperty ("scale_fac_id", scale, nullptr);
}

inline juce::MemoryBlock save (Template01AudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

inline void restore (Template01AudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}
} // namespace processor_state
