/*
 * Checks how the editor reacts to parameter changes, shortcuts and control-bar buttons. Each test
 * sets parameters through the processor, then reads back control states, label texts, the preset
 * bar's selection or processed audio. Undo history and several button effects only arrive once the
 * message loop runs. So tests often check the state right after a call and again after pumping the
 * loop, which shows which steps are posted and which are immediate. EditorRules adds a private
 * user-preset folder that is deleted after each test, plus the expected state lists for one chorus
 * stage.
 */
#include "EditorTestSupport.h"

using namespace juce;
using namespace EditorTestSupport;

namespace
{
/** Counts the preset bar's change notifications. */
struct ChangeCounter : public ComboBox::Listener
{
    // Counts every notification, so a test can require zero right after an action and exactly one
    // after the loop has run.
    void comboBoxChanged (ComboBox*) override { ++changes; }
    int changes = 0;
};

// Both chorus stages; the first rules test runs once per entry to show each stage follows the same
// rules.
const char* const chorusSuffixes[] = { "_a", "_b" };

/** Flushes pending parameter edits into the undo history (the parameter tree does that on its timer). */
void flushEdits (PluginProcessor& processor)
{
    // Waits up to 1000 ms. The result is ignored, so a timeout passes silently here unless the
    // caller checks canUndo itself afterwards.
    UiTestSupport::runMessageLoopUntil ([&] { return processor.undoManager.canUndo(); }, 1000);
}

/** The states of a chorus stage's four tab controls: predelay, depth, feedback, period. */
StringArray chorusStates (PluginEditor& editor, const String& suffix)
{
    StringArray states;

    // The order matters: allEnabled, allDisabled and allButPeriod in the fixture are compared
    // element by element, with period last.
    for (const auto* base : { "CPredelay", "CDepth", "CFeedback", "CPeriod" })
        states.add (enabledState (suiteOf (editor, base + suffix)));

    return states;
}
} // namespace

//==============================================================================
class EditorRules : public EditorTest
{
protected:
    StringArray chorus (const String& suffix) { return chorusStates (*editor, suffix); }

    /** Saves the current state as a user preset and returns its id. */
    int saveUserPreset (const String& name)
    {
        // The file goes into the fixture's own subfolder, so the destructor can remove every
        // preset a test saves.
        const auto file = userFolder.getChildFile (name + processor.presetManager.extension);
        // EXPECT rather than ASSERT keeps the helper returning a value; a failed save then usually
        // shows up as a missing preset below.
        EXPECT_TRUE (processor.presetManager.saveUserPreset (file)) << name;
        auto* preset = processor.presetManager.getPreset (file);
        // Returns -1 when the manager has no entry for the file; callers assert an id of at least
        // 10, so -1 fails them.
        return preset != nullptr ? preset->id : -1;
    }

    // Removing the folder keeps saved presets from leaking into later tests that count or look up
    // preset files.
    ~EditorRules() override { userFolder.deleteRecursively(); }

    // Built from the processor, which the EditorTest base constructs before this member.
    const File userFolder = processor.fileServerManager.presetsFolder.getChildFile ("editor-rules-test");
    const StringArray allEnabled { "enabled", "enabled", "enabled", "enabled" };
    const StringArray allDisabled { "disabled", "disabled", "disabled", "disabled" };
    // Stage switched on but depth zero: only the period control is greyed.
    const StringArray allButPeriod { "enabled", "enabled", "enabled", "disabled" };
};

TEST_F (EditorRules, AChorusStageSwitchedOffGreysItsFourControlsAndZeroDepthGreysThePeriod)
{
    for (const auto* suffix : chorusSuffixes)
    {
        // The stage not under test, used to show that switching one stage off leaves the other
        // alone.
        const String other = String (suffix) == "_a" ? "_b" : "_a";
        SCOPED_TRACE (suffix);

        // Depth is made non-zero first so the period's own zero-depth rule cannot grey it while
        // the switch is checked.
        setParameter (processor, String ("CDepth") + suffix, 0.5f);
        setParameter (processor, String ("CEnabled") + suffix, 1.0f);
        EXPECT_EQ (chorus (suffix), allEnabled);

        setParameter (processor, String ("CEnabled") + suffix, 0.0f);
        EXPECT_EQ (chorus (suffix), allDisabled);
        EXPECT_EQ (chorus (other), allEnabled) << "the other stage is untouched";
        // Only the four tab controls follow the switch; the switch must stay enabled or the stage
        // could never be turned back on.
        EXPECT_EQ (state (String ("CEnabled") + suffix), "enabled") << "the switch itself stays usable";

        // Depth changes while off keep the period grey.
        setParameter (processor, String ("CDepth") + suffix, 0.0f);
        // While the stage is off, all four stay grey whatever the depth.
        EXPECT_EQ (chorus (suffix), allDisabled);

        setParameter (processor, String ("CEnabled") + suffix, 1.0f);
        EXPECT_EQ (chorus (suffix), allButPeriod);

        // 0.01 is enough: any non-zero depth re-enables the period.
        setParameter (processor, String ("CDepth") + suffix, 0.01f);
        EXPECT_EQ (chorus (suffix), allEnabled);

        setParameter (processor, String ("CDepth") + suffix, 0.0f);
        EXPECT_EQ (chorus (suffix), allButPeriod);
        // Restoring depth 0.5 leaves this stage fully lit. On the second pass (suffix "_b") the
        // other stage is "_a", which ended its own pass enabled with depth 0.5, so the
        // untouched-stage check holds.
        setParameter (processor, String ("CDepth") + suffix, 0.5f);
    }
}

TEST_F (EditorRules, ZeroPhaserRangeGreysThePeriodAndZeroTextureFeedbackGreysTheTexture)
{
    // Zero range greys only the period; the other three phaser controls must stay usable.
    setParameter (processor, "PRange", 0.0f);
    EXPECT_EQ (state ("PPeriod"), "disabled");
    EXPECT_EQ (state ("PRange"), "enabled");
    EXPECT_EQ (state ("PFreq"), "enabled");
    EXPECT_EQ (state ("PLayers"), "enabled");

    setParameter (processor, "PRange", 0.01f);
    EXPECT_EQ (state ("PPeriod"), "enabled");

    // Same pattern for the texture stage: zero feedback greys the feedback texture but not the
    // feedback control itself.
    setParameter (processor, "TFeedback", 0.0f);
    EXPECT_EQ (state ("TFeedbackTexture"), "disabled");
    EXPECT_EQ (state ("TFeedback"), "enabled");

    setParameter (processor, "TFeedback", 0.3f);
    EXPECT_EQ (state ("TFeedbackTexture"), "enabled");
}

TEST_F (EditorRules, ThePeriodLabelsAreRefreshedAfterTheirRules)
{
    // Seeds both period labels with a marker text. The parameter changes below must run each rule
    // and then rewrite the label it affects.
    editor->updateLabel ("stale", ModelTree::PPeriod, -1);
    editor->updateLabel ("stale", ModelTree::CPeriod, 1);

    setParameter (processor, "PRange", 0.2f);
    setParameter (processor, "CDepth_b", 0.2f);

    // Only checks that the marker was replaced, not which text replaced it.
    EXPECT_NE (labelText (suite ("PPeriod")), "stale");
    EXPECT_NE (labelText (suite ("CPeriod_b")), "stale");
}

TEST_F (EditorRules, TheRulesHoldAfterAPresetLoadAndAfterUndoAndRedo)
{
    // A preset with everything the rules look at switched off.
    for (const auto& [id, value] : { std::pair<const char*, float> { "CEnabled_a", 0.0f }, { "CDepth_b", 0.0f },
                                     { "PRange", 0.0f }, { "TFeedback", 0.0f } })
        setParameter (processor, id, value);

    // Saved with every rule input at zero or off, so loading it must grey all the controls checked
    // below.
    const auto greyId = saveUserPreset ("grey");
    ASSERT_GE (greyId, 10);

    // CDepth_a is also raised, since the saved preset kept it at 0.5 only by chance of earlier
    // defaults; here it keeps stage a's period lit.
    for (const auto& [id, value] : { std::pair<const char*, float> { "CEnabled_a", 1.0f }, { "CDepth_a", 0.5f },
                                     { "CDepth_b", 0.5f }, { "PRange", 0.5f }, { "TFeedback", 0.5f } })
        setParameter (processor, id, value);

    const auto expectGrey = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        EXPECT_EQ (chorus ("_a"), allDisabled);
        // Stage b stays switched on in the preset but has zero depth, so only its period is grey.
        EXPECT_EQ (chorus ("_b"), allButPeriod);
        EXPECT_EQ (state ("PPeriod"), "disabled");
        EXPECT_EQ (state ("TFeedbackTexture"), "disabled");
    };

    const auto expectLit = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        EXPECT_EQ (chorus ("_a"), allEnabled);
        EXPECT_EQ (chorus ("_b"), allEnabled);
        EXPECT_EQ (state ("PPeriod"), "enabled");
        EXPECT_EQ (state ("TFeedbackTexture"), "enabled");
    };

    expectLit ("before the load");
    // Records the lit values in the undo history before the boundary. Otherwise they could land in
    // the load's transaction, and undoing the load would not return to the lit state.
    flushEdits (processor);
    processor.undoManager.beginNewTransaction();

    // The load is applied at once; the rules must already hold when it returns.
    ASSERT_TRUE (processor.presetManager.loadPreset (greyId));
    expectGrey ("after the load");

    // Undo restores the values through the parameter tree, so the rules must be re-run on that
    // path too, not only on preset loads.
    ASSERT_TRUE (processor.undoManager.undo());
    expectLit ("after undoing the load");

    ASSERT_TRUE (processor.undoManager.redo());
    expectGrey ("after redoing the load");

    // An edit of its own, undone.
    processor.undoManager.beginNewTransaction();
    setParameter (processor, "TFeedback", 0.4f);
    EXPECT_EQ (state ("TFeedbackTexture"), "enabled");
    // Waits until the edit is recorded in its own transaction. Without this, undo would take back
    // the previous transaction, the redone load, and TFeedback would not return to 0.
    UiTestSupport::runMessageLoopUntil ([&] { return processor.undoManager.getNumActionsInCurrentTransaction() > 0; }, 1000);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (parameterValue (processor, "TFeedback"), 0.0f);
    EXPECT_EQ (state ("TFeedbackTexture"), "disabled");
}

TEST_F (EditorRules, ChangesFromAnotherThreadReachTheLabelsAndRulesOnTheMessageThread)
{
    // Parameters are set from a non-message thread, as host automation would do, and the thread is
    // joined before any check.
    std::thread automation ([&] { setParameter (processor, "PRange", 0.0f); setParameter (processor, "Mix", 0.1f); });
    automation.join();

    // The rule is applied only once the message loop runs, so the state is polled instead of read
    // right away.
    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return state ("PPeriod") == "disabled"; }));
    EXPECT_EQ (labelText (suite ("Mix")), processor.mixer.mix.getLabelText (0));
}

//==============================================================================
TEST_F (EditorTest, ControlZAndControlShiftZUndoAndRedoThroughTheButtons)
{
    // The value before the edit, which undo must bring back.
    const auto original = parameterValue (processor, "Mix");
    // A fresh transaction makes the Mix edit the only step that undo reverts.
    processor.undoManager.beginNewTransaction();
    setParameter (processor, "Mix", 0.25f);
    flushEdits (processor);
    ASSERT_TRUE (processor.undoManager.canUndo());

    // keyPressed reports the key as handled, but it only posts a click on the undo button.
    EXPECT_TRUE (editor->keyPressed (KeyPress::createFromDescription ("ctrl+z"), editor.get()));
    EXPECT_EQ (parameterValue (processor, "Mix"), 0.25f) << "the click is posted, not run at once";
    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return parameterValue (processor, "Mix") == original; }));
    EXPECT_EQ (labelText (suite ("Mix")), processor.mixer.mix.getLabelText (0));

    // Uppercase 'Z' with control and shift maps to redo.
    EXPECT_TRUE (editor->keyPressed (KeyPress ('Z', ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier, 0), editor.get()));
    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return parameterValue (processor, "Mix") == 0.25f; }));
}

TEST_F (EditorTest, OtherKeysAreNotHandled)
{
    // On Linux the framework's command modifier is the control key itself, so Command+Z cannot be
    // told from Control+Z there; what must not match is every other modifier combination.
    const KeyPress others[] = {
        KeyPress ('z', ModifierKeys::noModifiers, 0),
        KeyPress ('z', ModifierKeys::altModifier, 0),
        KeyPress ('z', ModifierKeys::shiftModifier, 0),
        KeyPress ('z', ModifierKeys::ctrlModifier | ModifierKeys::altModifier, 0),
        KeyPress ('s', ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier, 0),
        KeyPress ('r', ModifierKeys::altModifier, 0),
        KeyPress ('x', ModifierKeys::ctrlModifier, 0),
        KeyPress (KeyPress::escapeKey),
       #if JUCE_MAC
        KeyPress ('z', ModifierKeys::commandModifier, 0),
       #endif
    };

    // Each of these must return false so the host or the parent still receives the key.
    for (const auto& key : others)
        EXPECT_FALSE (editor->keyPressed (key, editor.get())) << key.getTextDescription();

    // Uppercase 'Z' with control alone still means undo.
    EXPECT_TRUE (editor->keyPressed (KeyPress ('Z', ModifierKeys::ctrlModifier, 0), editor.get())) << "letters compare case-insensitively";
}

TEST_F (EditorTest, ControlRAndTheNewButtonSelectNewWithAsynchronousNotification)
{
    // The preset bar is a combo box, so its selected id and change notifications can be watched
    // directly.
    auto& bar = editor->controlBar.presetComponent;
    ChangeCounter counter;
    bar.addListener (&counter);

    EXPECT_TRUE (editor->keyPressed (KeyPress::createFromDescription ("ctrl+r"), editor.get()));
    // Right after the key, even the selection is unchanged, since the key only posts the button
    // click.
    EXPECT_NE ((int) bar.getSelectedIdAsValue().getValue(), qorv_gui::PresetManager::newId) << "the click is posted";

    // Exactly one notification once the posted click has run.
    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return counter.changes == 1; }));
    // The counter is a local, so it must be removed before it goes out of scope.
    bar.removeListener (&counter);
}

TEST_F (EditorTest, TheNewButtonSelectsNewAndNotifiesLater)
{
    auto& bar = editor->controlBar.presetComponent;
    ChangeCounter counter;
    bar.addListener (&counter);

    // Calling buttonClicked directly sets the selection at once but defers the notification,
    // unlike the shortcut above.
    editor->buttonClicked (&editor->controlBar.newButton);
    EXPECT_EQ ((int) bar.getSelectedIdAsValue().getValue(), qorv_gui::PresetManager::newId);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return counter.changes == 1; }));
    bar.removeListener (&counter);
}

TEST_F (EditorTest, ReloadSelectsTheCurrentPresetAgainOnlyFromIdTenUp)
{
    auto& bar = editor->controlBar.presetComponent;
    auto& manager = processor.presetManager;
    ChangeCounter counter;
    bar.addListener (&counter);

    // Ids below 10 (none, 4 and 9) make reload do nothing: the selection stays and no notification
    // comes.
    for (const auto id : { -1, 4, 9 })
    {
        manager.currentId = id;
        const auto before = bar.getSelectedIdAsValue().getValue();
        editor->buttonClicked (&editor->controlBar.reloadButton);
        // Running the loop for 50 ms gives any posted notification time to arrive before the
        // counter is checked.
        MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (bar.getSelectedIdAsValue().getValue(), before) << id;
        EXPECT_EQ (counter.changes, 0) << id;
    }

    const auto defaultId = manager.defaultPreset->id;
    manager.currentId = defaultId;
    editor->buttonClicked (&editor->controlBar.reloadButton);
    // From id 10 up, reload sets the selection at once and notifies later.
    EXPECT_EQ ((int) bar.getSelectedIdAsValue().getValue(), defaultId);
    EXPECT_EQ (counter.changes, 0) << "asynchronous";
    EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return counter.changes == 1; }));
    bar.removeListener (&counter);
}

TEST_F (EditorRules, ControlSSavesOverTheCurrentUserPresetWithoutAsking)
{
    setParameter (processor, "Mix", 0.3f);
    // Saving through the manager also makes this preset the current user preset, asserted below.
    const auto id = saveUserPreset ("mine");
    ASSERT_GE (id, 10);
    auto* preset = processor.presetManager.getPreset (userFolder.getChildFile ("mine" + processor.presetManager.extension));
    ASSERT_NE (preset, nullptr);
    ASSERT_EQ (processor.presetManager.currentUserPreset, preset);

    MemoryBlock before;
    // Bytes on disk before the shortcut, to prove that the file is rewritten.
    ASSERT_TRUE (preset->file.loadFileAsData (before));

    setParameter (processor, "Mix", 0.8f);
    EXPECT_TRUE (processor.presetModified.load());

    EXPECT_TRUE (editor->keyPressed (KeyPress::createFromDescription ("ctrl+s"), editor.get()));
    // The flag clears before keyPressed returns, so the save runs synchronously with no dialog in
    // between.
    EXPECT_FALSE (processor.presetModified.load()) << "saved at once, no dialog";

    MemoryBlock after;
    ASSERT_TRUE (preset->file.loadFileAsData (after));
    EXPECT_NE (after, before);

    // The file now holds the new value.
    setParameter (processor, "Mix", 0.1f);
    // Mix was moved to 0.1 first, so reading 0.8 after the load proves that the file holds the
    // value saved by ctrl+s.
    ASSERT_TRUE (processor.presetManager.loadPreset (id));
    EXPECT_FLOAT_EQ (parameterValue (processor, "Mix"), 0.8f);
}

TEST_F (EditorRules, ControlSWithoutAUserPresetWritesNothingItself)
{
    ASSERT_EQ (processor.presetManager.currentUserPreset, nullptr);
    const auto presets = processor.fileServerManager.presetsFolder;
    // Counts every file under the presets folder, recursively, so a write anywhere would be
    // noticed.
    const auto filesBefore = presets.findChildFiles (File::findFiles, true).size();

    // The preset bar's save path takes over (asking for a file); the editor writes nothing.
    EXPECT_TRUE (editor->keyPressed (KeyPress::createFromDescription ("ctrl+s"), editor.get()));
    EXPECT_EQ (presets.findChildFiles (File::findFiles, true).size(), filesBefore);
}

//==============================================================================
TEST_F (EditorTest, ClearSilencesARingingFeedbackTail)
{
    constexpr int blockSize = 512;
    // Prepares the processor at 48 kHz with 512-sample blocks.
    processor.prepareToPlay (48000.0, blockSize);

    // Full wet mix and maximum feedback on every stage that has it, so the output keeps ringing
    // after the input stops.
    for (const auto& [id, value] : { std::pair<const char*, float> { "Mix", 1.0f }, { "DriverFeedback", 1.0f },
                                     { "DriverDelay", 1.0f }, { "CFeedback_a", 1.0f }, { "CFeedback_b", 1.0f },
                                     { "TFeedback", 1.0f }, { "OutputGain", 0.5f } })
        setParameter (processor, id, value);

    AudioBuffer<float> buffer (2, blockSize);
    MidiBuffer midi;
    // A fixed seed keeps the noise, and so the tail level, the same on every run.
    Random random (7);

    // 40 blocks of noise in [-0.5, 0.5), that is 20480 samples or about 0.43 s at 48 kHz, to fill
    // the feedback paths.
    for (int block = 0; block < 40; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);

        processor.processBlock (buffer, midi);
    }

    float tail = 0.0f;

    // Four silent blocks; tail keeps the magnitude of channel 0 in the last one.
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        tail = buffer.getMagnitude (0, blockSize);
    }

    // Guards the check below: without an audible tail, silence after clear would prove nothing.
    ASSERT_GT (tail, 1.0e-3f) << "the feedback rings on after the input stops";

    // triggerClick posts the click, hence the dispatch loop that follows.
    editor->controlBar.clearButton.triggerClick();
    MessageManager::getInstance()->runDispatchLoopUntil (100);

    buffer.clear();
    processor.processBlock (buffer, midi);
    // The very next block must be near silent, so clear must empty the feedback state rather than
    // let it decay.
    EXPECT_LT (buffer.getMagnitude (0, blockSize), 1.0e-6f);
    processor.releaseResources();
}
