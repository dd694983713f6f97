#pragma once

#include <qorv_gui/qorv_gui.h>

/** The strip under the editor's header: undo and redo, the preset bar with its previous/next
    buttons, reload, new and clear. The editor owns it, listens to its five icon buttons and gives
    its children their help texts; the bar only holds and places them. */
class ControlBar : public juce::Component
{
public:
    /** The preset bar is built over `presetManager` and opens `infoPanel` from its menu; the look
        and feel, the catalogue, the panel and the listener must outlive the bar. */
    ControlBar (juce::qorv_gui::LookAndFeel& lookAndFeel, juce::qorv_gui::PresetManager& presetManager,
                juce::Component& infoPanel, juce::Button::Listener& buttonListener);

    /** Slots from the left, each the bar's height: undo, redo, gap, preset bar, gap, scroller,
        gap, reload, gap, new, gap, clear. */
    void resized() override;

    static constexpr float iconWidth = 20.0f;
    static constexpr float gapWidth = 8.0f;
    static constexpr float presetBarWidth = 294.0f;
    static constexpr float scrollerWidth = 30.0f;

    juce::qorv_gui::LookAndFeel& lookAndFeel;
    juce::qorv_gui::PresetComponent presetComponent;
    juce::qorv_gui::PresetScroller presetScroller;
    juce::qorv_gui::IconButton newButton, undoButton, redoButton, reloadButton, clearButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBar)
};
