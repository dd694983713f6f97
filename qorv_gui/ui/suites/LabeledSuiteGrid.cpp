/*
 * Builds one suite per known type, owned by the array for its kind, and lists them in suites with
 * a matching entry in controlSizes. resized splits the component into equal cells and places suite
 * i at row i / numColumns, column i % numColumns.
 */
namespace juce::qorv_gui
{
LabeledSuiteGrid::LabeledSuiteGrid (int rows, int columns, float sliderSide, float toggleSide,
                                    LookAndFeel& laf, Array<SuiteType> types)
    : numRows (rows),
      numColumns (columns),
      suiteTypes (types),
      sliderSize (sliderSide),
      toggleSize (toggleSide)
{
    for (const auto type : suiteTypes)
    {
        LabeledSuite* suite = nullptr;

        if (type == slider)
        {
            suite = sliderSuites.add (std::make_unique<SliderSuite> (laf));
            controlSizes.add (sliderSize);
        }
        else if (type == toggleButton)
        {
            suite = toggleSuites.add (std::make_unique<ToggleButtonSuite> (laf));
            controlSizes.add (toggleSize);
        }
        else
        {
            // Unknown types add neither a suite nor a size, so suites and controlSizes stay the
            // same length.
            continue;
        }

        suites.add (suite);
        suite->addToParentAndMakeVisible (*this);
    }
}

void LabeledSuiteGrid::resized()
{
    // Zero rows or columns would divide by zero below.
    if (suites.isEmpty() || numRows <= 0 || numColumns <= 0)
        return;

    const auto cellWidth = (float) getWidth() / (float) numColumns;
    const auto cellHeight = (float) getHeight() / (float) numRows;
    const auto square = jmin (cellWidth, cellHeight);

    for (int i = 0; i < suites.size(); ++i)
    {
        const auto left = (float) (i % numColumns) * cellWidth;
        const auto top = (float) (i / numColumns) * cellHeight;

        // The size follows the suite's own type: with an unknown type dropped from the list,
        // suite i no longer corresponds to suiteTypes[i].
        const auto side = controlSizes[i];
        // Example: cell 100 by 40 and side 20 give square 40 and inset 10; the label starts at x
        // 40 and is 60 wide.
        const auto inset = (square - side) * 0.5f;

        const Rectangle<float> control (left + inset, top + inset, jmax (side, 0.0f), jmax (side, 0.0f));
        const Rectangle<float> label (left + square, top, cellWidth - square, square);

        suites.getUnchecked (i)->resizeInParent ({ control, label });
    }
}
} // namespace juce::qorv_gui
