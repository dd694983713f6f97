/*
 * Runs the plug-in's audio and keeps its state. Parameter changes from modelTree reach the DSP
 * stages through parameterChanged and dispatch, which map each ID to a type and a chorus index and
 * set the matching stage value. processBlock copies the input into a wet buffer, runs the driver,
 * the phaser and chorus stage and a fixed high-pass over it, then has the mixer and the output
 * gain work on it before copying it back. Label text for the editor is built from the same stage
 * values, either at once on the message thread or later through a bit mask that the timer drains.
 * State documents are conformed to the parameters before they replace the tree, and a timer
 * reports tail changes to the host while the audio is paused.
 */
#include "PluginProcessor.h"
#include "FactoryTable.h"
#include "HostParameters.h"
#include "PluginEditor.h"
#include "ProductInfo.h"

#if JUCE_TARGET_HAS_BINARY_DATA
 #include "BinaryData.h"
#endif

using namespace juce;

namespace
{
// Listener registration order of the 22 parameter IDs.
const char* const listenedParameterIDs[] = { "OutputGain", "Mix", "DriverFeedback", "DriverDelay", "CFeedback_a",
                                             "CFeedback_b", "TFeedback", "Stereo", "PFreq", "PRange", "PPeriod",
                                             "PLayers", "TFeedbackTexture", "OscEnabled", "CEnabled_a", "CEnabled_b",
                                             "CPredelay_a", "CPredelay_b", "CDepth_a", "CDepth_b", "CPeriod_a",
                                             "CPeriod_b" };

// Order in which a parameter ID's base is matched to its type.
const std::pair<const char*, ModelTree::ArgType> baseIDMatchOrder[] = {
    { "OutputGain", ModelTree::OutputGain }, { "Mix", ModelTree::Mix }, { "DriverFeedback", ModelTree::DriverFeedback },
    { "DriverDelay", ModelTree::DriverDelay }, { "CFeedback", ModelTree::CFeedback }, { "TFeedback", ModelTree::TFeedback },
    { "Stereo", ModelTree::Stereo }, { "PFreq", ModelTree::PFreq }, { "PRange", ModelTree::PRange },
    { "PPeriod", ModelTree::PPeriod }, { "PLayers", ModelTree::PLayers }, { "TFeedbackTexture", ModelTree::TFeedbackTexture },
    { "OscEnabled", ModelTree::OscEnabled }, { "CEnabled", ModelTree::CEnabled }, { "CPredelay", ModelTree::CPredelay },
    { "CDepth", ModelTree::CDepth }, { "CPeriod", ModelTree::CPeriod }
};

// Second-order Butterworth high-pass, 110 Hz at 44.1 kHz; fixed, so the corner scales with the rate.
constexpr float highPassB0 = 0.9889791f, highPassB1 = -1.9779582f, highPassB2 = 0.9889791f;
constexpr float highPassA0 = 1.0f, highPassA1 = -1.9778367f, highPassA2 = 0.97807974f;

// The label timer's period: a parameter changed off the message thread reaches its label up to
// this much later.
constexpr int labelRefreshIntervalMs = 30;
// The tail watcher's period. Blocks processed between two checks count as playing.
constexpr int tailWatchIntervalMs = 250;


// The parameter tree's own names for the children that hold the parameters.
const Identifier parameterChildType { "PARAM" }, parameterIdProperty { "id" }, parameterValueProperty { "value" };

/** Shapes a document's tree so that applying it gives every parameter a value it can hold and
    leaves the tree holding exactly the parameters' values. A child without a value, or with one
    that is not a number, stands for the parameter's default; any other value is clamped and
    snapped as the parameter would, so the tree's next flush finds nothing to record as an edit.
    A parameter the document lacks gets a child with its current value, so it keeps that value
    instead of falling back to its default. */
void conformToParameters (ValueTree& incoming, AudioProcessorValueTreeState& parameters)
{
    // A child whose ID names no parameter is left as it is.
    for (auto child : incoming)
    {
        auto* parameter = parameters.getParameter (child[parameterIdProperty].toString());

        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        // NaN stands for a missing or non-numeric value and selects the default below.
        const auto value = (double) child.getProperty (parameterValueProperty, std::numeric_limits<double>::quiet_NaN());
        // The clamp and the 0-1 round trip snap the value as the parameter would. For PLayers
        // (1-12), 15 becomes 12, and 3.4 comes back as 3 through the snapping in convertFrom0to1.
        const auto normalised = std::isnan (value) ? parameter->getDefaultValue()
                                                   : parameter->convertTo0to1 ((float) jlimit ((double) range.start, (double) range.end, value));
        child.setProperty (parameterValueProperty, parameter->convertFrom0to1 (normalised), nullptr);
    }

    // The full ID list is used, so a document that lacks some parameters still ends with a child
    // for each of them.
    for (const auto& id : ModelTree::allParameterIDs())
    {
        if (incoming.getChildWithProperty (parameterIdProperty, id).isValid())
            continue;

        // The raw value is the plain value, for example 1-12 for PLayers, which is the form the
        // tree's value property holds.
        const auto current = parameters.getRawParameterValue (id)->load();
        incoming.appendChild (ValueTree (parameterChildType, { { parameterIdProperty, id }, { parameterValueProperty, current } }),
                              nullptr);
    }
}

/** Undo records of parameter edits point at the children of the live tree. Moving those children,
    with the incoming properties, into the tree that replaces the live one keeps the records of
    edits made after a preset load working when that load is undone and redone. */
void carryOverLiveChildren (ValueTree& incoming, ValueTree& live)
{
    // Works by index so that child i can be swapped in place. Each swap removes one child and adds
    // one at i, so the count stays the same.
    for (int i = 0; i < incoming.getNumChildren(); ++i)
    {
        const auto replacement = incoming.getChild (i);
        auto existing = live.getChildWithProperty (parameterIdProperty, replacement[parameterIdProperty]);

        // A child without an ID, or without a live child of the same type, stays the incoming
        // child.
        if (! replacement.hasProperty (parameterIdProperty) || ! existing.hasType (replacement.getType()))
            continue;

        // The live child leaves its old tree before joining the new one, because a tree node can
        // have only one parent.
        live.removeChild (existing, nullptr);
        existing.copyPropertiesAndChildrenFrom (replacement, nullptr);
        incoming.removeChild (i, nullptr);
        incoming.addChild (existing, i, nullptr);
    }
}
} // namespace

PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", AudioChannelSet::stereo(), true)
                          .withOutput ("Output", AudioChannelSet::stereo(), true)),
      PresetLoader (&undoManager, this),
      modelTree (*this, &undoManager),
      fileServerManager (ProductInfo::companyName, ProductInfo::productIdentifier),
      presetManager (fileServerManager.presetsFolder, ProductInfo::shortIdentifier, *this)
{
    // Every parameter is listened to before the first dispatch, so later changes, including those
    // from loading the default preset, reach the stages.
    for (auto* id : listenedParameterIDs)
        modelTree.addParameterListener (id, this);

    *wetHighPass.state = dsp::IIR::Coefficients<float> (0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);

    // Ranges, names and locks are set before the host texts copy the value models, so the copies
    // carry those ranges.
    configureWetChain();
    attachHostValueTexts();

    // The stage values take the parameters' current values before the default preset is applied
    // over them.
    dispatchAllParameters();

    registerFactoryPresets();
    // stateLoaded is set to true by setFromStateData.
    presetManager.applyDefaultPresetAtStartup (stateLoaded);

    // Loading at startup is not offered as an undoable step.
    undoManager.clearUndoHistory();
}

PluginProcessor::~PluginProcessor()
{
    // The watcher and the label timer stop before the members they call into are destroyed;
    // tailWatcher.stop also waits for a check that is already running.
    tailWatcher.stop();
    stopTimer();
    labelUpdater = nullptr;

    for (auto* id : listenedParameterIDs)
        modelTree.removeParameterListener (id, this);
}

//==============================================================================
void PluginProcessor::configureWetChain()
{
    auto& phaserA = phlorusStage._phaserA;
    auto& phaserB = phlorusStage._phaserB;
    auto& chorusA = phlorusStage._chorusA;
    auto& chorusB = phlorusStage._chorusB;

    // The driver is always fully wet inside the chain; its delay spans 5 to 100 ms.
    driverStage._mixer.mix.lockAt (100.0f);
    driverStage.delay.setRange (5.0f, 100.0f);
    driverStage._delayLine.setMaximumDelayInSamples (4414);

    // Each inner stage is locked fully wet; the dry and wet blend happens only in the processor's
    // own mixer.
    for (auto* mix : { &phlorusStage._mixer.mix, &phaserA.mix, &chorusA.mix, &chorusB.mix, &phaserB.mix })
        mix->lockAt (100.0f);

    // The second phaser is a fixed two-stage colour.
    phaserB._oscillator._periodArg->lockAt (0.012f);
    phaserB.feedback.lockAt (0.0f);
    phaserB.centerFreq.lockAt (22.0f);
    phaserB.range.lockAt (0.5f);
    phaserB.set_numStages (2);

    chorusA.predelay.setName ("Delay");
    chorusB.predelay.setName ("Delay");
    phlorusStage.enabledA.setName ("C|a");
    phlorusStage.enabledB.setName ("C|b");

    // Only the upper bound of phaserA's feedback changes; its minimum stays.
    phaserA.feedback.setRange (phaserA.feedback.minimum, 50.0f);

    // Both lanes get the same predelay and depth ranges.
    chorusA.predelay.setRange (0.1f, 500.0f);
    chorusB.predelay.setRange (0.1f, 500.0f);
    chorusA.depth.setRange (0.0f, 24.0f);
    chorusB.depth.setRange (0.0f, 24.0f);

    // Start phases: each stage's LFOs half a cycle apart, alternating which side leads.
    phaserA._oscillator._phaseLArg->setValue (0.5f, true, true);
    phaserA._oscillator._phaseRArg->setValue (0.0f, true, true);
    phaserB._oscillator._phaseRArg->setValue (0.5f, true, true);
    phaserB._oscillator._phaseLArg->setValue (0.0f, true, true);
    chorusA._oscillator._phaseLArg->setValue (0.5f, true, true);
    chorusA._oscillator._phaseRArg->setValue (0.0f, true, true);
    chorusB._oscillator._phaseRArg->setValue (0.5f, true, true);
    chorusB._oscillator._phaseLArg->setValue (0.0f, true, true);

    chorusA.depth.setName ("Mod Depth");
    chorusB.depth.setName ("Mod Depth");
    chorusA._oscillator._periodArg->setName ("Mod Period");
    chorusB._oscillator._periodArg->setName ("Mod Period");

    *wetHighPass.state = dsp::IIR::Coefficients<float> (highPassB0, highPassB1, highPassB2,
                                                        highPassA0, highPassA1, highPassA2);
}

void PluginProcessor::registerFactoryPresets()
{
    using FactoryPreset = qorv_gui::PresetManager::FactoryPreset;
    using FactoryCategory = qorv_gui::PresetManager::FactoryPresetCategory;
    // Categories by path, filled in row order.
    std::map<String, FactoryCategory*> categories;

    for (const auto& row : FactoryTable::categories())
    {
        Array<FactoryPreset*> presets;
        Array<FactoryCategory*> subCategories;

        for (const auto& title : row.presetTitles)
        {
            const char* data = nullptr;
            int size = 0;
           #if JUCE_TARGET_HAS_BINARY_DATA
            // Without binary data, or when no resource has that name, the preset is registered
            // with no data and size 0.
            data = BinaryData::getNamedResource (FactoryTable::resourceNameOf (title).toRawUTF8(), size);
           #endif
            presets.add (presetManager._addFactoryPreset (title, data, data != nullptr ? size : 0,
                                                          title == FactoryTable::defaultPresetTitle));
        }

        // A row may name as sub-categories only the paths of earlier rows; categories.at throws
        // for any other path.
        for (const auto& path : row.subCategoryPaths)
            subCategories.add (categories.at (path));

        // The root category is flagged by its path.
        categories[row.path] = presetManager._addFactoryCategory (row.path, presets, subCategories,
                                                                  row.path == FactoryTable::rootCategoryPath);
    }
}

int PluginProcessor::create_BIT_SHIFT()
{
    return ProductInfo::presetBitShift;
}

void PluginProcessor::dispatchAllParameters()
{
    // Every stage value mirrors its parameter from the start, whatever the parameter's value is:
    // a state restored later only notifies the parameters that differ from it.
    for (auto& id : ModelTree::allParameterIDs())
    {
        ModelTree::ArgType type;
        int index = -1;

        // IDs that fail to parse, or that have no raw value, are skipped.
        if (parseParameterID (id, type, index))
            if (auto* value = modelTree.getRawParameterValue (id))
                dispatch (type, index, value->load());
    }
}

//==============================================================================
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    // Only mono or stereo output is accepted, and the input must match it, so stereo in with mono
    // out is refused.
    if (output != AudioChannelSet::mono() && output != AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A negative block size is taken as 0. The channel count is the input's, which is why the wet
    // buffer has as many channels as there are inputs.
    const dsp::ProcessSpec spec { sampleRate, (uint32) jmax (0, maximumExpectedSamplesPerBlock),
                                  (uint32) getTotalNumInputChannels() };

    wetBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);

    driverStage.prepare (spec);
    phlorusStage.prepare (spec);
    wetHighPass.prepare (spec);
    wetHighPass.reset();
    // The filter has just been reset here, so a reset requested earlier is dropped.
    wetHighPassResetPending = false;

    outputGain.prepare (spec);
    mixer.prepare (spec);
    masterLfo.resetSmoothing (sampleRate);

    // A rate of 0 or less keeps the last good rate for the tail length.
    if (sampleRate > 0.0)
        preparedSampleRate = sampleRate;

    // A plug-in format may run its message loop on a thread of its own, so any thread starts it.
    if (MessageManager::getInstanceWithoutCreating() != nullptr)
        tailWatcher.start();
}

//==============================================================================
TailLength::Settings PluginProcessor::tailSettings() const
{
    // Found by ID in the tree's own table: nothing is allocated and no lock taken.
    const auto position = [this] (const char* id) { return modelTree.getParameter (id)->getValue(); };
    // The plain value comes from the parameter's detached value model, so no stage state is read;
    // a parameter without that model gives its bare position.
    const auto plain = [&] (const char* id)
    {
        auto* hostText = dynamic_cast<const HostValueText*> (modelTree.getParameter (id));
        return hostText != nullptr ? hostText->plainValueAt (position (id)) : (double) position (id);
    };

    TailLength::Settings settings;
    settings.sampleRate = preparedSampleRate.load();
    settings.mixPercent = plain ("Mix");
    settings.outputGainDb = plain ("OutputGain");
    settings.driverDelayMs = plain ("DriverDelay");
    settings.driverFeedbackPercent = plain ("DriverFeedback");
    // A switch counts as on from position 0.5.
    settings.lanes[0] = { position ("CEnabled_a") >= 0.5f, plain ("CPredelay_a"), plain ("CDepth_a"), plain ("CFeedback_a") };
    settings.lanes[1] = { position ("CEnabled_b") >= 0.5f, plain ("CPredelay_b"), plain ("CDepth_b"), plain ("CFeedback_b") };

    const auto* layers = dynamic_cast<const AudioParameterInt*> (modelTree.getParameter ("PLayers"));
    // Each layer is two phaser stages, as in dispatch: the default 5 layers give 10.
    settings.phaserStages = 2 * (layers != nullptr ? layers->get() : 5);
    settings.phaserCentreHz = plain ("PFreq");
    settings.phaserRangeOctaves = plain ("PRange");
    settings.phaserFeedbackPercent = plain ("TFeedback");
    settings.phaserLfoPeriodSeconds = plain ("PPeriod");
    settings.lfoOn = position ("OscEnabled") >= 0.5f;
    return settings;
}

double PluginProcessor::getTailLengthSeconds() const
{
    return TailLength::seconds (tailSettings());
}

void PluginProcessor::TailWatcher::start()
{
    // The baseline is the tail the host sees now; only later changes are reported.
    lastTold = processor.getTailLengthSeconds();
    startTimer (tailWatchIntervalMs);
}

void PluginProcessor::TailWatcher::stop()
{
    // No check starts after stopTimer; one already running holds the lock until it ends.
    stopTimer();
    const ScopedLock sl (checking);
}

void PluginProcessor::TailWatcher::timerCallback()
{
    const ScopedLock sl (checking);

    // Many hosts answer a latency change by deactivating and reactivating the plug-in, which
    // clears the delay lines: a growing tail is told only once the audio has paused for a poll,
    // never while it plays.
    const auto blocks = processor.processedBlocks.load (std::memory_order_relaxed);
    // A count of 2400 at the last check and 2450 now means playing; 2450 at two checks in a row
    // means paused.
    const auto playing = blocks != blocksAtLastCheck;
    blocksAtLastCheck = blocks;

    if (playing)
        return;

    const auto tail = processor.getTailLengthSeconds();
    const auto told = lastTold.load();

    // Reported when the tail grows or falls below half of what was last told: after 4 s was told,
    // a tail of 3 s stays unreported, while 1.5 s or 5 s is reported.
    if (tail > told || tail < 0.5 * told)
    {
        lastTold = tail;
        // The host is told through a latency-change notice.
        processor.updateHostDisplay (AudioProcessorListener::ChangeDetails().withLatencyChanged (true));
    }
}

void PluginProcessor::processBlock (AudioBuffer<float>& buffer, MidiBuffer&)
{
    const ScopedNoDenormals noDenormals;
    // Counted for the tail watcher, which treats a changing count as playing.
    processedBlocks.fetch_add (1, std::memory_order_relaxed);
    // Arms a single reset for the next bypassed block.
    bypassResetPending = true;

    // exchange reads and clears the flag in one step, so a reset requested by reset() from another
    // thread runs here on the audio thread, once.
    if (wetHighPassResetPending.exchange (false))
        wetHighPass.reset();

    const auto numInputChannels = getTotalNumInputChannels();

    // Channels without an input are cleared.
    for (auto c = numInputChannels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    // A NaN or an infinity from upstream is taken as silence, in the dry path as in the wet one.
    if (! buffer.hasBeenCleared())
        for (int c = 0; c < jmin (numInputChannels, buffer.getNumChannels()); ++c)
            qorv_dsp::NonFinite::silence (buffer.getWritePointer (c), (size_t) buffer.getNumSamples());

    // The wet path works on a copy, while buffer keeps the dry signal for the mixer. makeCopyOf
    // gives wetBuffer the host buffer's shape.
    wetBuffer.makeCopyOf (buffer, true);

    dsp::AudioBlock<float> wetBlock (wetBuffer);
    const dsp::ProcessContextReplacing<float> context (wetBlock);

    driverStage.process (context);
    phlorusStage.process (context);

    // An empty block skips both the filter and the check.
    if (wetBlock.getNumSamples() > 0 && wetBlock.getNumChannels() > 0)
    {
        wetHighPass.process (context);

        // The stages clear themselves of non-finite values (qorv_dsp::Processor::process); the
        // high-pass is cleared here, its block silenced.
        if (qorv_dsp::NonFinite::any (wetBlock))
        {
            wetHighPass.reset();
            wetBlock.clear();
        }
    }

    // A read-only view of the host buffer, used as the dry input.
    const dsp::AudioBlock<const float> dryBlock (buffer.getArrayOfReadPointers(),
                                                 (size_t) buffer.getNumChannels(),
                                                 (size_t) buffer.getNumSamples());
    // The output is whatever wetBuffer holds after the mixer and the gain; the loop below copies
    // it back into the host buffer.
    mixer.process (context.getInputBlock(), dryBlock, wetBlock);
    outputGain.process (context);

    const auto channels = jmin (buffer.getNumChannels(), wetBuffer.getNumChannels());
    const auto samples = jmin (buffer.getNumSamples(), wetBuffer.getNumSamples());

    for (int c = 0; c < channels && samples > 0; ++c)
        buffer.copyFrom (c, 0, wetBuffer, c, 0, samples);
}

void PluginProcessor::processBlockBypassed (AudioBuffer<float>&, MidiBuffer&)
{
    processedBlocks.fetch_add (1, std::memory_order_relaxed);
    // Only the first bypassed block after normal processing resets the stages, so audio that
    // resumes starts from cleared stages.
    if (bypassResetPending)
    {
        reset();
        bypassResetPending = false;
    }
}

void PluginProcessor::reset()
{
    driverStage.reset();
    phlorusStage.reset();
    // The high-pass itself is cleared by the audio thread at its next block, not here.
    wetHighPassResetPending = true;

    mixer.reset();
    outputGain.reset();
}

//==============================================================================
bool PluginProcessor::parseParameterID (const String& parameterID, ModelTree::ArgType& type, int& index)
{
    // Compared in place: automation may arrive on the audio thread, where nothing may allocate.
    index = parameterID.containsChar ('_') ? (parameterID.endsWithChar ('b') ? 1 : 0) : -1;
    const auto* text = parameterID.toRawUTF8();
    // Counts the characters up to the first underscore or the end: "CDepth_b" gives 6 (with index
    // 1), and "PLayers" gives 7 (with index -1).
    const auto baseLength = std::strcspn (text, "_");

    // Lengths are compared first, so a base that is a prefix of another base, such as TFeedback of
    // TFeedbackTexture, never matches the longer ID.
    for (const auto& [name, argType] : baseIDMatchOrder)
        if (std::strlen (name) == baseLength && std::strncmp (text, name, baseLength) == 0)
        {
            type = argType;
            return true;
        }

    return false;
}

void PluginProcessor::parameterChanged (const String& parameterID, float newValue)
{
    ModelTree::ArgType type;
    int index = -1;

    if (! parseParameterID (parameterID, type, index))
        return;

    dispatch (type, index, newValue);

    markPresetModified();

    // Without an editor, the stages are still updated; only the label work is skipped.
    if (labelUpdater.load() == nullptr)
        return;

    // On the message thread, the label is updated at once. From any other thread, one atomic bit
    // is set for the timer to pick up, with no lock taken.
    if (MessageManager::existsAndIsCurrentThread())
        callUpdateLabel (type, index);
    else
        pendingLabels.fetch_or ((uint64) 1 << labelBit (type, index));
}

void PluginProcessor::dispatch (ModelTree::ArgType type, int index, float newValue)
{
    auto& phaserA = phlorusStage._phaserA;
    // An index of -1 picks chorus b here; only the chorus cases use this reference.
    auto& chorus = index == 0 ? phlorusStage._chorusA : phlorusStage._chorusB;
    // A switch counts as on for any value other than exactly 0.
    const bool on = newValue != 0.0f;

    switch (type)
    {
        case ModelTree::Mix:            mixer.mix.setValue (newValue, true, true); break;
        case ModelTree::OutputGain:     outputGain.gain.setValue (newValue, true, true); break;
        case ModelTree::DriverFeedback: driverStage.feedback.setValue (newValue, true, true); break;

        case ModelTree::DriverDelay:
        {
            driverStage.delay.setValue (newValue, true, true);
            // The panner sweeps once per two echoes.
            const double delayMs = driverStage.delay.getTargetValue();
            // A delay of 250 ms gives a panner period of 2 * 250 / 1000 = 0.5.
            driverStage._panner._oscillator._periodArg->setValue ((float) (2.0 * delayMs / 1000.0), false, true);
            break;
        }

        case ModelTree::PFreq:            phaserA.centerFreq.setValue (newValue, true, true); break;
        case ModelTree::PRange:           phaserA.range.setValue (newValue, true, true); break;
        case ModelTree::PPeriod:          phaserA._oscillator._periodArg->setValue (newValue, true, true); break;
        // Each layer becomes two phaser stages: 5 layers give 10.
        case ModelTree::PLayers:          phaserA.set_numStages (2 * (int) newValue); break;
        case ModelTree::TFeedback:        phaserA.feedback.setValue (newValue, true, true); break;
        case ModelTree::TFeedbackTexture: phaserA.feedbackTexture.setValue (newValue, true, true); break;

        case ModelTree::Stereo:
        {
            driverStage.stereo.setValue (on ? 1.0f : 0.0f, false, false);
            const float phase = on ? 0.5f : 0.0f;
            // With Stereo on, the left LFO of phaserA and chorusA and the right LFO of phaserB and
            // chorusB sit half a cycle from their other side; with it off, they are set to 0, the
            // phase the other side was given.
            phaserA._oscillator._phaseLArg->setValue (phase, true, true);
            phlorusStage._phaserB._oscillator._phaseRArg->setValue (phase, true, true);
            phlorusStage._chorusA._oscillator._phaseLArg->setValue (phase, true, true);
            phlorusStage._chorusB._oscillator._phaseRArg->setValue (phase, true, true);
            break;
        }

        case ModelTree::OscEnabled:
        {
            masterLfo.setValue (on ? 1.0f : 0.0f, false, false);
            // With the LFO switched off, every oscillator turns constant.
            const auto oscType = on ? qorv_dsp::Sine : qorv_dsp::Const;

            for (auto* oscillator : { &driverStage._panner._oscillator, &phaserA._oscillator,
                                      &phlorusStage._phaserB._oscillator, &phlorusStage._chorusA._oscillator,
                                      &phlorusStage._chorusB._oscillator })
            {
                oscillator->set_oscType (oscType);

                // When switched off, each oscillator's first fit value is set to 0.5 while its own
                // lock is held.
                if (newValue == 0.0f)
                {
                    const SpinLock::ScopedLockType sl (oscillator->lock);

                    if (! oscillator->_fitArgs.isEmpty())
                        oscillator->_fitArgs.getFirst()->setValue (0.5f, false, false);
                }
            }
            break;
        }

        case ModelTree::CEnabled:
        {
            auto& enabled = index == 0 ? phlorusStage.enabledA : phlorusStage.enabledB;
            enabled.setValue (on ? 1.0f : 0.0f, false, false);

            // A lane switched off is cleared, so switching it on again starts from silence.
            if (newValue == 0.0f)
                chorus.reset();
            break;
        }

        case ModelTree::CFeedback: chorus.feedback.setValue (newValue, true, true); break;
        case ModelTree::CPredelay: chorus.predelay.setValue (newValue, true, true); break;
        case ModelTree::CDepth:    chorus.depth.setValue (newValue, true, true); break;
        case ModelTree::CPeriod:   chorus._oscillator._periodArg->setValue (newValue, true, true); break;

        default: break;
    }
}

qorv_dsp::Arg<float>* PluginProcessor::labelValue (ModelTree::ArgType type, int index)
{
    auto& phaserA = phlorusStage._phaserA;
    // An index of -1 picks chorus b here; only the chorus cases use it.
    auto& chorus = index == 0 ? phlorusStage._chorusA : phlorusStage._chorusB;

    switch (type)
    {
        case ModelTree::Mix:              return &mixer.mix;
        case ModelTree::OutputGain:       return &outputGain.gain;
        case ModelTree::DriverFeedback:   return &driverStage.feedback;
        case ModelTree::DriverDelay:      return &driverStage.delay;
        case ModelTree::PFreq:            return &phaserA.centerFreq;
        case ModelTree::PRange:           return &phaserA.range;
        case ModelTree::PPeriod:          return phaserA._oscillator._periodArg.get();
        case ModelTree::TFeedback:        return &phaserA.feedback;
        case ModelTree::TFeedbackTexture: return &phaserA.feedbackTexture;
        case ModelTree::Stereo:           return &driverStage.stereo;
        case ModelTree::OscEnabled:       return &masterLfo;
        case ModelTree::CEnabled:         return index == 0 ? &phlorusStage.enabledA : &phlorusStage.enabledB;
        case ModelTree::CFeedback:        return &chorus.feedback;
        case ModelTree::CPredelay:        return &chorus.predelay;
        case ModelTree::CDepth:           return &chorus.depth;
        case ModelTree::CPeriod:          return chorus._oscillator._periodArg.get();
        case ModelTree::PLayers:          // shown from the phaser's stage count, see callUpdateLabel
        default:                          return nullptr;
    }
}

int PluginProcessor::labelDecimals (ModelTree::ArgType type)
{
    // CDepth shows 2 decimals, Mix 0, and PFreq 1.
    if (type == ModelTree::CDepth)
        return 2;

    const bool wholeNumbers = type == ModelTree::Mix || type == ModelTree::PLayers || type == ModelTree::Stereo
                              || type == ModelTree::OscEnabled || type == ModelTree::CEnabled;
    return wholeNumbers ? 0 : 1;
}

void PluginProcessor::callUpdateLabel (ModelTree::ArgType type, int index)
{
    // Read once into a local; the call below uses that same pointer.
    auto* updater = labelUpdater.load();

    if (updater == nullptr)
        return;

    String text;

    // PLayers is shown as half the phaser's stage count: 10 stages give "Layers: 5".
    if (type == ModelTree::PLayers)
        text = "Layers: " + String ((int) phlorusStage._phaserA.stages.getTargetValue() / 2);
    else if (auto* value = labelValue (type, index))
        text = value->getLabelText (labelDecimals (type));

    // An unknown type still reaches the updater, with empty text, and updateLabel drops it when no
    // suite matches.
    updater->updateLabel (text, (int) type, index);
}

void PluginProcessor::attachHostValueTexts()
{
    for (const auto& id : ModelTree::allParameterIDs())
    {
        ModelTree::ArgType type;
        int index = -1;

        if (! parseParameterID (id, type, index))
            continue;

        auto* hostText = dynamic_cast<HostValueText*> (modelTree.getParameter (id));
        auto* value = labelValue (type, index);

        // PLayers has no label value and is no HostValueText, so it keeps its own text; every
        // other parameter gets a copy of its stage value.
        if (hostText != nullptr && value != nullptr)
            hostText->setValueModel (value->detachedCopy(), labelDecimals (type));
    }
}

void PluginProcessor::setLabelUpdater (qorv_gui::LabelUpdater* updater)
{
    labelUpdater = updater;
    // Bits pending from before are dropped; a new editor fills in every label itself.
    pendingLabels = 0;

    // The timer drains the bits only while an updater exists.
    if (updater != nullptr)
        startTimer (labelRefreshIntervalMs);
    else
        stopTimer();
}

void PluginProcessor::timerCallback()
{
    // Label refreshes for changes that arrived on other threads.
    auto pending = pendingLabels.exchange (0);

    // Bit n stands for type n / 2 and, for CEnabled and the types after it, for stage n % 2: bit
    // 27 is CFeedback (13), stage b. The updater is checked again before each bit.
    for (int bit = 0; pending != 0 && bit < 64; ++bit, pending >>= 1)
        if ((pending & 1) != 0 && labelUpdater.load() != nullptr)
            callUpdateLabel ((ModelTree::ArgType) (bit / 2), (bit / 2) >= ModelTree::CEnabled ? bit % 2 : -1);
}

//==============================================================================
void PluginProcessor::getStateInformation (MemoryBlock& destination)
{
    // Host state carries the preset reference.
    getStateData (destination, true);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    setFromStateData (data, sizeInBytes);
}

void PluginProcessor::getStateData (MemoryBlock& destination, bool includePresetReference)
{
    auto state = modelTree.copyState();
    qorv_gui::StateDocument::setIdentity (state, ProductInfo::companyName, ProductInfo::productNameWithoutVersion,
                                          ProductInfo::productVersion);

    if (includePresetReference)
    {
        const auto reference = presetManager.presetReference();
        // The modified flag is stored only together with a non-empty reference.
        qorv_gui::StateDocument::setPresetReference (state, reference, reference.isNotEmpty() && presetModified);
    }

    qorv_gui::StateDocument::write (state, destination);
}

bool PluginProcessor::setFromStateData (const void* data, int sizeInBytes)
{
    auto xml = qorv_gui::StateDocument::read (data, sizeInBytes, ModelTree::stateType);

    // A document that read rejects leaves the state untouched and returns false.
    if (xml == nullptr)
        return false;

    // A root that differs only in case is accepted, but the tree keeps its own type, so that
    // later documents are written with the right root.
    xml->setTagName (ModelTree::stateType.toString());
    auto newState = ValueTree::fromXml (*xml);
    conformToParameters (newState, modelTree);

    // Replacing the tree updates every parameter that differs. The history is cleared, except
    // while an undo or redo step is itself applying a document: that step must survive.
    if (undoManager.isPerformingUndoRedo())
    {
        // During an undo or redo, the live children move into the new tree, and the tree is
        // assigned directly so the step's history survives, which replaceState would clear.
        carryOverLiveChildren (newState, modelTree.state);
        modelTree.state = newState;
    }
    else
    {
        modelTree.replaceState (newState);
    }

    // The constructor passes this flag to the preset manager's startup step.
    stateLoaded = true;

    const auto loadedPreset = qorv_gui::StateDocument::getLoadedPreset (newState);

    // A document without a loaded-preset entry leaves the preset manager as it is.
    if (loadedPreset.isNotEmpty())
        presetManager.restorePresetReference (loadedPreset, qorv_gui::StateDocument::getLoadedPresetModified (newState));

    return true;
}

AudioProcessorEditor* PluginProcessor::createEditor()
{
    // A new editor is made each time; it registers itself as the label updater in its constructor.
    return new PluginEditor (*this);
}

//==============================================================================
AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
