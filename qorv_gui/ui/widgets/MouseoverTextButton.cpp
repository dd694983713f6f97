/*
 * Builds a text button that swaps its primary and background colours between the idle and active
 * looks.
 */
namespace juce::qorv_gui
{
MouseoverTextButton::MouseoverTextButton (LookAndFeel& lf, const String& buttonText, bool togglesOnClick,
                                          Button::Listener* listener)
    : Button ("MouseoverTextButton"),
      lookAndFeel (lf),
      text (buttonText)
{
    // With togglesOnClick, each click flips the toggle state, so the button stays lit until it is
    // clicked again.
    setClickingTogglesState (togglesOnClick);

    if (listener != nullptr)
        addListener (listener);
}

void MouseoverTextButton::paintButton (Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Hovering, pressing or an on toggle state each count as active.
    const auto active = shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown || getToggleState();
    const auto bounds = getLocalBounds();

    g.setColour (active ? lookAndFeel.primaryColour : lookAndFeel.backgroundColour);
    g.fillRect (bounds);

    // When active, the text and frame use the background colour over the primary fill; when idle,
    // they use the secondary colour over the background.
    g.setColour (active ? lookAndFeel.backgroundColour : lookAndFeel.secondaryColour);
    g.setFont (lookAndFeel.mainFont);
    g.drawFittedText (text, bounds, Justification::centred, 1);
    g.drawRect (bounds.toFloat(), 2.0f);
}
} // namespace juce::qorv_gui
