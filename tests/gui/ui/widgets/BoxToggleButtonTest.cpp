/*
 * Renders the box switch at 32 x 32 once per case and samples one row at mid-height to check the
 * fill and the two-pixel outline in each state, with the table pairing each state with its
 * expected centre and edge colours.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

TEST (BoxToggleButton, FillsWhenOnAndOutlinesWhenOff)
{
    const auto lf = makeLookAndFeel();
    const auto primary = lf->primaryColour;
    const auto secondary = lf->secondaryColour;
    const auto background = lf->backgroundColour;

    // A 32 x 32 switch: the box spans 6 to 26, its outline pixels 6 and 7.
    const struct { const char* name; bool on; bool hovered; bool enabled; Colour centre; Colour edge; } cases[] = {
        { "on", true, false, true, primary, primary },
        { "off", false, false, true, background, secondary },
        { "off and hovered", false, true, true, background, primary },
        { "off and disabled", false, false, false, background, secondary },
        { "on and disabled", true, false, false, primary, primary },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh button per case keeps hover or toggle state from carrying over between cases.
        qorv_gui::BoxToggleButton button (*lf);
        button.setBounds (0, 0, 32, 32);
        // The disabled rows expect the same colours as the enabled ones: disabling does not dim
        // this switch.
        button.setEnabled (c.enabled);
        button.setToggleState (c.on, dontSendNotification);

        // Forces the hover state directly, with no mouse events.
        if (c.hovered)
            button.setState (Button::buttonOver);

        const auto image = render (button);

        EXPECT_TRUE (pixelIs (image, 16, 16, c.centre));
        EXPECT_TRUE (pixelIs (image, 6, 16, c.edge));
        EXPECT_TRUE (pixelIs (image, 7, 16, c.edge));
        EXPECT_TRUE (pixelIs (image, 8, 16, c.centre)) << "the outline is 2 pixels wide";
        // Pixels 5 and 26 lie just outside the box, so nothing may be drawn there.
        EXPECT_TRUE (pixelIsEmpty (image, 5, 16));
        EXPECT_TRUE (pixelIsEmpty (image, 26, 16));
    }
}
