/*
 * Renders the text button in each state and checks that it swaps to the active colours while
 * hovered, pressed or toggled on. A second case checks that a click reaches the listener and
 * changes the toggle state only when the button is built to toggle.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

TEST (MouseoverTextButton, LightsUpWhileHoveredPressedOrOn)
{
    const auto lf = makeLookAndFeel();

    enum class State { normal, over, down, toggledOn };
    const struct { State state; bool active; } cases[] = {
        { State::normal, false },
        { State::over, true },
        { State::down, true },
        { State::toggledOn, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.state);
        qorv_gui::MouseoverTextButton button (*lf, "Close", false, nullptr);
        button.setBounds (0, 0, 120, 26);

        if (c.state == State::over)
            button.setState (Button::buttonOver);
        else if (c.state == State::down)
            button.setState (Button::buttonDown);
        else if (c.state == State::toggledOn)
            button.setToggleState (true, dontSendNotification);

        const auto image = render (button);
        // The active state inverts the scheme: primary fill with background ink, where the idle
        // state uses background fill with secondary ink.
        const auto fill = c.active ? lf->primaryColour : lf->backgroundColour;
        const auto ink = c.active ? lf->backgroundColour : lf->secondaryColour;

        EXPECT_TRUE (pixelIs (image, 4, 4, fill));
        // Columns 0 and 1 at mid-height are the left edge of the frame, which is two pixels wide.
        EXPECT_TRUE (pixelIs (image, 0, 13, ink)) << "frame";
        EXPECT_TRUE (pixelIs (image, 1, 13, ink)) << "frame";
        // Two pixel rings around 120 x 26 give 2 * 292 = 584 frame pixels, so the extra 20 can
        // only come from the label text being drawn too.
        EXPECT_GT (countOpaquePixels (image, ink), 2 * (120 + 26) * 2 + 20) << "frame and text";
    }
}

TEST (MouseoverTextButton, ClickTogglesOnlyWhenAskedToAndReachesListener)
{
    const auto lf = makeLookAndFeel();

    struct Counter : Button::Listener
    {
        void buttonClicked (Button*) override { ++clicks; }
        int clicks = 0;
    };

    for (const auto toggles : { false, true })
    {
        Counter counter;
        qorv_gui::MouseoverTextButton button (*lf, "Close", toggles, &counter);
        button.triggerClick();
        // The click may reach the listener only through the message loop, so the loop runs until
        // it arrives or the wait ends.
        runMessageLoopUntil ([&] { return counter.clicks > 0; });

        EXPECT_EQ (counter.clicks, 1);
        EXPECT_EQ (button.getToggleState(), toggles);
        button.removeListener (&counter);
    }
}
