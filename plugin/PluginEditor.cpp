/*
 * Builds and runs the editor window. The constructor binds every control suite to its parameter by
 * ID, sets the hint texts, registers the editor as the processor's label sink, asks for every
 * label once and then starts a background thread. Label text from the processor arrives in
 * updateLabel, which finds the suite through suiteFor and then re-applies the enable rules that
 * depend on the changed value. The icon buttons and key commands turn into undo, redo, preset
 * selection and processor resets. The thread refreshes the preset choice once, then polls the
 * processor's notice source until it has finished, and shows its notice in the header if there is
 * one.
 */
#include "PluginEditor.h"

#include "EditorConstants.h"
#include "ProductInfo.h"

using namespace juce;
using namespace EditorConstants;

namespace
{
using SuiteGrid = qorv_gui::LabeledSuiteGrid;
// Columns of the global grid; with the 2 rows given in the constructor, it holds the four global
// suites.
constexpr int gridColumns = 2;
// Pixel sizes of a dial and of a switch in the global grid.
constexpr float dialSize = 40.0f;
constexpr float switchSize = 32.0f;

// Layout of the window, in its own coordinates.
constexpr int headerX = 10, companyLinkY = 4, productLinkY = 25, headerLinkHeight = 21;
// The notice area begins 20 pixels right of the narrower header link's width and ends at x = 478.
constexpr int noticeAreaGap = 20, noticeAreaRight = 478;
// The rows stack with no gaps: the control bar ends at y = 72, where the global controls start,
// and so on down to the link row, whose bottom at 316 + 24 = 340 is the window height.
const Rectangle<int> controlBarBounds { 10, 52, 478, 20 };
const Rectangle<int> globalControlsBounds { 10, 72, 468, 110 };
// Inset 4 pixels on every side of the global controls' area, which the panel covers whenever it is
// shown.
const Rectangle<int> infoPanelBounds { 14, 76, 460, 102 };
const Rectangle<int> stageTabsBounds { 10, 182, 468, 110 };
const Rectangle<int> tipDisplayBounds { 10, 292, 468, 24 };
const Rectangle<int> linkRowBounds { 10, 316, 468, 24 };

// The key commands. Made on first use rather than during static initialisation.
const KeyPress& undoKey()   { static const auto k = KeyPress::createFromDescription (undoKeyDescription);  return k; }
const KeyPress& redoKey()   { static const auto k = KeyPress::createFromDescription (redoKeyDescription);  return k; }
const KeyPress& saveKey()   { static const auto k = KeyPress::createFromDescription (saveKeyDescription);  return k; }
const KeyPress& resetKey()  { static const auto k = KeyPress::createFromDescription (resetKeyDescription); return k; }

// Every label is refreshed once when the window opens, in this order of (type, stage).
const std::pair<ModelTree::ArgType, int> initialLabelOrder[] = {
    { ModelTree::DriverFeedback, -1 }, { ModelTree::DriverDelay, -1 }, { ModelTree::TFeedback, -1 },
    { ModelTree::Mix, -1 }, { ModelTree::OutputGain, -1 }, { ModelTree::Stereo, -1 }, { ModelTree::PFreq, -1 },
    { ModelTree::PRange, -1 }, { ModelTree::PPeriod, -1 }, { ModelTree::PLayers, -1 },
    { ModelTree::CPeriod, 0 }, { ModelTree::CEnabled, 0 }, { ModelTree::CFeedback, 0 }, { ModelTree::CPredelay, 0 },
    { ModelTree::CDepth, 0 }, { ModelTree::CPeriod, 1 }, { ModelTree::CEnabled, 1 }, { ModelTree::CFeedback, 1 },
    { ModelTree::CPredelay, 1 }, { ModelTree::CDepth, 1 }, { ModelTree::OscEnabled, -1 },
    { ModelTree::TFeedbackTexture, -1 }
};

// Suite indices inside their grids.
enum GlobalSuite { mixSuite = 0, enabledASuite = 1, gainSuite = 2, enabledBSuite = 3 };
// Shared by caGrid and cbGrid, so both chorus tabs must lay out their suites in this same order.
enum ChorusSuite { predelaySuite = 0, depthSuite = 1, feedbackSuite = 2, periodSuite = 3 };
enum PhaserSuite { rangeSuite = 0, freqSuite = 1, pPeriodSuite = 2, layersSuite = 3 };
enum TextureSuite { oscSuite = 0, tFeedbackSuite = 1, stereoSuite = 2, textureSuite = 3 };
enum DriverSuite { driverFeedbackSuite = 0, driverDelaySuite = 1 };

// One row of the attachment tables: which suite of which grid shows which parameter ID, and the
// hint text it carries. The pointers refer to editor members and to hint strings, and they are
// used only while the constructor runs.
struct Attachment
{
    SuiteGrid* grid;
    int suite;
    const char* parameterID;
    const String* helpText;
};
} // namespace

//==============================================================================
PluginEditor::PluginEditor (PluginProcessor& p)
    : AudioProcessorEditor (p),
      Thread ("EditorThread"),
      processorRef (p),
      lookAndFeel (primaryColour, secondaryColour, backgroundColour, counterBackgroundColour,
                   mainFont(), titleFont(), subtitleFont()),
      headerLinks (lookAndFeel, ProductInfo::companyName, companyUrl, ProductInfo::productIdentifier, productUrl),
      infoPanel (lookAndFeel, ProductInfo::productVersion),
      globalControls (2, gridColumns, dialSize, switchSize, lookAndFeel,
                      { SuiteGrid::slider, SuiteGrid::toggleButton, SuiteGrid::slider, SuiteGrid::toggleButton }),
      controlBar (lookAndFeel, p.presetManager, infoPanel, *this),
      stageTabs (lookAndFeel),
      tipDisplay (lookAndFeel),
      linkRow (lookAndFeel, { "Help", "Share Music" }, { supportUrl, shareMusicUrl })
{
    // The notice link is added hidden; only showNotice makes it visible.
    headerLinks.companyLabel.setHelpText (helpText_companyLabel);
    headerLinks.productLabel.setHelpText (helpText_productLabel);
    addAndMakeVisible (headerLinks.companyLabel);
    addAndMakeVisible (headerLinks.productLabel);
    addChildComponent (headerLinks.noticeLabel);

    controlBar.presetComponent.setHelpText (helpText_presetsDropdown);
    controlBar.newButton.setHelpText (helpText_newButton);
    controlBar.undoButton.setHelpText (helpText_undoButton);
    controlBar.redoButton.setHelpText (helpText_redoButton);
    controlBar.reloadButton.setHelpText (helpText_reloadButton);
    controlBar.clearButton.setHelpText (helpText_clearButton);
    controlBar.presetScroller.leftButton.setHelpText (helpText_scrollLeftButton);
    controlBar.presetScroller.rightButton.setHelpText (helpText_scrollRightButton);
    addAndMakeVisible (controlBar);

    auto& tabs = stageTabs;
    // Each row names its suite by index, so the order of the rows only sets the order of the
    // attach calls.
    const Attachment globalAttachments[] = {
        { &globalControls, mixSuite, "Mix", &helpText_mixDial },
        { &globalControls, gainSuite, "OutputGain", &helpText_gainDial },
        { &globalControls, enabledASuite, "CEnabled_a", &helpText_ca_enabledButton },
        { &globalControls, enabledBSuite, "CEnabled_b", &helpText_cb_enabledButton },
    };
    const Attachment tabAttachments[] = {
        { &tabs.caGrid, predelaySuite, "CPredelay_a", &helpText_ca_predelayDial },
        { &tabs.caGrid, depthSuite, "CDepth_a", &helpText_ca_depthDial },
        { &tabs.caGrid, feedbackSuite, "CFeedback_a", &helpText_ca_feedbackDial },
        { &tabs.caGrid, periodSuite, "CPeriod_a", &helpText_ca_periodDial },
        { &tabs.cbGrid, predelaySuite, "CPredelay_b", &helpText_cb_predelayDial },
        { &tabs.cbGrid, depthSuite, "CDepth_b", &helpText_cb_depthDial },
        { &tabs.cbGrid, feedbackSuite, "CFeedback_b", &helpText_cb_feedbackDial },
        { &tabs.cbGrid, periodSuite, "CPeriod_b", &helpText_cb_periodDial },
        { &tabs.driverGrid, driverFeedbackSuite, "DriverFeedback", &helpText_driverFeedback },
        { &tabs.driverGrid, driverDelaySuite, "DriverDelay", &helpText_driverDelay },
        { &tabs.pGrid, rangeSuite, "PRange", &helpText_p_rangeDial },
        { &tabs.pGrid, freqSuite, "PFreq", &helpText_p_freqDial },
        { &tabs.pGrid, pPeriodSuite, "PPeriod", &helpText_p_periodDial },
        { &tabs.pGrid, layersSuite, "PLayers", &helpText_p_layersDial },
        { &tabs.textureGrid, oscSuite, "OscEnabled", &helpText_tx_oscEnabledButton },
        { &tabs.textureGrid, tFeedbackSuite, "TFeedback", &helpText_tx_feedbackDial },
        { &tabs.textureGrid, stereoSuite, "Stereo", &helpText_tx_stereoButton },
        { &tabs.textureGrid, textureSuite, "TFeedbackTexture", &helpText_tx_textureMixDial },
    };

    // Binds the suite's control to the parameter in modelTree, so moving the control edits the
    // parameter and host changes move the control. The suite index must exist in its grid.
    const auto attach = [this] (const Attachment& a)
    {
        auto* suite = a.grid->suites[a.suite];
        suite->setAttachment (processorRef.modelTree, a.parameterID);
        suite->setComponentHelpText (*a.helpText);
    };

    for (const auto& a : globalAttachments)
        attach (a);

    addAndMakeVisible (globalControls);

    for (const auto& a : tabAttachments)
        attach (a);

    stageTabs.getTabbedButtonBar().setHelpText (helpText_tabBar);

    addAndMakeVisible (stageTabs);
    addAndMakeVisible (tipDisplay);
    addAndMakeVisible (linkRow);

    if (auto* help = linkRow.getLabel (0))
        help->setHelpText (helpText_helpLabel);

    if (auto* share = linkRow.getLabel (1))
        share->setHelpText (helpText_shareLabel);

    // The editor listens to its own key presses, which brings the key commands to keyPressed.
    addKeyListener (this);
    // Must come before the loop below: callUpdateLabel does nothing while no updater is set.
    processorRef.setLabelUpdater (this);

    // Filling each label also runs the dependent enable rules (phaser range, texture feedback,
    // chorus switch and depth) for the current values.
    for (const auto& [type, index] : initialLabelOrder)
        processorRef.callUpdateLabel (type, index);

    // Added last, so it sits above the global controls it overlaps; addChildComponent keeps it
    // hidden until it is shown.
    addChildComponent (infoPanel);
    setSize (editorWidth, editorHeight);
    // Started only after every component that run touches exists.
    startThread (Thread::Priority::low);
}

PluginEditor::~PluginEditor()
{
    // No label update may reach the editor from here on, and the thread must be gone before any
    // component it touches.
    processorRef.setLabelUpdater (nullptr);
    // Waits up to threadStopTimeoutMs for run to return. Run's message-manager locks give up once
    // the thread has been told to exit, so they do not wait for this thread.
    stopThread (threadStopTimeoutMs);
    removeKeyListener (this);
}

//==============================================================================
void PluginEditor::paint (Graphics& g)
{
    g.fillAll (lookAndFeel.backgroundColour);
}

Rectangle<int> PluginEditor::noticeAreaFor (int companyLinkWidth, int productLinkWidth)
{
    // Links 120 and 90 pixels wide give x = 90 + 20 = 110 and width 478 - 20 - 90 = 368, so the
    // area ends at x = 478.
    const auto narrower = jmin (companyLinkWidth, productLinkWidth);
    return { narrower + noticeAreaGap, companyLinkY, noticeAreaRight - noticeAreaGap - narrower, headerLinkHeight };
}

void PluginEditor::resized()
{
    auto& company = headerLinks.companyLabel;
    auto& product = headerLinks.productLabel;

    // The links are sized to their text first, so the notice area below uses the widths just set.
    company.changeWidthToFitText();
    product.changeWidthToFitText();
    company.setBounds (headerX, companyLinkY, company.getWidth(), headerLinkHeight);
    product.setBounds (headerX, productLinkY, product.getWidth(), headerLinkHeight);
    // showNotice reads this area later, so a notice is placed according to the most recent layout.
    headerLinks.noticeArea = noticeAreaFor (company.getWidth(), product.getWidth());

    controlBar.setBounds (controlBarBounds);
    globalControls.setBounds (globalControlsBounds);
    infoPanel.setBounds (infoPanelBounds);
    stageTabs.setBounds (stageTabsBounds);
    tipDisplay.setBounds (tipDisplayBounds);
    linkRow.setBounds (linkRowBounds);
}

//==============================================================================
void PluginEditor::buttonClicked (Button* button)
{
    auto& bar = controlBar;

    if (button == &bar.newButton)
    {
        // The selection is announced asynchronously, so the preset component handles the new entry
        // after this call returns.
        bar.presetComponent.setSelectedId (qorv_gui::PresetManager::newId, sendNotificationAsync);
    }
    else if (button == &bar.undoButton)
    {
        processorRef.undoManager.undo();
    }
    else if (button == &bar.redoButton)
    {
        processorRef.undoManager.redo();
    }
    else if (button == &bar.reloadButton)
    {
        // An ID below firstPresetId means no real preset is current, and the reload does nothing.
        const auto id = processorRef.presetManager.currentId;

        if (id >= qorv_gui::PresetManager::firstPresetId)
            bar.presetComponent.setSelectedId (id, sendNotificationAsync);
    }
    else if (button == &bar.clearButton)
    {
        // Clears the audio path's state through the processor; the parameters keep their values.
        processorRef.reset();
    }
}

bool PluginEditor::keyPressed (const KeyPress& key, Component*)
{
    if (key == undoKey())
    {
        // Goes through the button's own click handling, so the key does exactly what the button
        // does.
        controlBar.undoButton.triggerClick();
    }
    else if (key == redoKey())
    {
        controlBar.redoButton.triggerClick();
    }
    else if (key == saveKey())
    {
        // Saves straight into the current user preset's file. With no user preset, or when that
        // write fails, the preset component's own save is triggered instead; a null preset
        // short-circuits before any write.
        auto* current = processorRef.presetManager.currentUserPreset;

        if (current == nullptr || ! processorRef.savePresetState (current->file))
            controlBar.presetComponent.triggerSave();
    }
    else if (key == resetKey())
    {
        controlBar.newButton.triggerClick();
    }
    else
    {
        // Other keys return false, so they pass on to other listeners.
        return false;
    }

    return true;
}

//==============================================================================
SuiteGrid* PluginEditor::chorusGrid (int index)
{
    // Stage 0 is caGrid and stage 1 is cbGrid; any other index gives null.
    switch (index)
    {
        case 0: return &stageTabs.caGrid;
        case 1: return &stageTabs.cbGrid;
        default: return nullptr;
    }
}

qorv_gui::LabeledSuite* PluginEditor::suiteFor (int argType, int index)
{
    auto& tabs = stageTabs;
    auto& global = globalControls;
    // The null check covers chorusGrid's result for an unknown stage.
    const auto inGrid = [] (SuiteGrid* grid, int suite) { return grid != nullptr ? grid->suites[suite] : nullptr; };

    switch (argType)
    {
        case ModelTree::Mix:              return inGrid (&global, mixSuite);
        case ModelTree::OutputGain:       return inGrid (&global, gainSuite);
        case ModelTree::DriverFeedback:   return inGrid (&tabs.driverGrid, driverFeedbackSuite);
        case ModelTree::DriverDelay:      return inGrid (&tabs.driverGrid, driverDelaySuite);
        case ModelTree::PFreq:            return inGrid (&tabs.pGrid, freqSuite);
        case ModelTree::PRange:           return inGrid (&tabs.pGrid, rangeSuite);
        case ModelTree::PPeriod:          return inGrid (&tabs.pGrid, pPeriodSuite);
        case ModelTree::PLayers:          return inGrid (&tabs.pGrid, layersSuite);
        case ModelTree::TFeedback:        return inGrid (&tabs.textureGrid, tFeedbackSuite);
        case ModelTree::TFeedbackTexture: return inGrid (&tabs.textureGrid, textureSuite);
        case ModelTree::Stereo:           return inGrid (&tabs.textureGrid, stereoSuite);
        case ModelTree::OscEnabled:       return inGrid (&tabs.textureGrid, oscSuite);
        // Both chorus switches live in the global grid, not in a chorus tab. A stage other than 0
        // or 1 gives null.
        case ModelTree::CEnabled:         return index == 0 ? inGrid (&global, enabledASuite)
                                               : index == 1 ? inGrid (&global, enabledBSuite) : nullptr;
        case ModelTree::CFeedback:        return inGrid (chorusGrid (index), feedbackSuite);
        case ModelTree::CPredelay:        return inGrid (chorusGrid (index), predelaySuite);
        case ModelTree::CDepth:           return inGrid (chorusGrid (index), depthSuite);
        case ModelTree::CPeriod:          return inGrid (chorusGrid (index), periodSuite);
        // updateLabel passes the type as a plain int, so a value outside the enum ends up here.
        default:                          return nullptr;
    }
}

void PluginEditor::updateLabel (const String& text, int argType, int index)
{
    auto* suite = suiteFor (argType, index);

    // For an unknown type or stage, the update is dropped and no rule runs.
    if (suite == nullptr)
        return;

    suite->setLabelText (text);

    // Only these four values gate other controls; every other type changes just its own label.
    switch (argType)
    {
        case ModelTree::PRange:    applyPeriodRule(); break;
        case ModelTree::TFeedback: applyTextureRule(); break;
        // A switch change enables or disables the whole lane and its period dial; a depth change
        // affects only the period dial.
        case ModelTree::CEnabled:  applyChorusRules (index, true); break;
        case ModelTree::CDepth:    applyChorusRules (index, false); break;
        default: break;
    }
}

// The rules read the stages' own values (each getter takes its value's lock), so they follow
// what the audio path uses, whatever thread set the parameter.
void PluginEditor::applyPeriodRule()
{
    const auto range = processorRef.phlorusStage._phaserA.range.getTargetValue();
    // At a range of exactly 0, the period dial is disabled.
    stageTabs.pGrid.suites[pPeriodSuite]->setEnabled (range != 0.0f);
    // The period's label is refreshed as well, so it is redrawn after the range change.
    processorRef.callUpdateLabel (ModelTree::PPeriod, -1);
}

void PluginEditor::applyTextureRule()
{
    const auto feedback = processorRef.phlorusStage._phaserA.feedback.getTargetValue();
    // The texture dial is usable only while the phaser's feedback is not exactly 0.
    stageTabs.textureGrid.suites[textureSuite]->setEnabled (feedback != 0.0f);
}

void PluginEditor::applyChorusRules (int index, bool includingStageControls)
{
    auto& phlorus = processorRef.phlorusStage;
    // A lane counts as on for any switch value other than 0.
    const auto on = (index == 0 ? phlorus.enabledA : phlorus.enabledB).getTargetValue() != 0.0f;
    const auto depth = (index == 0 ? phlorus._chorusA : phlorus._chorusB).depth.getTargetValue();
    // Precondition: index is 0 or 1, the only stages chorusGrid has a grid for.
    auto& grid = *chorusGrid (index);

    // Only a switch change touches predelay, depth and feedback. The period dial needs the switch
    // on and a non-zero depth, so it is set on every call: lane a switched on with depth 0 leaves
    // its period dial disabled.
    if (includingStageControls)
        for (const auto suite : { predelaySuite, depthSuite, feedbackSuite })
            grid.suites[suite]->setEnabled (on);

    grid.suites[periodSuite]->setEnabled (on && depth != 0.0f);

    // A depth change refreshes the period's label as well; a switch change does not.
    if (! includingStageControls)
        processorRef.callUpdateLabel (ModelTree::CPeriod, index);
}

//==============================================================================
void PluginEditor::run()
{
    {
        // Gives up when the editor is closing and waits for this thread meanwhile.
        const MessageManagerLock lock (this);

        // The lock fails once the thread has been told to exit, and the thread then ends without
        // touching any component.
        if (! lock.lockWasGained())
            return;

        // Runs once per editor, on the message thread's behalf while the lock is held.
        controlBar.presetComponent.resetChoice();
    }

    while (! threadShouldExit())
    {
        // Read anew on every pass; while the source is null or unfinished, the loop keeps polling.
        const auto* source = processorRef.noticeSource;

        if (source != nullptr && source->isWorkDone())
        {
            // Only a finished source is asked for its notice, and the thread then ends whether or
            // not a notice was present, so a notice is shown at most once.
            const auto notice = source->getNotice();

            if (notice.present)
            {
                const MessageManagerLock lock (this);

                if (lock.lockWasGained())
                    showNotice (notice);
            }

            return;
        }

        // Waits out noticePollIntervalMs in steps of noticePollStepMs (2000 / 200 = 10 waits) and
        // checks threadShouldExit between steps, so an exit request waits for at most one step.
        for (int waited = 0; waited < noticePollIntervalMs && ! threadShouldExit(); waited += noticePollStepMs)
            wait (noticePollStepMs);
    }
}

void PluginEditor::showNotice (const qorv_gui::NoticeSource::Notice& notice)
{
    auto& link = headerLinks.noticeLabel;

    // The text is set and repainted only when it changes; size and position are redone every time,
    // because the notice area follows the last layout.
    if (link.getButtonText() != notice.text)
    {
        link.setButtonText (notice.text);
        link.repaint();
    }

    link.changeWidthToFitText();
    const auto& area = headerLinks.noticeArea;
    // Right-aligned: its right edge is the area's right edge, and a longer text grows leftwards.
    link.setBounds (area.getRight() - link.getWidth(), area.getY(), link.getWidth(), area.getHeight());
    link.setHelpText (notice.helpText);
    // The notice's address becomes the link's target.
    link.setTarget (URL (notice.address));
    link.setVisible (true);
}
