/*
 * Two triangle buttons step the preset bar through the catalogue. A click asks the manager for the
 * id one step away and selects it synchronously, so the bar's change handling runs before the
 * click returns.
 */
namespace juce::qorv_gui
{
PresetScroller::PresetScroller (PresetComponent& bar, LookAndFeel& laf)
    : leftButton (TriangleButton::left, laf, "LeftScrollerButton", this),
      rightButton (TriangleButton::right, laf, "RightScrollerButton", this),
      presetComponent (&bar)
{
    addAndMakeVisible (leftButton);
    addAndMakeVisible (rightButton);
}

PresetScroller::~PresetScroller() = default;

void PresetScroller::buttonClicked (Button* button)
{
    const auto step = button == &leftButton ? -1 : 1;
    const auto id = presetComponent->getPresetManager().selectionIdAfterInc (step);

    // -1 means there is nothing to step to, and the selection is left alone.
    if (id != -1)
        presetComponent->setSelectedId (id, sendNotificationSync);
}

void PresetScroller::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Example: 200 by 40 gives s = 20, with buttons 20 wide at x 0 and x 180.
    const auto s = jmin (w / 2.0f, h / 2.0f);

    // Halves round away from zero.
    const auto round = [] (float v) { return (int) std::lround (v); };
    leftButton.setBounds (0, 0, round (s), round (h));
    rightButton.setBounds (round (w - s), 0, round (s), round (h));
}
} // namespace juce::qorv_gui
