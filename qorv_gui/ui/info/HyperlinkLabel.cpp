namespace juce::qorv_gui
{
HyperlinkLabel::HyperlinkLabel (const String& linkText, const URL& target, const Font& linkFont, Colour colour,
                                Justification linkJustification)
    : HyperlinkButton (linkText, target)
{
    setFont (linkFont, false);
    setColour (HyperlinkButton::textColourId, colour);
    // Last, because setFont also sets a justification.
    setJustificationType (linkJustification);
}
} // namespace juce::qorv_gui
