#pragma once

#include <qorv_gui/qorv_gui.h>

/** The stage tabs of the editor: one grid of controls per effect stage, under a bar of five tabs
    ("C|a", "C|b", "Dr", "P", "Tx", the first in front when the editor opens), framed by an open
    rounded outline that it paints itself in place of the framework's frame. The editor owns it
    and attaches the grids' suites to the parameters; the tabs show the grids without owning them. */
class TabbedControlSuite : public juce::TabbedComponent
{
public:
    explicit TabbedControlSuite (juce::qorv_gui::LookAndFeel& lookAndFeel);
    ~TabbedControlSuite() override;

    /** Strokes the frame below the tab bar; fills nothing. */
    void paint (juce::Graphics&) override;

    /** The frame's outline: from the tab bar's left end along its bottom, down the right side,
        along the bottom and up to half-way along the left side, then closed; rounded corners
        except the starting one. */
    static juce::Path framePath (float width, float height);

    static const juce::String caTabTitle, cbTabTitle, driverTabTitle, pTabTitle, textureTabTitle;
    static constexpr int tabBarDepth = 22;
    static constexpr float frameCornerRadius = 10.0f;
    static constexpr float frameThickness = 2.0f;

    // Constructed in this order; appended to the tab bar as C|a, C|b, Dr, P, Tx.
    juce::qorv_gui::LabeledSuiteGrid pGrid, caGrid, cbGrid, driverGrid, textureGrid;
    juce::Colour outlineColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedControlSuite)
};
