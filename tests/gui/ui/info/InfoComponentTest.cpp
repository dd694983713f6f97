/*
 * Tests the info panel, which the fixture builds at 460 x 102 and shows. The tests check where the
 * version label and the close button sit, and the three-pixel frame drawn around the panel. They
 * check that the close button hides the panel, and which key presses hide it. Keys are sent both
 * by calling keyPressed directly and through a desktop peer.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

namespace
{
// Each test gets a new fixture, so the panel starts visible at these bounds whatever an earlier
// test did to it.
class InfoComponentTest : public ::testing::Test
{
protected:
    InfoComponentTest()
    {
        info.setBounds (14, 76, 460, 102);
        info.setVisible (true);
    }

    // lf is declared before info, so it is built first and destroyed last, and the reference the
    // panel holds stays valid for the panel's whole life.
    std::unique_ptr<qorv_gui::LookAndFeel> lf = makeLookAndFeel();
    qorv_gui::InfoComponent info { *lf, ProductInfo::productVersion };
};
} // namespace

TEST_F (InfoComponentTest, ShowsVersionAndCloseButtonAtTheirPlaces)
{
    EXPECT_EQ (info.versionLabel.getText(), "Version: 1.0.2");
    EXPECT_EQ (info.versionLabel.getBounds(), Rectangle<int> (6, 32, 448, 20));
    EXPECT_EQ (info.closeButton.getBounds(), Rectangle<int> (12, 64, 120, 26));
    EXPECT_EQ (info.closeButton.getText(), "Close");
    EXPECT_FALSE (info.closeButton.getClickingTogglesState());

    // Sampling across the left edge at y = 50, columns 0 and 2 are the frame colour and column 3
    // the background, which pins the frame at three pixels.
    const auto image = render (info);
    EXPECT_TRUE (pixelIs (image, 0, 50, lf->secondaryColour)) << "3-pixel frame";
    EXPECT_TRUE (pixelIs (image, 2, 50, lf->secondaryColour));
    EXPECT_TRUE (pixelIs (image, 3, 50, lf->backgroundColour));
    EXPECT_TRUE (pixelIs (image, 300, 20, lf->backgroundColour));
}

TEST_F (InfoComponentTest, CloseButtonHidesThePanel)
{
    info.closeButton.triggerClick();
    // The message loop runs until the panel is hidden, so the check passes whether the click hides
    // it at once or through a posted message.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! info.isVisible(); }));
}

TEST_F (InfoComponentTest, DeleteEscapeAndReturnWithoutModifiersHideIt)
{
    // Only Delete, Escape and Return with no modifiers hide the panel and report the key as used.
    // A modifier, any other key, or a panel that is already hidden leaves the key unused and the
    // visibility as it was.
    const struct { int key; ModifierKeys modifiers; bool startsVisible; bool hides; } cases[] = {
        { KeyPress::deleteKey, {}, true, true },
        { KeyPress::escapeKey, {}, true, true },
        { KeyPress::returnKey, {}, true, true },
        { KeyPress::escapeKey, ModifierKeys::commandModifier, true, false },
        { KeyPress::escapeKey, ModifierKeys::shiftModifier, true, false },
        { KeyPress::returnKey, ModifierKeys::altModifier, true, false },
        { KeyPress::deleteKey, ModifierKeys::ctrlModifier, true, false },
        { KeyPress::backspaceKey, {}, true, false },
        { 'q', {}, true, false },
        { KeyPress::escapeKey, {}, false, false },   // a hidden panel leaves the key to others
    };

    for (const auto& c : cases)
    {
        const KeyPress key (c.key, c.modifiers, 0);
        SCOPED_TRACE (key.getTextDescription());
        info.setVisible (c.startsVisible);

        EXPECT_EQ (info.keyPressed (key, &info), c.hides);
        // The panel stays visible only when it started visible and the key did not hide it.
        EXPECT_EQ (info.isVisible(), c.startsVisible && ! c.hides);
    }
}

TEST_F (InfoComponentTest, KeysReachThePanelThroughItsOwnKeyListener)
{
    EXPECT_TRUE (info.getWantsKeyboardFocus());

    tolerateMissingWindowManager();
    info.addToDesktop (0);
    auto* peer = info.getPeer();
    ASSERT_NE (peer, nullptr);

    // Through the peer, a modified Escape returns false so the key can travel on, while a plain
    // Escape returns true and hides the panel.
    EXPECT_FALSE (peer->handleKeyPress (KeyPress (KeyPress::escapeKey, ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (info.isVisible());

    EXPECT_TRUE (peer->handleKeyPress (KeyPress (KeyPress::escapeKey)));
    EXPECT_FALSE (info.isVisible());

    info.removeFromDesktop();
}
