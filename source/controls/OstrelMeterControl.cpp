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
    // A partial paint redraws the last reading, so that its pixels match the ones around it;
    // only the timer paints part of the meter.
    if (g.getClipBounds().contains (getLocalBounds()))
        shown = read();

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

        g.setColour (tickColour (shown, 0, i));
        g.drawLine (x, 2.0f, x, len + 2.0f);
        g.drawLine (x + 1.0f, 2.0f, x + 1.0f, len + 2.0f);

        g.setColour (tickColour (shown, 1, i));
        g.drawLine (x, h - 2.0f, x, h - len - 2.0f);
        g.drawLine (x + 1.0f, h - 2.0f, x + 1.0f, h - len - 2.0f);
    }
}

void OstrelMeterControl::resized()
{
}

void OstrelMeterControl::timerCallback()
{
    const auto next = read();
    repaintChangedTicks (shown, next);
    shown = next;
}

OstrelMeterControl::Reading OstrelMeterControl::read()
{
    Reading reading;

    for (int channel = 0; channel < 2; ++channel)
    {
        reading.ticks[channel] = juce::roundToInt ((double) levelSource.getLevel (channel) * 48.0);
        peakHold[channel] = juce::jmax (peakHold[channel], reading.ticks[channel]);
        reading.peaks[channel] = peakHold[channel];
    }

    return reading;
}

juce::Colour OstrelMeterControl::tickColour (const Reading& reading, int channel, int i) const
{
    if (i != 0 && i == reading.peaks[channel])
        return peakColour;

    const auto tick = reading.ticks[channel];
    return tick == 0 || tick < i ? inactiveColour : activeColour;
}

void OstrelMeterControl::repaintChangedTicks (const Reading& before, const Reading& after)
{
    // A tick's two lines cover x - 0.5 .. x + 1.5 and at most 2 .. 15 pixels from its edge;
    // each run of changed ticks gets one strip with a pixel to spare on every side.
    constexpr int stripHeight = 17;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto y = channel == 0 ? 0 : getHeight() - stripHeight;
        int firstChanged = -1;

        for (int i = 0; i <= 49; ++i)
        {
            const auto changed = i <= 48 && tickColour (before, channel, i) != tickColour (after, channel, i);

            if (changed && firstChanged < 0)
                firstChanged = i;

            if (! changed && firstChanged >= 0)
            {
                repaint (firstChanged * 8 + 15, y, (i - 1 - firstChanged) * 8 + 6, stripHeight);
                firstChanged = -1;
            }
        }
    }
}
