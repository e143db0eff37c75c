#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

/** Owns the plug-in's parameter state and turns change notifications from any
    thread into deliveries by ID at the start of the next block or preparation.

    The pending set is one atomic flag per registered parameter, so announcing a
    change never waits or allocates, whichever thread (including the audio
    thread, where some wrappers deliver host automation) it comes from.
*/
class ParameterManager : public juce::AudioProcessorValueTreeState::Listener
{
public:
    struct CallbackListener
    {
        virtual ~CallbackListener() = default;
        virtual void handleParameterChange (juce::String parameterID) = 0;
    };

    static constexpr int maxParameters = 16;

    ParameterManager (juce::AudioProcessor& processor, CallbackListener* listener);
    ~ParameterManager() override;

    void addNew (juce::String parameterID,
                 juce::String name,
                 juce::String label,
                 juce::NormalisableRange<float> range,
                 float defaultValue,
                 std::function<juce::String (float)> valueToText,
                 std::function<float (const juce::String&)> textToValue);

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Hands every pending ID to the listener, in registration order. */
    void dispatchPendingChanges();

    /** The parameter's value in its own units; 0 for an unknown ID. */
    float getValue (const juce::String& parameterID) const;

    juce::AudioProcessorValueTreeState valueTreeState;

private:
    int indexOf (const juce::String& parameterID) const noexcept;

    std::array<juce::String, maxParameters> ids;
    std::array<std::atomic<bool>, maxParameters> pending {};
    std::array<std::atomic<float>*, maxParameters> values {};
    int numParameters = 0;
    CallbackListener* callbackListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterManager)
};
