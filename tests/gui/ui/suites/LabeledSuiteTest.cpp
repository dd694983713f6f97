/*
 * Tests the shared behaviour of the dial and switch suites through one parameterised fixture, then
 * checks each suite's parameter attachment on its own. AnySuite builds whichever suite the test
 * parameter picks and exposes its label and control as plain components, so every parameterised
 * case runs unchanged against both kinds. The attachment cases use ParameterTreeFixture's tree and
 * undo manager. Some of them run the message loop before checking, because the update between
 * parameter and control lands only after the setter call returns.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

namespace
{
/** One suite of either kind, with access to its label and control. */
struct AnySuite
{
    // Owns exactly one of the two suites, and suite, label and control point into that one, so
    // these pointers stay valid only while this object lives.
    explicit AnySuite (qorv_gui::LookAndFeel& lf, bool isDial)
    {
        if (isDial)
        {
            auto s = std::make_unique<qorv_gui::SliderSuite> (lf);
            label = &s->label;
            control = &s->slider;
            dialSuite = std::move (s);
            suite = dialSuite.get();
        }
        else
        {
            auto s = std::make_unique<qorv_gui::ToggleButtonSuite> (lf);
            label = &s->label;
            control = &s->button;
            switchSuite = std::move (s);
            suite = switchSuite.get();
        }
    }

    std::unique_ptr<qorv_gui::SliderSuite> dialSuite;
    std::unique_ptr<qorv_gui::ToggleButtonSuite> switchSuite;
    qorv_gui::LabeledSuite* suite = nullptr;
    Label* label = nullptr;
    Component* control = nullptr;
};

class LabeledSuiteTest : public ::testing::TestWithParam<bool>
{
protected:
    // Declared before any so it is built first and destroyed last: the suite is constructed from
    // *lf and must not outlive it.
    std::unique_ptr<qorv_gui::LookAndFeel> lf = makeLookAndFeel();
    AnySuite any { *lf, GetParam() };
};
} // namespace

TEST_P (LabeledSuiteTest, EnablingAndVisibilityMoveLabelAndControlTogether)
{
    Component parent;
    any.suite->addToParentAndMakeVisible (parent);

    EXPECT_EQ (parent.getIndexOfChildComponent (any.label), 0) << "label first";
    EXPECT_EQ (parent.getIndexOfChildComponent (any.control), 1);
    EXPECT_TRUE (any.label->isVisible() && any.control->isVisible());

    // The false, true, false sequence covers both directions, including turning the pair off again
    // after it was re-enabled.
    for (const auto enabled : { false, true, false })
    {
        any.suite->setEnabled (enabled);
        EXPECT_EQ (any.label->isEnabled(), enabled);
        EXPECT_EQ (any.control->isEnabled(), enabled);
    }

    for (const auto visible : { false, true })
    {
        any.suite->setVisible (visible);
        EXPECT_EQ (any.label->isVisible(), visible);
        EXPECT_EQ (any.control->isVisible(), visible);
    }
}

TEST_P (LabeledSuiteTest, LabelTextIsSetWithoutNotification)
{
    struct Listener : Label::Listener
    {
        void labelTextChanged (Label*) override { ++changes; }
        int changes = 0;
    } listener;

    any.label->addListener (&listener);
    any.suite->setLabelText ("42.0 %");
    // Runs the message loop for 20 ms so that a change notification posted asynchronously would
    // reach the listener before the count is checked.
    MessageManager::getInstance()->runDispatchLoopUntil (20);
    any.label->removeListener (&listener);

    EXPECT_EQ (any.label->getText(), "42.0 %");
    EXPECT_EQ (listener.changes, 0);
}

TEST_P (LabeledSuiteTest, HelpTextGoesToLabelAndControl)
{
    any.suite->setComponentHelpText ("Output gain. (fine tune hold ctrl)");
    EXPECT_EQ (any.label->getHelpText(), "Output gain. (fine tune hold ctrl)");
    EXPECT_EQ (any.control->getHelpText(), "Output gain. (fine tune hold ctrl)");
}

TEST_P (LabeledSuiteTest, ResizeNeedsBothRectanglesAndRoundsEachCoordinate)
{
    any.suite->resizeInParent (Array<Rectangle<float>> (Rectangle<float> (1.5f, 2.5f, 39.6f, 40.4f)));
    EXPECT_TRUE (any.control->getBounds().isEmpty()) << "a single rectangle is ignored";

    // The first rectangle goes to the control and the second to the label, and each coordinate
    // rounds on its own: 1.5 becomes 2, 2.5 becomes 2, 39.6 becomes 40 and 40.4 becomes 40, then
    // 55.2 becomes 55 and 178.8 becomes 179.
    any.suite->resizeInParent ({ Rectangle<float> (1.5f, 2.5f, 39.6f, 40.4f), Rectangle<float> (55.2f, 0.0f, 178.8f, 55.0f) });
    EXPECT_EQ (any.control->getBounds(), Rectangle<int> (2, 2, 40, 40));
    EXPECT_EQ (any.label->getBounds(), Rectangle<int> (55, 0, 179, 55));
}

// The parameter true builds the dial suite and false the switch, and the names make each run's
// kind readable in the test output.
INSTANTIATE_TEST_SUITE_P (DialAndSwitch, LabeledSuiteTest, ::testing::Bool(),
                          [] (const auto& paramInfo) { return paramInfo.param ? "Dial" : "Switch"; });

//==============================================================================
TEST (LabeledSuite, DialAttachmentDrivesItsParameterUndoablyAndCanBeReplaced)
{
    const auto lf = makeLookAndFeel();
    ParameterTreeFixture f;
    qorv_gui::SliderSuite suite (*lf);

    suite.setAttachment (f.tree, "Mix");
    const auto mixBefore = f.valueOf ("Mix");
    const auto gainBefore = f.valueOf ("OutputGain");
    // These guards make sure the values set below differ from the starting ones, otherwise the
    // later checks would pass even if nothing moved.
    ASSERT_NE (mixBefore, 0.25f);
    ASSERT_NE (gainBefore, 0.75f);

    // The synchronous notification makes the attachment write the parameter inside this call.
    suite.slider.setValue (0.25, sendNotificationSync);
    EXPECT_FLOAT_EQ (f.valueOf ("Mix"), 0.25f);

    // The tree records the change in the processor's undo manager on its timer.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.undoManager.canUndo(); }));
    f.undoManager.undo();
    EXPECT_FLOAT_EQ (f.valueOf ("Mix"), mixBefore);
    EXPECT_FLOAT_EQ ((float) suite.slider.getValue(), mixBefore) << "the dial follows the parameter";

    // Re-attaching lets go of the first parameter.
    suite.setAttachment (f.tree, "OutputGain");
    suite.slider.setValue (0.75, sendNotificationSync);
    EXPECT_FLOAT_EQ (f.valueOf ("OutputGain"), 0.75f);
    // Mix keeping its undone value shows that the slider no longer writes to it.
    EXPECT_FLOAT_EQ (f.valueOf ("Mix"), mixBefore);
}

TEST (LabeledSuite, SwitchAttachmentFollowsAndDrivesItsParameter)
{
    const auto lf = makeLookAndFeel();
    ParameterTreeFixture f;
    qorv_gui::ToggleButtonSuite suite (*lf);

    suite.setAttachment (f.tree, "CEnabled_a");
    // The parameter is read as a float, so the toggle state is compared with it through the 0.5
    // threshold.
    EXPECT_EQ (suite.button.getToggleState(), f.valueOf ("CEnabled_a") >= 0.5f);

    const auto before = suite.button.getToggleState();
    suite.button.setToggleState (! before, sendNotificationSync);
    EXPECT_EQ (f.valueOf ("CEnabled_a") >= 0.5f, ! before);

    auto* parameter = f.tree.getParameter ("CEnabled_a");
    // Sets the parameter back to the opposite of the button's new state. The button follows only
    // after the message loop runs, which is why the wait comes before the check.
    parameter->setValueNotifyingHost (before ? 1.0f : 0.0f);
    runMessageLoopUntil ([&] { return suite.button.getToggleState() == before; });
    EXPECT_EQ (suite.button.getToggleState(), before);
}

TEST (LabeledSuite, UnknownParameterLeavesControlUnattached)
{
    const auto lf = makeLookAndFeel();
    ParameterTreeFixture f;
    qorv_gui::SliderSuite suite (*lf);

    suite.setAttachment (f.tree, "NoSuchParameter");
    // With no parameter found, nothing drives the slider, so the value it is given stays.
    suite.slider.setValue (3.0, sendNotificationSync);
    EXPECT_DOUBLE_EQ (suite.slider.getValue(), 3.0);
}
