/*
 * Draws the editor's widgets in the palette of four colours and three fonts: dials as filled
 * circles with a pointer, tabs as outlined or filled shapes with rounded outer ends, combo boxes
 * and sub-menu items with equilateral triangles, and menus and text editors as flat fills with
 * outlines. The triangle helpers below are shared by the combo box and the menu. Tab text, shape
 * and width come from drawTabButton, createTabButtonShape and getTabButtonBestWidth, while the
 * framework's separate tab text, fill and background hooks are left empty.
 */
namespace juce::qorv_gui
{
namespace
{
/** A filled equilateral triangle of side `side`: pointing right with its tip at `tip`, or
    pointing down with its right corner at `corner`. */
Path rightPointingTriangle (Point<float> tip, float side)
{
    // The base lies one triangle height left of the tip and spans half a side above and below it:
    // for side 10 and tip (100, 50), the base is at x about 91.34, from y 45 to 55.
    const auto baseX = tip.x - _sqrt_3_ovr_2 * side;
    Path p;
    p.addTriangle (tip, { baseX, tip.y - side * 0.5f }, { baseX, tip.y + side * 0.5f });
    return p;
}

Path downPointingTriangle (float rightCornerX, float topY, float side)
{
    const auto height = _sqrt_3_ovr_2 * side;
    Path p;
    // A flat top runs from rightCornerX - side to rightCornerX, with the apex centred below it at
    // the triangle's height.
    p.addTriangle ({ rightCornerX - side, topY }, { rightCornerX, topY },
                   { rightCornerX - side * 0.5f, topY + height });
    return p;
}

/** Side of the combo box's and sub-menu items' triangles for a given height: 6/11 of it. */
float triangleSideFor (float height) { return height * 6.0f / 11.0f; }

/** Distance of those triangles' right end from the right edge. */
constexpr float triangleRightInset = 8.0f;
} // namespace

LookAndFeel::LookAndFeel (Colour primary, Colour secondary, Colour background, Colour counterBackground,
                          const Font& main, const Font& title, const Font& subtitle)
    : primaryColour (primary),
      secondaryColour (secondary),
      backgroundColour (background),
      counterBackgroundColour (counterBackground),
      mainFont (main),
      titleFont (title),
      subtitleFont (subtitle)
{
}

//==============================================================================
void LookAndFeel::fillTextEditorBackground (Graphics& g, int, int, TextEditor&)
{
    g.fillAll (backgroundColour);
}

void LookAndFeel::drawTextEditorOutline (Graphics& g, int, int, TextEditor& editor)
{
    g.setColour (secondaryColour);
    g.drawRect (editor.getLocalBounds().toFloat(), 1.0f);
}

//==============================================================================
void LookAndFeel::drawPopupMenuBackground (Graphics& g, int width, int height)
{
    g.fillAll (backgroundColour);
    g.setColour (counterBackgroundColour);
    g.drawRect (Rectangle<int> (0, 0, width, height).toFloat(), 2.0f);
}

void LookAndFeel::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area,
                                     bool isSeparator, bool isActive, bool isHighlighted, bool /*isTicked*/,
                                     bool hasSubMenu, const String& text, const String& /*shortcutKeyText*/,
                                     const Drawable* /*icon*/, const Colour* /*textColour*/)
{
    // A separator is just its area filled in the counter-background colour, with no text.
    if (isSeparator)
    {
        g.setColour (counterBackgroundColour);
        g.fillRect (area);
        return;
    }

    auto textColour = counterBackgroundColour;

    // Only an enabled item gets the highlight; its text switches to the background colour so it
    // stays readable on the primary fill.
    if (isActive && isHighlighted)
    {
        g.setColour (primaryColour);
        g.fillRect (area);
        textColour = backgroundColour;
    }

    g.setColour (textColour);

    if (hasSubMenu)
    {
        // Relative to the item: the framework paints each item in its own component.
        const auto w = (float) area.getWidth();
        const auto h = (float) area.getHeight();
        // The side is 6/11 of the item's height: a 22-high item gets side 12, with the tip 8
        // pixels in from the right and centred vertically.
        g.fillPath (rightPointingTriangle ({ w - triangleRightInset, h * 0.5f }, triangleSideFor (h)));
    }

    g.setFont (mainFont);
    // One line with a minimum horizontal scale of 1, so text that does not fit is cut off with an
    // ellipsis rather than squeezed.
    g.drawFittedText (text, area.reduced (popupMenuTextInset), Justification::centredLeft, 1, 1.0f);
}

void LookAndFeel::drawPopupMenuSectionHeader (Graphics& g, const Rectangle<int>& area, const String& text)
{
    g.setColour (counterBackgroundColour);
    g.setFont (mainFont);
    g.drawFittedText (text, area, Justification::centred, 1);
}

Font LookAndFeel::getPopupMenuFont()
{
    return mainFont;
}

void LookAndFeel::getIdealPopupMenuItemSize (const String& text, bool isSeparator, int standardMenuItemHeight,
                                             int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
        return;
    }

    // A height of zero or less from the menu falls back to 1.3 times the main font's height: a
    // 14-point font gives 18.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : roundToInt (mainFont.getHeight() * 1.3f);
    // Width is the text's width rounded up plus twice the height: 50.2-wide text at height 18
    // gives 51 + 36 = 87.
    idealWidth = (int) std::ceil (mainFont.getStringWidthFloat (text)) + idealHeight * 2;
}

//==============================================================================
void LookAndFeel::drawComboBox (Graphics& g, int width, int height, bool, int, int, int, int, ComboBox& box)
{
    g.fillAll (backgroundColour);

    g.setColour (secondaryColour);
    g.drawRect (box.getLocalBounds().toFloat(), 2.0f);

    const auto h = (float) height;
    const auto side = triangleSideFor (h);
    const auto triangleHeight = _sqrt_3_ovr_2 * side;
    // The triangle is centred vertically: at height 22 the side is 12 and its height about 10.39,
    // so its top sits at about 5.8, with its right corner 8 pixels in from the right.
    g.fillPath (downPointingTriangle ((float) width - triangleRightInset, (h - triangleHeight) * 0.5f, side));
}

Font LookAndFeel::getComboBoxFont (ComboBox&)
{
    return mainFont;
}

//==============================================================================
void LookAndFeel::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, Slider& slider)
{
    // r is half the shorter side; the circle is inset 6 pixels and its size clamped at zero, so a
    // 40x30 slider gets r 15 and a circle 18 across.
    const auto r = (float) jmin (width, height) * 0.5f;
    const auto side = jmax (0.0f, 2.0f * r - 12.0f);
    const Rectangle<float> circle ((float) x + 6.0f, (float) y + 6.0f, side, side);

    // isEnabled() is false when the slider or any of its parents is disabled.
    const auto alpha = slider.isEnabled() ? 1.0f : 0.6f;

    g.setColour (primaryColour.withMultipliedAlpha (alpha));
    g.fillEllipse (circle);
    g.setColour (secondaryColour.withMultipliedAlpha (alpha));
    g.drawEllipse (circle, 3.0f);

    // The pointer reaches the full radius, beyond the circle, and is never dimmed so that a
    // disabled dial still shows its value.
    Path pointer;
    // The pointer is built around the origin with its tip straight up at distance r, then rotated
    // and moved to (x + r, y + r), which is the circle's centre, since the circle starts 6 in and
    // is 2r - 12 across.
    pointer.addTriangle ({ 0.0f, -r }, { -r / 3.1f, -r / 5.2f }, { r / 3.1f, -r / 5.2f });

    // sliderPos is the 0..1 proportion between the start and end angles; an angle of 0 keeps the
    // tip straight up, as halfway between -2.5 and 2.5 does.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    pointer.applyTransform (AffineTransform::rotation (angle).translated ((float) x + r, (float) y + r));

    g.setColour (backgroundColour);
    g.fillPath (pointer);
}

//==============================================================================
int LookAndFeel::getTabButtonSpaceAroundImage() { return 0; }

int LookAndFeel::getTabButtonOverlap (int) { return 0; }

int LookAndFeel::getTabButtonBestWidth (TabBarButton& button, int)
{
    // The trimmed title's width, with minTabTitleWidth as its floor, plus the padding: a 10-pixel
    // title gets 28 + 12 = 40, a 50-pixel one 62.
    return jmax (mainFont.getStringWidth (button.getButtonText().trim()), minTabTitleWidth) + tabTitlePadding;
}

Rectangle<int> LookAndFeel::getTabButtonExtraComponentBounds (const TabBarButton&, Rectangle<int>&, Component&)
{
    return {};
}

void LookAndFeel::drawTabButton (TabBarButton& button, Graphics& g, bool isMouseOver, bool isMouseDown)
{
    Path shape;
    createTabButtonShape (button, shape, isMouseOver, isMouseDown);

    // The front tab is filled in the primary colour with text in the background colour; the other
    // tabs are only outlined, in the primary colour while hovered or pressed, with text in the
    // counter-background colour.
    if (button.isFrontTab())
    {
        g.setColour (primaryColour);
        g.fillPath (shape);
        g.setColour (backgroundColour);
    }
    else
    {
        g.setColour (isMouseOver || isMouseDown ? primaryColour : secondaryColour);
        g.strokePath (shape, PathStrokeType (3.0f, PathStrokeType::mitered, PathStrokeType::butt));
        g.setColour (counterBackgroundColour);
    }

    g.setFont (mainFont);
    g.drawText (button.getButtonText(), button.getTextArea(), Justification::centred, true);
}

Font LookAndFeel::getTabButtonFont (TabBarButton&, float)
{
    // Tab titles are drawn in drawTabButton with the main font; this one is only measured.
    return {};
}

void LookAndFeel::drawTabButtonText (TabBarButton&, Graphics&, bool, bool) {}

void LookAndFeel::drawTabbedButtonBarBackground (TabbedButtonBar&, Graphics&) {}

void LookAndFeel::drawTabAreaBehindFrontButton (TabbedButtonBar&, Graphics&, int, int) {}

void LookAndFeel::createTabButtonShape (TabBarButton& button, Path& path, bool, bool)
{
    const auto area = button.getActiveArea().toFloat();
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    const auto index = button.getIndex();
    const auto numTabs = button.getTabbedButtonBar().getNumTabs();

    path.clear();

    // The bar's outer ends are rounded; rounding the path before its last side keeps the
    // bottom corners square, so the tab sits flush on the frame below it.
    if (index == 0)
    {
        // First tab: left side up, then top across, rounded at the top-left corner only; the right
        // side is added after the rounding. A lone tab, at index 0, takes this branch too.
        path.startNewSubPath (x, y + h);
        path.lineTo (x, y);
        path.lineTo (x + w, y);
        path = path.createPathWithRoundedCorners (tabCornerRadius);
        path.lineTo (x + w, y + h);
    }
    else if (index == numTabs - 1)
    {
        // Last tab: top across, then right side down, rounded at the top-right corner; the bottom
        // is added after the rounding.
        path.startNewSubPath (x, y);
        path.lineTo (x + w, y);
        path.lineTo (x + w, y + h);
        path = path.createPathWithRoundedCorners (tabCornerRadius);
        path.lineTo (x, y + h);
    }
    else
    {
        path.addRectangle (x, y, w, h);
    }

    // Closing adds the missing side back to the start: the bottom edge for the first tab and the
    // left edge for the last.
    path.closeSubPath();
}

void LookAndFeel::fillTabButtonShape (TabBarButton&, Graphics&, const Path&, bool, bool) {}

Button* LookAndFeel::createTabBarExtrasButton()
{
    return new ExtrasButtonPlaceholder();
}

//==============================================================================
LookAndFeel::ExtrasButtonPlaceholder::ExtrasButtonPlaceholder()
    : ShapeButton ("Placeholder", Colours::black, Colours::black, Colours::black)
{
}

void LookAndFeel::ExtrasButtonPlaceholder::paintButton (Graphics& g, bool, bool)
{
    g.setColour (Colours::black);
    g.fillRect (getLocalBounds());
}
} // namespace juce::qorv_gui
