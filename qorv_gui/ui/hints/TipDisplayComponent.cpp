namespace juce::qorv_gui
{
const String TipDisplayComponent::defaultHelpText = "Toggle button to disable hints.";
const String TipDisplayComponent::hintsOffText = "Component Hints: Off";

TipDisplayComponent::TipDisplayComponent (LookAndFeel& laf)
    : Thread ("TipDisplayThread"),
      hintSuite (laf),
      desktop (Desktop::getInstance())
{
    // Switched on before this component listens, so nothing reacts to it.
    hintSuite.button.setToggleState (true, sendNotification);
    hintSuite.button.addListener (this);
    hintSuite.addToParentAndMakeVisible (*this);

    startThread (Thread::Priority::low);
}

TipDisplayComponent::~TipDisplayComponent()
{
    stopThread (stopTimeoutMs);
    hintSuite.button.removeListener (this);
}

void TipDisplayComponent::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto side = jmin (w, h);

    hintSuite.resizeInParent ({ Rectangle<float> (0.0f, 0.0f, side, h),
                                Rectangle<float> (side, 0.0f, w - side, h) });
}

void TipDisplayComponent::buttonClicked (Button*)
{
    hintsEnabled = hintSuite.button.getToggleState();

    if (! hintsEnabled)
        hintSuite.setLabelText (hintsOffText);
}

String TipDisplayComponent::hintFor (Component* c) const
{
    if (c == nullptr || c == getParentComponent() || c->isMouseButtonDown()
        || c->isCurrentlyBlockedByAnotherModalComponent())
        return defaultHelpText;

    const auto helpText = c->getHelpText();
    return helpText.isEmpty() ? defaultHelpText : helpText;
}

void TipDisplayComponent::run()
{
    while (! threadShouldExit())
    {
        if (hintsEnabled)
        {
            // Gives up when the thread is asked to stop while waiting for the lock, so the
            // destructor on the message thread never waits for us.
            const MessageManagerLock lock (this);

            if (! lock.lockWasGained() || threadShouldExit())
                return;

            hintSuite.setLabelText (hintFor (desktop.getMainMouseSource().getComponentUnderMouse()));
        }

        // Woken early by a stop request.
        wait (refreshIntervalMs);
    }
}
} // namespace juce::qorv_gui
