/*
 * Draws a framed panel holding the version text and a Close button, and hides itself on a click of
 * Close or on a closing key; the destructor detaches both the key listener and the button
 * listener.
 */
namespace juce::qorv_gui
{
InfoComponent::InfoComponent (LookAndFeel& lf, const String& versionString)
    : versionLabel (lf, "Version: " + versionString),
      closeButton (lf, "Close", false, this),
      lookAndFeel (lf)
{
    // Keyboard focus is what lets keyPressed see Delete, Escape or Return at all.
    setWantsKeyboardFocus (true);
    addKeyListener (this);

    addAndMakeVisible (versionLabel);
    addAndMakeVisible (closeButton);
}

InfoComponent::~InfoComponent()
{
    removeKeyListener (this);
    closeButton.removeListener (this);
}

void InfoComponent::paint (Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (lookAndFeel.backgroundColour);
    g.fillRect (bounds);
    g.setColour (lookAndFeel.secondaryColour);
    g.drawRect (bounds, 3.0f);
}

void InfoComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    versionLabel.setBounds (6, 32, w - 12, 20);
    closeButton.setBounds (12, h - 38, 120, 26);
}

void InfoComponent::buttonClicked (Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}

bool InfoComponent::keyPressed (const KeyPress& key, Component*)
{
    // Shift, ctrl, alt or command held leaves the key to others: Shift+Escape returns false and
    // the panel stays.
    const auto anyModifier = key.getModifiers().testFlags (ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier
                                                           | ModifierKeys::altModifier | ModifierKeys::commandModifier);
    const auto code = key.getKeyCode();
    const auto isClosingKey = code == KeyPress::deleteKey || code == KeyPress::escapeKey || code == KeyPress::returnKey;

    if (! isVisible() || anyModifier || ! isClosingKey)
        return false;

    setVisible (false);
    return true;
}
} // namespace juce::qorv_gui
