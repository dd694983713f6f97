#pragma once

namespace juce::qorv_gui
{
/** sqrt(3) / 2: height of an equilateral triangle of side 1. The triangles of the combo box, of
    sub-menu items and of the preset scroller's buttons are equilateral. */
inline constexpr float _sqrt_3_ovr_2 = 0.8660254f;
} // namespace juce::qorv_gui
