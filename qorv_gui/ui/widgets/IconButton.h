#pragma once

namespace juce::qorv_gui
{
/** A button showing a single-colour SVG icon, recoloured from black to one colour, darker while
    hovered and pressed and translucent when disabled. The editor's control bar owns the five
    icon buttons (new, undo, redo, reload, clear). */
class IconButton : public DrawableButton
{
public:
    /** `svgData` must show the icon in pure black; every black is replaced by `colour`. The
        listener, when given, is added; it must outlive the button. */
    IconButton (const char* svgData, int svgSize, Colour colour, String name,
                Button::Listener* listener, DrawableButton::ButtonStyle buttonStyle);

    /** Amounts by which the hover and pressed images are darkened (Colour::darker). */
    static constexpr float overDarkening = 0.4f;
    static constexpr float downDarkening = 1.3f;
    static constexpr float disabledAlpha = 0.6f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace juce::qorv_gui
