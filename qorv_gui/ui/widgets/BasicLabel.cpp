/*
 * Styles a plain label from the look and feel; the text-taking constructor first delegates to the
 * plain one, then sets its text.
 */
namespace juce::qorv_gui
{
BasicLabel::BasicLabel (LookAndFeel& laf)
{
    setFont (laf.mainFont);
    setColour (Label::textColourId, laf.counterBackgroundColour);
    setJustificationType (Justification::centredLeft);
    setBorderSize (BorderSize<int> (borderSize));
}

BasicLabel::BasicLabel (LookAndFeel& laf, const String& text)
    : BasicLabel (laf)
{
    setText (text, dontSendNotification);
}
} // namespace juce::qorv_gui
