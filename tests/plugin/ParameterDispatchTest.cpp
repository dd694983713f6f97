/*
 * Checks that parameter changes made through modelTree reach the DSP stage Args, the label texts
 * and the processor's state, and that processBlock allocates nothing. setParameter takes plain
 * values and sends them the way host automation does. stageValueFor maps each parameter ID to the
 * Arg it should drive, so every test can read the result directly from the stage fields. render
 * prepares the processor at 48 kHz and feeds it seeded stereo noise, so two processors in the same
 * state get the same input. RecordingLabelSink is attached as the LabelUpdater to capture every
 * label refresh.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "support/AllocationCounter.h"

using namespace juce;
using namespace juce::qorv_dsp;

namespace
{
// Attached as the processor's LabelUpdater. It appends every updateLabel call in arrival order, so
// a test can count the calls and check each text, type and index.
struct RecordingLabelSink : public qorv_gui::LabelUpdater
{
    struct Entry { String text; int type; int index; };
    std::vector<Entry> entries;

    // Appends and never clears; tests clear entries themselves between cases.
    void updateLabel (const String& text, int type, int index) override { entries.push_back ({ text, type, index }); }
};

// Takes a plain value, for example 7 for PLayers or 0.37 for Mix as a 0-1 position, and converts
// it to the parameter's normalized range before setting it.
void setParameter (PluginProcessor& p, const String& id, float plainValue)
{
    auto* parameter = p.modelTree.getParameter (id);
    // A fatal assertion in a void helper returns only from this helper, so an unknown ID stops
    // here before the null pointer is used.
    ASSERT_NE (parameter, nullptr) << id;
    // setValueNotifyingHost drives the same listener path that host automation uses, so stage
    // values and labels update as they would in a session.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// The base before the first underscore picks the field, and a "_b" ending picks lane b over lane
// a. An unrecognised base throws, so FreshInstanceMirrorsEveryParameter fails for any ID in
// allParameterIDs that is not mapped here.
Arg<float>& stageValueFor (PluginProcessor& p, const String& id)
{
    auto& ph = p.phlorusStage;
    // Any ID that does not end in "_b" selects chorus A, including IDs without a suffix; this only
    // matters for the C* bases.
    auto& chorus = id.endsWith ("_b") ? ph._chorusB : ph._chorusA;
    // For "CDepth_b" this gives "CDepth"; without an underscore, as in "Mix" or
    // "TFeedbackTexture", it gives the whole ID.
    const auto base = id.upToFirstOccurrenceOf ("_", false, false);

    if (base == "Mix") return p.mixer.mix;
    if (base == "OutputGain") return p.outputGain.gain;
    if (base == "DriverFeedback") return p.driverStage.feedback;
    if (base == "DriverDelay") return p.driverStage.delay;
    // The phaser parameters reach phaser A only; phaser B keeps fixed values, as
    // WetChain.FixedConfiguration checks.
    if (base == "PFreq") return ph._phaserA.centerFreq;
    if (base == "PRange") return ph._phaserA.range;
    if (base == "PPeriod") return *ph._phaserA._oscillator._periodArg;
    if (base == "TFeedback") return ph._phaserA.feedback;
    if (base == "TFeedbackTexture") return ph._phaserA.feedbackTexture;
    if (base == "CFeedback") return chorus.feedback;
    if (base == "CPredelay") return chorus.predelay;
    if (base == "CDepth") return chorus.depth;
    if (base == "CPeriod") return *chorus._oscillator._periodArg;
    // The cast gives both lanes of the conditional a single Arg<float>& type.
    if (base == "CEnabled") return id.endsWith ("_b") ? (Arg<float>&) ph.enabledB : ph.enabledA;
    if (base == "Stereo") return p.driverStage.stereo;
    if (base == "OscEnabled") return p.masterLfo;
    // The stage count holds twice the layer value, so 7 layers give 14 stages.
    if (base == "PLayers") return ph._phaserA.stages;
    // An uncaught exception in a test body fails that test with this message.
    throw std::runtime_error ("unknown id");
}

// nextFloat lies in [0, 1), so samples lie in [-1, 1). The same seed always gives the same block.
AudioBuffer<float> noise (int channels, int samples, int seed)
{
    AudioBuffer<float> b (channels, samples);
    Random r (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, r.nextFloat() * 2.0f - 1.0f);
    return b;
}

// Each block gets its own seed, 100 + block index, and is processed in place; the output is copied
// only after processBlock. The output buffer is fixed at two channels, so the processor must use
// its default stereo layout.
AudioBuffer<float> render (PluginProcessor& p, int blocks, int blockSize = 512)
{
    p.prepareToPlay (48000.0, blockSize);
    AudioBuffer<float> all (2, blocks * blockSize);
    MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        auto block = noise (2, blockSize, 100 + b);
        p.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            all.copyFrom (c, b * blockSize, block, c, 0, blockSize);
    }
    return all;
}

// memcmp compares bits rather than using a tolerance, so even -0.0f against 0.0f counts as a
// difference. b must have at least a's channels and samples.
bool identical (const AudioBuffer<float>& a, const AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

// Each case uses a fresh processor, so no earlier case's value leaks in.
TEST (ParameterDispatch, EachParameterDrivesItsStageValue)
{
    struct Case { const char* id; float value; float expectedTarget; };
    // The targets trace the mappings. Mix and the feedbacks are percentages (0.37 → 37), with
    // TFeedback reaching only 50. OutputGain 0.75 gives +12 dB, DriverDelay spans 5–100 ms and
    // PFreq spans 20 Hz–20 kHz. CPredelay at 0.5 is 0.1 + 499.9 × 0.25 ≈ 125.1 ms, CDepth at 0.5
    // is 24 × 0.5^1.35 ≈ 9.42 ms, and the periods run from 0.01 to 4 s.
    const Case cases[] = {
        { "Mix", 0.37f, 37.0f },
        { "OutputGain", 0.75f, 12.0f },
        { "DriverFeedback", 0.2f, 20.0f },
        { "DriverDelay", 1.0f, 100.0f },
        { "DriverDelay", 0.0f, 5.0f },
        { "PFreq", 0.0f, 20.0f },
        { "PFreq", 1.0f, 20000.0f },
        { "PRange", 0.5f, 3.0f },
        { "PPeriod", 1.0f, 4.0f },
        { "TFeedback", 1.0f, 50.0f },
        { "TFeedbackTexture", 0.3f, 30.0f },
        { "CFeedback_a", 0.8f, 80.0f },
        { "CFeedback_b", 0.1f, 10.0f },
        { "CPredelay_a", 1.0f, 500.0f },
        { "CPredelay_b", 0.5f, 0.1f + 499.9f * 0.25f },
        { "CDepth_b", 0.5f, 24.0f * std::pow (0.5f, 1.35f) },
        { "CDepth_a", 1.0f, 24.0f },
        { "CPeriod_a", 0.0f, 0.01f },
        { "CPeriod_b", 1.0f, 4.0f },
    };

    for (const auto& c : cases)
    {
        PluginProcessor processor;
        setParameter (processor, c.id, c.value);
        auto& arg = stageValueFor (processor, c.id);
        // The relative 1e-4 tolerance gets a 1e-5 floor, so small targets such as 0.01 s still
        // have some slack.
        EXPECT_NEAR (arg.getTargetValue(), c.expectedTarget, std::abs (c.expectedTarget) * 1.0e-4f + 1.0e-5f) << c.id << " = " << c.value;
    }

    // The driver's panner period follows DriverDelay at 2 × delay / 1000: 100 ms gives 0.2 s and 5
    // ms gives 0.01 s.
    PluginProcessor processor;
    setParameter (processor, "DriverDelay", 1.0f);
    EXPECT_FLOAT_EQ (processor.driverStage._panner._oscillator._periodArg->getTargetValue(), 0.2f);
    setParameter (processor, "DriverDelay", 0.0f);
    EXPECT_FLOAT_EQ (processor.driverStage._panner._oscillator._periodArg->getTargetValue(), 0.01f);

    // Setting b, then a, then b again shows that CDepth_b writes chorus B only, because chorus A
    // keeps the 24 from its own setting.
    setParameter (processor, "CDepth_b", 0.5f);
    setParameter (processor, "CDepth_a", 1.0f);
    setParameter (processor, "CDepth_b", 0.2f);
    EXPECT_FLOAT_EQ (processor.phlorusStage._chorusA.depth.getTargetValue(), 24.0f) << "chorus a is untouched by CDepth_b";

    // The per-channel stage state for channel 0 is resized to 14 at once, without any
    // prepareToPlay call.
    setParameter (processor, "PLayers", 7.0f);
    EXPECT_EQ (processor.phlorusStage._phaserA.stages.getTargetValue(), 14.0f);
    EXPECT_EQ (processor.phlorusStage._phaserA._stageStates[0].size(), 14u);
}

// For PLayers the Arg must hold twice the default, for bool parameters exactly the default, and
// for the rest the Arg's own _from_normalized mapping of the default.
TEST (ParameterDispatch, FreshInstanceMirrorsEveryParameter)
{
    PluginProcessor processor;

    for (auto& id : ModelTree::allParameterIDs())
    {
        auto* parameter = processor.modelTree.getParameter (id);
        // getValue returns the normalized value; convertFrom0to1 gives the plain value that the
        // Args are compared against.
        const auto value = parameter->convertFrom0to1 (parameter->getValue());
        auto& arg = stageValueFor (processor, id);

        if (id == "PLayers")
            EXPECT_EQ (arg.getTargetValue(), 2.0f * value) << id;
        else if (dynamic_cast<AudioParameterBool*> (parameter) != nullptr)
            EXPECT_EQ (arg.getTargetValue(), value) << id;
        else
            EXPECT_NEAR (arg.getTargetValue(), arg._from_normalized (value), 1.0e-4f) << id;
    }

    // The raw value is the plain 0-1 position. For example, 0.5 gives 5 + 95 × 0.5 = 52.5 ms, and
    // then a panner period of 2 × 52.5 / 1000 = 0.105 s.
    const auto delayPosition = processor.modelTree.getRawParameterValue ("DriverDelay")->load();
    EXPECT_FLOAT_EQ (processor.driverStage.delay.getTargetValue(), 5.0f + 95.0f * delayPosition);
    EXPECT_NEAR (processor.driverStage._panner._oscillator._periodArg->getTargetValue(),
                 2.0f * processor.driverStage.delay.getTargetValue() / 1000.0f, 1.0e-6f)
        << "the driver's panner follows its delay from the start";
}

// One processor is left at its defaults and one has every parameter moved (PLayers 9, the rest 0).
// Restoring the same state into both must give bit-identical output, so what was set earlier must
// not affect the restored result.
TEST (ParameterDispatch, SameStateRendersBitIdenticalWhetherOrNotTouchedBefore)
{
    PluginProcessor reference;
    setParameter (reference, "DriverDelay", 0.3f);
    setParameter (reference, "CPredelay_a", 0.7f);
    MemoryBlock state;
    reference.getStateInformation (state);

    PluginProcessor untouched;
    PluginProcessor touched;
    for (auto& id : ModelTree::allParameterIDs())
        setParameter (touched, id, id == "PLayers" ? 9.0f : 0.0f);

    untouched.setStateInformation (state.getData(), (int) state.getSize());
    touched.setStateInformation (state.getData(), (int) state.getSize());

    const auto a = render (untouched, 20);
    const auto b = render (touched, 20);
    EXPECT_TRUE (identical (a, b));
    // Guards against a trivial pass in which both renders are silent.
    EXPECT_GT (a.getMagnitude (0, a.getNumSamples()), 0.01f);
}

// With OscEnabled off, all five oscillators (driver panner, phasers A and B, choruses A and B)
// become Const with one fit arg at 0.5. That value is both the target and the current value, so
// there is no ramp. With it on, they return to Sine with no fit args.
TEST (ParameterDispatch, MasterLfoSwitchesAllFiveOscillators)
{
    PluginProcessor processor;
    // Rebuilds the pointer list on each call; the addresses stay valid as long as the processor
    // lives.
    auto oscillators = [&processor]
    {
        auto& ph = processor.phlorusStage;
        return std::vector<Oscillator<float>*> { &processor.driverStage._panner._oscillator, &ph._phaserA._oscillator,
                                                 &ph._phaserB._oscillator, &ph._chorusA._oscillator, &ph._chorusB._oscillator };
    };

    setParameter (processor, "OscEnabled", 0.0f);
    EXPECT_EQ (processor.masterLfo.getTargetValue(), 0.0f);
    for (auto* osc : oscillators())
    {
        EXPECT_EQ (osc->_oscType, Const);
        // Stops this iteration before _fitArgs[0] would be read from an empty array.
        ASSERT_EQ (osc->_fitArgs.size(), 1);
        EXPECT_EQ (osc->_fitArgs[0]->getTargetValue(), 0.5f) << "the constant level is 0.5, at once";
        EXPECT_EQ (osc->_fitArgs[0]->value.load(), 0.5f);
    }

    setParameter (processor, "OscEnabled", 1.0f);
    for (auto* osc : oscillators())
    {
        EXPECT_EQ (osc->_oscType, Sine);
        EXPECT_TRUE (osc->_fitArgs.isEmpty());
    }
}

// The phases are phaser A left, phaser B right, chorus A left and chorus B right. prepareToPlay
// runs first so the ramp is counted in samples: 0.1 s × 48000 = 4800.
TEST (ParameterDispatch, StereoSwitchRampsTheFourOffsetPhases)
{
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& ph = processor.phlorusStage;
    Arg<float>* phases[] = { ph._phaserA._oscillator._phaseLArg.get(), ph._phaserB._oscillator._phaseRArg.get(),
                             ph._chorusA._oscillator._phaseLArg.get(), ph._chorusB._oscillator._phaseRArg.get() };

    setParameter (processor, "Stereo", 0.0f);
    EXPECT_EQ (processor.driverStage.stereo.getTargetValue(), 0.0f);
    for (auto* phase : phases)
    {
        EXPECT_EQ (phase->getTargetValue(), 0.0f);
        EXPECT_TRUE (phase->smoother.isRamping()) << "the phases move over 100 ms, not at once";
        EXPECT_EQ (phase->smoother.countdown, 4800);
    }

    setParameter (processor, "Stereo", 1.0f);
    for (auto* phase : phases)
        EXPECT_NEAR (phase->_to_normalized (phase->getTargetValue()), 0.5f, 1.0e-6f);
}

// Mix at 1 and ten rendered blocks fill chorus A's delay line before the switch is tested.
TEST (ParameterDispatch, SwitchingALaneOffClearsIt)
{
    PluginProcessor processor;
    setParameter (processor, "Mix", 1.0f);
    render (processor, 10);
    auto& chorus = processor.phlorusStage._chorusA;

    // Reads a tap at delay 100. Summing both channels lets one of them be quiet.
    const auto samplesAt = [&chorus] (int channel) { return std::abs (chorus._delayLine.popSample (channel, 100.0f, false)); };
    EXPECT_GT (samplesAt (0) + samplesAt (1), 0.0f) << "the lane holds audio";

    setParameter (processor, "CEnabled_a", 1.0f); // no change: nothing is reset
    EXPECT_GT (samplesAt (0), 0.0f);

    setParameter (processor, "CEnabled_a", 0.0f);
    EXPECT_EQ (processor.phlorusStage.enabledA.getTargetValue(), 0.0f);
    // Taps from 1 to 20000 must all read zero, so the whole line is cleared, not only its recent
    // part.
    for (float d : { 1.0f, 100.0f, 1000.0f, 20000.0f })
        EXPECT_EQ (chorus._delayLine.popSample (0, d, false), 0.0f) << "the lane's line is cleared at once";

    EXPECT_GT (std::abs (processor.phlorusStage._chorusB._delayLine.popSample (0, 100.0f, false)), 0.0f) << "lane b keeps its audio";
}

// The IDs only resemble real ones: wrong case, an unknown base with a lane suffix, an empty ID and
// a bare suffix. presetModified is reset first, so only these calls count.
TEST (ParameterDispatch, UnknownIDsAreIgnoredEntirely)
{
    PluginProcessor processor;
    processor.presetModified = false;
    RecordingLabelSink sink;
    processor.setLabelUpdater (&sink);
    const auto mixBefore = processor.mixer.mix.getTargetValue();

    for (auto* id : { "Unknown", "mix", "XDepth_b", "", "_a" })
        processor.parameterChanged (id, 0.123f);

    EXPECT_FALSE (processor.presetModified.load());
    EXPECT_TRUE (sink.entries.empty());
    EXPECT_EQ (processor.mixer.mix.getTargetValue(), mixBefore);
    // The sink is destroyed before the processor (reverse declaration order), so it is detached
    // first.
    processor.setLabelUpdater (nullptr);
}

TEST (ParameterDispatch, RecognisedChangesMarkThePresetModified)
{
    PluginProcessor processor;
    processor.presetModified = false;
    setParameter (processor, "PRange", 0.1f);
    EXPECT_TRUE (processor.presetModified.load());
}

// Worked texts: OutputGain 0.25 gives -12.0 dB, and PFreq 1.0 switches the unit to kHz. CDepth_b
// 0.5 gives 24 × 0.5^1.35 ≈ 9.42 ms, and CPeriod 0 shows 0.01 s as 10.0ms. Lane b's switch is
// labelled "C|b".
TEST (LabelUpdates, TextsForEveryTypeWithWorkedValues)
{
    PluginProcessor processor;
    RecordingLabelSink sink;
    processor.setLabelUpdater (&sink);

    struct Case { const char* id; float value; int type; int index; const char* text; };
    const Case cases[] = {
        { "Mix", 0.5f, ModelTree::Mix, -1, "Mix: 50%" },
        { "OutputGain", 0.25f, ModelTree::OutputGain, -1, "Output Gain: -12.0dB" },
        { "DriverFeedback", 0.3f, ModelTree::DriverFeedback, -1, "Feedback: 30.0%" },
        { "DriverDelay", 1.0f, ModelTree::DriverDelay, -1, "Delay: 100.0ms" },
        { "PFreq", 0.0f, ModelTree::PFreq, -1, "Center Freq.: 20.0Hz" },
        { "PFreq", 1.0f, ModelTree::PFreq, -1, "Center Freq.: 20.0kHz" },
        { "PRange", 0.5f, ModelTree::PRange, -1, "Range: 3.0 octs" },
        { "PPeriod", 1.0f, ModelTree::PPeriod, -1, "Period: 4.00s" },
        { "PLayers", 7.0f, ModelTree::PLayers, -1, "Layers: 7" },
        { "TFeedback", 1.0f, ModelTree::TFeedback, -1, "Feedback: 50.0%" },
        { "TFeedbackTexture", 0.25f, ModelTree::TFeedbackTexture, -1, "Fbk Texture: 25.0%" },
        { "Stereo", 0.0f, ModelTree::Stereo, -1, "Stereo: Off" },
        { "OscEnabled", 0.0f, ModelTree::OscEnabled, -1, "OSC: Off" },
        { "CEnabled_b", 0.0f, ModelTree::CEnabled, 1, "C|b: Off" },
        { "CFeedback_a", 0.1f, ModelTree::CFeedback, 0, "Feedback: 10.0%" },
        { "CPredelay_b", 1.0f, ModelTree::CPredelay, 1, "Delay: 500.0ms" },
        { "CDepth_b", 0.5f, ModelTree::CDepth, 1, "Mod Depth: 9.42ms" },
        { "CPeriod_a", 0.0f, ModelTree::CPeriod, 0, "Mod Period: 10.0ms" },
    };

    for (const auto& c : cases)
    {
        // Start from a different value, so the case's value is a change.
        setParameter (processor, c.id, String (c.id) == "PLayers" ? 1.0f : (c.value == 0.0f ? 1.0f : 0.0f));
        // The label from the starting value is discarded, so the size check proves that one change
        // on this thread sends exactly one label at once.
        sink.entries.clear();
        setParameter (processor, c.id, c.value);
        ASSERT_EQ (sink.entries.size(), 1u) << c.id;
        EXPECT_EQ (sink.entries[0].text, String (c.text)) << c.id;
        EXPECT_EQ (sink.entries[0].type, c.type) << c.id;
        EXPECT_EQ (sink.entries[0].index, c.index) << c.id;
    }

    sink.entries.clear();
    // Type 17 is outside the enum; the sink is still called, with an empty text.
    processor.callUpdateLabel ((ModelTree::ArgType) 17, -1);
    ASSERT_EQ (sink.entries.size(), 1u);
    EXPECT_EQ (sink.entries[0].text, String()) << "an unknown type hands on an empty text";

    processor.setLabelUpdater (nullptr);
}

// A change made on another thread sends nothing straight away. Running the message loop then
// delivers one refresh with the current text: PRange 0.2 gives 1.2 octs, as 0.5 gives 3.0.
TEST (LabelUpdates, ChangesFromOtherThreadsAreRefreshedOnceOnTheMessageThread)
{
    auto processor = std::make_unique<PluginProcessor>();
    RecordingLabelSink sink;
    processor->setLabelUpdater (&sink);

    // join ensures the change has finished before the sink is checked.
    std::thread automation ([&processor] { setParameter (*processor, "PRange", 0.2f); });
    automation.join();
    EXPECT_TRUE (sink.entries.empty()) << "nothing reaches the editor off the message thread";

    // Runs queued messages on this thread for up to 200 ms, which is where the deferred refresh
    // must arrive.
    MessageManager::getInstance()->runDispatchLoopUntil (200);
    ASSERT_EQ (sink.entries.size(), 1u);
    EXPECT_EQ (sink.entries[0].type, (int) ModelTree::PRange);
    EXPECT_EQ (sink.entries[0].text, "Range: 1.2 octs");

    // With the sink gone, a deferred refresh reaches nothing.
    sink.entries.clear();
    std::thread again ([&processor] { setParameter (*processor, "CDepth_b", 0.9f); });
    again.join();
    processor->setLabelUpdater (nullptr);
    MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (sink.entries.empty());

    // Nor after the processor is destroyed.
    processor->setLabelUpdater (&sink);
    std::thread last ([&processor] { setParameter (*processor, "Mix", 0.1f); });
    last.join();
    processor.reset();
    MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (sink.entries.empty());
}

TEST (WetChain, FixedConfiguration)
{
    PluginProcessor processor;
    auto& ph = processor.phlorusStage;

    // The driver's own mixer is locked fully wet.
    EXPECT_TRUE (processor.driverStage._mixer.mix.isLocked());
    EXPECT_EQ (processor.driverStage._mixer.mix.getTargetValue(), 100.0f);
    for (auto* mix : { &ph._mixer.mix, &ph._phaserA.mix, &ph._chorusA.mix, &ph._chorusB.mix, &ph._phaserB.mix })
        EXPECT_EQ (mix->getTargetValue(), 100.0f);

    // Whatever is applied, the second phaser keeps its fixed colour.
    for (auto& id : ModelTree::allParameterIDs())
        setParameter (processor, id, id == "PLayers" ? 12.0f : 1.0f);
    // Phaser B keeps period 0.012 s, centre 22, range 0.5, no feedback and 2 stages.
    EXPECT_EQ (ph._phaserB._oscillator._periodArg->getTargetValue(), 0.012f);
    EXPECT_EQ (ph._phaserB.centerFreq.getTargetValue(), 22.0f);
    EXPECT_EQ (ph._phaserB.range.getTargetValue(), 0.5f);
    EXPECT_EQ (ph._phaserB.feedback.getTargetValue(), 0.0f);
    EXPECT_EQ (ph._phaserB._stageStates[0].size(), 2u);

    // Setting the Args directly bypasses the parameters: 300 is clamped to the 100 ms top and 900
    // to 500 ms.
    processor.driverStage.delay.setValue (300.0f, false, false);
    EXPECT_EQ (processor.driverStage.delay.getTargetValue(), 100.0f);
    ph._chorusA.predelay.setValue (900.0f, false, false);
    EXPECT_EQ (ph._chorusA.predelay.getTargetValue(), 500.0f);

    EXPECT_EQ (ph._chorusA.predelay.getName(), "Delay");
    EXPECT_EQ (ph._chorusB._oscillator._periodArg->getName(), "Mod Period");
    EXPECT_EQ (ph.enabledA.getName(), "C|a");
}

TEST (WetChain, HighPassCornerScalesWithTheSampleRate)
{
    // The fixed coefficients put the corner at 110 Hz for 44.1 kHz, so near 120 Hz at 48 kHz.
    PluginProcessor processor;
    // The coefficients are read from a fresh processor; no prepareToPlay call is needed.
    const auto& coefficients = *processor.wetHighPass.state;
    const auto magnitudeAt = [&coefficients] (double f, double rate) { return coefficients.getMagnitudeForFrequency (f, rate); };

    // sqrt(0.5) is the -3 dB point. With fixed coefficients the corner scales with the rate: 110 ×
    // 48000 / 44100 ≈ 119.7 Hz.
    EXPECT_NEAR (magnitudeAt (110.0, 44100.0), std::sqrt (0.5), 0.01);
    EXPECT_NEAR (magnitudeAt (119.7, 48000.0), std::sqrt (0.5), 0.01);
    EXPECT_LT (magnitudeAt (110.0, 48000.0), std::sqrt (0.5) - 0.02);
    EXPECT_NEAR (magnitudeAt (5000.0, 48000.0), 1.0, 0.001);
}

TEST (WetChain, ResetFromTheMessageThreadNeverBlocksTheAudioThreadAndClearsTails)
{
    PluginProcessor processor;
    setParameter (processor, "Mix", 1.0f);
    render (processor, 20);

    // reset is called on this thread between blocks; the next block of silence must already come
    // out without any tail.
    processor.reset();
    MidiBuffer midi;
    AudioBuffer<float> silence (2, 512);
    silence.clear();
    processor.processBlock (silence, midi);
    EXPECT_LT (silence.getMagnitude (0, 512), 1.0e-6f) << "no tail after the clear";
}

TEST (WetChain, ProcessBlockAllocatesNothingWithTheWholeChainAndAutomation)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    // At each of three rates, 60 blocks must run with zero heap allocations. Before each block
    // every parameter gets a random value, and blocks 2, 7, 12 and so on are 77 samples long.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        PluginProcessor processor;
        // PLayers is set to 12, the top of its 1–12 range, before prepareToPlay.
        setParameter (processor, "PLayers", 12.0f);
        processor.prepareToPlay (rate, 512);
        MidiBuffer midi;
        auto buffer = noise (2, 512, 3);
        AudioBuffer<float> shortBlock (2, 77);
        Random random (9);
        std::vector<RangedAudioParameter*> parameters;
        for (auto& id : ModelTree::allParameterIDs())
            parameters.push_back (processor.modelTree.getParameter (id));

        // The counter is created after all setup, so the buffers and the parameter list are not
        // counted.
        AllocationCounter counter;
        for (int block = 0; block < 60; ++block)
        {
            // Host automation on the audio thread between blocks.
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());
            processor.processBlock (block % 5 == 2 ? shortBlock : buffer, midi);
        }
        EXPECT_EQ (counter.allocations(), 0u) << rate;
    }
}
