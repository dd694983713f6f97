/*
 * Builds the editor's stage tabs from five grids of dials and toggles and paints a rounded frame
 * under the tab bar. The look and feel is set first, so the tab bar colours and pages are made
 * with it. Each grid is added as a page the tabs do not own. On destruction, the tabs are cleared
 * before the member grids go, and the look and feel is detached last.
 */
#include "TabbedControlSuite.h"

using namespace juce;

namespace
{
using SuiteGrid = qorv_gui::LabeledSuiteGrid;
constexpr auto dial = SuiteGrid::slider;
constexpr auto toggle = SuiteGrid::toggleButton;
constexpr int gridColumns = 2;
constexpr float dialSize = 40.0f;
constexpr float switchSize = 32.0f;
} // namespace

const String TabbedControlSuite::caTabTitle = "C|a";
const String TabbedControlSuite::cbTabTitle = "C|b";
const String TabbedControlSuite::driverTabTitle = "Dr";
const String TabbedControlSuite::pTabTitle = "P";
const String TabbedControlSuite::textureTabTitle = "Tx";

TabbedControlSuite::TabbedControlSuite (qorv_gui::LookAndFeel& laf)
    : TabbedComponent (TabbedButtonBar::TabsAtTop),
      pGrid (2, gridColumns, dialSize, switchSize, laf, { dial, dial, dial, dial }),
      caGrid (2, gridColumns, dialSize, switchSize, laf, { dial, dial, dial, dial }),
      cbGrid (2, gridColumns, dialSize, switchSize, laf, { dial, dial, dial, dial }),
      driverGrid (1, gridColumns, dialSize, switchSize, laf, { dial, dial }),
      textureGrid (2, gridColumns, dialSize, switchSize, laf, { toggle, dial, toggle, dial }),
      outlineColour (laf.secondaryColour)
{
    setLookAndFeel (&laf);
    setTabBarDepth (tabBarDepth);
    setColour (backgroundColourId, laf.backgroundColour);

    auto& bar = getTabbedButtonBar();
    bar.setColour (TabbedButtonBar::tabOutlineColourId, laf.secondaryColour);
    bar.setColour (TabbedButtonBar::tabTextColourId, laf.counterBackgroundColour);
    bar.setColour (TabbedButtonBar::frontOutlineColourId, laf.primaryColour);
    bar.setColour (TabbedButtonBar::frontTextColourId, laf.backgroundColour);

    // Pages are added in this order, C|a, C|b, Dr, P, Tx, which is not the order the grid members
    // are constructed in.
    const std::pair<const String*, SuiteGrid*> pages[] = { { &caTabTitle, &caGrid }, { &cbTabTitle, &cbGrid },
                                                      { &driverTabTitle, &driverGrid }, { &pTabTitle, &pGrid },
                                                      { &textureTabTitle, &textureGrid } };

    for (const auto& [title, grid] : pages)
        addTab (*title, laf.backgroundColour, grid, false);
}

TabbedControlSuite::~TabbedControlSuite()
{
    // The grids are members, so the tabs let go of them before they are destroyed.
    clearTabs();
    setLookAndFeel (nullptr);
}

Path TabbedControlSuite::framePath (float width, float height)
{
    // The frame starts at the bottom of the tab bar, 22 pixels down.
    const auto top = (float) tabBarDepth;

    Path outline;
    outline.startNewSubPath (0.0f, top);
    outline.lineTo (width, top);
    outline.lineTo (width, height);
    outline.lineTo (0.0f, height);
    // The outline stops part-way up the left side. For example, with a width of 200 and a height
    // of 100 it ends at y = 22 + (100 - 22) / 2 = 61.
    outline.lineTo (0.0f, top + (height - top) / 2.0f);

    auto rounded = outline.createPathWithRoundedCorners (frameCornerRadius);
    rounded.closeSubPath();
    return rounded;
}

void TabbedControlSuite::paint (Graphics& g)
{
    g.setColour (outlineColour);
    // Mitered joins keep the straight stretches sharp, and butt caps end the line exactly at its
    // endpoints.
    g.strokePath (framePath ((float) getWidth(), (float) getHeight()),
                  PathStrokeType (frameThickness, PathStrokeType::mitered, PathStrokeType::butt));
}
