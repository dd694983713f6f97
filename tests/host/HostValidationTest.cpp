#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ModelTree.h"
#include "PluginProcessor.h"
#include "support/HostedPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>
#include <tuple>
#include <vector>

// What hosts do to a plug-in, done to the built VST3 and LV2 through the framework's own hosting
// classes: many instances, every bus layout, every common rate and block size, automation with
// bypass and resets, state round trips, the parameters' text round trip and the decay of a tail
// into silence. Every case runs for both formats; ctest runs the cases side by side.
//
// The whole suite is table-driven: the tables and the seeded plans below are all there is to its
// coverage, and the Figures case prints them as one line per format.

using namespace juce;
using hosted_plugin::fillNoise;
using hosted_plugin::Format;
using hosted_plugin::nameOf;

namespace
{
constexpr double sampleRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
constexpr int blockSizes[] = { 1, 32, 64, 250, 512, 1024, 4096 };
/** Maxima prepared for the blocks of varying size, and how many such blocks follow each. */
constexpr int varyingBlockMaxima[] = { 64, 512, 4096 };
constexpr int varyingBlocksPerMaximum = 24;
/** Each fixed block size runs for at least this many samples and at least minimumBlocks blocks. */
constexpr int minimumSamplesPerBlockSize = 2048;
constexpr int minimumBlocks = 3;

constexpr int numInstances = 50;
constexpr int numAutomationBlocks = 600;
constexpr int numStateSteps = 12;
constexpr int blocksComparedPerStateStep = 6;
constexpr int textValuesPerParameter = 21; // the grid 0, 0.05 .. 1 ...
constexpr int offGridTextValuesPerParameter = 8; // ... and values between its steps
constexpr int numParameters = 22;

/** The sound of a fresh instance keeps every sample within this magnitude for inputs within
    +-1: its feedback paths are well below unity and its wet chain adds a few dB to full scale
    at most, so 8 (+18 dBFS) leaves ample headroom while anything above it means a runaway feedback
    path or garbage memory, as a NaN or infinity would. */
constexpr float outputBound = 8.0f;

/** The bound under automation, where any setting may come up. With every feedback at 100 % the
    chain is at unity loop gain by design and rings on by itself at up to about 32 (measured over
    200 s after the input stopped), and the output gain adds up to +24 dB (x 15.85): about 510 at
    worst. Twice that still tells a sustained ring from a runaway. */
constexpr float automationBound = 1024.0f;

/** Samples of silence allowed for the tail of one second of full-scale noise to become exact
    zeros: 40 s at 48 kHz (the high-feedback sound needs about 25 s). */
constexpr int maximumDecaySamples = 40 * 48000;

/** The automation case runs editor-less and, while this is set, again with the plug-in's editor
    open in a window on the display (the test command gives the tests a virtual one). */
constexpr bool automationWithOpenEditor = true;

//==============================================================================
/** Processes the first numSamples samples of storage as one host block, as a host does with a
    buffer of its own that holds more than this block. */
void render (AudioPluginInstance& instance, AudioBuffer<float>& storage, int numSamples)
{
    MidiBuffer midi;
    AudioBuffer<float> block (storage.getArrayOfWritePointers(), storage.getNumChannels(), numSamples);
    instance.processBlock (block, midi);
}

/** Every one of the first numSamples samples is finite, not subnormal and within the bound. */
::testing::AssertionResult isSane (const AudioBuffer<float>& buffer, int numSamples, float bound = outputBound)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = buffer.getSample (c, i);

            if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL || std::abs (x) > bound)
                return ::testing::AssertionFailure() << "sample " << i << " of channel " << c << " is " << x;
        }

    return ::testing::AssertionSuccess();
}

bool isSilent (const AudioBuffer<float>& buffer, int numSamples)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
            if (buffer.getSample (c, i) != 0.0f)
                return false;

    return true;
}

bool bitIdentical (const AudioBuffer<float>& a, const AudioBuffer<float>& b, int numSamples)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) numSamples) != 0)
            return false;

    return true;
}

/** The 22 hosted parameters, in the plug-in's order, found by their names. */
std::vector<AudioProcessorParameter*> pluginParameters (AudioPluginInstance& instance)
{
    std::vector<AudioProcessorParameter*> parameters;

    for (const auto& id : ModelTree::allParameterIDs())
        parameters.push_back (hosted_plugin::parameterNamed (instance, id));

    return parameters;
}

/** Snaps normalised values to the steps of the plug-in's own parameters (0.01 for the continuous
    ones, the layer count's integers, the switches' two states): the values a host's settings
    become inside the plug-in, whatever the host's view of the parameter says about its steps. */
class ParameterGrid
{
public:
    ParameterGrid()
    {
        PluginProcessor processor;

        for (const auto& id : ModelTree::allParameterIDs())
        {
            const auto& range = processor.modelTree.getParameter (id)->getNormalisableRange();
            numSteps.push_back (range.interval > 0.0f ? roundToInt ((range.end - range.start) / range.interval) + 1 : 0);
        }
    }

    float snap (size_t parameter, float value) const
    {
        const auto n = numSteps[parameter];
        return n > 1 ? (float) roundToInt (value * (float) (n - 1)) / (float) (n - 1) : value;
    }

private:
    std::vector<int> numSteps;
};

//==============================================================================
// The seeded plans: pure functions of their seed, so the tests and the Figures case agree.

/** Block sizes from 0 to maximum, both ends included, in a seeded order. */
std::vector<int> varyingBlockSizes (int maximum)
{
    std::vector<int> sizes { maximum, 0, 1, maximum - 1 };
    Random random (maximum);

    while ((int) sizes.size() < varyingBlocksPerMaximum)
        sizes.push_back (random.nextInt (maximum + 1));

    return sizes;
}

int blocksForSize (int blockSize)
{
    return jmax (minimumBlocks, minimumSamplesPerBlockSize / blockSize);
}

/** One block of the automation plan: its size, the parameter changes made before it (index into
    the 22, normalised value), and whether the bypass is switched or the host resets before it. */
struct AutomationBlock
{
    int numSamples = 0;
    std::vector<std::pair<int, float>> changes;
    bool toggleBypass = false;
    bool resetBefore = false;
};

std::vector<AutomationBlock> automationPlan()
{
    std::vector<AutomationBlock> plan;
    Random random (20261212);
    int bypassBlocksLeft = 0, blocksWithoutReset = 0;

    for (int b = 0; b < numAutomationBlocks; ++b)
    {
        AutomationBlock block;
        block.numSamples = 1 + random.nextInt (512);

        // Mostly small moves of a few parameters, sometimes every parameter at once to any value,
        // the extremes included.
        const bool jumpAll = random.nextInt (25) == 0;

        for (int p = 0; p < numParameters; ++p)
            if (jumpAll || random.nextInt (6) == 0)
            {
                const int kind = random.nextInt (8);
                const float value = kind == 0 ? 0.0f : kind == 1 ? 1.0f : random.nextFloat();
                block.changes.emplace_back (p, value);
            }

        // Bypass for a few blocks now and then, with no reset from the host in it, so that the
        // bypass alone must clear the chain.
        if (bypassBlocksLeft > 0)
        {
            block.toggleBypass = --bypassBlocksLeft == 0;
            blocksWithoutReset = 2; // the silent blocks after the bypass
        }
        else if (random.nextInt (25) == 0)
        {
            block.toggleBypass = true;
            bypassBlocksLeft = 1 + random.nextInt (6);
        }
        else if (blocksWithoutReset > 0)
        {
            --blocksWithoutReset;
        }
        else
        {
            block.resetBefore = random.nextInt (30) == 0;
        }

        plan.push_back (std::move (block));
    }

    return plan;
}

int countChanges (const std::vector<AutomationBlock>& plan)
{
    int n = 0;

    for (const auto& block : plan)
        n += (int) block.changes.size();

    return n;
}

/** A normalised value for every parameter, per step of the state round trip. */
std::vector<std::vector<float>> stateSteps()
{
    std::vector<std::vector<float>> steps;
    Random random (1212);

    for (int s = 0; s < numStateSteps; ++s)
    {
        std::vector<float> values;

        for (int p = 0; p < numParameters; ++p)
            values.push_back (random.nextInt (4) == 0 ? (float) random.nextInt (2) : random.nextFloat());

        steps.push_back (values);
    }

    return steps;
}

//==============================================================================
template <typename Param>
class HostValidationFixture : public hosted_plugin::FormatTest<Param>
{
protected:
    /** One line the lead's report can quote. */
    void report (const String& figures) const
    {
        std::cout << "[host-suite " << nameOf (this->format) << "] " << figures << std::endl;
    }
};

//==============================================================================
using HostValidation = HostValidationFixture<Format>;

// A host that scans, opens and closes projects makes and drops instances over and over; each one
// must come up whole and work, and none may take another down with it.
TEST_P (HostValidation, FiftyInstancesAreCreatedUsedAndDestroyedInARow)
{
    AudioBuffer<float> buffer (2, 512);
    Random random (50);

    for (int n = 0; n < numInstances; ++n)
    {
        auto instance = create();
        ASSERT_NE (instance, nullptr) << "instance " << n;
        ASSERT_EQ (instance->getName(), "Hollowmarch_v1-0") << "instance " << n;

        instance->prepareToPlay (48000.0, 512);
        fillNoise (buffer, 512, random, 1.0f);
        render (*instance, buffer, 512);
        ASSERT_TRUE (isSane (buffer, 512)) << "instance " << n;
        instance->releaseResources();
    }

    report (String (numInstances) + " instances created, prepared, processed and destroyed in a row");
}

struct LayoutCase
{
    const char* name;
    AudioChannelSet input, output;
    bool acceptedByVst3, acceptedByLv2;
};

/** Mono and stereo with matching input and output are the plug-in's layouts. The LV2 format has
    no bus negotiation: its ports are those of the default stereo layout, so a host can only ask
    for that one. A VST3 host may switch any bus off (activateBus); the framework's wrapper takes
    that, keeps the processor on its last layout and feeds it silence for a switched-off input,
    ignoring a switched-off output, so those layouts are taken and must still work. */
std::vector<LayoutCase> layoutCases()
{
    const auto disabled = AudioChannelSet::disabled();
    const auto mono = AudioChannelSet::mono(), stereo = AudioChannelSet::stereo();
    const auto lcr = AudioChannelSet::createLCR(), quad = AudioChannelSet::quadraphonic();
    const auto surround = AudioChannelSet::create5point1();

    return {
        { "mono -> mono", mono, mono, true, false },
        { "stereo -> stereo", stereo, stereo, true, true },
        { "mono -> stereo", mono, stereo, false, false },
        { "stereo -> mono", stereo, mono, false, false },
        { "LCR -> LCR", lcr, lcr, false, false },
        { "stereo -> LCR", stereo, lcr, false, false },
        { "LCR -> stereo", lcr, stereo, false, false },
        { "quadraphonic -> quadraphonic", quad, quad, false, false },
        { "5.1 -> 5.1", surround, surround, false, false },
        { "disabled -> stereo", disabled, stereo, true, false },
        { "stereo -> disabled", stereo, disabled, true, false },
        { "disabled -> mono", disabled, mono, false, false },
        { "disabled -> disabled", disabled, disabled, true, false },
    };
}

AudioProcessor::BusesLayout makeLayout (const AudioChannelSet& input, const AudioChannelSet& output)
{
    AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

// A host asks for layouts before it prepares: the plug-in's own two are taken and work, every
// other is refused and leaves the layout as it was.
TEST_P (HostValidation, AcceptsMatchingMonoAndStereoLayoutsAndRefusesEveryOther)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    const auto stereoLayout = makeLayout (AudioChannelSet::stereo(), AudioChannelSet::stereo());
    ASSERT_EQ (instance->getBusesLayout(), stereoLayout);
    int accepted = 0, refused = 0;

    for (const auto& c : layoutCases())
    {
        SCOPED_TRACE (c.name);
        const bool expected = format == Format::vst3 ? c.acceptedByVst3 : c.acceptedByLv2;
        const auto layout = makeLayout (c.input, c.output);

        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), expected);
        EXPECT_EQ (instance->setBusesLayout (layout), expected);

        if (! expected)
        {
            EXPECT_EQ (instance->getBusesLayout(), stereoLayout) << "a refused layout changes nothing";
            ++refused;
            continue;
        }

        ++accepted;
        EXPECT_EQ (instance->getTotalNumInputChannels(), c.input.size());
        EXPECT_EQ (instance->getTotalNumOutputChannels(), c.output.size());

        instance->prepareToPlay (48000.0, 256);
        AudioBuffer<float> buffer (jmax (c.input.size(), c.output.size()), 256);
        Random random (buffer.getNumChannels());

        for (int block = 0; block < 8; ++block)
        {
            fillNoise (buffer, 256, random, 1.0f);
            render (*instance, buffer, 256);
            ASSERT_TRUE (isSane (buffer, 256));
        }

        if (c.input.size() > 0 && c.output.size() > 0)
        {
            EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
        }

        instance->releaseResources();
        ASSERT_TRUE (instance->setBusesLayout (stereoLayout));
    }

    report (String (accepted + refused) + " bus layouts: " + String (accepted) + " accepted, " + String (refused)
            + " refused");
}

// What a host reads off parameters and writes back: the text it shows, typed in again, gives a
// value on the parameter's steps that shows the same text. The LV2 host shows the number itself,
// which gives back the value it came from, as the plug-in holds it; the VST3 shows the value as
// the editor's label does, whose decimals may show two neighbouring steps alike ("2.5 octs" for
// 2.46 and 2.52), and typed in again it gives the step whose value is nearest the shown number.
TEST_P (HostValidation, EveryParameterValueSurvivesTheTextRoundTrip)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    const auto parameters = pluginParameters (*instance);
    const auto ids = ModelTree::allParameterIDs();
    const ParameterGrid grid;
    Random random (7);
    int roundTrips = 0;

    for (size_t p = 0; p < parameters.size(); ++p)
    {
        auto* parameter = parameters[p];
        ASSERT_NE (parameter, nullptr) << ids[(int) p];
        SCOPED_TRACE (ids[(int) p].toStdString());

        const auto snap = [&] (float v) { return grid.snap (p, v); };

        for (int k = 0; k < textValuesPerParameter + offGridTextValuesPerParameter; ++k)
        {
            const bool onGrid = k < textValuesPerParameter;
            const float value = onGrid ? snap ((float) k / (float) (textValuesPerParameter - 1)) : random.nextFloat();
            const auto text = parameter->getText (value, 1024);
            const auto back = parameter->getValueForText (text);

            // The LV2 host writes the port's number itself, to six digits, and the plug-in snaps
            // what it is given.
            if (format == Format::vst3)
            {
                EXPECT_FLOAT_EQ (back, snap (back)) << "value " << value << ", text \"" << text << "\"";
                EXPECT_LE (std::abs (back - snap (value)), 0.0101f) << "value " << value << ", text \"" << text << "\"";
            }
            else
            {
                if (onGrid)
                {
                    EXPECT_FLOAT_EQ (back, snap (value)) << "value " << value << ", text \"" << text << "\"";
                }

                EXPECT_FLOAT_EQ (snap (back), snap (value)) << "value " << value << ", text \"" << text << "\"";
            }

            EXPECT_EQ (parameter->getText (back, 1024), text) << "value " << value;
            ++roundTrips;
        }
    }

    report (String (roundTrips) + " text round trips (" + String (numParameters) + " parameters x "
            + String (textValuesPerParameter) + " values on their steps + " + String (offGridTextValuesPerParameter)
            + " between)");
}

// The state a host saves at any moment, restored into a fresh instance, gives the same parameter
// values and, from cleared memories on, the same audio to the bit.
TEST_P (HostValidation, StateSavedAtEachStepRestoresIntoAFreshInstance)
{
    constexpr int blockSize = 512;
    auto original = create (48000.0, blockSize);
    ASSERT_NE (original, nullptr);
    original->prepareToPlay (48000.0, blockSize);

    const auto parameters = pluginParameters (*original);
    const ParameterGrid grid;
    AudioBuffer<float> buffer (2, blockSize), restoredBuffer (2, blockSize);
    Random random (99);
    int roundTrips = 0;

    for (const auto& values : stateSteps())
    {
        SCOPED_TRACE ("step " + std::to_string (roundTrips));

        for (size_t p = 0; p < parameters.size(); ++p)
            parameters[p]->setValueNotifyingHost (values[p]);

        // The wrappers hand parameter changes to the plug-in with the next blocks.
        for (int block = 0; block < 4; ++block)
        {
            fillNoise (buffer, blockSize, random, 0.5f);
            render (*original, buffer, blockSize);
        }

        MemoryBlock state;
        original->getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u);

        auto restored = create (48000.0, blockSize);
        ASSERT_NE (restored, nullptr);
        restored->setStateInformation (state.getData(), (int) state.getSize());

        MemoryBlock restoredState;
        restored->getStateInformation (restoredState);
        EXPECT_EQ (restoredState, state) << "the restored instance saves the same state";

        // Both from cleared memories: the original prepared again, the restored one for the first time.
        original->releaseResources();
        original->prepareToPlay (48000.0, blockSize);
        restored->prepareToPlay (48000.0, blockSize);

        for (int block = 0; block < blocksComparedPerStateStep; ++block)
        {
            fillNoise (buffer, blockSize, random, 0.5f);
            restoredBuffer.makeCopyOf (buffer);
            render (*original, buffer, blockSize);
            render (*restored, restoredBuffer, blockSize);
            ASSERT_TRUE (bitIdentical (buffer, restoredBuffer, blockSize)) << "block " << block;
            ASSERT_TRUE (isSane (buffer, blockSize));
        }

        // The plug-in holds (and saves) each value on its parameter's steps; the host's own view
        // of the original may still show the value it sent. The saved states compared above hold
        // every value as the plug-in has it. The LV2 host learns values only from the changes the
        // plug-in's output port reports once it runs, and a fresh instance reports none: its view
        // shows the Turtle defaults (0.5) where a restored value equals the fresh instance's own
        // (the default preset's), so only the VST3 host's view is compared.
        if (format == Format::vst3)
        {
            const auto restoredParameters = pluginParameters (*restored);

            for (size_t p = 0; p < parameters.size(); ++p)
                EXPECT_FLOAT_EQ (restoredParameters[p]->getValue(), grid.snap (p, values[p]))
                    << parameters[p]->getName (100) << " set to " << values[p];
        }

        restored->releaseResources();
        ++roundTrips;
    }

    report (String (roundTrips) + " state round trips into fresh instances, " + String (blocksComparedPerStateStep)
            + " blocks compared bit for bit after each");
}

//==============================================================================
using HostValidationRates = HostValidationFixture<std::tuple<Format, double>>;

// Every common rate with every common block size, then blocks of any size up to the prepared
// maximum (an empty block and a one-sample block included): the output stays finite and bounded.
TEST_P (HostValidationRates, EveryBlockSizeAndBlocksOfVaryingSize)
{
    const auto rate = std::get<1> (GetParam());
    auto instance = create (rate, 512);
    ASSERT_NE (instance, nullptr);
    AudioBuffer<float> buffer (2, 4096);
    Random random ((int64) rate);
    int blocks = 0;

    for (const auto blockSize : blockSizes)
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        instance->prepareToPlay (rate, blockSize);

        for (int b = 0; b < blocksForSize (blockSize); ++b, ++blocks)
        {
            fillNoise (buffer, blockSize, random, 1.0f);
            render (*instance, buffer, blockSize);
            ASSERT_TRUE (isSane (buffer, blockSize)) << "block " << b;
        }

        instance->releaseResources();
    }

    for (const auto maximum : varyingBlockMaxima)
    {
        SCOPED_TRACE ("varying blocks up to " + std::to_string (maximum));
        instance->prepareToPlay (rate, maximum);

        for (const auto numSamples : varyingBlockSizes (maximum))
        {
            fillNoise (buffer, numSamples, random, 1.0f);
            render (*instance, buffer, numSamples);
            ASSERT_TRUE (isSane (buffer, numSamples)) << numSamples << " samples";
            ++blocks;
        }

        instance->releaseResources();
    }

    report (String (rate) + " Hz: " + String ((int) std::size (blockSizes)) + " block sizes and "
            + String ((int) std::size (varyingBlockMaxima)) + " x " + String (varyingBlocksPerMaximum)
            + " varying blocks, " + String (blocks) + " blocks");
}

std::string rateCaseName (const ::testing::TestParamInfo<std::tuple<Format, double>>& info)
{
    return std::string (nameOf (std::get<0> (info.param))) + "_"
         + std::to_string ((int) std::get<1> (info.param)) + "Hz";
}

//==============================================================================
using HostValidationAutomation = HostValidationFixture<std::tuple<Format, bool>>;

// Automation of every parameter while audio runs, with the bypass switched through the hosted
// instance's own bypass parameter and resets between blocks: the output stays finite and bounded,
// bypassed blocks pass the input through unchanged, and the chain starts silent after a bypass.
TEST_P (HostValidationAutomation, RandomAutomationBypassAndResetsKeepTheOutputSane)
{
    const bool withEditor = std::get<1> (GetParam());
    auto instance = create (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    const auto parameters = pluginParameters (*instance);

    for (auto* parameter : parameters)
        ASSERT_NE (parameter, nullptr);

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr) << "the host sees the plug-in's bypass";

    // The editor in a host's window at the display's top left, away from the windows the editor
    // tests watch on the same display.
    std::optional<hosted_plugin::EditorWindow> editor;

    if (withEditor)
    {
        editor.emplace (*instance, Point<int> (20, 20));
        auto* shown = editor->getEditor();
        ASSERT_NE (shown, nullptr);
        ASSERT_TRUE (UiTestSupport::runMessageLoopUntil ([shown] { return ! shown->getBounds().isEmpty(); }))
            << "the editor never took its size";
    }

    instance->prepareToPlay (48000.0, 512);
    AudioBuffer<float> buffer (2, 512), input (2, 512);
    Random random (4);
    bool bypassed = false;
    int resets = 0, bypassSwitches = 0, bypassedBlocksChecked = 0, silentBlocksAfterBypass = 0;
    float peak = 0.0f;
    const auto plan = automationPlan();

    for (size_t b = 0; b < plan.size(); ++b)
    {
        const auto& block = plan[b];
        SCOPED_TRACE ("block " + std::to_string (b));

        for (const auto& [p, value] : block.changes)
            parameters[(size_t) p]->setValueNotifyingHost (value);

        if (block.resetBefore)
        {
            instance->reset();
            ++resets;
        }

        bool justSwitched = false;

        if (block.toggleBypass)
        {
            bypassed = ! bypassed;
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            justSwitched = true;
            ++bypassSwitches;
        }

        // The blocks that end a bypass get silence: the bypass cleared the chain, so no tail
        // from before it may sound. (Two blocks, in case a wrapper passes the switch on with
        // the block after the one it was made before.)
        if (justSwitched && ! bypassed)
            silentBlocksAfterBypass = 2;

        const bool unbypassing = silentBlocksAfterBypass > 0;

        if (unbypassing)
        {
            buffer.clear();
            --silentBlocksAfterBypass;
        }
        else
            fillNoise (buffer, block.numSamples, random, 1.0f);

        input.makeCopyOf (buffer);
        render (*instance, buffer, block.numSamples);
        ASSERT_TRUE (isSane (buffer, block.numSamples, automationBound));
        peak = jmax (peak, buffer.getMagnitude (0, block.numSamples));

        if (unbypassing)
        {
            ASSERT_TRUE (isSilent (buffer, block.numSamples)) << "a tail from before the bypass sounds after it";
        }

        // The switch itself reaches the plug-in with this block; the blocks after it are bypassed.
        if (bypassed && ! justSwitched)
        {
            ASSERT_TRUE (bitIdentical (buffer, input, block.numSamples)) << "a bypassed block passes its input";
            ++bypassedBlocksChecked;
        }

        // Lets the editor's timers and repaints run, as a host's message loop does between blocks.
        if (editor.has_value())
            MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    EXPECT_GT (bypassedBlocksChecked, 0);
    instance->releaseResources();

    report (String (withEditor ? "with editor: " : "editor-less: ") + String ((int) plan.size()) + " blocks of 1-512 samples, "
            + String (countChanges (plan)) + " automation steps over " + String (numParameters) + " parameters, "
            + String (bypassSwitches) + " bypass switches, " + String (resets) + " resets, peak " + String (peak, 2));
}

std::vector<bool> editorModes()
{
    if (automationWithOpenEditor)
        return { false, true };

    return { false };
}

std::string automationCaseName (const ::testing::TestParamInfo<std::tuple<Format, bool>>& info)
{
    return std::string (nameOf (std::get<0> (info.param)))
         + (std::get<1> (info.param) ? "_WithEditor" : "_EditorLess");
}

//==============================================================================
/** A sound to let ring out: the name and the parameter values (normalised) that differ from the
    fresh instance's. */
struct DecayCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
};

std::vector<DecayCase> decayCases()
{
    return {
        { "DefaultSound", {} },
        // Every feedback path high and textured, all wet, 24 all-pass stages.
        { "HighFeedback",
          { { "Mix", 1.0f },
            { "DriverFeedback", 0.8f },
            { "TFeedback", 1.0f },
            { "TFeedbackTexture", 1.0f },
            { "CFeedback_a", 0.8f },
            { "CFeedback_b", 0.8f },
            { "PLayers", 1.0f } } },
    };
}

using HostValidationDecay = HostValidationFixture<std::tuple<Format, int>>;

// Loud noise and then silence: the tail rings out into exact zeros, and not one sample on the way
// is NaN, infinite or subnormal (subnormals cost some processors many times the work per sample).
TEST_P (HostValidationDecay, LoudNoiseThenSilenceDecaysToExactZeros)
{
    const auto decayCase = decayCases()[(size_t) std::get<1> (GetParam())];
    constexpr int blockSize = 512;
    auto instance = create (48000.0, blockSize);
    ASSERT_NE (instance, nullptr);

    ASSERT_TRUE (hosted_plugin::setFromHost (*instance, decayCase.settings));

    instance->prepareToPlay (48000.0, blockSize);
    AudioBuffer<float> buffer (2, blockSize);
    Random random (11);
    const auto bound = decayCase.settings.empty() ? outputBound : automationBound;

    for (int b = 0; b < 48000 / blockSize; ++b) // one second of full-scale noise
    {
        fillNoise (buffer, blockSize, random, 1.0f);
        render (*instance, buffer, blockSize);
        ASSERT_TRUE (isSane (buffer, blockSize, bound)) << "noise block " << b;
    }

    int silentSamples = 0, firstZeroBlock = -1;
    constexpr int zeroBlocksRequired = 48000 / blockSize; // a whole second of exact zeros

    for (int b = 0; b * blockSize < maximumDecaySamples; ++b)
    {
        buffer.clear();
        render (*instance, buffer, blockSize);
        ASSERT_TRUE (isSane (buffer, blockSize, bound)) << "silent block " << b;
        silentSamples += blockSize;

        if (! isSilent (buffer, blockSize))
            firstZeroBlock = -1;
        else if (firstZeroBlock < 0)
            firstZeroBlock = b;

        if (firstZeroBlock >= 0 && b - firstZeroBlock + 1 >= zeroBlocksRequired)
            break;
    }

    ASSERT_GE (firstZeroBlock, 0) << "the tail never became exact zeros";
    EXPECT_GE ((silentSamples / blockSize) - firstZeroBlock, zeroBlocksRequired)
        << "the tail did not stay at exact zeros";
    report (String (decayCase.name) + ": exact zeros " + String (firstZeroBlock * blockSize / 48000.0, 2)
            + " s after one second of full-scale noise");
}

std::string decayCaseName (const ::testing::TestParamInfo<std::tuple<Format, int>>& info)
{
    return std::string (nameOf (std::get<0> (info.param))) + "_"
         + decayCases()[(size_t) std::get<1> (info.param)].name;
}

//==============================================================================
// The suite's coverage on one line per format, from the same tables and plans the cases run.
TEST_P (HostValidation, Figures)
{
    int fixedBlocks = 0;

    for (const auto blockSize : blockSizes)
        fixedBlocks += blocksForSize (blockSize);

    const auto perRateBlocks = fixedBlocks + (int) std::size (varyingBlockMaxima) * varyingBlocksPerMaximum;
    const auto layouts = layoutCases();
    const auto acceptedLayouts = std::count_if (layouts.begin(), layouts.end(), [this] (const LayoutCase& c)
                                                { return format == Format::vst3 ? c.acceptedByVst3 : c.acceptedByLv2; });
    const auto plan = automationPlan();

    report ("figures: " + String (numInstances) + " instances; " + String ((int) layouts.size()) + " bus layouts ("
            + String ((int) acceptedLayouts) + " accepted); " + String ((int) std::size (sampleRates)) + " rates x "
            + String ((int) std::size (blockSizes)) + " block sizes + " + String ((int) std::size (varyingBlockMaxima))
            + " x " + String (varyingBlocksPerMaximum) + " varying blocks = "
            + String (perRateBlocks * (int) std::size (sampleRates)) + " blocks; "
            + String (countChanges (plan)) + " automation steps over " + String ((int) plan.size())
            + " blocks with bypass and resets (" + (automationWithOpenEditor ? "editor-less and with the editor open" : "editor-less")
            + "); " + String (numStateSteps) + " state round trips; "
            + String (numParameters * (textValuesPerParameter + offGridTextValuesPerParameter))
            + " text round trips; " + String ((int) decayCases().size()) + " decays to exact zeros");

    EXPECT_EQ ((int) plan.size(), numAutomationBlocks);
}

const auto allFormats = ::testing::Values (Format::vst3, Format::lv2);

INSTANTIATE_TEST_SUITE_P (Formats, HostValidation, allFormats, hosted_plugin::formatName);
INSTANTIATE_TEST_SUITE_P (Formats, HostValidationRates, ::testing::Combine (allFormats, ::testing::ValuesIn (sampleRates)),
                          rateCaseName);
INSTANTIATE_TEST_SUITE_P (Formats, HostValidationAutomation,
                          ::testing::Combine (allFormats, ::testing::ValuesIn (editorModes())),
                          automationCaseName);
INSTANTIATE_TEST_SUITE_P (Formats, HostValidationDecay, ::testing::Combine (allFormats, ::testing::Values (0, 1)),
                          decayCaseName);
} // namespace
