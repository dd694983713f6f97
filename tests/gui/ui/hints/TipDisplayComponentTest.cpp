#include "../UiTestSupport.h"

#include <iterator>
#include <set>

using namespace juce;
using namespace UiTestSupport;

namespace
{
using Tip = qorv_gui::TipDisplayComponent;

/** The kernel ids of this process's threads. */
std::set<String> threadIds()
{
    std::set<String> ids;

    for (const auto& task : File ("/proc/self/task").findChildFiles (File::findDirectories, false))
        ids.insert (task.getFileName());

    return ids;
}

std::set<String> without (const std::set<String>& a, const std::set<String>& b)
{
    std::set<String> result;
    std::set_difference (a.begin(), a.end(), b.begin(), b.end(), std::inserter (result, result.begin()));
    return result;
}

/** A window like the editor's: a background with a help text of its own, a dial with a help
    text, a label without one, and the hint display. */
struct HintWindow
{
    explicit HintWindow (qorv_gui::LookAndFeel& lf)
        : tip (lf)
    {
        background.setHelpText ("the editor background has none in practice");
        background.setBounds (0, 0, 300, 100);

        dial.setHelpText ("Output gain. (fine tune hold ctrl)");
        dial.setBounds (0, 0, 40, 40);
        plainLabel.setBounds (50, 0, 60, 20);
        tip.setBounds (0, 70, 300, 24);

        background.addAndMakeVisible (dial);
        background.addAndMakeVisible (plainLabel);
        background.addAndMakeVisible (tip);
        tolerateMissingWindowManager();
        background.addToDesktop (0);
        background.setVisible (true);
    }

    ~HintWindow()
    {
        moveMouse ({ 150.0f, 50.0f }, {});
        background.removeFromDesktop();
    }

    void moveMouse (Point<float> position, ModifierKeys buttons)
    {
        background.getPeer()->handleMouseEvent (MouseInputSource::InputSourceType::mouse, position, buttons,
                                                MouseInputSource::defaultPressure,
                                                MouseInputSource::defaultOrientation, Time::currentTimeMillis());
    }

    String hint() const { return tip.hintSuite.label.getText(); }

    /** Runs the message loop until the hint reads `expected` (or a few seconds pass). */
    bool hintBecomes (const String& expected) { return runMessageLoopUntil ([&] { return hint() == expected; }); }

    Component background;
    Slider dial;
    Label plainLabel;
    Tip tip;
};
} // namespace

TEST (TipDisplayComponent, SwitchTakesLeftSquareAndLabelTheRest)
{
    const auto lf = makeLookAndFeel();

    const struct { int w, h; Rectangle<int> button, label; } cases[] = {
        { 468, 24, { 0, 0, 24, 24 }, { 24, 0, 444, 24 } },
        { 20, 30, { 0, 0, 20, 30 }, { 20, 0, 0, 30 } },   // narrower than high
    };

    for (const auto& c : cases)
    {
        Tip tip (*lf);
        tip.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (tip.hintSuite.button.getBounds(), c.button);
        EXPECT_EQ (tip.hintSuite.label.getBounds(), c.label);
    }
}

TEST (TipDisplayComponent, ShowsHelpTextOfComponentUnderMouseOnly)
{
    const auto lf = makeLookAndFeel();
    HintWindow window (*lf);
    const auto& fallback = Tip::defaultHelpText;
    ASSERT_EQ (fallback, "Toggle button to disable hints.");

    const struct { const char* name; Point<float> position; ModifierKeys buttons; String expected; } cases[] = {
        { "dial", { 20.0f, 20.0f }, {}, "Output gain. (fine tune hold ctrl)" },
        { "background (the parent)", { 150.0f, 50.0f }, {}, fallback },
        { "label without help text", { 60.0f, 10.0f }, {}, fallback },
        { "dial again", { 21.0f, 20.0f }, {}, "Output gain. (fine tune hold ctrl)" },
        { "dial with a mouse button held", { 21.0f, 21.0f }, ModifierKeys::leftButtonModifier, fallback },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        window.moveMouse (c.position, c.buttons);
        EXPECT_TRUE (window.hintBecomes (c.expected)) << "hint reads \"" << window.hint() << "\"";
    }
}

TEST (TipDisplayComponent, SwitchingHintsOffShowsOffTextAtOnceUntilSwitchedOn)
{
    const auto lf = makeLookAndFeel();
    HintWindow window (*lf);
    window.moveMouse ({ 20.0f, 20.0f }, {});
    ASSERT_TRUE (window.hintBecomes ("Output gain. (fine tune hold ctrl)"));
    EXPECT_TRUE (window.tip.hintSuite.button.getToggleState()) << "hints start on";

    window.tip.hintSuite.button.setToggleState (false, sendNotificationSync);
    EXPECT_EQ (window.hint(), "Component Hints: Off") << "at once, without waiting for the thread";
    EXPECT_FALSE (window.tip.areHintsEnabled());

    // Several refresh periods pass; the hover no longer replaces the text.
    MessageManager::getInstance()->runDispatchLoopUntil (4 * Tip::refreshIntervalMs);
    EXPECT_EQ (window.hint(), "Component Hints: Off");

    window.tip.hintSuite.button.setToggleState (true, sendNotificationSync);
    EXPECT_TRUE (window.hintBecomes ("Output gain. (fine tune hold ctrl)"));
}

TEST (TipDisplayComponent, ThreadIsGoneOnceComponentIsDestroyedEvenWhileWaitingForTheLock)
{
    const auto lf = makeLookAndFeel();
    MessageManager::getInstance()->runDispatchLoopUntil (20);
    const auto before = threadIds();

    auto tip = std::make_unique<Tip> (*lf);
    EXPECT_TRUE (tip->isRefreshThreadRunning());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return tip->hintSuite.label.getText() == Tip::defaultHelpText; }));

    const auto started = without (threadIds(), before);
    ASSERT_EQ (started.size(), 1u) << "only the hint thread started";

    // Keep the message thread busy past a refresh, so that the hint thread is blocked on the
    // message-manager lock when the destructor asks it to stop.
    Thread::sleep (2 * Tip::refreshIntervalMs);
    tip.reset();

    // The thread has returned from run(); give the system a moment to retire it.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return without (started, threadIds()).size() == 1; }, 2000));
}
