/*
 * Checks the vertical fader for the line between its middle and its thumb, for dragging, and for
 * the editor that opens on the thumb. Expected places come from the thumb position, which the
 * fixture asks of the fader after each parameter change. A double click on the thumb opens the
 * editor, and one elsewhere resets the parameter. As with the knobs, Return takes effect after
 * messages are pumped.
 */
#include "ControlsFixture.h"
#include "controls/OstrelSliderControl.h"

namespace
{
const auto trackColour = juce::Colour::fromString ("FF8CAFD9");
const auto thumbColour = juce::Colour::fromString ("FF3377C7");

/** The input fader as the panel sets it up: 41 x 227, thumb 27 high, line 12 wide.
    Its travel is y 13 to 214, so the middle is at 113. */
struct FaderTest : testing::Test
{
    FaderTest()
    {
        fader.setFont (juce::Font());
        fader.lookAndFeel.trackColour = trackColour;
        fader.lookAndFeel.thumbColour = thumbColour;
        fader.lookAndFeel.trackWidth = 12;
        fader.lookAndFeel.thumbHeight = 27;
        fader.setBounds (0, 0, 41, 227);
    }

    // The fraction is cut off, not rounded: -24 lies at 13 + 0.75 * 201 = 163.75 and gives 163.
    int thumbY() { return (int) fader.getPositionOfValue (fader.getValue()); }

    ParameterHost host;
    OstrelSliderControl fader { host.state, "INPUT_ID" };
};
}

TEST_F (FaderTest, LineRunsFromTheMiddleToTheThumb)
{
    // The line is sampled between the middle at 113 and the thumb, beyond the thumb's own 13
    // pixels either way. The empty point lies on the other side of the middle: for 24 the thumb is
    // at 63, the line shows at 100 and 150 is bare.
    struct Case { float value; int thumbY, lineY, emptyY; };
    const Case cases[] = { { 24, 63, 100, 150 }, { -24, 163, 126, 76 }, { 48, 13, 60, 200 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        host.set ("INPUT_ID", c.value);
        auto image = snapshot (fader);

        EXPECT_EQ (thumbY(), c.thumbY);
        EXPECT_TRUE (hasColour (image, 3, c.thumbY, thumbColour));
        EXPECT_TRUE (hasColour (image, 37, c.thumbY, thumbColour));
        EXPECT_TRUE (isClear (image, 0, c.thumbY)); // the thumb is inset by one pixel
        EXPECT_TRUE (hasColour (image, 20, c.lineY, trackColour));
        EXPECT_TRUE (isClear (image, 12, c.lineY)); // the line is 12 wide around x 20
        EXPECT_TRUE (isClear (image, 20, c.emptyY));
    }
}

TEST_F (FaderTest, DraggingIsRelativeAt250PixelsForTheWholeRange)
{
    // One pixel is worth 96 / 250 = 0.384, so 125 pixels up adds 48 and 62.5 down takes 24 away.
    // The first case presses without moving, to show that the thumb does not jump to the pointer.
    struct Case { float start; float pressY, dy, expected; };
    // The presses land on the travel well away from the thumb.
    const Case cases[] = { { -24, 40, 0, -24 }, { -24, 40, -125, 24 }, { 0, 200, -125, 48 }, { 12, 20, 62.5f, -12 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.start << " by " << c.dy);
        host.set ("INPUT_ID", c.start);
        mouse::drag (fader, { 20, c.pressY }, { 20, c.pressY + c.dy });
        // A small tolerance, as steps of 0.1 have no exact float form.
        EXPECT_NEAR (host.value ("INPUT_ID"), c.expected, 1.0e-4);
    }
}

TEST_F (FaderTest, DoubleClickOnTheThumbOpensTheEditorWithOneDecimal)
{
    struct Case { float value; const char* text; };
    const Case cases[] = { { -3.3f, "-3.3" }, { 12, "12.0" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        host.set ("INPUT_ID", c.value);
        mouse::doubleClick (fader, { 20, (float) thumbY() });

        EXPECT_TRUE (fader.valueEditor.isVisible());
        EXPECT_EQ (fader.valueEditor.getText(), c.text);
        // The editor is centred on the thumb and moves with it: at -3.3 the thumb is at 120, so
        // the box starts at 113.
        EXPECT_EQ (fader.valueEditor.getBounds(), juce::Rectangle<int> (4, thumbY() - 7, 33, 14));
        // The cases share one fader, so the editor is closed by hand to let the next double click
        // prove that it opens.
        fader.valueEditor.setVisible (false);
    }
}

TEST_F (FaderTest, TypedValueReachesTheParameter)
{
    host.set ("INPUT_ID", -3.3f);
    mouse::doubleClick (fader, { 20, (float) thumbY() });
    // The text is replaced, not extended, so 4 arrives alone.
    fader.valueEditor.selectAll();
    fader.valueEditor.insertTextAtCaret ("4");
    fader.valueEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages();

    EXPECT_FLOAT_EQ (host.value ("INPUT_ID"), 4.0f);
    EXPECT_FALSE (fader.valueEditor.isVisible());
}

TEST_F (FaderTest, DoubleClickBesideTheThumbReturnsToTheDefault)
{
    // Just outside the inset rectangle around the thumb centre: left of x 4, and above it.
    const juce::Point<float> beside[] = { { 2, 0 }, { 20, -8 }, { 20, 60 } };

    for (auto offset : beside)
    {
        // At 24 the thumb is at 63 and its rectangle covers x 4 to 36 and y 56 to 69. The clicks
        // land at (2, 63), (20, 55) and, well below it, (20, 123).
        host.set ("INPUT_ID", 24);
        mouse::doubleClick (fader, { offset.x, (float) thumbY() + offset.y });
        EXPECT_FLOAT_EQ (host.value ("INPUT_ID"), 0.0f) << offset.toString();
        EXPECT_FALSE (fader.valueEditor.isVisible());
    }
}
