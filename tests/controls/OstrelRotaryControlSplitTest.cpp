/*
 * Checks the two half knobs that together form one circle, each bound to its own parameter. The
 * fixture places them side by side in a parent, and the drawing test takes a snapshot of that
 * parent so one set of circle coordinates serves both. Other tests look at a single half for its
 * text, its editor and an invalid side. The last one runs drags, double clicks and typing to show
 * that a gesture on one half leaves the other's parameter alone.
 */
#include "ControlsFixture.h"
#include "controls/OstrelRotaryControlSplit.h"

namespace
{
const auto trackColour = juce::Colour::fromString ("FF8CAFD9");
const auto arcColour = juce::Colour::fromString ("FF3377C7");
const auto discColour = juce::Colour::fromString ("FF3B032D");

/** Drive and Tone halves as the panel places them: 47 x 94 each, side by side. */
struct SplitTest : testing::Test
{
    SplitTest()
    {
        pair.setSize (94, 94);

        for (auto* half : { &left, &right })
        {
            half->setFont (juce::Font());
            half->lookAndFeel.decimalPlaces = 0;
            half->lookAndFeel.trackColour = trackColour;
            half->lookAndFeel.valueArcColour = arcColour;
            half->lookAndFeel.ringWidth = 21;
            pair.addAndMakeVisible (half);
        }

        // Side 1 is the right half; the left one keeps its default. It is set before the bounds
        // because the editor's place differs between the sides.
        right.lookAndFeel.splitSide = 1;
        left.setBounds (0, 0, 47, 94);
        right.setBounds (47, 0, 47, 94);
    }

    ParameterHost host;
    juce::Component pair;
    OstrelRotaryControlSplit left { host.state, "DRIVE_ID" };
    OstrelRotaryControlSplit right { host.state, "TONE_ID" };
};

/** A pixel in the visible ring (radius 36.5 to 47) of the circle both halves share, centred at (47, 47). */
juce::Point<int> onRing (float angle)
{
    // Angles run clockwise from twelve o'clock, so negative ones fall on the left half: -1.5 gives
    // the pixel (5, 44). Radius 42 is about the middle of the ring.
    return { juce::roundToInt (47.0f + 42.0f * std::sin (angle)), juce::roundToInt (47.0f - 42.0f * std::cos (angle)) };
}
}

TEST_F (SplitTest, ValueWedgesGrowFromTheBottomTowardsTwelveOClock)
{
    // The wedges start at the edges of the open quarter, -2.356 and +2.356 rad. At 50, -1.5
    // therefore lies inside the left wedge and -0.9 beyond its end, with the mirror image on the
    // right. The 100 / 0 cases show that a full left half does not colour the right one.
    struct Case { float drive, tone, angle; bool arc; };
    // At 50 the left wedge ends at -1.184 rad and the right one starts at +1.184.
    const Case cases[] = {
        { 50, 50, -1.5f, true },   { 50, 50, -0.9f, false },  { 50, 50, 1.5f, true },   { 50, 50, 0.9f, false },
        { 0, 0, -2.2f, false },    { 0, 0, 2.2f, false },     { 100, 100, -0.05f, true }, { 100, 100, 0.05f, true },
        { 100, 0, -0.5f, true },   { 100, 0, 0.5f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.drive << " / " << c.tone << " at " << c.angle);
        host.set ("DRIVE_ID", c.drive);
        host.set ("TONE_ID", c.tone);

        auto image = snapshot (pair);
        auto p = onRing (c.angle);
        EXPECT_TRUE (hasColour (image, p.x, p.y, c.arc ? arcColour : trackColour));
        for (auto outside : { -2.6f, 2.6f }) // the bottom quarter of the circle stays open
            EXPECT_TRUE (isClear (image, onRing (outside).x, onRing (outside).y)) << outside;
        // Both points are about 33 from the shared centre, inside the ring's inner radius of 36.5,
        // and below the numbers.
        EXPECT_TRUE (hasColour (image, 30, 75, discColour));
        EXPECT_TRUE (hasColour (image, 64, 75, discColour));
    }
}

TEST_F (SplitTest, AnyOtherSideDrawsNothingAndKeepsTheEditorWhereItWas)
{
    auto before = left.valueEditor.getBounds();
    left.lookAndFeel.splitSide = 2;
    // A new size would normally move the editor. With side 2 the layout has to leave it alone, and
    // the paint has to leave the image empty.
    left.setBounds (0, 0, 40, 80);

    auto image = snapshot (left);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_TRUE (isClear (image, x, y)) << x << ", " << y;

    EXPECT_EQ (left.valueEditor.getBounds(), before);
}

TEST_F (SplitTest, NumberIgnoresTheSuffix)
{
    host.set ("DRIVE_ID", 64);
    auto plain = snapshot (left);
    left.setTextValueSuffix (" %");
    auto suffixed = snapshot (left);

    // The images must match exactly, since even a shift of the number to make room for a suffix
    // would change pixels.
    for (int y = 0; y < plain.getHeight(); ++y)
        for (int x = 0; x < plain.getWidth(); ++x)
            ASSERT_EQ (plain.getPixelAt (x, y), suffixed.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (SplitTest, EditorsSitInTheNumberBandOfEachHalf)
{
    // The boxes are not mirror images: the left one ends 3 pixels before the seam at x 47, the
    // right one starts 2 pixels after it.
    EXPECT_EQ (left.valueEditor.getBounds(), juce::Rectangle<int> (15, 38, 29, 20));
    EXPECT_EQ (right.valueEditor.getBounds(), juce::Rectangle<int> (2, 38, 33, 20));
}

TEST_F (SplitTest, EachHalfActsOnItsOwnParameter)
{
    host.set ("DRIVE_ID", 20);
    host.set ("TONE_ID", 70);

    // Up 50 of the 250 pixels that cover the range adds 20, so 20 becomes 40.
    mouse::drag (left, { 20, 80 }, { 20, 30 });
    EXPECT_FLOAT_EQ (host.value ("DRIVE_ID"), 40.0f);
    EXPECT_FLOAT_EQ (host.value ("TONE_ID"), 70.0f);

    // This point is above the number band, so the double click resets to the default of 50. The
    // one on the left half below falls inside the band and opens the editor.
    mouse::doubleClick (right, { 20, 10 });
    EXPECT_FLOAT_EQ (host.value ("TONE_ID"), 50.0f);
    EXPECT_FLOAT_EQ (host.value ("DRIVE_ID"), 40.0f);

    mouse::doubleClick (left, { 25, 45 });
    EXPECT_TRUE (left.valueEditor.isVisible());
    EXPECT_EQ (left.valueEditor.getText(), "40");
    EXPECT_FALSE (right.valueEditor.isVisible());

    // With everything selected, the inserted text replaces the 40 instead of joining it.
    left.valueEditor.selectAll();
    left.valueEditor.insertTextAtCaret ("85");
    left.valueEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages();
    EXPECT_FLOAT_EQ (host.value ("DRIVE_ID"), 85.0f);
    EXPECT_FLOAT_EQ (host.value ("TONE_ID"), 50.0f);
    EXPECT_FALSE (left.valueEditor.isVisible());
}
