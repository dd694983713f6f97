#pragma once

namespace juce::qorv_gui
{
/** The editor's preset bar: a combo box whose popup menu lists the commands, the factory presets
    and the user presets, and whose text shows the current preset's title with a one-character
    modified marker (a space, or "*" once modified). Choosing an item loads a preset, saves,
    opens a file, starts a preset-pack operation or shows the info panel.

    Owned by the editor's control bar; the catalogue and the loader outlive it. While it exists it
    is the loader's display. Message thread only, except updatedPresetModified, which may arrive
    on any thread and is carried to the message thread. */
class PresetComponent : public ComboBox,
                        public ComboBox::Listener,
                        public PresetManager::PresetLoader::PresetDisplay
{
public:
    /** `infoComponent` is made visible by "Show Info"; both it and the manager must outlive the bar. */
    PresetComponent (PresetManager& manager, Component& infoComponent, LookAndFeel& lookAndFeel);
    ~PresetComponent() override;

    /** Rebuilds the popup menu from the catalogue. */
    void createSubMenu();
    /** Shows the current preset's text and clears the selection. */
    void resetChoice();
    /** Saves over the current user preset, or asks for a file. */
    void triggerSave();

    void comboBoxChanged (ComboBox*) override;
    void updatedPresetModified (bool isModified) override;
    void selectNewPreset (NotificationType notification) override;

private:
    PresetManager* manager = nullptr;
    Component* infoComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComponent)
};

//==============================================================================
/** The previous/next buttons beside the preset bar: each steps through the catalogue and loads
    the preset it lands on, undoably. */
class PresetScroller : public Component,
                       public Button::Listener
{
public:
    /** The bar must outlive the scroller. */
    PresetScroller (PresetComponent& presetComponent, LookAndFeel& lookAndFeel);
    ~PresetScroller() override;

    void buttonClicked (Button*) override;
    void resized() override;

    TriangleButton leftButton, rightButton;

private:
    PresetComponent* presetComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetScroller)
};
} // namespace juce::qorv_gui
