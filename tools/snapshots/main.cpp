// hollowmarch-snapshots [folder] [--scale N] [--preset "TITLE"] [--tab TITLE]
//
// Paints each widget, grid and panel of the editor's building blocks in its states and writes
// one PNG per subject into the folder (default: ./snapshots), on the editor's black background;
// then the whole editor, at 1x and 2x, after loading the factory preset TITLE and bringing the
// stage tab TITLE to the front when asked to, and the preset bar's menu with every sub-menu.
// Needs a display (run it under xvfb-run on a headless machine).

#include <qorv_gui/qorv_gui.h>

#include "BinaryData.h"
#include "EditorConstants.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ProductInfo.h"

#include <algorithm>
#include <functional>
#include <iostream>

using namespace juce;
namespace gui = juce::qorv_gui;

namespace
{
// Carries the output folder, the scale every picture is rendered at, and a running tally of files
// written and whether any write failed; main reads the tally at the end to print the count and
// choose the exit code.
struct Writer
{
    File folder;
    // Set from --scale, which main clamps to 1 to 8; editor() replaces it with 1 and 2 for its two
    // pictures and then puts it back.
    float scale = 1.0f;
    int written = 0;
    bool failed = false;

    /** Paints `c` on black at the chosen scale and writes it as `name`.png. */
    void write (const String& name, Component& c)
    {
        // The picture is the component's size times the scale, rounded: a 40 by 40 dial at scale
        // 1.5 gives 60 by 60 pixels.
        const auto w = roundToInt ((float) c.getWidth() * scale);
        const auto h = roundToInt ((float) c.getHeight() * scale);
        // jmax keeps a zero-sized component from asking for a zero-sized image, and the final true
        // starts the image cleared.
        Image image (Image::ARGB, jmax (1, w), jmax (1, h), true);

        {
            // The inner scope ends this Graphics context before the image is encoded, so all
            // drawing is finished first.
            Graphics g (image);
            // The background is filled first so the transparent parts of the snapshot show the
            // editor's black; the snapshot is rendered at the same scale, so it covers the whole
            // image from the origin.
            g.fillAll (EditorConstants::backgroundColour);
            g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds(), true, scale), 0, 0);
        }

        const auto file = folder.getChildFile (name + ".png");
        // FileOutputStream writes after whatever the file already holds, so the old file is
        // removed first; otherwise a new PNG would land after the bytes of an earlier run.
        file.deleteFile();
        FileOutputStream out (file);
        PNGImageFormat png;

        // A file that cannot be opened or encoded only sets failed, and the run goes on with the
        // remaining subjects.
        if (out.openedOk() && png.writeImageToStream (image, out))
        {
            ++written;
            // Paths of written files go to stdout and failures go to stderr.
            std::cout << file.getFullPathName() << "\n";
        }
        else
        {
            failed = true;
            std::cerr << "could not write " << file.getFullPathName() << "\n";
        }
    }
};

/** A black strip that lays its children out left to right with a gap, for pictures of several
    states side by side. Adding a button resets its hover and pressed state, so those are set
    after adding. */
struct Strip : Component
{
    // Gap in pixels between neighbouring children.
    explicit Strip (int gapToUse) : gap (gapToUse) {}

    void add (Component& c)
    {
        addAndMakeVisible (c);
        // The width grows by the new child's width, plus the gap for every child after the first,
        // and the height becomes the tallest child's; with a gap of 10, three 40-wide dials give
        // widths 40, 90 and then 140.
        setSize (getWidth() + (getNumChildComponents() > 1 ? gap : 0) + c.getWidth(), jmax (getHeight(), c.getHeight()));
        // Placing the child at the right end of the new width puts it just after the previous one,
        // which holds only while children come in through add.
        c.setTopLeftPosition (getWidth() - c.getWidth(), 0);
    }

    int gap;
};

// OwnedArray deletes its widgets when it goes out of scope, so the widgets a loop creates live
// until the function returns.
template <typename T>
using Owned = OwnedArray<T>;

//==============================================================================
void dials (Writer& writer, gui::LookAndFeel& lf)
{
    // Four positions times enabled and disabled make eight 40-pixel dials; with a gap of 10 the
    // strip is 8 × 40 + 7 × 10 = 390 pixels wide.
    Strip strip (10);
    Owned<Slider> sliders;

    for (const auto position : { 0.0, 0.25, 0.5, 1.0 })
        for (const auto enabled : { true, false })
        {
            auto* s = sliders.add (new Slider (Slider::RotaryHorizontalVerticalDrag, Slider::NoTextBox));
            // Each slider's look and feel is cleared again before the function returns, as is done
            // below for the combo box, text editor and tabs.
            s->setLookAndFeel (&lf);
            s->setRange (0.0, 1.0);
            s->setValue (position, dontSendNotification);
            s->setEnabled (enabled);
            s->setSize (40, 40);
            strip.add (*s);
        }

    writer.write ("dials_positions_enabled_and_disabled", strip);

    for (auto* s : sliders)
        s->setLookAndFeel (nullptr);
}

void switches (Writer& writer, gui::LookAndFeel& lf)
{
    Strip strip (10);
    Owned<gui::BoxToggleButton> buttons;

    // The order here, on, off, off and hovered, on and disabled, off and disabled, is the order
    // the file name lists.
    const struct { bool on; bool hovered; bool enabled; } states[] = {
        { true, false, true }, { false, false, true }, { false, true, true }, { true, false, false }, { false, false, false },
    };

    for (const auto& s : states)
    {
        auto* b = buttons.add (new gui::BoxToggleButton (lf));
        b->setSize (32, 32);
        b->setToggleState (s.on, dontSendNotification);
        b->setEnabled (s.enabled);
        strip.add (*b);

        if (s.hovered)
            b->setState (Button::buttonOver);
    }

    writer.write ("switches_on_off_hovered_disabled", strip);
}

void iconButtons (Writer& writer, gui::LookAndFeel& lf)
{
    // Each entry pairs the button's name with its SVG bytes and size from BinaryData, in the order
    // of the file name.
    const struct { const char* name; const char* data; int size; } icons[] = {
        { "new", BinaryData::new_svg, BinaryData::new_svgSize },
        { "undo", BinaryData::undo_svg, BinaryData::undo_svgSize },
        { "redo", BinaryData::redo_svg, BinaryData::redo_svgSize },
        { "reload", BinaryData::reload_svg, BinaryData::reload_svgSize },
        { "clear", BinaryData::c_svg, BinaryData::c_svgSize },
    };

    // These loops write four files: normal, over and down while enabled, plus one disabled strip,
    // because the check below pairs disabled only with buttonNormal.
    for (const auto state : { Button::buttonNormal, Button::buttonOver, Button::buttonDown })
    {
        for (const auto enabled : { true, false })
        {
            if (! enabled && state != Button::buttonNormal)
                continue;

            // A fresh strip and button set for each pass, so every file holds one state: five
            // 20-pixel icons with a gap of 8 make a 132-pixel strip.
            Strip strip (8);
            Owned<gui::IconButton> buttons;

            for (const auto& icon : icons)
            {
                auto* b = buttons.add (new gui::IconButton (icon.data, icon.size, lf.secondaryColour, icon.name,
                                                            nullptr, DrawableButton::ImageFitted));
                b->setSize (20, 20);
                b->setEnabled (enabled);
                strip.add (*b);
                // The state is set after adding, since adding resets it.
                b->setState (state);
            }

            // A disabled strip is named "disabled" whatever its state; otherwise the state picks
            // over, down or normal.
            const String stateName = ! enabled ? "disabled" : state == Button::buttonOver ? "over"
                                                            : state == Button::buttonDown ? "down" : "normal";
            writer.write ("icons_new_undo_redo_reload_clear_" + stateName, strip);
        }
    }
}

void smallButtons (Writer& writer, gui::LookAndFeel& lf)
{
    Strip strip (10);
    // Two left and two right triangles, 15 by 20 each; the last two get their over and down states
    // only after all four are added, giving a 90-pixel strip.
    gui::TriangleButton left (gui::TriangleButton::left, lf, "Left", nullptr);
    gui::TriangleButton right (gui::TriangleButton::right, lf, "Right", nullptr);
    gui::TriangleButton leftOver (gui::TriangleButton::left, lf, "LeftOver", nullptr);
    gui::TriangleButton rightDown (gui::TriangleButton::right, lf, "RightDown", nullptr);

    for (auto* b : { &left, &right, &leftOver, &rightDown })
    {
        b->setSize (15, 20);
        strip.add (*b);
    }

    leftOver.setState (Button::buttonOver);
    rightDown.setState (Button::buttonDown);
    writer.write ("triangles_left_right_over_down", strip);

    Strip texts (10);
    // Two identical "Close" buttons, so the normal and hovered looks sit side by side.
    gui::MouseoverTextButton normal (lf, "Close", false, nullptr);
    gui::MouseoverTextButton over (lf, "Close", false, nullptr);

    for (auto* b : { &normal, &over })
    {
        b->setSize (120, 26);
        texts.add (*b);
    }

    over.setState (Button::buttonOver);
    writer.write ("text_button_normal_over", texts);
}

void comboAndMenu (Writer& writer, gui::LookAndFeel& lf)
{
    // One item with id 10, selected without notification, so the box shows its text; the box is
    // written alone at 294 by 20.
    ComboBox box;
    box.setLookAndFeel (&lf);
    box.addItem ("Default // Chorus wide", 10);
    box.setSelectedId (10, dontSendNotification);
    box.setSize (294, 20);
    writer.write ("combo_box", box);
    box.setLookAndFeel (nullptr);

    // A menu's items as the framework stacks them, over the menu background.
    struct Menu : Component
    {
        // 8 + 6 × 24 = 152 pixels tall: a 4-pixel margin above and below, from reduced (4), and
        // six 24-pixel rows.
        explicit Menu (gui::LookAndFeel& l) : lf (l) { setSize (260, 8 + 6 * 24); }

        void paint (Graphics& g) override
        {
            lf.drawPopupMenuBackground (g, getWidth(), getHeight());
            auto area = getLocalBounds().reduced (4);

            // Takes the next height pixels off the top of area and moves the origin to that row,
            // so each draw call sees a zero-origin rectangle; ScopedSaveState restores the origin
            // for the next row.
            auto item = [&] (std::function<void (Graphics&, Rectangle<int>)> draw, int height)
            {
                const auto r = area.removeFromTop (height);
                Graphics::ScopedSaveState state (g);
                g.setOrigin (r.getPosition());
                draw (g, r.withZeroOrigin());
            };

            item ([&] (Graphics& gg, Rectangle<int> r) { lf.drawPopupMenuSectionHeader (gg, r, "Factory"); }, 24);
            item ([&] (Graphics& gg, Rectangle<int> r) { lf.drawPopupMenuItem (gg, r, false, true, false, false, false, "Plain item", {}, nullptr, nullptr); }, 24);
            item ([&] (Graphics& gg, Rectangle<int> r) { lf.drawPopupMenuItem (gg, r, false, true, true, false, false, "Highlighted item", {}, nullptr, nullptr); }, 24);
            // isActive is false while isHighlighted is true, to show how an inactive row looks
            // under the highlight.
            item ([&] (Graphics& gg, Rectangle<int> r) { lf.drawPopupMenuItem (gg, r, false, false, true, false, false, "Inactive, highlighted", {}, nullptr, nullptr); }, 24);
            // isSeparator is true, drawn into a 2-pixel band centred in its 24-pixel row.
            item ([&] (Graphics& gg, Rectangle<int> r) { lf.drawPopupMenuItem (gg, r.withSizeKeepingCentre (r.getWidth(), 2), true, false, false, false, false, {}, {}, nullptr, nullptr); }, 24);
            // The last flag, hasSubMenu, is true, so the row is drawn with its sub-menu mark.
            item ([&] (Graphics& gg, Rectangle<int> r) { lf.drawPopupMenuItem (gg, r, false, true, false, false, true, "Sub-menu", {}, nullptr, nullptr); }, 24);
        }

        gui::LookAndFeel& lf;
    } menu (lf);

    writer.write ("popup_menu_items", menu);

    TextEditor editor;
    editor.setLookAndFeel (&lf);
    // The font is set directly, as well as through the look and feel.
    editor.setFont (lf.mainFont);
    editor.setText ("My preset");
    editor.setSize (200, 26);
    writer.write ("text_editor", editor);
    editor.setLookAndFeel (nullptr);
}

//==============================================================================
using Types = Array<gui::LabeledSuiteGrid::SuiteType>;
constexpr auto dial = gui::LabeledSuiteGrid::slider;
constexpr auto toggle = gui::LabeledSuiteGrid::toggleButton;

// Labels are given in order, and the loop stops at the shorter of the suites and the texts: extra
// texts are ignored and extra suites keep their label.
void fillLabels (gui::LabeledSuiteGrid& grid, const StringArray& texts)
{
    for (int i = 0; i < grid.suites.size() && i < texts.size(); ++i)
        grid.suites[i]->setLabelText (texts[i]);
}

void grids (Writer& writer, gui::LookAndFeel& lf)
{
    gui::LabeledSuiteGrid global (2, 2, 40.0f, 32.0f, lf, Types { dial, toggle, dial, toggle });
    // Written at 468 by 110, the size the tab component below gets, while each tab grid is written
    // at 466 by 87.
    global.setSize (468, 110);
    fillLabels (global, { "Mix 50%", "C|a On", "Gain 0.0 dB", "C|b Off" });
    writer.write ("grid_global_468x110", global);

    gui::LabeledSuiteGrid chorus (2, 2, 40.0f, 32.0f, lf, Types { dial, dial, dial, dial });
    chorus.setSize (466, 87);
    fillLabels (chorus, { "Delay 12.0 ms", "Depth 35%", "Feedback -20%", "Period 2.40 s" });
    // Only the fourth suite, labelled "Period 2.40 s", is disabled.
    chorus.suites[3]->setEnabled (false);
    writer.write ("grid_tab_2x2_with_disabled_suite", chorus);

    gui::LabeledSuiteGrid driver (1, 2, 40.0f, 32.0f, lf, Types { dial, dial });
    driver.setSize (466, 87);
    fillLabels (driver, { "Feedback 40%", "Delay 180 ms" });
    writer.write ("grid_tab_1x2", driver);

    gui::LabeledSuiteGrid texture (2, 2, 40.0f, 32.0f, lf, Types { toggle, dial, toggle, dial });
    texture.setSize (466, 87);
    fillLabels (texture, { "LFO On", "Feedback 25%", "Stereo On", "Texture 60%" });
    writer.write ("grid_tab_mixed", texture);

    // The stage tabs as the editor builds them, with one grid per tab.
    TabbedComponent tabs (TabbedButtonBar::TabsAtTop);
    tabs.setLookAndFeel (&lf);
    tabs.setTabBarDepth (22);
    tabs.setColour (TabbedComponent::backgroundColourId, lf.backgroundColour);
    tabs.getTabbedButtonBar().setColour (TabbedButtonBar::tabOutlineColourId, lf.secondaryColour);
    tabs.getTabbedButtonBar().setColour (TabbedButtonBar::tabTextColourId, lf.counterBackgroundColour);
    tabs.getTabbedButtonBar().setColour (TabbedButtonBar::frontOutlineColourId, lf.primaryColour);
    tabs.getTabbedButtonBar().setColour (TabbedButtonBar::frontTextColourId, lf.backgroundColour);
    gui::LabeledSuiteGrid chorusB (2, 2, 40.0f, 32.0f, lf, Types { dial, dial, dial, dial });
    fillLabels (chorusB, { "Delay 7.5 ms", "Depth 0%", "Feedback 10%", "Period 1.10 s" });
    gui::LabeledSuiteGrid phaser (2, 2, 40.0f, 32.0f, lf, Types { dial, dial, dial, dial });
    fillLabels (phaser, { "Range 2.0 oct", "Freq 800 Hz", "Period 4.00 s", "Layers 3" });

    // With false the tabs do not delete these grids, which belong to this function; chorus, driver
    // and texture were already written alone and are reused here.
    tabs.addTab ("C|a", lf.backgroundColour, &chorus, false);
    tabs.addTab ("C|b", lf.backgroundColour, &chorusB, false);
    tabs.addTab ("Dr", lf.backgroundColour, &driver, false);
    tabs.addTab ("P", lf.backgroundColour, &phaser, false);
    tabs.addTab ("Tx", lf.backgroundColour, &texture, false);
    tabs.setSize (468, 110);

    // Three pictures with the first, third and fifth tab in front, named tabs_front_0,
    // tabs_front_2 and tabs_front_4.
    for (const auto front : { 0, 2, 4 })
    {
        tabs.setCurrentTabIndex (front, false);
        writer.write ("tabs_front_" + String (front), tabs);
    }

    // After the loop the fifth tab is in front, so tab 3 is a back tab when it is shown hovered.
    tabs.getTabbedButtonBar().getTabButton (3)->setState (Button::buttonOver);
    writer.write ("tabs_back_tab_hovered", tabs);
    // Removing the tabs detaches the grids first; chorusB and phaser are declared after tabs and
    // are destroyed before it.
    tabs.clearTabs();
    tabs.setLookAndFeel (nullptr);
}

void panels (Writer& writer, gui::LookAndFeel& lf)
{
    gui::TipDisplayComponent tip (lf);
    tip.setSize (468, 24);
    tip.hintSuite.setLabelText (gui::TipDisplayComponent::defaultHelpText);
    writer.write ("hint_line_on", tip);
    // Sent synchronously so that whatever listens to the button has reacted before the next
    // picture is taken.
    tip.hintSuite.button.setToggleState (false, sendNotificationSync);
    writer.write ("hint_line_off", tip);

    gui::InfoComponent info (lf, ProductInfo::productVersion);
    info.setSize (460, 102);
    writer.write ("info_panel", info);
    // The panel is written twice, the second time with its close button hovered.
    info.closeButton.setState (Button::buttonOver);
    writer.write ("info_panel_close_hovered", info);

    gui::HyperlinkLabelRow row (lf, { "Help", "Share Music" }, { EditorConstants::supportUrl, EditorConstants::shareMusicUrl });
    row.setSize (468, 24);
    writer.write ("link_row", row);

    gui::CompanyProductHyperlinkLabelSuite header (lf, ProductInfo::companyName, EditorConstants::companyUrl,
                                                   ProductInfo::productIdentifier, EditorConstants::productUrl);
    // The header suite is not painted itself; its two labels are moved into this plain 468 by 50
    // area, each 21 pixels tall and widened to fit its text, then stacked at y 4 and 25.
    Component headerArea;
    headerArea.setSize (468, 50);
    for (auto* link : { &header.companyLabel, &header.productLabel })
    {
        link->setSize (10, 21);
        link->changeWidthToFitText();
        headerArea.addAndMakeVisible (link);
    }
    header.companyLabel.setTopLeftPosition (0, 4);
    header.productLabel.setTopLeftPosition (0, 25);
    writer.write ("header_links", headerArea);
}

//==============================================================================
/** The whole editor over a processor, as a host shows it. False, with a message, for an unknown
    preset or tab title. */
/** The preset bar's menu as it opens and each of its sub-menus, one picture each, with the
    options the bar gives its popup. They open inside a screen-sized component instead of on the
    desktop, so no window manager is needed. */
void presetMenus (Writer& writer, gui::PresetComponent& bar)
{
    // Child 0 is taken as the label that the look and feel's combo-box options need; when it is
    // not a Label, no menu pictures are written and no failure is recorded.
    auto* label = dynamic_cast<Label*> (bar.getChildComponent (0));

    if (label == nullptr)
        return;

    // A 1920 by 1080 parent stands in for the screen, and the 1 by 1 target area at its origin
    // opens each menu in the top-left corner.
    Component screen;
    screen.setBounds (0, 0, 1920, 1080);
    const auto options = bar.getLookAndFeel().getOptionsForComboBoxPopupMenu (bar, *label)
                             .withParentComponent (&screen)
                             .withTargetComponent (nullptr)
                             .withTargetScreenArea ({ 0, 0, 1, 1 });

    // Held in a std::function so the lambda can call itself; names grow by one part per level,
    // such as preset-menu_Sub-name, with spaces turned into hyphens.
    std::function<void (const PopupMenu&, const String&)> show = [&] (const PopupMenu& menu, const String& name)
    {
        // A copy in the bar's look and feel, as the bar shows it; sub-menus open without the
        // bar's minimum width, as the framework opens them.
        PopupMenu shownMenu (menu);
        shownMenu.setLookAndFeel (&bar.getLookAndFeel());
        // Only the root menu keeps the options' minimum width; sub-menus get withMinimumWidth (0).
        shownMenu.showMenuAsync (name == "preset-menu" ? options : options.withMinimumWidth (0));

        // The menu window is taken to be the first child of screen right after showMenuAsync; when
        // there is none, nothing is written for that menu.
        if (auto* window = screen.getChildComponent (0))
            writer.write (name, *window);

        PopupMenu::dismissAllActiveMenus();

        // Pumps the message loop in 10 ms steps, for at most 2000 ms, until the dismissed window
        // has left screen, so the next menu's window is again child 0.
        for (int waited = 0; screen.getNumChildComponents() > 0 && waited < 2000; waited += 10)
            MessageManager::getInstance()->runDispatchLoopUntil (10);

        // Walks the original menu, not the shown copy, writing each sub-menu depth first after its
        // parent.
        for (PopupMenu::MenuItemIterator it (menu); it.next();)
            if (const auto* sub = it.getItem().subMenu.get())
                show (*sub, name + "_" + File::createLegalFileName (it.getItem().text).replaceCharacter (' ', '-'));
    };

    show (*bar.getRootMenu(), "preset-menu");
}

bool editor (Writer& writer, const String& presetTitle, const String& tabTitle)
{
    // The processor is declared before the editor, so the editor built over it is destroyed first.
    PluginProcessor processor;

    if (presetTitle.isNotEmpty())
    {
        const auto& presets = processor.presetManager.factoryPresets;
        // The first factory preset whose title matches exactly is used, and its key is passed to
        // loadPreset; a failing load gets the same message as a missing title.
        const auto match = std::find_if (presets.begin(), presets.end(),
                                         [&] (const auto& entry) { return entry.second.title == presetTitle; });

        if (match == presets.end() || ! processor.presetManager.loadPreset (match->first))
        {
            std::cerr << "no factory preset titled \"" << presetTitle << "\"\n";
            return false;
        }
    }

    PluginEditor view (processor);

    if (tabTitle.isNotEmpty())
    {
        // Tab titles must match exactly; the index found is brought to the front.
        const auto index = view.stageTabs.getTabNames().indexOf (tabTitle);

        if (index < 0)
        {
            std::cerr << "no stage tab titled \"" << tabTitle << "\"\n";
            return false;
        }

        view.stageTabs.setCurrentTabIndex (index);
    }

    // Lets the editor's thread show the preset bar's choice and the hint line its text.
    MessageManager::getInstance()->runDispatchLoopUntil (400);

    // For preset "Chorus wide" and tab "C|a" the suffix is "_Chorus-wide_tab-C-a"; '|' becomes '-'
    // before createLegalFileName so the separator survives, while spaces in a tab title stay.
    String suffix;

    if (presetTitle.isNotEmpty())
        suffix << "_" << File::createLegalFileName (presetTitle).replaceCharacter (' ', '-');

    if (tabTitle.isNotEmpty())
        suffix << "_tab-" << File::createLegalFileName (tabTitle.replaceCharacter ('|', '-'));

    // The editor is always written at 1x and 2x whatever --scale says; the chosen scale is
    // restored before the menus, which use it.
    const auto scale = writer.scale;

    for (const auto editorScale : { 1.0f, 2.0f })
    {
        writer.scale = editorScale;
        writer.write ("editor" + suffix + "_" + String ((int) editorScale) + "x", view);
    }

    writer.scale = scale;
    presetMenus (writer, view.controlBar.presetComponent);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    // Sets up the message manager and GUI support before any component is made, and lasts until
    // main returns.
    ScopedJuceInitialiser_GUI juceInitialiser;

    Writer writer;
    // Default folder, replaced by any argument that is not a flag.
    writer.folder = File::getCurrentWorkingDirectory().getChildFile ("snapshots");
    String presetTitle, tabTitle;

    for (int i = 1; i < argc; ++i)
    {
        const String arg (argv[i]);

        // Each flag takes the following argument; a non-number reads as 0 and is clamped to 1. Any
        // other argument, including a flag given last without its value, sets the folder, and the
        // last one counts.
        if (arg == "--scale" && i + 1 < argc)
            writer.scale = jlimit (1.0f, 8.0f, String (argv[++i]).getFloatValue());
        else if (arg == "--preset" && i + 1 < argc)
            presetTitle = String::fromUTF8 (argv[++i]);
        else if (arg == "--tab" && i + 1 < argc)
            tabTitle = String::fromUTF8 (argv[++i]);
        else if (arg == "--help" || arg == "-h")
        {
            std::cout << "usage: hollowmarch-snapshots [folder] [--scale N] [--preset \"TITLE\"] [--tab TITLE]\n";
            return 0;
        }
        else
            writer.folder = File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    // An existing folder counts as success, so runs can write into the same folder again.
    if (! writer.folder.createDirectory())
    {
        std::cerr << "cannot create " << writer.folder.getFullPathName() << "\n";
        return 1;
    }

    // Made once and kept until main returns, after every widget function below that uses it.
    const auto lf = std::make_unique<gui::LookAndFeel> (EditorConstants::primaryColour, EditorConstants::secondaryColour,
                                                        EditorConstants::backgroundColour,
                                                        EditorConstants::counterBackgroundColour,
                                                        EditorConstants::mainFont(), EditorConstants::titleFont(),
                                                        EditorConstants::subtitleFont());
    // The whole editor first, so that a wrong preset or tab title fails before anything is written.
    if (! editor (writer, presetTitle, tabTitle))
        return 1;

    // Each function builds its widgets on its own stack and writes them in this order, which is
    // also the order of the printed paths.
    dials (writer, *lf);
    switches (writer, *lf);
    iconButtons (writer, *lf);
    smallButtons (writer, *lf);
    comboAndMenu (writer, *lf);
    grids (writer, *lf);
    panels (writer, *lf);

    std::cout << writer.written << " snapshots written to " << writer.folder.getFullPathName() << "\n";
    // The exit code is 1 if any single write failed, even though the count of written files is
    // still printed.
    return writer.failed ? 1 : 0;
}
