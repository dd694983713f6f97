/*
 * Checks the editor's static layout, help texts and palette, the routing of label updates, and the
 * header's notice link. Label texts are checked against what the processor itself formats: a
 * recording sink stands in for the editor while the processor reports every parameter. The notice
 * tests use FixedNoticeSource, installed on the processor before an editor is built. Its fields
 * decide whether the editor's background thread keeps polling and what the notice link shows.
 */
#include "EditorTestSupport.h"

using namespace juce;
using namespace EditorTestSupport;

namespace
{
/** Records the texts the processor hands out, so that tests can compare the editor's labels. */
struct RecordingSink : public qorv_gui::LabelUpdater
{
    // A later update for the same type and index overwrites the earlier text, so the map keeps the
    // latest text for each place.
    void updateLabel (const String& text, int argType, int index) override
    {
        texts[{ argType, index }] = text;
    }

    std::map<std::pair<int, int>, String> texts;
};

/** A notice source whose state a test chooses. */
struct FixedNoticeSource : public qorv_gui::NoticeSource
{
    bool isWorkDone() const override { return done; }
    Notice getNotice() const override { return notice; }

    // Atomic because a test may flip it while the editor's background thread reads it.
    std::atomic<bool> done { true };
    Notice notice;
};

// Texts in the order of allSuitePlaces(), so entry i belongs to allSuitePlaces()[i].
StringArray allLabelTexts (PluginEditor& editor)
{
    StringArray texts;

    for (const auto& place : allSuitePlaces())
        texts.add (labelText (suiteAt (editor, place)));

    return texts;
}
} // namespace

TEST_F (EditorTest, OpensAtItsFixedSizeWithTheFirstTabInFrontAndEveryLabelShowingTheProcessorsText)
{
    // The editor opens at a fixed 488 by 340 that cannot be resized.
    EXPECT_EQ (editor->getWidth(), 488);
    EXPECT_EQ (editor->getHeight(), 340);
    EXPECT_FALSE (editor->isResizable());

    auto& tabs = editor->stageTabs;
    EXPECT_EQ (tabs.getTabNames(), StringArray ({ "C|a", "C|b", "Dr", "P", "Tx" }));
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs.getCurrentTabName(), "C|a");
    EXPECT_EQ (tabs.getTabContentComponent (0), &tabs.caGrid);
    EXPECT_EQ (tabs.getTabContentComponent (1), &tabs.cbGrid);
    EXPECT_EQ (tabs.getTabContentComponent (2), &tabs.driverGrid);
    EXPECT_EQ (tabs.getTabContentComponent (3), &tabs.pGrid);
    EXPECT_EQ (tabs.getTabContentComponent (4), &tabs.textureGrid);
    // A depth of 22 puts the bar's bottom edge at y 22, the row the frame check in the palette
    // test looks at.
    EXPECT_EQ (tabs.getTabBarDepth(), 22);
    EXPECT_EQ (tabs.driverGrid.getNumRows(), 1);
    EXPECT_TRUE (tabs.caGrid.isVisible());

    // The texts the processor formats for each parameter, collected by a sink of our own.
    RecordingSink sink;
    // The sink replaces the editor as label updater only while every place reports its text. The
    // editor is then put back so later updates reach it again.
    processor.setLabelUpdater (&sink);

    for (const auto& place : allSuitePlaces())
        processor.callUpdateLabel (place.type, place.index);

    processor.setLabelUpdater (editor.get());

    for (const auto& place : allSuitePlaces())
    {
        const auto expected = sink.texts[{ (int) place.type, place.index }];
        // An empty expected text would mean the processor never reported that place, making the
        // comparison below meaningless.
        EXPECT_FALSE (expected.isEmpty()) << place.parameterID;
        EXPECT_EQ (labelText (suiteAt (*editor, place)), expected) << place.parameterID;
    }
}

TEST_F (EditorTest, EveryComponentSitsAtItsBoundsInZOrder)
{
    auto& header = editor->headerLinks;
    auto& bar = editor->controlBar;

    struct Case { Component* component; Rectangle<int> bounds; bool visible; const char* name; };
    // The two links keep their own widths, since they fit their text. The rows stack with no gaps:
    // 52 + 20 = 72, 72 + 110 = 182, 182 + 110 = 292, 292 + 24 = 316 and 316 + 24 = 340, the
    // editor's height. The hidden info panel sits 4 pixels inside the global controls (468 - 8 =
    // 460, 110 - 8 = 102).
    const Case cases[] = {
        { &header.companyLabel, { 10, 4, header.companyLabel.getWidth(), 21 }, true, "company link" },
        { &header.productLabel, { 10, 25, header.productLabel.getWidth(), 21 }, true, "product link" },
        { &bar, { 10, 52, 478, 20 }, true, "control bar" },
        { &editor->globalControls, { 10, 72, 468, 110 }, true, "global controls" },
        { &editor->infoPanel, { 14, 76, 460, 102 }, false, "info panel" },
        { &editor->stageTabs, { 10, 182, 468, 110 }, true, "stage tabs" },
        { &editor->tipDisplay, { 10, 292, 468, 24 }, true, "hint line" },
        { &editor->linkRow, { 10, 316, 468, 24 }, true, "link row" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.name;
        EXPECT_EQ (c.component->isVisible(), c.visible) << c.name;
        // Each one must be a direct child of the editor, so the bounds above are in editor
        // coordinates.
        EXPECT_EQ (c.component->getParentComponent(), editor.get()) << c.name;
    }

    // The links fit their text; the notice link waits hidden.
    EXPECT_GT (header.companyLabel.getWidth(), 60);
    EXPECT_GT (header.productLabel.getWidth(), header.companyLabel.getWidth());
    EXPECT_FALSE (header.noticeLabel.isVisible());
    // The notice area is not stored separately; it must equal what noticeAreaFor derives from the
    // two link widths.
    EXPECT_EQ (header.noticeArea, PluginEditor::noticeAreaFor (header.companyLabel.getWidth(), header.productLabel.getWidth()));

    // The info panel is added last and so lies over the global controls when shown; the notice
    // label comes right after the two links.
    const Array<Component*> zOrder { &header.companyLabel, &header.productLabel, &header.noticeLabel, &bar,
                                     &editor->globalControls, &editor->stageTabs, &editor->tipDisplay,
                                     &editor->linkRow, &editor->infoPanel };
    EXPECT_EQ (editor->getChildren(), zOrder);

    // Inside the bar: each slot the bar's height, 14 pixels left empty at the right.
    const Case slots[] = {
        { &bar.undoButton, { 0, 0, 20, 20 }, true, "undo" },
        { &bar.redoButton, { 20, 0, 20, 20 }, true, "redo" },
        { &bar.presetComponent, { 48, 0, 294, 20 }, true, "preset bar" },
        { &bar.presetScroller, { 350, 0, 30, 20 }, true, "scroller" },
        { &bar.reloadButton, { 388, 0, 20, 20 }, true, "reload" },
        { &bar.newButton, { 416, 0, 20, 20 }, true, "new" },
        { &bar.clearButton, { 444, 0, 20, 20 }, true, "clear" },
    };

    // Slots are as tall as the bar, with 8-pixel gaps between groups: undo and redo touch at 0 and
    // 20, then the preset bar runs from 48 to 342, the scroller from 350 to 380, and the buttons
    // sit at 388, 416 and 444.
    for (const auto& c : slots)
    {
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.name;
        EXPECT_TRUE (c.component->isVisible()) << c.name;
    }

    // 478 - (444 + 20) = 14.
    EXPECT_EQ (bar.getWidth() - bar.clearButton.getRight(), 14);

    // Child order, which fixes z-order and default focus order, differs from the left-to-right
    // order of the slots.
    const Array<Component*> barOrder { &bar.presetComponent, &bar.newButton, &bar.undoButton, &bar.redoButton,
                                       &bar.reloadButton, &bar.clearButton, &bar.presetScroller };
    EXPECT_EQ (bar.getChildren(), barOrder);

    const std::pair<Button*, const char*> names[] = { { &bar.newButton, "NewButton" }, { &bar.undoButton, "UndoButton" },
                                                      { &bar.redoButton, "RedoButton" }, { &bar.reloadButton, "ReloadButton" },
                                                      { &bar.clearButton, "ClearButton" } };
    for (const auto& [button, name] : names)
        EXPECT_EQ (button->getName(), name);
}

TEST (ControlBarLayout, SlotsShrinkToWhatIsLeftInANarrowBar)
{
    PluginProcessor processor;
    PluginEditor editor (processor);
    auto& bar = editor.controlBar;

    // setSize lays out the bar again at 100 by 16.
    bar.setSize (100, 16);
    // The preset bar keeps its start at 48 and gets only the 52 pixels left to the edge.
    EXPECT_EQ (bar.presetComponent.getBounds(), Rectangle<int> (48, 0, 52, 16));
    EXPECT_EQ (bar.clearButton.getWidth(), 0);
    // With no room left, the clear button collapses to zero width at the bar's right edge.
    EXPECT_EQ (bar.clearButton.getX(), 100);
}

TEST (NoticeArea, FollowsTheNarrowerOfTheTwoLinks)
{
    struct Case { int company, product; Rectangle<int> expected; };
    // In every case x is the narrower link's width plus 20, and the right edge stays at 478. For
    // example, 260 and 150 give x = 170 and width 478 - 170 = 308.
    const Case cases[] = {
        { 120, 230, { 140, 4, 338, 21 } }, // the company name is the shorter one, as shipped
        { 260, 150, { 170, 4, 308, 21 } }, // a wider company name: 20 pixels after the product link's width
        { 100, 100, { 120, 4, 358, 21 } },
        { 0, 400, { 20, 4, 458, 21 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginEditor::noticeAreaFor (c.company, c.product), c.expected) << c.company << " / " << c.product;
}

TEST_F (EditorTest, HelpTextsReachTheHoverableComponents)
{
    auto& bar = editor->controlBar;
    const std::pair<Component*, String> cases[] = {
        { &editor->headerLinks.companyLabel, EditorConstants::helpText_companyLabel },
        { &editor->headerLinks.productLabel, EditorConstants::helpText_productLabel },
        { &bar.presetComponent, "Save (ctrl+s) and load presets." },
        { &bar.newButton, "Reset to default (ctrl+r)." },
        { &bar.undoButton, "Undo action (ctrl+z)." },
        { &bar.redoButton, "Redo action (ctrl+shift+z)." },
        { &bar.reloadButton, EditorConstants::helpText_reloadButton },
        { &bar.clearButton, EditorConstants::helpText_clearButton },
        { &bar.presetScroller.leftButton, "Previous preset." },
        { &bar.presetScroller.rightButton, "Next preset." },
        { &editor->stageTabs.getTabbedButtonBar(), "Effect stage control options." },
        { editor->linkRow.getLabel (0), "Go to support web page." },
        { editor->linkRow.getLabel (1), "Go to share music web page." },
        { partsOf (suite ("OutputGain")).first, "Output gain. (fine tune hold ctrl)" },
        { partsOf (suite ("OutputGain")).second, "Output gain. (fine tune hold ctrl)" },
        { partsOf (suite ("CEnabled_b")).second, "Stage C|b: enabled." },
        { partsOf (suite ("TFeedbackTexture")).second, "Texture stage: feedback texture." },
        { partsOf (suite ("CPeriod_a")).second, "Stage C|a: modulation period. (fine tune hold ctrl)" },
    };

    for (const auto& [component, text] : cases)
    {
        // getLabel and partsOf can yield null, which would make the help-text check crash rather
        // than fail.
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getHelpText(), text);
    }

    // The tab buttons and the editor itself carry no help text of their own; only the tab bar as a
    // whole does.
    EXPECT_TRUE (editor->stageTabs.getTabbedButtonBar().getTabButton (0)->getHelpText().isEmpty());
    EXPECT_TRUE (editor->getHelpText().isEmpty());
}

TEST_F (EditorTest, TabBarAndFrameUseThePalette)
{
    auto& tabs = editor->stageTabs;
    auto& bar = tabs.getTabbedButtonBar();
    // Inactive tabs use the secondary colour for their outline, the front tab the primary colour.
    EXPECT_EQ (bar.findColour (TabbedButtonBar::tabOutlineColourId), EditorConstants::secondaryColour);
    EXPECT_EQ (bar.findColour (TabbedButtonBar::tabTextColourId), EditorConstants::counterBackgroundColour);
    EXPECT_EQ (bar.findColour (TabbedButtonBar::frontOutlineColourId), EditorConstants::primaryColour);
    EXPECT_EQ (bar.findColour (TabbedButtonBar::frontTextColourId), EditorConstants::backgroundColour);
    EXPECT_EQ (tabs.findColour (TabbedComponent::backgroundColourId), EditorConstants::backgroundColour);
    EXPECT_EQ (tabs.outlineColour, EditorConstants::secondaryColour);

    // The frame alone, without the tabs and grids drawn over it.
    const auto frame = UiTestSupport::renderWith (468, 110, [&] (Graphics& g) { tabs.paint (g); });
    // The frame is drawn at the stage tabs' own size, 468 by 110, so pixel coordinates match their
    // bounds.
    const auto outline = EditorConstants::secondaryColour;

    EXPECT_TRUE (UiTestSupport::pixelIs (frame, 234, 22, outline)) << "along the tab bar's bottom";
    EXPECT_TRUE (UiTestSupport::pixelIs (frame, 467, 66, outline)) << "right side";
    EXPECT_TRUE (UiTestSupport::pixelIs (frame, 234, 109, outline)) << "bottom";
    EXPECT_TRUE (UiTestSupport::pixelIs (frame, 0, 90, outline)) << "left side, lower half";
    EXPECT_TRUE (UiTestSupport::pixelIs (frame, 0, 40, outline)) << "left side, closed back to the start";
    // The frame starts at the tab bar's bottom-left corner without rounding, while the two far
    // corners below are rounded and left empty.
    EXPECT_TRUE (UiTestSupport::pixelIs (frame, 0, 23, outline)) << "the starting corner stays sharp";
    EXPECT_TRUE (UiTestSupport::pixelIsEmpty (frame, 467, 109)) << "the far corners are rounded";
    EXPECT_TRUE (UiTestSupport::pixelIsEmpty (frame, 0, 109));
    EXPECT_TRUE (UiTestSupport::pixelIsEmpty (frame, 234, 66)) << "nothing is filled";
    EXPECT_TRUE (UiTestSupport::pixelIsEmpty (frame, 234, 10)) << "nothing above the frame";
}

//==============================================================================
TEST_F (EditorTest, EachLabelUpdateReachesExactlyItsSuiteAndUnknownOnesNone)
{
    // For each place, the probe text must appear in its own suite and nowhere else.
    for (const auto& place : allSuitePlaces())
    {
        const auto before = allLabelTexts (*editor);
        editor->updateLabel ("probe", (int) place.type, place.index);
        const auto after = allLabelTexts (*editor);

        for (int i = 0; i < before.size(); ++i)
        {
            // Places are matched by parameter ID, since entry i of the label list belongs to
            // allSuitePlaces()[i].
            const auto isTarget = String (allSuitePlaces()[(size_t) i].parameterID) == place.parameterID;
            EXPECT_EQ (after[i], isTarget ? String ("probe") : before[i])
                << "update of " << place.parameterID << " seen at " << allSuitePlaces()[(size_t) i].parameterID;
        }

        // Puts the processor's real text back, so the suite does not keep showing the probe into
        // later checks.
        processor.callUpdateLabel (place.type, place.index);
    }

    const auto before = allLabelTexts (*editor);
    // Types and indexes the editor must ignore, including known types with an index that names no
    // suite; none of them may change any label.
    const std::pair<int, int> unknown[] = { { 17, -1 }, { -1, -1 }, { 100, 0 }, { ModelTree::CFeedback, 2 },
                                            { ModelTree::CDepth, -1 }, { ModelTree::CEnabled, 5 } };

    for (const auto& [type, index] : unknown)
        editor->updateLabel ("probe", type, index);

    EXPECT_EQ (allLabelTexts (*editor), before);
}

//==============================================================================
TEST_F (EditorTest, BackgroundThreadEndsAfterOnePassWithTheNullNoticeSource)
{
    // With the null source the thread finishes after a single pass and shows no notice, while the
    // hint line's own refresh thread keeps running.
    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return ! editor->isThreadRunning(); }));
    EXPECT_FALSE (editor->headerLinks.noticeLabel.isVisible());
    EXPECT_TRUE (editor->headerLinks.noticeLabel.getButtonText().isEmpty());
    EXPECT_TRUE (editor->tipDisplay.isRefreshThreadRunning());
}

/** A processor whose notice source a test chooses; the editor is opened by the test. */
class EditorNotice : public ::testing::Test
{
protected:
    // The source is installed before any test builds an editor, so the editor's thread sees it
    // from the start.
    EditorNotice() { processor.noticeSource = &source; }
    // Points the processor back at its own null source, so it keeps no pointer to the fixture's
    // source.
    ~EditorNotice() override { processor.noticeSource = &processor.nullNoticeSource; }

    FixedNoticeSource source;
    PluginProcessor processor;
};

TEST_F (EditorNotice, ANoticeIsShownRightAlignedInTheNoticeArea)
{
    // A present notice with a target, button text and help text, all of which the link must show.
    source.notice = { true, "https://orvanta.example/news", "New presets", "Read the news." };
    PluginEditor editor (processor);
    auto& link = editor.headerLinks.noticeLabel;

    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return ! editor.isThreadRunning(); }));
    EXPECT_TRUE (link.isVisible());
    EXPECT_EQ (link.getButtonText(), "New presets");
    EXPECT_EQ (link.getHelpText(), "Read the news.");
    EXPECT_EQ (link.getTarget().toString (false), "https://orvanta.example/news");
    // The link is right-aligned in the notice area, whose right edge is 478, and it takes the
    // area's y of 4 and height of 21.
    EXPECT_EQ (link.getRight(), editor.headerLinks.noticeArea.getRight());
    EXPECT_EQ (link.getRight(), 478);
    EXPECT_EQ (link.getY(), 4);
    EXPECT_EQ (link.getHeight(), 21);
    EXPECT_GT (link.getWidth(), 60);
    EXPECT_LT (link.getWidth(), editor.headerLinks.noticeArea.getWidth());
}

TEST_F (EditorNotice, WhileTheSourceIsBusyTheThreadPollsAndClosingEndsIt)
{
    // The source reports its work as unfinished, so the editor's thread keeps polling instead of
    // ending.
    source.done = false;

    {
        PluginEditor editor (processor);
        // After 300 ms of dispatching, the thread must still be running and no notice shown.
        MessageManager::getInstance()->runDispatchLoopUntil (300);
        EXPECT_TRUE (editor.isThreadRunning());
        EXPECT_FALSE (editor.headerLinks.noticeLabel.isVisible());
    }

    // The editor is gone: nothing reaches it any more.
    EXPECT_EQ (processor.labelUpdater.load(), nullptr);
    setParameter (processor, "Mix", 0.2f);
}

TEST_F (EditorNotice, ANoticeNotPresentLeavesTheLinkHidden)
{
    // The link stays hidden when the notice is marked not present, whatever texts it carries.
    source.notice = { false, "https://orvanta.example/news", "Ignored", "Ignored" };
    PluginEditor editor (processor);

    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return ! editor.isThreadRunning(); }));
    EXPECT_FALSE (editor.headerLinks.noticeLabel.isVisible());
}
