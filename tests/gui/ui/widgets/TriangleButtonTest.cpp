/*
 * Renders the triangle button pointing left, pointing right, hovered, and with an out-of-range
 * orientation, then samples a few pixels to tell which way it points and in which colour.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

TEST (TriangleButton, PointsLeftOrRightInTheSecondaryColour)
{
    const auto lf = makeLookAndFeel();
    const auto secondary = lf->secondaryColour;
    using O = qorv_gui::TriangleButton::Orientation;

    // In a 24 x 24 button the triangle is 20.8 wide and centred: tip at x = 1.6 or 22.4.
    const struct { const char* name; int orientation; bool hovered; Colour colour; bool tipLeft; bool empty; } cases[] = {
        { "left", O::left, false, secondary, true, false },
        { "right", O::right, false, secondary, false, false },
        { "left hovered", O::left, true, secondary.darker (0.4f), true, false },
        { "unknown orientation", 0, false, secondary, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The table stores the orientation as an int so that 0, which is neither named value, can
        // be cast in.
        qorv_gui::TriangleButton button ((O) c.orientation, *lf, "Triangle", nullptr);
        button.setBounds (0, 0, 24, 24);

        if (c.hovered)
            button.setState (Button::buttonOver);

        const auto image = render (button);

        if (c.empty)
        {
            // With the unknown orientation nothing is drawn in the colour, so the shape checks
            // below are skipped.
            EXPECT_EQ (countOpaquePixels (image, c.colour, 255), 0);
            continue;
        }

        // Both ends are filled at mid-height; only the base reaches the top corners.
        EXPECT_TRUE (pixelIs (image, 4, 12, c.colour));
        EXPECT_TRUE (pixelIs (image, 19, 12, c.colour));
        // A tip on the left puts the base on the right, so the top row at y 3 is covered near x 20
        // and empty near the tip at x 3; a right-pointing triangle mirrors this.
        const auto baseX = c.tipLeft ? 20 : 3;
        const auto tipX = c.tipLeft ? 3 : 20;
        EXPECT_TRUE (pixelIs (image, baseX, 3, c.colour));
        EXPECT_TRUE (pixelIsEmpty (image, tipX, 3));
    }
}
