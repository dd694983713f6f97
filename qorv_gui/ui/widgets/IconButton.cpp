/*
 * Builds an icon button by parsing the SVG data once and making one recoloured copy of it for each
 * of the normal, hover, pressed and disabled states.
 */
namespace juce::qorv_gui
{
namespace
{
// A null icon gives a null copy, so a failed parse leaves all four images null; otherwise black in
// the copy becomes the state's colour.
std::unique_ptr<Drawable> recolouredCopy (const Drawable* icon, Colour colour)
{
    if (icon == nullptr)
        return {};

    auto copy = icon->createCopy();
    copy->replaceColour (Colours::black, colour);
    return copy;
}
} // namespace

IconButton::IconButton (const char* svgData, int svgSize, Colour colour, String name,
                        Button::Listener* listener, DrawableButton::ButtonStyle buttonStyle)
    : DrawableButton (name, buttonStyle)
{
    // Unreadable data leaves the button without images rather than failing.
    std::unique_ptr<Drawable> icon;

    // A null pointer or a non-positive size skips parsing and leaves the icon null.
    if (svgData != nullptr && svgSize > 0)
        icon = Drawable::createFromImageData (svgData, (size_t) svgSize);

    const auto normal = recolouredCopy (icon.get(), colour);
    const auto over = recolouredCopy (icon.get(), colour.darker (overDarkening));
    const auto down = recolouredCopy (icon.get(), colour.darker (downDarkening));
    const auto disabled = recolouredCopy (icon.get(), colour.withMultipliedAlpha (disabledAlpha));

    // Images are set only when parsing produced an icon.
    if (normal != nullptr)
        setImages (normal.get(), over.get(), down.get(), disabled.get());

    if (listener != nullptr)
        addListener (listener);
}
} // namespace juce::qorv_gui
