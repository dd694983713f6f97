/*
 * Renders widgets with the plugin's look-and-feel into images and probes single pixels to check
 * its drawing. The checks cover the dial pointer's angle and disabled dimming, the combo box's
 * frame and arrow, popup items, separators and sub-menu arrows, and the shape and width of tabs.
 * The Dial and TabBar helpers attach the look-and-feel on construction and detach it on
 * destruction, so it must outlive them. pointAt and probePoint turn an angle or a tab corner into
 * the pixel to sample.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

namespace
{
// The fixture owns a fresh look-and-feel for each test; the accessors only read its colour members
// to keep the expectations short.
class LookAndFeelTest : public ::testing::Test
{
protected:
    std::unique_ptr<qorv_gui::LookAndFeel> lf = makeLookAndFeel();

    Colour primary() const { return lf->primaryColour; }
    Colour secondary() const { return lf->secondaryColour; }
    Colour background() const { return lf->backgroundColour; }
    Colour counter() const { return lf->counterBackgroundColour; }
};

/** A 40 x 40 dial, the size the grids give their dials, over the range 0 to 1. */
struct Dial
{
    explicit Dial (qorv_gui::LookAndFeel& lf)
    {
        slider.setLookAndFeel (&lf);
        slider.setRange (0.0, 1.0);
        slider.setBounds (0, 0, 40, 40);
        // The parent has the slider's size, so rendering the parent captures the whole dial in the
        // same coordinates.
        parent.setBounds (0, 0, 40, 40);
        parent.addAndMakeVisible (slider);
    }

    // Detaching in the destructor keeps the slider from holding a pointer to the look-and-feel
    // after the test ends.
    ~Dial() { slider.setLookAndFeel (nullptr); }

    Component parent;
    Slider slider { Slider::RotaryHorizontalVerticalDrag, Slider::NoTextBox };
};

/** The pixel at `distance` from the dial's centre in the direction of `angle` (clockwise from
    straight up). */
Point<int> pointAt (float angle, float distance)
{
    // The centre is (20, 20); sine gives x and minus cosine gives y because screen y grows
    // downwards. Angle 0 at distance 10 gives (20, 10), straight up, and angle pi / 2 gives (30,
    // 20).
    return { (int) std::floor (20.0f + distance * std::sin (angle)),
             (int) std::floor (20.0f - distance * std::cos (angle)) };
}
} // namespace

TEST_F (LookAndFeelTest, DialPointerFollowsPositionFromStartToEndAngle)
{
    const auto pi = MathConstants<float>::pi;

    // The framework's default arc runs from 1.2 pi to 2.8 pi; halfway is straight up.
    const struct { double position; float angle; } cases[] = {
        { 0.0, 1.2f * pi },
        { 0.25, 1.6f * pi },
        { 0.5, 2.0f * pi },
        { 1.0, 2.8f * pi },
    };

    for (const auto& c : cases)
    {
        Dial dial (*lf);
        dial.slider.setValue (c.position, dontSendNotification);
        const auto image = render (dial.parent);

        // The pointer is drawn in the background colour at radius 10 along the value's angle,
        // while radius 8 on the opposite side lies on the primary-coloured fill. Position 0.25
        // samples angle 1.6 pi and its opposite, 2.6 pi.
        const auto onPointer = pointAt (c.angle, 10.0f);
        const auto opposite = pointAt (c.angle + pi, 8.0f);

        EXPECT_TRUE (pixelIs (image, onPointer.x, onPointer.y, background())) << "position " << c.position;
        EXPECT_TRUE (pixelIs (image, opposite.x, opposite.y, primary())) << "position " << c.position;
    }
}

TEST_F (LookAndFeelTest, DisabledDialDimsItsCircleButNotItsPointer)
{
    const auto angle = 1.2f * MathConstants<float>::pi;

    enum class Disabled { none, dial, parent };
    // 153 is 255 x 0.6. Disabling either the slider or its parent dims the fill and the rim, so
    // dimming follows the effective enabled state, not only the slider's own flag.
    const struct { Disabled disabled; uint8 circleAlpha; } cases[] = {
        { Disabled::none, 255 },
        { Disabled::dial, 153 },   // 60 %
        { Disabled::parent, 153 },
    };

    for (const auto& c : cases)
    {
        Dial dial (*lf);
        dial.slider.setValue (0.0, dontSendNotification);
        // Each flag is false only in its own case, so "none" leaves both the slider and the parent
        // enabled.
        dial.slider.setEnabled (c.disabled != Disabled::dial);
        dial.parent.setEnabled (c.disabled != Disabled::parent);
        const auto image = render (dial.parent);

        const auto fill = pointAt (angle + MathConstants<float>::pi, 8.0f);
        const auto rim = Point<int> (20, 34);   // the outer half of the 3-pixel outline at radius 14
        const auto pointer = pointAt (angle, 10.0f);

        EXPECT_TRUE (pixelIs (image, fill.x, fill.y, primary().withAlpha (c.circleAlpha)));
        EXPECT_TRUE (pixelIs (image, rim.x, rim.y, secondary().withAlpha (c.circleAlpha)));
        EXPECT_TRUE (pixelIs (image, pointer.x, pointer.y, background()));
    }
}

TEST_F (LookAndFeelTest, ComboBoxDrawsFrameAndDownwardTriangleAtRight)
{
    ComboBox box;
    box.setLookAndFeel (lf.get());
    box.setBounds (0, 0, 200, 22);
    const auto image = render (box);
    // Rendering happens before the look-and-feel is detached, so the image holds the custom
    // drawing.
    box.setLookAndFeel (nullptr);

    // Side 12 (6/11 of 22), right corner at x = 192, tip at (186, 16.2).
    EXPECT_TRUE (pixelIs (image, 186, 8, secondary()));       // inside the triangle
    EXPECT_TRUE (pixelIs (image, 186, 13, secondary()));      // near the tip
    EXPECT_TRUE (pixelIs (image, 177, 8, background()));      // left of it
    EXPECT_TRUE (pixelIs (image, 195, 8, background()));      // right of it, 8 pixels from the edge
    EXPECT_TRUE (pixelIs (image, 186, 19, background()));     // below the tip
    EXPECT_TRUE (pixelIs (image, 0, 11, secondary()));        // 2-pixel frame
    EXPECT_TRUE (pixelIs (image, 1, 11, secondary()));
    EXPECT_TRUE (pixelIs (image, 2, 11, background()));
}

TEST_F (LookAndFeelTest, PopupItemIsFilledOnlyWhenActiveAndHighlighted)
{
    // Only an item that is both active and highlighted fills the row with the primary colour and
    // writes its text in the background colour. Every other item leaves the row transparent and
    // writes its text in the counter-background colour.
    const struct { bool active; bool highlighted; bool filled; } cases[] = {
        { true, true, true },
        { true, false, false },
        { false, true, false },   // greyed-out item under the mouse
        { false, false, false },
    };

    for (const auto& c : cases)
    {
        // renderWith draws straight into a 200 x 22 image, so the item is tested without a menu
        // window. The probe at (150, 2) lies right of and above the short text, so it samples only
        // the row fill.
        const auto image = renderWith (200, 22, [&] (Graphics& g)
        {
            lf->drawPopupMenuItem (g, { 0, 0, 200, 22 }, false, c.active, c.highlighted, false, false,
                                   "MMMM", {}, nullptr, nullptr);
        });

        SCOPED_TRACE (String ("active ") + (c.active ? "yes" : "no") + ", highlighted " + (c.highlighted ? "yes" : "no"));

        if (c.filled)
        {
            EXPECT_TRUE (pixelIs (image, 150, 2, primary()));
            EXPECT_GT (countOpaquePixels (image, background(), 10), 10) << "text in the background colour";
        }
        else
        {
            EXPECT_TRUE (pixelIsEmpty (image, 150, 2));
            EXPECT_GT (countOpaquePixels (image, counter(), 10), 10) << "text in the counter-background colour";
        }
    }
}

TEST_F (LookAndFeelTest, PopupSeparatorAndSubMenuArrow)
{
    const auto separator = renderWith (200, 22, [&] (Graphics& g)
    {
        // The third argument marks a separator; both opposite corners, (0, 0) and (199, 21), must
        // be in the counter colour, so the separator reaches the full item rectangle.
        lf->drawPopupMenuItem (g, { 0, 0, 200, 22 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    EXPECT_TRUE (pixelIs (separator, 0, 0, counter()));
    EXPECT_TRUE (pixelIs (separator, 199, 21, counter()));

    const auto subMenu = renderWith (200, 22, [&] (Graphics& g)
    {
        // The last flag asks for a sub-menu arrow. Probes left of the base, right of the tip and
        // above the upper edge must stay empty, which bounds the arrow's shape.
        lf->drawPopupMenuItem (g, { 0, 0, 200, 22 }, false, true, false, false, true, {}, {}, nullptr, nullptr);
    });
    // Tip at (192, 11), base at x = 181.6 from y = 5 to 17.
    EXPECT_TRUE (pixelIs (subMenu, 185, 10, counter()));
    EXPECT_TRUE (pixelIsEmpty (subMenu, 179, 11));
    EXPECT_TRUE (pixelIsEmpty (subMenu, 194, 11));
    EXPECT_TRUE (pixelIsEmpty (subMenu, 190, 6));
}

//==============================================================================
namespace
{
/** A tab bar like the editor's: tabs on top, 22 pixels deep. */
struct TabBar
{
    TabBar (qorv_gui::LookAndFeel& lf, const StringArray& titles)
    {
        bar.setLookAndFeel (&lf);

        // An insert index of -1 appends, so tab i is title i.
        for (const auto& t : titles)
            bar.addTab (t, Colours::black, -1);

        bar.setBounds (0, 0, 300, 22);
    }

    // The look-and-feel is detached before the bar goes, so the bar never keeps a pointer to it.
    ~TabBar() { bar.setLookAndFeel (nullptr); }

    Rectangle<int> tabBounds (int index) { return bar.getTabButton (index)->getBounds(); }

    TabbedButtonBar bar { TabbedButtonBar::TabsAtTop };
};

enum class Probe { topLeft, topRight, bottomLeft, topMiddle };

// Corner probes sit one pixel inside the tab, or two from the right and bottom since getRight and
// getBottom are exclusive, where a rounded corner leaves the pixel empty and a square one fills
// it. topMiddle samples the top row at the centre for the tab's colour.
Point<int> probePoint (Rectangle<int> tab, Probe p)
{
    switch (p)
    {
        case Probe::topLeft:    return { tab.getX() + 1, 1 };
        case Probe::topRight:   return { tab.getRight() - 2, 1 };
        case Probe::bottomLeft: return { tab.getX() + 1, tab.getBottom() - 2 };
        case Probe::topMiddle:  return { tab.getCentreX(), 0 };
    }

    // Reached only by a value outside the four enumerators.
    return {};
}
} // namespace

TEST_F (LookAndFeelTest, OuterTabsRoundOnlyTheirOuterTopCorner)
{
    enum class Expect { empty, primary, secondary };
    struct Check { int tab; Probe probe; Expect expect; };
    struct Case { const char* name; StringArray titles; int front; int hovered; std::vector<Check> checks; };

    // The front tab is primary and back tabs are secondary unless hovered. The first tab rounds
    // only its top-left corner and the last only its top-right, a middle tab neither, and a lone
    // tab acts as a first tab.
    const Case cases[] = {
        { "first in front", { "C|a", "Dr", "Tx" }, 0, -1,
          { { 0, Probe::topLeft, Expect::empty }, { 0, Probe::topRight, Expect::primary },
            { 0, Probe::bottomLeft, Expect::primary }, { 1, Probe::topMiddle, Expect::secondary } } },
        { "last in front", { "C|a", "Dr", "Tx" }, 2, -1,
          { { 2, Probe::topLeft, Expect::primary }, { 2, Probe::topRight, Expect::empty },
            { 2, Probe::bottomLeft, Expect::primary }, { 0, Probe::topMiddle, Expect::secondary } } },
        { "hovered back tab", { "C|a", "Dr", "Tx" }, 0, 2,
          { { 2, Probe::topMiddle, Expect::primary }, { 1, Probe::topMiddle, Expect::secondary } } },
        { "middle tab is square", { "C|a", "Dr", "Tx" }, 1, -1,
          { { 1, Probe::topLeft, Expect::primary }, { 1, Probe::topRight, Expect::primary } } },
        { "single tab is a first tab", { "C|a" }, 0, -1,
          { { 0, Probe::topLeft, Expect::empty }, { 0, Probe::topRight, Expect::primary } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TabBar tabs (*lf, c.titles);
        tabs.bar.setCurrentTabIndex (c.front, false);

        // Setting the button's state to buttonOver makes it draw as hovered without any mouse
        // event.
        if (c.hovered >= 0)
            tabs.bar.getTabButton (c.hovered)->setState (Button::buttonOver);

        const auto image = render (tabs.bar);

        for (const auto& check : c.checks)
        {
            const auto p = probePoint (tabs.tabBounds (check.tab), check.probe);

            switch (check.expect)
            {
                case Expect::empty:     EXPECT_TRUE (pixelIsEmpty (image, p.x, p.y)); break;
                case Expect::primary:   EXPECT_TRUE (pixelIs (image, p.x, p.y, primary())); break;
                case Expect::secondary: EXPECT_TRUE (pixelIs (image, p.x, p.y, secondary())); break;
            }
        }
    }
}

TEST_F (LookAndFeelTest, TabWidthIsTitleWidthWithFloorPlusPadding)
{
    const String longTitle = "Texture";
    const auto longWidth = lf->mainFont.getStringWidth (longTitle);
    // Tab width is the larger of the text width and 28, plus 12. "Dr" and "P" fall under the floor
    // and get 40, while "Texture" must exceed 28 so that its own width plus 12 shows.
    ASSERT_GT (longWidth, 28);

    TabBar tabs (*lf, { "Dr", longTitle, "P" });

    EXPECT_EQ (tabs.tabBounds (0).getWidth(), 40);
    EXPECT_EQ (tabs.tabBounds (1).getWidth(), longWidth + 12);
    EXPECT_EQ (tabs.tabBounds (2).getWidth(), 40);
    EXPECT_EQ (tabs.tabBounds (1).getX(), 40) << "tabs do not overlap";
}
