#pragma once

#include "../lookandfeel/LookAndFeel.h"

namespace juce::qorv_gui
{
/** A button shaped as an equilateral triangle pointing left or right, in the secondary colour
    (darker while hovered and pressed). The preset scroller owns a pair of them. */
class TriangleButton : public ShapeButton
{
public:
    enum Orientation
    {
        left = 2,
        right = 3
    };

    /** Any orientation other than left and right gives an empty shape. The listener, when given,
        is added; it must outlive the button. */
    TriangleButton (Orientation orientation, LookAndFeel& laf, String name, Button::Listener* listener);

    /** The triangle in a unit square, pointing in the given direction. */
    static Path createTriangle (Orientation orientation);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriangleButton)
};
} // namespace juce::qorv_gui
