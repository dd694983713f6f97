/*
 * Cases for the preset bar on the PresetBarTest fixture. Each case calls open() to build a
 * processor over its own temporary folder, writes preset files, and then drives the bar through
 * menu choices, direct calls to its chosen-file handlers and scroller clicks. It checks the shown
 * text, the modified marker, the catalogue selection, the undo history, and the recorded failure
 * reports and chooser launches. The bar's text ends in a space when the preset is unmodified and
 * in '*' when it is modified. Files written after open() are only relied on after openBar() or
 * scanUserPresets() has run.
 */
#include "PresetBarTestSupport.h"
#include "support/AllocationCounter.h"
#include "ControlBar.h"

#include <map>
#include <thread>

namespace presetbar_test
{
namespace
{
/** Every item of the menu and its sub-menus: id -> enabled. */
void collectItems (const PopupMenu& menu, std::map<int, bool>& items)
{
    // Walks the whole tree depth first and records leaf items by id. Items with id 0 are skipped.
    // An id met twice keeps the enabled state of its last occurrence, because the map entry is
    // overwritten.
    for (PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
            collectItems (*item.subMenu, items);
        else if (item.itemID != 0)
            items[item.itemID] = item.isEnabled;
    }
}

/** The Mix value a preset file holds. */
float mixStoredIn (const File& file, int shift)
{
    MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // Undoes the shift that presetBytes applies before writing, by shifting back by the negated
    // amount; without it the XML could not be parsed.
    qorv_gui::applyBitShift (bytes, -shift);
    auto xml = AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());

    // -1 marks an unreadable file or a file without a Mix parameter. The stored value is plain,
    // not normalised, so callers compare it with plainMix().
    if (xml == nullptr)
        return -1.0f;

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "Mix")
            return (float) param->getDoubleAttribute ("value");

    return -1.0f;
}
} // namespace

TEST_F (PresetBarTest, ChoosingAPresetShowsItsTitleAndReChoosingItReloadsIt)
{
    open();
    const auto low = idOf ("Low");
    // The start-up preset is Default, shown unmodified.
    EXPECT_EQ (text(), "Default ") << "the start-up preset";

    choose (low);
    const auto lowMix = mix();
    EXPECT_EQ (shown(), (Shown { low, nullptr, "Low ", false }));
    // The combo box keeps no selected item after a choice, so choosing the same id again still
    // sends a change.
    EXPECT_EQ (bar->getSelectedId(), 0) << "no item stays selected";

    // Moves Mix to the other side of the middle so that it surely differs from the loaded value;
    // for example, a lowMix of 0.3 gives 0.9.
    setMix (lowMix > 0.5f ? 0.1f : 0.9f);
    EXPECT_EQ (text(), "Low*");

    // Choosing the current preset again reloads it, which restores Mix and clears the marker.
    choose (low);
    EXPECT_FLOAT_EQ (mix(), lowMix) << "the preset is loaded again";
    EXPECT_EQ (shown(), (Shown { low, nullptr, "Low ", false }));
    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetBarTest, TheMarkerFollowsControlMovesFromAnyThreadButChangesOnlyOnTheMessageThread)
{
    open();

    // The same move is made first on the message thread and then on a worker thread. The flag must
    // change at once in both runs, but the text may change only on the message thread.
    for (const bool fromOtherThread : { false, true })
    {
        choose (idOf ("Low"));
        ASSERT_EQ (text(), "Low ");

        if (fromOtherThread)
        {
            std::thread automation ([this] { setMix (0.77f); });
            automation.join();
            // The processor's flag is set on the worker thread itself; only the display waits for
            // the message loop.
            EXPECT_TRUE (modified());
            EXPECT_EQ (text(), "Low ") << "nothing changes off the message thread";
            EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([this] { return text() == "Low*"; })) << text();
        }
        else
        {
            setMix (0.77f);
            EXPECT_EQ (text(), "Low*");
        }
    }

    // Direct calls from another thread are carried over, and the calling thread neither
    // allocates nor waits for anything.
    for (const bool isModified : { false, true })
    {
        // The counter covers only the worker thread's call. The zero check applies only where
        // AllocationCounter can count at all.
        size_t allocations = 0;
        std::thread caller ([&]
                            {
                                AllocationCounter counter;
                                bar->updatedPresetModified (isModified);
                                allocations = counter.allocations();
                            });
        caller.join();

        if (AllocationCounter::isAvailable())
        {
            EXPECT_EQ (allocations, 0u);
        }

        // Each pass must end with the text for the flag that was last sent: "Low " for false,
        // "Low*" for true.
        const auto expected = isModified ? "Low*" : "Low ";
        EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return text() == expected; })) << text();
    }

    // A change told on the message thread after one from another thread wins.
    std::thread late ([this] { bar->updatedPresetModified (true); });
    // The off-thread true is still pending when the message thread says false. After three poll
    // intervals the later message-thread value must still be shown, so the pending value must not
    // win.
    late.join();
    bar->updatedPresetModified (false);
    MessageManager::getInstance()->runDispatchLoopUntil (3 * PresetComponent::markerPollIntervalMs);
    EXPECT_EQ (text(), "Low ");
}

TEST_F (PresetBarTest, AChangeArrivingAfterTheBarClosedReachesNothing)
{
    open();
    bar.reset();
    // Destroying the bar unhooks it from the processor, so a change that arrives later has no
    // display to reach.
    EXPECT_EQ (processor->display, nullptr);

    std::thread automation ([this] { setMix (0.66f); });
    automation.join();
    MessageManager::getInstance()->runDispatchLoopUntil (2 * PresetComponent::markerPollIntervalMs);

    // A fresh bar reads the processor's current flag, which the worker's move set while no bar
    // existed.
    openBar();
    EXPECT_EQ (text(), "Default*") << "a new bar shows the flag as it is";
}

TEST_F (PresetBarTest, SaveOverwritesTheCurrentUserPresetSilentlyAndAsksForAFileForAFactoryPreset)
{
    open();
    const auto mine = writePreset (preset ("mine.hm10"), 0.3f);
    // Rebuilds the bar so that the file written after open() is in its catalogue and menu.
    openBar();

    choose (idOf (mine));
    // Titles come from file names, as these cases show: the extension is dropped and the first
    // letter is capitalised ("mine.hm10" becomes "Mine").
    EXPECT_EQ (text(), "Mine ");
    setMix (0.8f);
    EXPECT_EQ (text(), "Mine*");

    // For a catalogued user preset, Save writes the file in place without launching a chooser and
    // clears the marker.
    bar->triggerSave();
    EXPECT_TRUE (launches.empty()) << "no dialog";
    EXPECT_EQ (shown(), (Shown { idOf (mine), catalogue().getPreset (mine), "Mine ", false }));
    EXPECT_NEAR (mixStoredIn (mine, processor->create_BIT_SHIFT()), plainMix (0.8f), 1.0e-4);

    choose (idOf ("Low"));
    setMix (0.2f);
    // For a factory preset, Save launches the save chooser instead. The marker and the user file
    // stay as they were until a file is chosen.
    choose (PresetManager::saveId);
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0].first, bar->savePresetChooser.get());
    EXPECT_EQ (launches[0].second, PresetComponent::saveChooserFlags);
    EXPECT_EQ (text(), "Low*") << "nothing saved yet";
    EXPECT_NEAR (mixStoredIn (mine, processor->create_BIT_SHIFT()), plainMix (0.8f), 1.0e-4) << "untouched";
    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetBarTest, TheMenuCommandsLaunchTheirChoosers)
{
    open();

    const struct
    {
        int id;
        FileChooser* chooser;
        int flags;
    } cases[] = {
        { PresetManager::saveAsId, bar->savePresetChooser.get(), PresetComponent::saveChooserFlags },
        { PresetManager::browseId, bar->loadPresetChooser.get(), PresetComponent::openChooserFlags },
        { PresetManager::createPackId, bar->packSourceChooser.get(), PresetComponent::folderChooserFlags },
        { PresetManager::importPackId, bar->openPackChooser.get(), PresetComponent::openChooserFlags },
    };

    // Each command must launch exactly its own chooser with its flags, and the bar's text must
    // return to the current preset at once rather than show the command's name.
    for (const auto& c : cases)
    {
        launches.clear();
        choose (c.id);
        ASSERT_EQ (launches.size(), 1u) << c.id;
        EXPECT_EQ (launches[0].first, c.chooser) << c.id;
        EXPECT_EQ (launches[0].second, c.flags) << c.id;
        EXPECT_EQ (text(), "Default ") << "the bar is reset at once";
    }

    // The info item shows the info component passed to the bar.
    choose (PresetManager::showInfoId);
    EXPECT_TRUE (info.isVisible());
    EXPECT_EQ (text(), "Default ");
}

TEST_F (PresetBarTest, SaveAsCataloguesFilesInThePresetsFolderAndKeepsOthersAsTheExternalPreset)
{
    open();
    const auto low = idOf ("Low");

    const struct
    {
        const char* what;
        File file;
        bool catalogued;
        const char* text;
    } cases[] = {
        { "new file", preset ("new_one.hm10"), true, "New one " },
        { "new file in new sub-folders", preset ("Bass/Deep/warm_one.hm10"), true, "Warm one " },
        { "existing file", writePreset (preset ("old.hm10"), 0.1f), true, "Old " },
        { "too deep to be catalogued", preset ("a/b/c/d/too_deep.hm10"), false, "Too deep " },
        { "another extension", preset ("notes.txt"), false, "Notes " },
        { "outside the Presets folder", temp / "Elsewhere/outside.hm10", false, "Outside " },
    };

    for (const auto& c : cases)
    {
        choose (low);
        setMix (0.8f);

        // saveAsChosen is the handler the save chooser would call with the chosen file. Calling it
        // directly skips the dialog.
        bar->saveAsChosen (c.file);

        EXPECT_NEAR (mixStoredIn (c.file, processor->create_BIT_SHIFT()), plainMix (0.8f), 1.0e-4) << c.what;
        EXPECT_EQ (text(), c.text) << c.what;
        EXPECT_FALSE (modified()) << c.what;
        // Every case leaves a current user preset that points at the file just written, whether it
        // was catalogued or not.
        ASSERT_NE (catalogue().currentUserPreset, nullptr) << c.what;
        EXPECT_EQ (catalogue().currentUserPreset->file, c.file) << c.what;

        if (c.catalogued)
        {
            const auto id = idOf (c.file);
            EXPECT_EQ (catalogue().currentId, id) << c.what;
            EXPECT_TRUE (listed (id)) << c.what;
        }
        else
        {
            // A file that cannot be catalogued becomes the single external preset. The menu
            // selection stays on Low, so stepping by one gives Low's id plus one.
            EXPECT_EQ (catalogue().currentUserPreset, catalogue().externalPreset.get()) << c.what;
            EXPECT_EQ (catalogue().currentId, low) << c.what << ": the selection stays";
            EXPECT_EQ (catalogue().selectionIdAfterInc (1), low + 1) << c.what << ": stepping starts from it";
        }
    }

    // An empty File is what a cancelled dialog delivers. Nothing is written, and the text keeps
    // the last saved preset.
    bar->saveAsChosen (File());
    EXPECT_EQ (text(), "Outside ") << "a cancelled dialog only resets the bar";
    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetBarTest, SaveChoosersAppendTheirExtensionToANameWithoutOne)
{
    open();
    const auto elsewhere = temp / "Elsewhere";
    elsewhere.createDirectory();

    const struct
    {
        const char* what;
        File chosen, written;
        bool catalogued;
    } presets[] = {
        { "no extension", preset ("My first preset"), preset ("My first preset.hm10"), true },
        { "a number is no extension", preset ("Take 1.5"), preset ("Take 1.5.hm10"), true },
        { "the extension", preset ("Sub/mine.hm10"), preset ("Sub/mine.hm10"), true },
        { "another extension", preset ("notes.txt"), preset ("notes.txt"), false },
        { "no extension, outside", elsewhere.getChildFile ("outside"), elsewhere.getChildFile ("outside.hm10"), false },
        { "another extension, outside", elsewhere.getChildFile ("outside.txt"), elsewhere.getChildFile ("outside.txt"), false },
    };

    for (const auto& c : presets)
    {
        setMix (0.8f);
        bar->saveAsChosen (c.chosen);

        EXPECT_NEAR (mixStoredIn (c.written, processor->create_BIT_SHIFT()), plainMix (0.8f), 1.0e-4) << c.what;
        // Either no extension was added, or nothing was created under the name exactly as typed.
        EXPECT_TRUE (c.chosen == c.written || ! c.chosen.exists()) << c.what << ": nothing under the name as typed";
        ASSERT_NE (catalogue().currentUserPreset, nullptr) << c.what;
        EXPECT_EQ (catalogue().currentUserPreset->file, c.written) << c.what;
        // A written file is catalogued exactly when it differs from the external preset.
        EXPECT_EQ (catalogue().currentUserPreset != catalogue().externalPreset.get(), c.catalogued) << c.what;

        if (c.catalogued)
        {
            EXPECT_TRUE (listed (idOf (c.written))) << c.what;
        }
    }

    // The menu item keeps the name as typed, spaces and case included, and appears under the id of
    // the file with the added extension.
    EXPECT_TRUE (presets_test::flattenMenu (*bar->getRootMenu()).contains ("My first preset=" + String (idOf (preset ("My first preset.hm10")))));

    const struct
    {
        const char* what;
        File chosen, written;
    } packs[] = {
        { "no extension", elsewhere.getChildFile ("Night set"), elsewhere.getChildFile ("Night set.hm10_pack") },
        { "no extension, inside", preset ("Night set"), preset ("Night set.hm10_pack") },
        { "the extension", elsewhere.getChildFile ("a.hm10_pack"), elsewhere.getChildFile ("a.hm10_pack") },
        { "another extension", elsewhere.getChildFile ("b.zip"), elsewhere.getChildFile ("b.zip") },
    };

    for (const auto& c : packs)
    {
        // packTargetChosen takes the source folder and the chosen target, and appends ".hm10_pack"
        // in the same way. A non-empty zip shows that the pack was written.
        bar->packTargetChosen (presetsFolder(), c.chosen);

        EXPECT_GT (ZipFile (c.written).getNumEntries(), 0) << c.what;
        EXPECT_TRUE (c.chosen == c.written || ! c.chosen.exists()) << c.what;
    }

    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetBarTest, AFileNamedWithTheAddedExtensionIsReplacedOnlyWhenTheUserAgrees)
{
    open();
    const auto existing = writePreset (preset ("Mine.hm10"), 0.1f);
    const auto pack = temp / "Night set.hm10_pack";
    pack.replaceWithText ("an old pack");
    openBar();

    std::vector<std::pair<File, std::function<void (bool)>>> questions;
    // Replaces the replace-confirmation dialog with a recorder that keeps the file and its answer
    // callback for the test to call later.
    bar->confirmReplace = [&questions] (const File& f, std::function<void (bool)> answer) { questions.emplace_back (f, std::move (answer)); };

    for (const auto agree : { false, true })
    {
        questions.clear();
        setMix (0.8f);

        // Neither typed name exists, but with the added extension both match existing files, so
        // both handlers must ask before writing.
        bar->saveAsChosen (preset ("Mine"));
        bar->packTargetChosen (presetsFolder(), temp / "Night set");

        ASSERT_EQ (questions.size(), 2u);
        EXPECT_EQ (questions[0].first, existing);
        EXPECT_EQ (questions[1].first, pack);
        // Both files must be intact while the questions are still unanswered.
        EXPECT_NEAR (mixStoredIn (existing, processor->create_BIT_SHIFT()), plainMix (0.1f), 1.0e-4) << "nothing written before the answer";
        EXPECT_EQ (pack.loadFileAsString(), "an old pack");

        // Declining must leave each file as it was; agreeing must write it.
        questions[0].second (agree);
        questions[1].second (agree);

        EXPECT_NEAR (mixStoredIn (existing, processor->create_BIT_SHIFT()), plainMix (agree ? 0.8f : 0.1f), 1.0e-4) << agree;
        EXPECT_EQ (pack.loadFileAsString() == "an old pack", ! agree) << agree;
    }

    EXPECT_EQ (text(), "Mine ");
    // The typed names are never created, whatever the answer.
    EXPECT_FALSE (preset ("Mine").exists());
    EXPECT_FALSE ((temp / "Night set").exists());
    EXPECT_TRUE (reports.empty());

    // An answer that arrives after the bar closed reaches nothing.
    bar->saveAsChosen (preset ("Mine"));
    ASSERT_EQ (questions.size(), 3u);
    bar.reset();
    questions[2].second (true);
}

TEST_F (PresetBarTest, EveryMenuItemIsWideEnoughForItsTextInTheFontItIsDrawnIn)
{
    open();
    writePreset (preset ("Underneath everything, and a user title longer than any factory title.hm10"));
    writePreset (preset ("Deep/Deeper/Deepest/a long title three folders below the presets.hm10"));
    // Rescans and rebuilds the menu so that both long-titled files, one three folders deep, are
    // measured.
    catalogue().scanUserPresets();
    bar->createSubMenu();
    bar->setSize ((int) ControlBar::presetBarWidth, 20);

    // The options the bar's own popup gets; a component as large as a screen stands in for it.
    auto* label = dynamic_cast<Label*> (bar->getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The popup window opens as a child of this component, which lets its item components be
    // measured.
    Component screen;
    screen.setBounds (0, 0, 1920, 1080);
    const auto options = lookAndFeel->getOptionsForComboBoxPopupMenu (*bar, *label)
                             .withParentComponent (&screen)
                             .withTargetComponent (nullptr)
                             .withTargetScreenArea ({ 0, 0, 1, 1 });
    const auto& font = lookAndFeel->mainFont;
    const auto inset = (float) qorv_gui::LookAndFeel::popupMenuTextInset;
    int itemsChecked = 0;

    std::function<void (const PopupMenu&, const String&)> check = [&] (const PopupMenu& menu, const String& path)
    {
        // A copy in the bar's look and feel, as the bar shows it.
        PopupMenu shownMenu (menu);
        shownMenu.setLookAndFeel (lookAndFeel.get());
        // Only the root menu gets the bar's options in full. Sub-menus get a minimum width of 0 so
        // that each must be wide enough on its own.
        shownMenu.showMenuAsync (path.isEmpty() ? options : options.withMinimumWidth (0));
        // Exactly one window is expected, which holds only because each window is dismissed and
        // waited for before the next menu is opened.
        ASSERT_EQ (screen.getNumChildComponents(), 1) << path;
        auto* window = screen.getChildComponent (0);

        int index = 0;

        for (PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
        {
            const auto& item = it.getItem();
            ASSERT_LT (index, window->getNumChildComponents()) << path;
            const auto* shown = window->getChildComponent (index);
            const auto width = (float) shown->getWidth();
            const auto textWidth = font.getStringWidthFloat (item.text);

            if (item.isSeparator)
                continue;

            // Headers are drawn across the whole item, other items inside the inset; a sub-menu's
            // arrow takes the right end.
            const auto arrowLeft = width - 8.0f - std::sqrt (3.0f) * 0.5f * (float) shown->getHeight() * 6.0f / 11.0f;
            const auto room = item.isSectionHeader ? width : (item.subMenu != nullptr ? arrowLeft - inset : width - 2.0f * inset);
            EXPECT_LE (textWidth, room) << path << "/" << item.text;
            ++itemsChecked;
        }

        PopupMenu::dismissAllActiveMenus();
        UiTestSupport::runMessageLoopUntil ([&screen] { return screen.getNumChildComponents() == 0; });

        for (PopupMenu::MenuItemIterator it (menu); it.next();)
            if (const auto* sub = it.getItem().subMenu.get())
                check (*sub, path + "/" + it.getItem().text);
    };

    check (*bar->getRootMenu(), {});
    // More than 132 items must have been checked, which reaches the factory presets and their
    // categories.
    EXPECT_GT (itemsChecked, 102 + 30) << "every preset and every category";
}

TEST_F (PresetBarTest, SaveWritesToTheExternalPresetAndStepsFromTheOldSelection)
{
    open();
    const auto low = idOf ("Low");
    const auto outside = temp / "outside.hm10";
    choose (low);
    // Saving Low as a file outside Presets makes it the external preset while Low stays the
    // selection.
    bar->saveAsChosen (outside);

    setMix (0.6f);
    EXPECT_EQ (text(), "Outside*");
    // Save writes to the external file directly, with no chooser.
    bar->triggerSave();
    EXPECT_TRUE (launches.empty());
    EXPECT_EQ (text(), "Outside ");
    EXPECT_NEAR (mixStoredIn (outside, processor->create_BIT_SHIFT()), plainMix (0.6f), 1.0e-4);

    PresetScroller scroller (*bar, *lookAndFeel);
    const auto next = catalogue().selectionIdAfterInc (1);
    ASSERT_NE (next, -1);
    // The step starts from the old selection, Low, not from the external file, and lands on a
    // factory preset with no user preset attached.
    scroller.buttonClicked (&scroller.rightButton);
    EXPECT_EQ (shown(), (Shown { next, nullptr, catalogue().factoryPresets.at (next).title + " ", false }));
    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetBarTest, OpenLoadsFilesInsideAsUserPresetsAndOutsideAsTheExternalPreset)
{
    open();
    const auto inside = writePreset (preset ("Sub/found_later.hm10"), 0.25f);
    const auto outside = writePreset (temp / "away.hm10", 0.75f);
    const auto low = idOf ("Low");

    choose (low);
    // A file inside Presets that was not catalogued yet is catalogued when opened, listed in the
    // menu, and its load is undoable.
    bar->openChosen (inside);
    EXPECT_FLOAT_EQ (mix(), plainMix (0.25f));
    EXPECT_EQ (shown(), (Shown { idOf (inside), catalogue().getPreset (inside), "Found later ", false }));
    EXPECT_TRUE (listed (idOf (inside)));
    EXPECT_TRUE (processor->undoManager.canUndo()) << "undoable";

    choose (low);
    bar->openChosen (outside);
    EXPECT_FLOAT_EQ (mix(), plainMix (0.75f));
    // A file outside Presets loads as the external preset, and the selection stays on Low.
    EXPECT_EQ (shown(), (Shown { low, catalogue().externalPreset.get(), "Away ", false }));
    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetBarTest, NewLoadsTheDefaultPresetUndoably)
{
    open();
    choose (idOf ("Low"));
    setMix (0.9f);

    choose (PresetManager::newId);

    // New loads Default, clears the marker and attaches no user preset.
    EXPECT_EQ (shown(), (Shown { idOf ("Default"), nullptr, "Default ", false }));
    EXPECT_TRUE (processor->undoManager.canUndo());
    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetBarTest, UndoOfALoadShowsNewWithTheMarkerRulesUntilTheNextReset)
{
    open();

    const struct
    {
        bool modifiedBefore;
        const char* afterUndo;
        const char* afterReset;
    } cases[] = {
        // Applying the old state sets the flag ("New*"); the restored reference then clears it.
        { false, "New ", "Default " },
        { true, "New*", "Default*" },
    };

    for (const auto& c : cases)
    {
        choose (PresetManager::newId);

        if (c.modifiedBefore)
            setMix (mix() > 0.5f ? 0.1f : 0.9f);

        choose (idOf ("Low"));
        ASSERT_EQ (text(), "Low ");

        // Undoing the Low load restores the earlier state. The bar then shows "New" with the
        // marker the flag gives, and the selection is Default again.
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_EQ (text(), c.afterUndo);
        EXPECT_EQ (modified(), c.modifiedBefore);
        EXPECT_EQ (catalogue().currentId, idOf ("Default"));

        // resetChoice turns the shown name back into the current preset's title and keeps the
        // marker.
        bar->resetChoice();
        EXPECT_EQ (text(), c.afterReset);
    }
}

TEST_F (PresetBarTest, TheScrollerStepsInIdOrderAndLaysOutSquareButtons)
{
    open();
    PresetScroller scroller (*bar, *lookAndFeel);
    EXPECT_EQ (scroller.leftButton.getName(), "LeftScrollerButton");
    EXPECT_EQ (scroller.rightButton.getName(), "RightScrollerButton");

    const struct
    {
        int width, height;
        Rectangle<int> left, right;
    } layouts[] = {
        { 100, 20, { 0, 0, 10, 20 }, { 90, 0, 10, 20 } },
        { 30, 40, { 0, 0, 15, 40 }, { 15, 0, 15, 40 } },
        { 25, 40, { 0, 0, 13, 40 }, { 13, 0, 13, 40 } },
    };

    for (const auto& l : layouts)
    {
        scroller.setSize (l.width, l.height);
        EXPECT_EQ (scroller.leftButton.getBounds(), l.left) << l.width << " x " << l.height;
        EXPECT_EQ (scroller.rightButton.getBounds(), l.right) << l.width << " x " << l.height;
    }

    const auto first = catalogue().currentId;

    // Right, right, left: a net step of one from the first selection.
    for (auto* button : { &scroller.rightButton, &scroller.rightButton, &scroller.leftButton })
    {
        const auto step = button == &scroller.leftButton ? -1 : 1;
        // The expected id comes from the catalogue before each click, so every step is compared
        // with selectionIdAfterInc.
        const auto expected = catalogue().selectionIdAfterInc (step);
        ASSERT_NE (expected, -1);

        scroller.buttonClicked (button);

        EXPECT_EQ (shown(), (Shown { expected, nullptr, catalogue().factoryPresets.at (expected).title + " ", false }));
    }

    EXPECT_EQ (catalogue().currentId, first + 1);
    EXPECT_TRUE (processor->undoManager.canUndo());

    // A preset catalogued after the menu was built is reached too.
    const auto later = writePreset (preset ("later.hm10"), 0.4f);
    catalogue().scanUserPresets();
    ASSERT_EQ (catalogue().selectionIdAfterInc (1), idOf (later));
    scroller.buttonClicked (&scroller.rightButton);
    EXPECT_EQ (shown(), (Shown { idOf (later), catalogue().getPreset (later), "Later ", false }));
    EXPECT_FLOAT_EQ (mix(), plainMix (0.4f));
    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetBarTest, WithoutADataFolderTheItemsThatNeedOneAreDisabled)
{
    // A file stands where the data folder would be created, so no user presets are available.
    open (false);
    ASSERT_FALSE (catalogue().userPresetsAvailable());

    std::map<int, bool> items;
    collectItems (*bar->getRootMenu(), items);

    // Items that need the data folder are disabled; New, Save, info and the factory presets stay
    // enabled.
    for (const auto id : { PresetManager::saveAsId, PresetManager::browseId, PresetManager::createPackId, PresetManager::importPackId })
        EXPECT_FALSE (items.at (id)) << id;

    for (const int id : { (int) PresetManager::newId, (int) PresetManager::saveId, (int) PresetManager::showInfoId, idOf ("Low"), idOf ("Cowboy bebop") })
        EXPECT_TRUE (items.at (id)) << id;

    choose (idOf ("Low"));
    EXPECT_EQ (text(), "Low ");
    choose (PresetManager::newId);
    EXPECT_EQ (text(), "Default ");
    choose (PresetManager::showInfoId);
    EXPECT_TRUE (info.isVisible());
    EXPECT_TRUE (reports.empty());

    // Even if chosen some other way, nothing that needs the folder starts.
    for (const auto id : { PresetManager::saveAsId, PresetManager::browseId, PresetManager::createPackId, PresetManager::importPackId })
        choose (id);

    EXPECT_TRUE (launches.empty());

    bar->triggerSave();
    EXPECT_TRUE (launches.empty());
    // Save from a factory preset has no folder to offer, so it posts exactly one report and no
    // chooser.
    EXPECT_EQ (reports.size(), 1u) << "saving is impossible and says so";
}

TEST_F (PresetBarTest, EveryFailureLeavesTheBarAsItWasAndPostsOneMessage)
{
    open();
    const auto good = writePreset (preset ("good.hm10"), 0.3f);
    openBar();
    // One file per scan, so that their ids follow the order of writing.
    const auto garbage = preset ("garbage.hm10");
    garbage.replaceWithText ("not a preset");
    catalogue().scanUserPresets();
    const auto vanished = writePreset (preset ("vanished.hm10"));
    catalogue().scanUserPresets();
    bar->createSubMenu();
    // Deleted after it was catalogued and put in the menu, so the catalogue still holds an entry
    // for a file that is gone.
    vanished.deleteFile();

    // Stepping right from the good preset lands on the garbage file: ids follow discovery.
    ASSERT_EQ (idOf (garbage), idOf (good) + 1);

    const auto emptyOutside = temp / "empty.hm10";
    emptyOutside.create();
    // A plain file used as a parent folder makes creating a file below it fail.
    const auto blocker = temp / "blocker-file";
    blocker.replaceWithText ("a file where a folder would have to be");
    // A folder named like a preset, so Save As cannot write a file there.
    preset ("folder.hm10").createDirectory();

    const struct
    {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        { "menu: rejected file", [&] { choose (idOf (garbage)); } },
        { "menu: vanished file", [&] { choose (catalogue().userPresetsByFile.at (vanished)->id); } },
        { "open: rejected file", [&] { bar->openChosen (garbage); } },
        { "open: empty file", [&] { bar->openChosen (emptyOutside); } },
        { "stepping onto a rejected file",
          [&]
          {
              PresetScroller scroller (*bar, *lookAndFeel);
              scroller.buttonClicked (&scroller.rightButton);
          } },
        // A file system nobody can write to, not even root.
        { "save as: a read-only file system", [&] { bar->saveAsChosen (File ("/proc/version")); } },
        { "save as: a folder is in the way", [&] { bar->saveAsChosen (preset ("folder.hm10")); } },
        { "save as: the file cannot be created", [&] { bar->saveAsChosen (blocker.getChildFile ("x.hm10")); } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from the good preset with a modified Mix. After the action, the shown
        // state, Mix and the undo count must be unchanged, with exactly one report and no chooser.
        choose (idOf (good));
        setMix (0.8f);
        const auto before = shown();
        const auto transactions = processor->undoManager.getUndoDescriptions().size();
        reports.clear();

        c.act();

        EXPECT_EQ (shown(), before) << c.what;
        EXPECT_FLOAT_EQ (mix(), plainMix (0.8f)) << c.what;
        EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), transactions) << c.what;
        EXPECT_EQ (reports.size(), 1u) << c.what;
        EXPECT_TRUE (launches.empty()) << c.what;
    }

    EXPECT_TRUE (preset ("folder.hm10").isDirectory());
    // The folder with a preset's name is never catalogued.
    EXPECT_EQ (catalogue().getPreset (preset ("folder.hm10")), nullptr);

    // "Save" over a file that can no longer be written says so and asks for another file.
    const auto outside = writePreset (temp / "outside.hm10");
    bar->openChosen (outside);
    setMix (0.1f);
    // The external file is replaced by a folder, so Save cannot write it. It posts one report and
    // then falls back to the save chooser.
    outside.deleteFile();
    outside.createDirectory();
    reports.clear();
    const auto before = shown();

    bar->triggerSave();

    EXPECT_EQ (shown(), before);
    EXPECT_EQ (reports.size(), 1u);
    EXPECT_EQ (launches.size(), 1u);
}

TEST_F (PresetBarTest, AProjectReopensWithTheFactoryPresetsModifiedFlag)
{
    open();

    for (const bool wasModified : { false, true })
    {
        // The preset is loaded directly through the manager, without the bar.
        catalogue().loadPreset (idOf ("Flight of dragons"));

        if (wasModified)
            setMix (mix() > 0.5f ? 0.1f : 0.9f);

        MemoryBlock project;
        // The project state taken here is restored into a new processor, which must bring back
        // both the preset id and the modified flag.
        processor->getStateInformation (project);

        // The environment is set again so that the reopened processor uses the same data folder as
        // the fixture's.
        presets_test::ScopedEnvironment env (qorv_gui::FileServerManager::dataFolderVariable, temp.folder.getFullPathName());
        PluginProcessor reopened;
        reopened.setStateInformation (project.getData(), (int) project.getSize());

        EXPECT_EQ (reopened.presetModified, wasModified);
        EXPECT_EQ (reopened.presetManager.currentId, idOf ("Flight of dragons"));
    }
}
} // namespace presetbar_test
