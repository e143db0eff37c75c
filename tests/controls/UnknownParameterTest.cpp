/*
 * Runs each control through painting and mouse input with an ID the host does not know, then
 * confirms that the host's parameters still hold their defaults. Sliders also go through a full
 * text entry in their value editor, and toggles must flip their own state without a parameter
 * behind them.
 */
#include "ControlsFixture.h"
#include "controls/OstrelComboBoxControl.h"
#include "controls/OstrelRotaryControl.h"
#include "controls/OstrelRotaryControlSplit.h"
#include "controls/OstrelSliderControl.h"
#include "controls/OstrelToggleButtonControl.h"
#include "controls/OstrelToggleDotControl.h"

// A control whose ID names no parameter is drawn and reacts to the mouse, but binds to nothing.
TEST (UnknownParameterTest, ControlsStayUsableAndTouchNoParameter)
{
    ParameterHost host;
    OstrelRotaryControl knob (host.state, "NO_SUCH_ID");
    OstrelRotaryControlSplit half (host.state, "NO_SUCH_ID");
    OstrelSliderControl fader (host.state, "NO_SUCH_ID");
    OstrelToggleButtonControl button (host.state, "NO_SUCH_ID");
    OstrelToggleDotControl dot (host.state, "NO_SUCH_ID");
    OstrelComboBoxControl box (host.state, "NO_SUCH_ID");
    box.addItem ("one", 1);
    box.addItem ("two", 2);
    box.setSelectedId (2, juce::sendNotificationSync);

    // The editor is paired with its slider because juce::Slider itself has no valueEditor member.
    const std::pair<juce::Slider*, OstrelValueEditor*> sliders[] = {
        { &knob, &knob.valueEditor }, { &half, &half.valueEditor }, { &fader, &fader.valueEditor }
    };
    for (auto [slider, editor] : sliders)
    {
        slider->setBounds (0, 0, 60, 120);
        snapshot (*slider);
        // The click position comes from the editor's bounds, so the slider must have its size
        // first.
        mouse::doubleClick (*slider, editor->getBounds().getCentre().toFloat());
        ASSERT_TRUE (editor->isVisible());
        editor->insertTextAtCaret ("7");
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Runs queued messages first, so the check also holds if the editor closes through one.
        deliverMessages();
        EXPECT_FALSE (editor->isVisible());
        mouse::drag (*slider, { 30, 60 }, { 30, 10 });
    }

    for (auto* toggle : { (juce::Button*) &button, (juce::Button*) &dot })
    {
        toggle->setBounds (0, 0, 60, 14);
        toggle->setVisible (true);
        // In a 60 x 14 dot control this point lies on the disc.
        mouse::click (*toggle, { 55, 7 });
        EXPECT_TRUE (toggle->getToggleState());
        snapshot (*toggle);
    }

    // Looks at the host's whole parameter list, so a write to the wrong parameter would show too.
    for (auto* parameter : host.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (20);
}
