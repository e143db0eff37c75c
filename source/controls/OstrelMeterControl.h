#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Two-row tick meter with peak hold; reads its levels from a ValueSetter. */
class OstrelMeterControl : public juce::Component,
                           private juce::Timer
{
public:
    /** A level source: 0 is the bottom of the scale (-48 dB), 1 the top (0 dB).
        Called on the message thread while the audio thread updates it. */
    struct ValueSetter
    {
        virtual ~ValueSetter() = default;
        virtual float getLevel (int channel) = 0;
    };

    explicit OstrelMeterControl (ValueSetter& source);
    ~OstrelMeterControl() override;

private:
    void timerCallback() override;

    ValueSetter& levelSource;
};
