/*
 * Makes a triangle-shaped button in the secondary colour, darkened by fixed amounts for the hover
 * and pressed looks.
 */
namespace juce::qorv_gui
{
TriangleButton::TriangleButton (Orientation orientation, LookAndFeel& laf, String name,
                                Button::Listener* listener)
    : ShapeButton (name,
                   laf.secondaryColour,
                   laf.secondaryColour.darker (0.4f),
                   laf.secondaryColour.darker (1.3f))
{
    // Keeps the current component size, keeps the triangle's proportions when it is scaled, and
    // draws no drop shadow.
    setShape (createTriangle (orientation), false, true, false);

    if (listener != nullptr)
        addListener (listener);
}

Path TriangleButton::createTriangle (Orientation orientation)
{
    Path p;

    // The tip sits at mid-height on one edge, and the base is a full-height vertical line
    // _sqrt_3_ovr_2 across from it, which makes all sides equal for a base of length 1.
    if (orientation == left)
        p.addTriangle (0.0f, 0.5f, _sqrt_3_ovr_2, 0.0f, _sqrt_3_ovr_2, 1.0f);
    else if (orientation == right)
        p.addTriangle (1.0f, 0.5f, 1.0f - _sqrt_3_ovr_2, 1.0f, 1.0f - _sqrt_3_ovr_2, 0.0f);

    return p;
}
} // namespace juce::qorv_gui
