namespace juce::qorv_gui
{
BoxToggleButton::BoxToggleButton (LookAndFeel& lf)
    : lookAndFeel (lf)
{
}

// Paints the box inside a fixed inset: on fills it with the primary colour, off fills it with the
// background and draws a 2-pixel outline.
void BoxToggleButton::paintButton (Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto box = getLocalBounds().reduced (boxInset).toFloat();

    // Returning early here means hovering never changes a filled box.
    if (getToggleState())
    {
        g.setColour (lookAndFeel.primaryColour);
        g.fillRect (box);
        return;
    }

    g.setColour (lookAndFeel.backgroundColour);
    g.fillRect (box);
    g.setColour (shouldDrawButtonAsHighlighted ? lookAndFeel.primaryColour : lookAndFeel.secondaryColour);
    g.drawRect (box, 2.0f);
}
} // namespace juce::qorv_gui
