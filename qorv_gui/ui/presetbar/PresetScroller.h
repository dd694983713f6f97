#pragma once

namespace juce::qorv_gui
{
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
