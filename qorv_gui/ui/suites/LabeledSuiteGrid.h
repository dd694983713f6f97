#pragma once

#include "SliderSuite.h"
#include "ToggleButtonSuite.h"

namespace juce::qorv_gui
{
/** A component that creates dial and switch suites from a list of suite types and lays them out
    in a grid of equal cells, filled row by row. In each cell the control sits centred in a square
    as high as the cell (or as wide, if narrower) and the label takes the rest of the cell's
    width. The editor owns one grid for its global controls and one per effect-stage tab, and
    addresses the suites by index through `suites`. The grid paints nothing itself. */
class LabeledSuiteGrid : public Component
{
public:
    /** Fixed underlying type: a list may carry values other than these (from a table or a
        newer layout), and the grid skips them. */
    enum SuiteType : int
    {
        slider = 0,
        toggleButton = 1
    };

    /** A type other than slider and toggleButton yields no suite; the suites after it move up
        one index. */
    LabeledSuiteGrid (int numRows, int numColumns, float sliderSize, float toggleSize,
                      LookAndFeel& laf, Array<SuiteType> suiteTypes);

    void resized() override;

    int getNumRows() const noexcept { return numRows; }
    int getNumColumns() const noexcept { return numColumns; }

    /** Every suite in index order. */
    Array<LabeledSuite*> suites;

private:
    const int numRows;
    const int numColumns;
    const Array<SuiteType> suiteTypes;
    const float sliderSize;
    const float toggleSize;

    OwnedArray<SliderSuite> sliderSuites;
    OwnedArray<ToggleButtonSuite> toggleSuites;
    /** Side of each suite's control square, in suite order. */
    Array<float> controlSizes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabeledSuiteGrid)
};
} // namespace juce::qorv_gui
