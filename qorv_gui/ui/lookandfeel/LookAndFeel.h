#pragma once

#include "Geometry.h"

namespace juce::qorv_gui
{
/** The editor's look and feel: a palette of four colours and three fonts, and the drawing of
    dials, tabs, combo boxes, popup menus and text editors in that palette. The editor owns one
    and builds it from its own colour and font constants; the widgets of this module keep a
    reference to it and read the seven values directly. Everything it does not draw itself keeps
    the framework's default dark scheme; it sets no colour ids. */
class LookAndFeel : public LookAndFeel_V4
{
public:
    LookAndFeel (Colour primary, Colour secondary, Colour background, Colour counterBackground,
                 const Font& mainFont, const Font& titleFont, const Font& subtitleFont);

    //==============================================================================
    void fillTextEditorBackground (Graphics&, int width, int height, TextEditor&) override;
    void drawTextEditorOutline (Graphics&, int width, int height, TextEditor&) override;

    void drawPopupMenuBackground (Graphics&, int width, int height) override;
    void drawPopupMenuItem (Graphics&, const Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const String& text, const String& shortcutKeyText,
                            const Drawable* icon, const Colour* textColour) override;
    void drawPopupMenuSectionHeader (Graphics&, const Rectangle<int>& area, const String& text) override;
    /** The main font, in which menu items are drawn. */
    Font getPopupMenuFont() override;
    /** An item is as wide as its text in the main font at full height (the framework would
        measure a smaller font when the item height is small), plus the framework's room of
        twice the item height, which holds the text's inset and a sub-menu's arrow. */
    void getIdealPopupMenuItemSize (const String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, ComboBox&) override;
    Font getComboBoxFont (ComboBox&) override;

    void drawRotarySlider (Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, Slider&) override;

    int getTabButtonSpaceAroundImage() override;
    int getTabButtonOverlap (int tabDepth) override;
    int getTabButtonBestWidth (TabBarButton&, int tabDepth) override;
    Rectangle<int> getTabButtonExtraComponentBounds (const TabBarButton&, Rectangle<int>& textArea,
                                                     Component& extraComponent) override;
    void drawTabButton (TabBarButton&, Graphics&, bool isMouseOver, bool isMouseDown) override;
    Font getTabButtonFont (TabBarButton&, float height) override;
    void drawTabButtonText (TabBarButton&, Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabbedButtonBarBackground (TabbedButtonBar&, Graphics&) override;
    void drawTabAreaBehindFrontButton (TabbedButtonBar&, Graphics&, int w, int h) override;
    void createTabButtonShape (TabBarButton&, Path&, bool isMouseOver, bool isMouseDown) override;
    void fillTabButtonShape (TabBarButton&, Graphics&, const Path&, bool isMouseOver, bool isMouseDown) override;
    Button* createTabBarExtrasButton() override;

    //==============================================================================
    /** The button a tab bar shows when its tabs do not fit. Our tab titles are short enough
        that it never appears, so it only paints itself black. The tab bar owns it. */
    class ExtrasButtonPlaceholder : public ShapeButton
    {
    public:
        ExtrasButtonPlaceholder();
        void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtrasButtonPlaceholder)
    };

    //==============================================================================
    const Colour primaryColour;
    const Colour secondaryColour;
    const Colour backgroundColour;
    const Colour counterBackgroundColour;
    const Font mainFont;
    const Font titleFont;
    const Font subtitleFont;

    /** Corner radius of the outer tabs' rounded corner. */
    static constexpr float tabCornerRadius = 8.0f;
    /** Smallest width given to a tab title, before the 12 pixels of padding. */
    static constexpr int minTabTitleWidth = 28;
    static constexpr int tabTitlePadding = 12;
    /** Space between a menu item's edges and its text. */
    static constexpr int popupMenuTextInset = 4;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace juce::qorv_gui
