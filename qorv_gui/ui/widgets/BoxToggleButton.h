#pragma once

#include "../lookandfeel/LookAndFeel.h"

namespace juce::qorv_gui
{
/** An on/off switch drawn as a box: filled with the primary colour when on, an outlined empty
    box when off (outlined in the primary colour while hovered). The switch suites own one each.
    Disabled switches look the same as enabled ones. */
class BoxToggleButton : public ToggleButton
{
public:
    explicit BoxToggleButton (LookAndFeel& lookAndFeel);

    /** Space between the component's edges and the box. */
    static constexpr int boxInset = 6;

protected:
    void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    LookAndFeel& lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxToggleButton)
};
} // namespace juce::qorv_gui
