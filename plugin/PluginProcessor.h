#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <qorv_dsp/qorv_dsp.h>
#include <qorv_gui/qorv_gui.h>

#include "FactoryTable.h"
#include "ModelTree.h"
#include "TailLength.h"

#include <atomic>

/** Marks the audio entry points in the real-time sanitizer build (-DHM_SANITIZER=realtime), which
    then reports any allocation, blocking lock or system call made while they run. Elsewhere it is
    empty: older compilers do not know the attribute. */
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
  #define HM_NONBLOCKING [[clang::nonblocking]]
 #endif
#endif
#ifndef HM_NONBLOCKING
 #define HM_NONBLOCKING
#endif

/** The audio processor the host instantiates, one per plug-in instance. It owns the parameter
    tree, the undo history and the signal chain: a wet chain (driver delay, combined phaser and
    chorus stage, fixed high-pass) on a working copy of each block, blended with the dry input by
    the mixer and scaled by the output gain. Parameter changes reach the stages through
    parameterChanged; value labels reach the open editor through its LabelUpdater. */
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::qorv_gui::FileServerManager::KeyMaker,
                        public juce::qorv_gui::PresetManager::PresetLoader,
                        private juce::Timer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Hollowmarch_v1-0"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) HM_NONBLOCKING override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) HM_NONBLOCKING override;
    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    /** Clears the chain's memories. Also called by the editor on the message thread while audio
        may run: the stages guard themselves with their locks, and the high-pass is cleared by the
        audio thread at the start of its next block. */
    void reset() override;

    /** How long the output rings on after the input falls silent, for the present settings: a
        bound worked out from them (TailLength), infinite while a feedback is at 100 %. Reads only
        the parameters' atomic values, so any thread may ask. */
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** The one program is what a fresh instance holds: the default factory preset. Hosts list it
        by this name (the LV2 bundle exports it as a preset). */
    const juce::String getProgramName (int) override { return FactoryTable::defaultPresetTitle; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Parameter-tree listener: forwards a change to its stage value, marks the loaded preset
        modified and refreshes the value label. Runs on whichever thread changed the parameter. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** Formats the label text of one parameter and hands it to the label sink. Message thread. */
    void callUpdateLabel (ModelTree::ArgType type, int index);
    /** Registers (or, with nullptr, removes) the open editor's label sink. Message thread. */
    void setLabelUpdater (juce::qorv_gui::LabelUpdater* updater);

    //==============================================================================
    /** The state document: the parameter tree with identity attributes and, for the host's state
        and undo snapshots, a reference to the loaded preset. */
    void getStateData (juce::MemoryBlock& destination, bool includePresetReference) override;
    /** Applies a state document; false (and nothing changed) when it is rejected. */
    bool setFromStateData (const void* data, int sizeInBytes) override;
    /** Shift amount of the preset-file scrambler. */
    int create_BIT_SHIFT() override;

    /** Parses a parameter ID into its type and chorus stage index; false for unknown IDs. */
    static bool parseParameterID (const juce::String& parameterID, ModelTree::ArgType& type, int& index);

    //==============================================================================
    ModelTree modelTree;
    juce::UndoManager undoManager;
    juce::qorv_gui::FileServerManager fileServerManager;
    juce::qorv_gui::PresetManager presetManager;

    std::atomic<juce::qorv_gui::LabelUpdater*> labelUpdater { nullptr };
    /** The source of the web notice the editor shows in its header. The product fetches no
        notices: this is the null source unless something that outlives every editor replaces it
        before an editor opens. */
    juce::qorv_gui::NullNoticeSource nullNoticeSource;
    juce::qorv_gui::NoticeSource* noticeSource = &nullNoticeSource;
    juce::AudioBuffer<float> wetBuffer;

    juce::qorv_dsp::StereoDelay<float> driverStage;
    juce::qorv_dsp::Phlorus<float> phlorusStage;
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>> wetHighPass;

    juce::qorv_dsp::Mixer<float> mixer;
    juce::qorv_dsp::Gain<float> outputGain;
    juce::qorv_dsp::BoolArg<float> masterLfo { true, "OSC" };
    bool stateLoaded = false;
    bool bypassResetPending = false;

private:
    /** Applies one parameter value to its stage; shared by parameterChanged and construction. */
    void dispatch (ModelTree::ArgType type, int index, float newValue);
    void configureWetChain();
    /** Gives every parameter a detached copy of the value model its label shows, so that hosts
        show the label's value text; after configureWetChain, which sets those models' bounds. */
    void attachHostValueTexts();
    /** The stage value whose label a parameter shows; nullptr for PLayers (a stage count). */
    juce::qorv_dsp::Arg<float>* labelValue (ModelTree::ArgType type, int index);
    /** The decimals of a parameter's label. */
    static int labelDecimals (ModelTree::ArgType type);
    void registerFactoryPresets();
    void dispatchAllParameters();
    void timerCallback() override;

    /** The settings the tail depends on, read from the parameters' present values. */
    TailLength::Settings tailSettings() const;

    /** Tells the host when the tail has grown past, or fallen below half of, what it was last
        told, so that hosts that keep the tail read it again; only while no block is being
        processed, as hosts may restart processing on that news. It polls on the message thread
        because parameters change on any thread, and the audio thread must not post messages. */
    class TailWatcher : private juce::Timer
    {
    public:
        explicit TailWatcher (PluginProcessor& owner) : processor (owner) {}
        ~TailWatcher() override { stop(); }

        /** Starts watching from the present tail; any thread but the audio thread. */
        void start();
        /** Stops watching and waits for a check in progress on the message thread to end. */
        void stop();

    private:
        void timerCallback() override;

        PluginProcessor& processor;
        std::atomic<double> lastTold { 0.0 };
        juce::uint32 blocksAtLastCheck = 0;
        juce::CriticalSection checking;
    };

    /** Counts the blocks the host has had processed (bypassed or not), so that the tail watcher
        can tell whether audio is running. */
    std::atomic<juce::uint32> processedBlocks { 0 };

    /** The rate of the last prepareToPlay, for the tail; atomic, as the tail is read anywhere. */
    std::atomic<double> preparedSampleRate { 44100.0 };

    /** One bit per parameter whose label must be refreshed on the message thread. */
    std::atomic<juce::uint64> pendingLabels { 0 };
    /** Set by reset(); the audio thread clears the high-pass at the start of its next block. */
    std::atomic<bool> wetHighPassResetPending { false };

    static int labelBit (ModelTree::ArgType type, int index) { return (int) type * 2 + (index > 0 ? 1 : 0); }

    // Last, so that it stops before anything it reads goes.
    TailWatcher tailWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
