/*
 * Builds the strip of preset controls and icon buttons and lays them out left to right at fixed
 * widths.
 */
#include "ControlBar.h"

#include "BinaryData.h"

using namespace juce;

namespace
{
constexpr auto iconStyle = DrawableButton::ImageFitted;
}

// Members are initialised in declaration order, so presetComponent exists before presetScroller,
// which is built over it; all five icon buttons share the one listener and the look and feel's
// secondary colour.
ControlBar::ControlBar (qorv_gui::LookAndFeel& laf, qorv_gui::PresetManager& presetManager,
                        Component& infoPanel, Button::Listener& listener)
    : lookAndFeel (laf),
      presetComponent (presetManager, infoPanel, laf),
      presetScroller (presetComponent, laf),
      newButton (BinaryData::new_svg, BinaryData::new_svgSize, laf.secondaryColour, "NewButton", &listener, iconStyle),
      undoButton (BinaryData::undo_svg, BinaryData::undo_svgSize, laf.secondaryColour, "UndoButton", &listener, iconStyle),
      redoButton (BinaryData::redo_svg, BinaryData::redo_svgSize, laf.secondaryColour, "RedoButton", &listener, iconStyle),
      reloadButton (BinaryData::reload_svg, BinaryData::reload_svgSize, laf.secondaryColour, "ReloadButton", &listener, iconStyle),
      clearButton (BinaryData::c_svg, BinaryData::c_svgSize, laf.secondaryColour, "ClearButton", &listener, iconStyle)
{
    addAndMakeVisible (presetComponent);

    for (auto* button : { &newButton, &undoButton, &redoButton, &reloadButton, &clearButton })
        addAndMakeVisible (button);

    addAndMakeVisible (presetScroller);
}

void ControlBar::resized()
{
    // Slots are cut as floats and rounded one by one; they total 464 pixels, and on a narrower bar
    // the later slots shrink or get zero width, since removeFromLeft takes no more than what is
    // left.
    auto area = getLocalBounds().toFloat();
    const auto place = [&area] (Component& c, float width) { c.setBounds (area.removeFromLeft (width).toNearestInt()); };
    const auto gap = [&area] { area.removeFromLeft (gapWidth); };

    place (undoButton, iconWidth);
    place (redoButton, iconWidth);
    gap();
    place (presetComponent, presetBarWidth);
    gap();
    place (presetScroller, scrollerWidth);
    gap();
    place (reloadButton, iconWidth);
    gap();
    place (newButton, iconWidth);
    gap();
    place (clearButton, iconWidth);
}
