/*
 * Sets up a styled link and, on a click, opens its current target in the browser, preferring one
 * set through setTarget over the constructor's.
 */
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

void HyperlinkLabel::setTarget (const URL& newTarget)
{
    replacedTarget.reset();
    replacedTarget.emplace (newTarget);
}

URL HyperlinkLabel::getTarget() const
{
    return replacedTarget.has_value() ? *replacedTarget : getURL();
}

void HyperlinkLabel::clicked()
{
    const auto target = getTarget();

    // An empty or malformed target, such as the notice link's before it gets one, makes a click do
    // nothing.
    if (target.isWellFormed())
        target.launchInDefaultBrowser();
}
} // namespace juce::qorv_gui
