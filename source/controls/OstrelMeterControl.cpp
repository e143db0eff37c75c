#include "OstrelMeterControl.h"

OstrelMeterControl::OstrelMeterControl (ValueSetter& source) : levelSource (source)
{
    startTimer (20);
}

OstrelMeterControl::~OstrelMeterControl() = default;

void OstrelMeterControl::mouseDown (const juce::MouseEvent&)
{
    peakHold[0] = peakHold[1] = 0;
}

void OstrelMeterControl::mouseDoubleClick (const juce::MouseEvent&)
{
    peakHold[0] = peakHold[1] = 0;
}

void OstrelMeterControl::paint (juce::Graphics& g)
{
    int ticks[2];

    for (int channel = 0; channel < 2; ++channel)
    {
        ticks[channel] = juce::roundToInt ((double) levelSource.getLevel (channel) * 48.0);
        peakHold[channel] = juce::jmax (peakHold[channel], ticks[channel]);
    }

    auto tickColour = [this, &ticks] (int channel, int i)
    {
        if (i != 0 && i == peakHold[channel])
            return peakColour;

        return ticks[channel] == 0 || ticks[channel] < i ? inactiveColour : activeColour;
    };

    auto h = (float) getHeight();

    for (int i = 0; i <= 48; ++i)
    {
        auto x = (float) (i * 8 + 17);
        auto len = 8.0f;

        if (i % 6 == 0)
        {
            g.setFont (font);
            g.setColour (i == 0 || i == 24 || i == 48 ? markColour : scaleColour);
            g.drawText (juce::String (i), juce::Rectangle<float> (x - 15.0f, (float) (getHeight() / 2 - 10), 30.0f, 20.0f),
                        juce::Justification::centred, true);
            len = 13.0f;
        }

        g.setColour (tickColour (0, i));
        g.drawLine (x, 2.0f, x, len + 2.0f);
        g.drawLine (x + 1.0f, 2.0f, x + 1.0f, len + 2.0f);

        g.setColour (tickColour (1, i));
        g.drawLine (x, h - 2.0f, x, h - len - 2.0f);
        g.drawLine (x + 1.0f, h - 2.0f, x + 1.0f, h - len - 2.0f);
    }
}

void OstrelMeterControl::resized()
{
}

void OstrelMeterControl::timerCallback()
{
    repaint();
}
