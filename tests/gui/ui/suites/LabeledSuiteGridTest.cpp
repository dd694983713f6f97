/*
 * Checks how the suite grid places its label-and-control pairs. The area is split into rows x
 * columns equal cells, filled row by row. Each cell holds a square control at its left, sized by
 * its type and centred in a square the cell's height, and a label over the rest of the cell. In
 * the first case each cell is 234 x 55, so a 40 dial sits at 7.5 (rounded to 8) and its label
 * starts at x 55 with width 179. Further tests cover an unknown suite type, which is dropped, and
 * grids with no suites or no columns.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

namespace
{
using SuiteGrid = qorv_gui::LabeledSuiteGrid;
constexpr auto dial = SuiteGrid::slider;
constexpr auto toggle = SuiteGrid::toggleButton;

/** The control and label bounds of suite i, found through the suite's own members. */
struct SuiteBounds
{
    Rectangle<int> control;
    Rectangle<int> label;
};

/** The grid's children come in pairs, label first, in suite order. */
SuiteBounds boundsOf (SuiteGrid& grid, int suite)
{
    // Child 2i is suite i's label and 2i + 1 its control, so suite 1 reads child 3 for the control
    // and child 2 for the label.
    return { grid.getChildComponent (2 * suite + 1)->getBounds(), grid.getChildComponent (2 * suite)->getBounds() };
}
} // namespace

TEST (LabeledSuiteGrid, LaysOutSuitesInEqualCellsRowByRow)
{
    struct Case
    {
        const char* name;
        int rows;
        int width, height;
        Array<SuiteGrid::SuiteType> types;
        std::vector<SuiteBounds> expected;
    };

    // Coordinates are rounded one by one with roundToInt, which rounds halves to even.
    const Case cases[] = {
        { "global controls: 2 x 2 in 468 x 110, cells 234 x 55", 2, 468, 110, { dial, toggle, dial, toggle },
          { { { 8, 8, 40, 40 }, { 55, 0, 179, 55 } },        // (7.5, 7.5)
            { { 246, 12, 32, 32 }, { 289, 0, 179, 55 } },    // (245.5, 11.5)
            { { 8, 62, 40, 40 }, { 55, 55, 179, 55 } },      // (7.5, 62.5)
            { { 246, 66, 32, 32 }, { 289, 55, 179, 55 } } } },
        { "stage tab: 2 x 2 dials in 466 x 87, squares of 43.5", 2, 466, 87, { dial, dial, dial, dial },
          { { { 2, 2, 40, 40 }, { 44, 0, 190, 44 } },         // (1.75, 1.75); label (43.5, 0, 189.5, 43.5)
            { { 235, 2, 40, 40 }, { 276, 0, 190, 44 } },      // (234.75, 1.75); label x 276.5
            { { 2, 45, 40, 40 }, { 44, 44, 190, 44 } },       // (1.75, 45.25)
            { { 235, 45, 40, 40 }, { 276, 44, 190, 44 } } } },
        { "one-row tab: 1 x 2 dials in 466 x 87, squares of 87", 1, 466, 87, { dial, dial },
          { { { 24, 24, 40, 40 }, { 87, 0, 146, 87 } },       // (23.5, 23.5)
            { { 256, 24, 40, 40 }, { 320, 0, 146, 87 } } } }, // (256.5, 23.5)
        { "switches and dials mixed: squares of 32 and 40", 2, 466, 87, { toggle, dial, toggle, dial },
          { { { 6, 6, 32, 32 }, { 44, 0, 190, 44 } },         // (5.75, 5.75)
            { { 235, 2, 40, 40 }, { 276, 0, 190, 44 } },
            { { 6, 49, 32, 32 }, { 44, 44, 190, 44 } },       // (5.75, 49.25)
            { { 235, 45, 40, 40 }, { 276, 44, 190, 44 } } } },
    };

    const auto lf = makeLookAndFeel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The arguments are rows, 2 columns, the dial side 40, the toggle side 32, the
        // look-and-feel and the suite types in order; the expected squares of 40 and 32 follow
        // from these sides.
        SuiteGrid grid (c.rows, 2, 40.0f, 32.0f, *lf, c.types);
        grid.setBounds (0, 0, c.width, c.height);

        // There is one suite per type, so a count mismatch stops the case before the loop indexes
        // past the expectations.
        ASSERT_EQ (grid.suites.size(), (int) c.expected.size());

        for (int i = 0; i < (int) c.expected.size(); ++i)
        {
            const auto actual = boundsOf (grid, i);
            EXPECT_EQ (actual.control, c.expected[(size_t) i].control) << "suite " << i;
            EXPECT_EQ (actual.label, c.expected[(size_t) i].label) << "suite " << i;
        }
    }
}

TEST (LabeledSuiteGrid, UnknownSuiteTypeIsSkippedAndLaterSuitesKeepTheirOwnSize)
{
    const auto lf = makeLookAndFeel();
    // Type 7 is not a known suite type, so no suite is built for it. The dial then becomes suite 1
    // in the second cell and keeps its own 40 side, not the toggle's 32.
    SuiteGrid grid (2, 2, 40.0f, 32.0f, *lf, { toggle, (SuiteGrid::SuiteType) 7, dial });
    grid.setBounds (0, 0, 466, 87);

    ASSERT_EQ (grid.suites.size(), 2);
    // Two suites give four children, one label and one control each.
    EXPECT_EQ (grid.getNumChildComponents(), 4);

    EXPECT_NE (dynamic_cast<Slider*> (grid.getChildComponent (3)), nullptr) << "the dial moved up to index 1";
    EXPECT_EQ (boundsOf (grid, 1).control, Rectangle<int> (235, 2, 40, 40)) << "a dial's square, in the second cell";
}

TEST (LabeledSuiteGrid, EmptyOrDegenerateGridsLayOutNothing)
{
    const auto lf = makeLookAndFeel();

    // With no types, no children are added, so the layout has nothing to place.
    SuiteGrid empty (2, 2, 40.0f, 32.0f, *lf, {});
    empty.setBounds (0, 0, 100, 100);
    EXPECT_EQ (empty.getNumChildComponents(), 0);

    // With zero columns the suite has no cell to occupy, and its control ends with empty bounds.
    SuiteGrid noColumns (1, 0, 40.0f, 32.0f, *lf, { dial });
    noColumns.setBounds (0, 0, 100, 100);
    EXPECT_TRUE (boundsOf (noColumns, 0).control.isEmpty());
}
