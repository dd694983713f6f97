/*
 * Builds the switch suite, passing the same look and feel as both base-class arguments.
 */
namespace juce::qorv_gui
{
ToggleButtonSuite::ToggleButtonSuite (LookAndFeel& lookAndFeel)
    : LabeledControlSuite (lookAndFeel, lookAndFeel)
{
}
} // namespace juce::qorv_gui
