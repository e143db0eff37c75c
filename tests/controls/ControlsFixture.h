/*
 * Lets a test drive a control and look at it without a window. A test writes a parameter through
 * the host, calls the control's mouse handlers with hand-made events, pumps messages where the
 * control answers later, then reads the parameter back or checks pixels of a snapshot. Controls
 * bind to the host's public state, so the host has to outlive them. All of this needs JUCE's
 * message manager running on the calling thread.
 */
#pragma once

#include "NullProcessor.h"

#include <gtest/gtest.h>

/** A bare processor whose parameter state holds the parameters the controls bind to,
    with the plug-in's ranges, steps and defaults. */
class ParameterHost : public NullProcessor
{
public:
    ParameterHost() : state (*this, nullptr, "PARAMETERS", createLayout()) {}

    /* Returns the value in the parameter's own units, not 0..1. The id must be one from
       createLayout, as the lookup gives null for an unknown one. */
    float value (const juce::String& id) const { return state.getRawParameterValue (id)->load(); }

    void set (const juce::String& id, float newValue)
    {
        auto* parameter = state.getParameter (id);
        /* The host-side setter takes 0..1, so the value is converted first and snapped to the
           parameter's step: 24 on INPUT_ID becomes (24 + 48) / 96 = 0.75. */
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (newValue));
    }

    juce::AudioProcessorValueTreeState state;

private:
    /* Static because it runs while state is still being constructed. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        auto add = [&layout] (const char* id, float min, float max, float step, float defaultValue)
        {
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (min, max, step),
                                                                     defaultValue));
        };
        add ("INPUT_ID", -48.0f, 48.0f, 0.1f, 0.0f);
        add ("BOOST_ID", 0.0f, 100.0f, 1.0f, 0.0f);
        add ("DRIVE_ID", 0.0f, 100.0f, 1.0f, 50.0f);
        add ("TONE_ID", 0.0f, 100.0f, 1.0f, 50.0f);
        add ("POSITION_ACTIVE_ID", 0.0f, 1.0f, 1.0f, 0.0f);
        add ("STYLE_ID", 0.0f, 3.0f, 1.0f, 1.0f);
        add ("LINK_ID", 0.0f, 1.0f, 1.0f, 0.0f);
        return layout;
    }
};

/** Synthesised mouse events for driving controls without a window. */
namespace mouse
{
inline juce::MouseEvent at (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    auto now = juce::Time::getCurrentTime();
    /* Position and down position are in the target's own coordinates. The last argument marks the
       event as a drag as soon as the two differ. */
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, now, downPosition, now, clicks, position != downPosition };
}

inline juce::MouseEvent at (juce::Component& target, juce::Point<float> position,
                            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    return at (target, position, position, mods, clicks);
}

inline void click (juce::Component& target, juce::Point<float> position,
                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    /* The handlers are called directly, past JUCE's hit testing and enabled checks, so a disabled
       or covered control still receives them and has to decide for itself. */
    target.mouseDown (at (target, position, mods));
    target.mouseUp (at (target, position, mods));
}

inline void doubleClick (juce::Component& target, juce::Point<float> position)
{
    click (target, position);
    target.mouseDown (at (target, position, juce::ModifierKeys::leftButtonModifier, 2));
    /* The double click arrives while the second press is still down, so the control also gets a
       mouseUp after it has reacted. */
    target.mouseDoubleClick (at (target, position, juce::ModifierKeys::leftButtonModifier, 2));
    target.mouseUp (at (target, position, juce::ModifierKeys::leftButtonModifier, 2));
}

inline void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to)
{
    target.mouseDown (at (target, from));
    /* A single move straight to the end point. The start travels along as the down position, from
       which a control can work out the distance. */
    target.mouseDrag (at (target, to, from));
    target.mouseUp (at (target, to, from));
}
}

/** Delivers the text editor's posted Return, Escape and focus-loss messages. */
inline void deliverMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

inline juce::Image snapshot (juce::Component& component)
{
    /* Painted synchronously with children clipped to the bounds. Scale 1 makes image pixels and
       component coordinates the same. */
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Colour match ignoring alpha, for anti-aliased shapes drawn over nothing. */
inline testing::AssertionResult hasColour (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 4)
{
    auto actual = image.getPixelAt (x, y);
    auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

    if (actual.getAlpha() > 0 && near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toString()
                                       << ", expected " << expected.toString();
}

inline bool isClear (const juce::Image& image, int x, int y)
{
    /* A position outside the image also reads as transparent, so callers must stay within it for
       the check to mean anything. */
    return image.getPixelAt (x, y).getAlpha() == 0;
}
