/*
 * Checks the rotary knob from its drawing to its mouse and keyboard handling. Drawing tests set
 * the parameter and the look, then sample pixels of a snapshot at known angles. Interaction tests
 * call the knob's handlers and read the parameter back through the host. The centre band matters
 * throughout: it holds the text and the editor, and a double click there opens the editor while
 * one outside it resets the value. Typed text is applied by a posted message, so messages must be
 * pumped before the result is checked.
 */
#include "ControlsFixture.h"
#include "controls/OstrelRotaryControl.h"

namespace
{
const auto trackColour = juce::Colour::fromString ("FF8CAFD9");
const auto arcColour = juce::Colour::fromString ("FF3377C7");
const auto discColour = juce::Colour::fromString ("FF3B032D");

/** The Mix knob as the panel sets it up: 100 x 100, ring 24, font 24, no decimals. */
struct KnobTest : testing::Test
{
    KnobTest()
    {
        knob.setFont (juce::Font(), 24);
        knob.setTextValueSuffix (" %");
        knob.lookAndFeel.decimalPlaces = 0;
        knob.lookAndFeel.trackColour = trackColour;
        knob.lookAndFeel.valueArcColour = arcColour;
        knob.lookAndFeel.ringWidth = 24;
        knob.setBounds (0, 0, 100, 100);
    }

    /** Types into the open editor as the keyboard would (through the input filter). */
    void type (const juce::String& text)
    {
        // The selection makes the first key replace the old text, even if the filter then drops
        // that key.
        knob.valueEditor.selectAll();

        // Key code 0 with just a character, so the editor treats it as text and not as a command
        // key.
        for (auto c : text)
            knob.valueEditor.keyPressed (juce::KeyPress (0, {}, c));
    }

    void press (int keyCode)
    {
        knob.valueEditor.keyPressed (juce::KeyPress (keyCode));
        deliverMessages();
    }

    ParameterHost host;
    OstrelRotaryControl knob { host.state, "BOOST_ID" };
};

/** A pixel halfway across the visible ring (radius 38 to 50) at an angle from twelve o'clock, clockwise. */
juce::Point<int> onRing (float angle)
{
    // Radius 44 is midway between 38 and 50. Angle 0 gives the pixel (50, 6).
    return { juce::roundToInt (50.0f + 44.0f * std::sin (angle)), juce::roundToInt (50.0f - 44.0f * std::cos (angle)) };
}
}

TEST_F (KnobTest, WedgesCoverTheRingUpToTheValue)
{
    enum Expected { track, arc, nothing };
    // The ring runs from -3pi/4 to +3pi/4 (2.356), and a value v ends at -2.356 + v / 100 * 4.712.
    // At 25 the plain wedge would cover -2.356 to -1.18. Drawn from the centre it covers -1.18 to
    // 0, so -1.0 is arc and -1.4 is track. Reversed it grows from the right end down to +1.18, so
    // 1.4 is arc. Inverted it is drawn like 75, so it reaches +1.18 from the left. Angle 3.1 lies
    // in the open part at the bottom.
    struct Case
    {
        float value;
        bool fromCentre, reversed, inverted;
        float angle;
        Expected expected;
    };
    // Value 50 is the middle of the range, where the plain wedge ends at twelve o'clock; 25 ends at -3pi/8 (-1.18).
    const Case cases[] = {
        { 0, false, false, false, -2.2f, track },    { 0, false, false, false, 0.0f, track },
        { 100, false, false, false, -2.2f, arc },    { 100, false, false, false, 2.2f, arc },
        { 50, false, false, false, -0.1f, arc },     { 50, false, false, false, 0.1f, track },
        { 50, true, false, false, -0.1f, track },    { 50, true, false, false, 0.1f, track },
        { 25, true, false, false, -1.0f, arc },      { 25, true, false, false, -1.4f, track },
        { 25, true, false, false, 0.3f, track },     { 75, true, false, false, 1.0f, arc },
        { 25, false, true, false, 1.4f, arc },       { 25, false, true, false, 1.0f, track },
        { 25, false, false, true, 1.0f, arc },       { 25, false, false, true, 1.4f, track },
        { 100, false, false, false, 3.1f, nothing },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "value " << c.value << " centre " << c.fromCentre << " reversed "
                                         << c.reversed << " inverted " << c.inverted << " angle " << c.angle);
        // The knob has to follow the parameter at once, because no messages are dispatched before
        // the snapshot.
        host.set ("BOOST_ID", c.value);
        knob.lookAndFeel.arcFromCentre = c.fromCentre;
        knob.lookAndFeel.arcReversed = c.reversed;
        knob.inverted = c.inverted;

        auto image = snapshot (knob);
        auto p = onRing (c.angle);

        if (c.expected == nothing)
            EXPECT_TRUE (isClear (image, p.x, p.y));
        else
            EXPECT_TRUE (hasColour (image, p.x, p.y, c.expected == arc ? arcColour : trackColour));

        EXPECT_TRUE (hasColour (image, 50, 80, discColour)); // inner disc, below the text
    }
}

TEST_F (KnobTest, CentreMarkRunsFromTheTopEdgeOnlyWhenTheArcStartsAtTheCentre)
{
    const auto mark = juce::Colour (0xFFE8E9EB);
    // At 50 an arc from the centre has no length, so nothing but the mark can cover the track at
    // twelve o'clock.
    host.set ("BOOST_ID", 50);

    knob.lookAndFeel.arcFromCentre = true;
    auto image = snapshot (knob);
    // The three rows span the ring's width, which ends 12 pixels below the top edge.
    for (auto y : { 1, 6, 11 })
        EXPECT_TRUE (hasColour (image, 50, y, mark)) << y;

    knob.lookAndFeel.arcFromCentre = false;
    // The plain wedge ends at twelve o'clock, and this pixel just past its end shows the bare
    // track.
    EXPECT_TRUE (hasColour (snapshot (knob), 50, 6, trackColour));
}

TEST_F (KnobTest, ValueTextFollowsItsAlpha)
{
    host.set ("BOOST_ID", 88);
    auto brightestRed = [this]
    {
        auto image = snapshot (knob);
        int brightest = 0;
        // The scan covers the same rectangle as the value editor, which lies wholly within the
        // disc. The brightest pixel is a fully covered part of the text, as anti-aliased edges are
        // darker.
        for (int y = 38; y < 63; ++y)
            for (int x = 19; x < 83; ++x)
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
        return brightest;
    };

    EXPECT_NEAR (brightestRed(), 0xE8, 4);
    knob.lookAndFeel.valueTextAlpha = 0.65f;
    // The text's red of 232 is blended over the disc's 59: 0.65 * 232 + 0.35 * 59 is about 171.
    EXPECT_NEAR (brightestRed(), 0.65 * 0xE8 + 0.35 * 0x3B, 4);
}

TEST_F (KnobTest, SuffixIsPartOfTheDrawnText)
{
    auto withSuffix = snapshot (knob);
    knob.setTextValueSuffix ({});
    auto without = snapshot (knob);
    bool differs = false;
    // One differing pixel is enough, so both loops stop at the first.
    for (int x = 0; x < 100 && ! differs; ++x)
        for (int y = 38; y < 63 && ! differs; ++y)
            differs = withSuffix.getPixelAt (x, y) != without.getPixelAt (x, y);
    EXPECT_TRUE (differs);
}

TEST_F (KnobTest, EditorSitsInTheCentreBand)
{
    EXPECT_EQ (knob.valueEditor.getBounds(), juce::Rectangle<int> (19, 38, 64, 25));
    EXPECT_FALSE (knob.valueEditor.isVisible());
}

TEST_F (KnobTest, DraggingUpRaisesTheValueBy250PixelsForTheWholeRange)
{
    // One pixel is worth 100 / 250 = 0.4, and up is positive: 10 pixels up from 60 gives 64. From
    // 20, 250 pixels up would give 120 and stops at 100. Inverted, 50 pixels up takes 20 away, so
    // 50 becomes 30.
    struct Case { float start, dy, expected; bool inverted; };
    const Case cases[] = {
        { 0, -125, 50, false }, { 20, -250, 100, false }, { 50, 250, 0, false },
        { 60, -10, 64, false }, { 50, -50, 30, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "from " << c.start << " by " << c.dy);
        knob.inverted = c.inverted;
        host.set ("BOOST_ID", c.start);
        mouse::drag (knob, { 70, 70 }, { 70, 70 + c.dy });
        EXPECT_FLOAT_EQ (host.value ("BOOST_ID"), c.expected);
    }
}

TEST_F (KnobTest, DoubleClickOutsideTheCentreOrAltClickReturnsToTheDefault)
{
    host.set ("BOOST_ID", 60);
    // Above the centre band, which starts at y 38.
    mouse::doubleClick (knob, { 50, 10 });
    EXPECT_FLOAT_EQ (host.value ("BOOST_ID"), 0.0f);
    EXPECT_FALSE (knob.valueEditor.isVisible());

    host.set ("BOOST_ID", 60);
    // Inside the band, so it is the Alt key and not the place that causes the reset, and a single
    // click suffices.
    mouse::click (knob, { 50, 50 }, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ (host.value ("BOOST_ID"), 0.0f);
}

TEST_F (KnobTest, DoubleClickInTheCentreOpensTheEditorWithTheValue)
{
    // With 0 decimal places the text keeps what the value needs, so -3.5 is not rounded. With 1 or
    // 2 places it is padded, to 12.0 and -3.50.
    struct Case { const char* id; float value; int decimals; const char* text; };
    const Case cases[] = {
        { "BOOST_ID", 50, 0, "50" }, { "INPUT_ID", -3.5f, 0, "-3.5" },
        { "INPUT_ID", 12, 1, "12.0" }, { "INPUT_ID", -3.5f, 2, "-3.50" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        host.set (c.id, c.value);
        // A fresh control per case, because the parameter it follows is fixed at construction.
        OstrelRotaryControl control (host.state, c.id);
        control.setFont (juce::Font(), 24);
        control.lookAndFeel.decimalPlaces = c.decimals;
        control.setBounds (0, 0, 100, 100);
        mouse::doubleClick (control, { 50, 50 });

        EXPECT_TRUE (control.valueEditor.isVisible());
        EXPECT_EQ (control.valueEditor.getText(), c.text);
        // Opening the editor, with the two presses that lead to it, must not alter the value.
        EXPECT_FLOAT_EQ (host.value (c.id), c.value);
    }
}

TEST_F (KnobTest, ReturnAppliesTheTypedValueClampedToTheRange)
{
    // 250 and -5 are clamped to the ends, and 99.6 is rounded to 100 by the step of 1. For abc the
    // filter lets nothing through but the selected text is gone, and the empty text counts as 0.
    struct Case { const char* typed; float expected; };
    // The editor takes at most six of "-.0123456789": the e of 1e3 and the letters never arrive.
    const Case cases[] = { { "42", 42 }, { "250", 100 }, { "-5", 0 }, { "1e3", 13 }, { "abc", 0 }, { "99.6", 100 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Starting from 30 tells an applied 0 apart from a value that was left unchanged.
        host.set ("BOOST_ID", 30);
        mouse::doubleClick (knob, { 50, 50 });
        type (c.typed);
        press (juce::KeyPress::returnKey);

        EXPECT_FLOAT_EQ (host.value ("BOOST_ID"), c.expected);
        // The knob must show the clamped and stepped value too, not the number as typed.
        EXPECT_FLOAT_EQ ((float) knob.getValue(), c.expected);
        EXPECT_FALSE (knob.valueEditor.isVisible());
    }
}

TEST_F (KnobTest, EscapeKeepsTheEditorOpenAndLosingFocusApplies)
{
    host.set ("BOOST_ID", 30);
    mouse::doubleClick (knob, { 50, 50 });
    type ("77");
    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (knob.valueEditor.isVisible());
    EXPECT_FLOAT_EQ (host.value ("BOOST_ID"), 30.0f);

    // The text typed before Escape is still in the editor, so losing focus applies 77.
    knob.valueEditor.focusLost (juce::Component::focusChangedByMouseClick);
    deliverMessages();
    EXPECT_FLOAT_EQ (host.value ("BOOST_ID"), 77.0f);
    EXPECT_FALSE (knob.valueEditor.isVisible());
}

TEST_F (KnobTest, DisabledKnobIgnoresDoubleClicksAndDrags)
{
    host.set ("BOOST_ID", 60);
    knob.setEnabled (false);
    // The handlers are called directly, so the knob itself has to refuse. The three gestures would
    // otherwise reset the value, open the editor and add 28.
    mouse::doubleClick (knob, { 50, 10 });
    mouse::doubleClick (knob, { 50, 50 });
    mouse::drag (knob, { 70, 70 }, { 70, 0 });

    EXPECT_FLOAT_EQ (host.value ("BOOST_ID"), 60.0f);
    EXPECT_FALSE (knob.valueEditor.isVisible());
}
