namespace juce::qorv_gui
{
// Interface placeholder: the preset bar's behaviour is filled in with its tests.
PresetComponent::PresetComponent (PresetManager& m, Component& info, LookAndFeel& laf)
    : manager (&m), infoComponent (&info)
{
    setLookAndFeel (&laf);
    addListener (this);
}

PresetComponent::~PresetComponent()
{
    setLookAndFeel (nullptr);
}

void PresetComponent::createSubMenu() {}
void PresetComponent::resetChoice() {}
void PresetComponent::triggerSave() {}
void PresetComponent::comboBoxChanged (ComboBox*) {}
void PresetComponent::updatedPresetModified (bool) {}
void PresetComponent::selectNewPreset (NotificationType n) { setSelectedId (PresetManager::newId, n); }

//==============================================================================
PresetScroller::PresetScroller (PresetComponent& bar, LookAndFeel& laf)
    : leftButton (TriangleButton::left, laf, "LeftScrollerButton", this),
      rightButton (TriangleButton::right, laf, "RightScrollerButton", this),
      presetComponent (&bar)
{
    addAndMakeVisible (leftButton);
    addAndMakeVisible (rightButton);
}

PresetScroller::~PresetScroller() = default;

void PresetScroller::buttonClicked (Button*) {}

void PresetScroller::resized() {}
} // namespace juce::qorv_gui
