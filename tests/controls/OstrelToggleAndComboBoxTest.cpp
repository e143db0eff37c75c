/*
 * Checks how the toggle button, toggle dot and combo box are painted and how they exchange values
 * with host parameters. A test builds a control on the fixture's host state, then either sets a
 * parameter and samples pixels of a snapshot, or clicks and selects and reads the parameter back.
 * The popup test instead calls the combo box's look-and-feel directly on images of its own.
 * Expected positions are worked out from the control's bounds, so changing a size means
 * recomputing the probe points.
 */
#include "ControlsFixture.h"
#include "controls/OstrelComboBoxControl.h"
#include "controls/OstrelToggleButtonControl.h"
#include "controls/OstrelToggleDotControl.h"

namespace
{
const auto panelColour = juce::Colour::fromString ("FFF3F4F5");
const auto inkColour = juce::Colour::fromString ("FF3B032D");
const auto onColour = juce::Colour::fromString ("FFD40067");
const auto offColour = juce::Colour (0xFFD3D3D3);

struct ToggleTest : testing::Test
{
    // Being a base-class member, it is built before the box in ComboBoxTest and destroyed after
    // it, so the state the box refers to outlives it.
    ParameterHost host;
};

/** Horizontal extent of the pixels that are mostly ink. */
juce::Range<int> inkColumns (const juce::Image& image, int right)
{
    // If no pixel counts as ink these stay as they are, and juce::Range turns (right, 0) into an
    // empty range at right.
    int first = right, last = -1;

    // Red alone separates the colours: 0x3B for ink against 0xF3 for the panel and 0xD3 or 0xD4
    // for the dot. An edge pixel blended with the panel counts once it is a little over half ink.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < right; ++x)
            if (image.getPixelAt (x, y).getRed() < 0x90)
            {
                first = juce::jmin (first, x);
                last = juce::jmax (last, x);
            }

    // The end of a Range is exclusive: ink in columns 60 to 71 gives { 60, 72 }, length 12.
    return { first, last + 1 };
}
}

TEST_F (ToggleTest, ButtonCentresTheWordAndTheDotAfterIt)
{
    OstrelToggleButtonControl button (host.state, "LINK_ID");
    button.setFont (juce::Font());
    button.setButtonText ("link");
    button.setBounds (0, 0, 140, 43);

    auto textWidth = button.lookAndFeel.font.getStringWidthFloat ("link");
    // The text rectangle is the text plus 16 and the 8 pixel dot follows it, so moving the
    // rectangle 4 left centres the pair. With a text width of 24 it runs from 46 to 86 and the dot
    // from 86 to 94, whose common middle is 70.
    auto dotLeft = 140.0f / 2.0f - 4.0f + (textWidth + 16.0f) / 2.0f; // right edge of the text rectangle
    auto dotCentre = juce::roundToInt (dotLeft + 4.0f);
    // A default juce::Font is 14 high, so 19 cannot come from the font passed in above.
    EXPECT_FLOAT_EQ (button.lookAndFeel.font.getHeight(), 19.0f);

    for (auto on : { false, true })
    {
        SCOPED_TRACE (on);
        host.set ("LINK_ID", on ? 1.0f : 0.0f);
        auto image = snapshot (button);

        EXPECT_TRUE (hasColour (image, 2, 2, panelColour));
        EXPECT_TRUE (hasColour (image, 138, 40, panelColour));
        EXPECT_TRUE (hasColour (image, dotCentre, 23, on ? onColour : offColour));
        EXPECT_TRUE (hasColour (image, dotCentre, 17, panelColour)); // the dot spans y 19 to 27
        EXPECT_TRUE (hasColour (image, dotCentre, 28, panelColour));

        // The word is centred in its rectangle, whose middle is 4 left of the button's middle.
        auto ink = inkColumns (image, (int) dotLeft);
        EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2.0, 66.0, 1.5);
        // Ink rarely fills the advance width exactly because of side bearings and antialiasing,
        // hence the tolerance.
        EXPECT_NEAR (ink.getLength(), textWidth, 3.0);
    }
}

TEST_F (ToggleTest, DotIsAnEightPixelDiscAtTheRightEdge)
{
    OstrelToggleDotControl dot (host.state, "POSITION_ACTIVE_ID");
    dot.setBounds (0, 0, 60, 14);

    for (auto on : { false, true })
    {
        SCOPED_TRACE (on);
        host.set ("POSITION_ACTIVE_ID", on ? 1.0f : 0.0f);
        auto image = snapshot (dot);

        EXPECT_TRUE (hasColour (image, 56, 7, on ? onColour : offColour, 0));
        // The probes sit on both sides of each edge: the disc covers x 52 to 59 and y 3 to 10, so
        // 51, 2 and 11 must be untouched. Unlike the button, the dot paints no background.
        for (auto p : { juce::Point<int> (51, 7), { 56, 2 }, { 56, 11 }, { 10, 7 }, { 0, 0 } })
            EXPECT_TRUE (isClear (image, p.x, p.y)) << p.toString();
        // Edge pixels are partly covered, so they need only be non-transparent, not of the exact
        // colour.
        for (auto p : { juce::Point<int> (52, 7), { 59, 7 }, { 56, 3 }, { 56, 10 } })
            EXPECT_FALSE (isClear (image, p.x, p.y)) << p.toString();
    }
}

TEST_F (ToggleTest, ClicksToggleTheParameter)
{
    OstrelToggleButtonControl button (host.state, "LINK_ID");
    OstrelToggleDotControl dot (host.state, "POSITION_ACTIVE_ID");
    button.setBounds (0, 0, 140, 43);
    dot.setBounds (0, 0, 60, 14);
    button.setVisible (true); // a hidden button ignores the mouse
    dot.setVisible (true);

    // Two rounds show that a click flips the value instead of just setting it, and that both
    // parameters start at 0.
    for (auto expected : { 1.0f, 0.0f })
    {
        mouse::click (button, { 70, 20 });
        mouse::click (dot, { 56, 7 });
        EXPECT_FLOAT_EQ (host.value ("LINK_ID"), expected);
        EXPECT_FLOAT_EQ (host.value ("POSITION_ACTIVE_ID"), expected);
    }
}

/** The Style box as the panel builds it: 138 x 43 with its four slopes. */
struct ComboBoxTest : ToggleTest
{
    ComboBoxTest()
    {
        box.lookAndFeel.font.setHeight (19.0f);
        // Ids start at 1 because juce::ComboBox reserves 0 for no selection.
        for (auto [text, id] : { std::pair ("6db", 1), { "12db", 2 }, { "24db", 3 }, { "48db", 4 } })
            box.addItem (text, id);
        box.setSelectedId (2);
        box.setBounds (0, 0, 138, 43);
    }

    OstrelComboBoxControl box { host.state, "STYLE_ID" };
};

TEST_F (ComboBoxTest, LabelAndTriangleSitWhereTheyShould)
{
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    // Stops the test here if the first child is no label, as the lines below dereference it.
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (2, 3, 122, 40));
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (label->getFont(), box.lookAndFeel.font);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), inkColour);

    // The triangle runs from (90.5, 20.5) to (98.5, 20.5) down to its tip at (94.5, 26.5).
    auto image = snapshot (box);
    for (auto p : { juce::Point<int> (92, 21), { 96, 21 }, { 94, 24 } })
        EXPECT_TRUE (hasColour (image, p.x, p.y, inkColour, 24)) << p.toString();
    // The points at y 24 check the taper: there the sides have closed in to about 93.2 and 95.8,
    // so 92 and 96, which are inside at y 21, are now outside.
    for (auto p : { juce::Point<int> (89, 22), { 100, 22 }, { 92, 24 }, { 96, 24 }, { 94, 19 }, { 94, 27 }, { 1, 1 } })
        EXPECT_TRUE (hasColour (image, p.x, p.y, panelColour, 0)) << p.toString();
}

TEST_F (ComboBoxTest, SelectionAndParameterFollowEachOther)
{
    // The default notification is asynchronous; the synchronous one reaches listeners before the
    // parameter is read. Id 4 becomes value 3, since values count from 0.
    box.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (host.value ("STYLE_ID"), 3.0f);

    host.set ("STYLE_ID", 0.0f);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getText(), "6db");
}

TEST_F (ComboBoxTest, PopupHighlightsTheItemUnderTheMouseAndDrawsNoTick)
{
    auto& lf = box.lookAndFeel;
    auto item = [&lf] (bool highlighted, bool ticked)
    {
        // Starts fully transparent, so a clear pixel afterwards means that nothing was drawn
        // there.
        juce::Image image (juce::Image::ARGB, 138, 25, true);
        juce::Graphics g (image);
        lf.drawPopupMenuItem (g, { 0, 0, 138, 25 }, false, true, highlighted, ticked, false, "24db", {}, nullptr, nullptr);
        return image;
    };

    EXPECT_TRUE (hasColour (item (true, false), 5, 5, offColour, 0));
    EXPECT_TRUE (isClear (item (false, false), 5, 5));

    auto plain = item (false, false);
    auto ticked = item (false, true);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 138; ++x)
            ASSERT_EQ (plain.getPixelAt (x, y), ticked.getPixelAt (x, y)) << x << ", " << y;

    juce::Image background (juce::Image::ARGB, 138, 100, true);
    {
        // The scope destroys the Graphics before the pixels are read, so drawing still pending in
        // its context has reached the image.
        juce::Graphics g (background);
        lf.drawPopupMenuBackground (g, 138, 100);
    }
    EXPECT_TRUE (hasColour (background, 0, 50, offColour, 0));
    EXPECT_TRUE (hasColour (background, 137, 99, offColour, 0));
    EXPECT_TRUE (hasColour (background, 1, 50, juce::Colour (0xFFF5F5F5), 0));
}
