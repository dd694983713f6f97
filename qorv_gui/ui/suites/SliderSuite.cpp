/*
 * Makes the dial a rotary slider without text box, drawn by the given look and feel.
 */
namespace juce::qorv_gui
{
SliderSuite::SliderSuite (LookAndFeel& lookAndFeel)
    : LabeledControlSuite (lookAndFeel, Slider::RotaryHorizontalVerticalDrag, Slider::NoTextBox)
{
    slider.setLookAndFeel (&lookAndFeel);
}
} // namespace juce::qorv_gui
