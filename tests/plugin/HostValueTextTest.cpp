#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "support/HostedPlugin.h"

#include <iomanip>
#include <sstream>
#include <thread>

using namespace juce;

namespace
{
/** FNV-1a over the bytes: a fingerprint of a state document small enough to keep in the test. */
std::string fingerprint (const MemoryBlock& bytes)
{
    uint64 hash = 0xcbf29ce484222325ull;

    for (size_t i = 0; i < bytes.getSize(); ++i)
        hash = (hash ^ (uint8) bytes[i]) * 0x100000001b3ull;

    std::ostringstream text;
    text << std::hex << std::setw (16) << std::setfill ('0') << hash << "/" << std::dec << bytes.getSize();
    return text.str();
}
} // namespace

// What a host stores must not depend on how its values are shown: the state document of a fresh
// instance, and of one with every kind of parameter moved off its default, keeps the bytes it had
// when hosts were shown bare 0-1 positions (fingerprints recorded from that build).
TEST (HostValueText, StateBytesAreThoseOfTheBuildWithoutValueTexts)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> positions;
        const char* expected;
    };

    const Case cases[] = {
        { "fresh instance", {}, "d9754050ee24767f/1174" },
        { "every kind moved",
          { { "Mix", 0.37f }, { "OutputGain", 0.13f }, { "CPredelay_a", 0.91f }, { "CDepth_b", 0.07f },
            { "CPeriod_a", 0.64f }, { "PFreq", 0.23f }, { "PLayers", 8.0f / 11.0f }, { "Stereo", 0.0f },
            { "CEnabled_b", 0.0f } },
          "018b78c4030b348d/1191" },
    };

    for (const auto& c : cases)
    {
        PluginProcessor processor;

        for (const auto& [id, position] : c.positions)
            processor.modelTree.getParameter (id)->setValueNotifyingHost (position);

        MemoryBlock state;
        processor.getStateInformation (state);
        EXPECT_EQ (fingerprint (state), std::string (c.expected)) << c.name;
    }
}

namespace
{
struct RecordingLabelSink : public qorv_gui::LabelUpdater
{
    String last;
    void updateLabel (const String& text, int, int) override { last = text; }
};

/** Every position a parameter can hold: its grid of 0.01, its twelve counts or its two states. */
std::vector<float> positionsOf (const RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const auto steps = roundToInt ((range.end - range.start) / range.interval);
    std::vector<float> positions;

    for (int i = 0; i <= steps; ++i)
        positions.push_back ((float) i / (float) steps);

    return positions;
}
} // namespace

// The host's text for every position a parameter can hold is the value part of the editor's
// label for that position (after "name: "), and typing it in gives a position with that text.
TEST (HostValueText, EveryPositionShowsTheEditorLabelsValueAndReadsBackToIt)
{
    PluginProcessor processor;
    RecordingLabelSink sink;
    processor.setLabelUpdater (&sink);
    int checked = 0;

    for (const auto& id : ModelTree::allParameterIDs())
    {
        auto* parameter = processor.modelTree.getParameter (id);
        ModelTree::ArgType type;
        int index = -1;
        ASSERT_NE (parameter, nullptr) << id;
        ASSERT_TRUE (PluginProcessor::parseParameterID (id, type, index)) << id;

        for (const auto position : positionsOf (*parameter))
        {
            parameter->setValueNotifyingHost (position);
            processor.callUpdateLabel (type, index); // also when the position was held already
            const auto label = sink.last;
            const auto text = parameter->getText (position, 1024);

            ASSERT_TRUE (label.contains (": ")) << id << " at " << position << ": \"" << label << "\"";
            EXPECT_EQ (text, label.fromFirstOccurrenceOf (": ", false, false)) << id << " at " << position;
            EXPECT_EQ (parameter->getText (parameter->getValueForText (text), 1024), text) << id << " at " << position;
            ++checked;
        }
    }

    processor.setLabelUpdater (nullptr);
    EXPECT_EQ (checked, 17 * 101 + 4 * 2 + 12) << "17 continuous parameters, 4 switches and the layer count";
}

// The host's text is made away from the audio path: while another thread holds the lock of the
// stage value it shows (as a setter does), the text is still made, from the parameter's own copy.
TEST (HostValueText, TextsNeverWaitForTheStageValuesLock)
{
    PluginProcessor processor;
    auto* parameter = processor.modelTree.getParameter ("CDepth_b");
    auto& stageValue = processor.phlorusStage._chorusB.depth;
    WaitableEvent done;
    String text;
    float typed = -1.0f;

    stageValue.lock.enter();

    std::thread host ([&]
    {
        text = parameter->getText (0.5f, 100);
        typed = parameter->getValueForText ("2 ms");
        done.signal();
    });

    // Generous: only a host call that waits for the lock misses it.
    const auto finishedWhileLocked = done.wait (10000);
    stageValue.lock.exit();
    host.join();

    EXPECT_TRUE (finishedWhileLocked);
    EXPECT_EQ (text, "9.42ms");
    EXPECT_FLOAT_EQ (typed, 0.16f); // 2.02 ms is the nearest
}

namespace
{
using hosted_plugin::Format;
using hosted_plugin::parameterNamed;

/** What the host shows at a position, as the editor's label shows the value there. */
struct ShownCase
{
    const char* id;
    float position;
    const char* text;
};

// Every parameter at both ends, the middle and two odd positions (0.13, 0.77).
const ShownCase shownCases[] = {
    { "OutputGain", 0.0f, "-24.0dB" }, { "OutputGain", 0.5f, "0.0dB" }, { "OutputGain", 1.0f, "24.0dB" },
    { "OutputGain", 0.13f, "-17.8dB" }, { "OutputGain", 0.77f, "13.0dB" },
    { "Mix", 0.0f, "0%" }, { "Mix", 0.5f, "50%" }, { "Mix", 1.0f, "100%" }, { "Mix", 0.13f, "13%" }, { "Mix", 0.77f, "77%" },
    { "DriverFeedback", 0.0f, "0.0%" }, { "DriverFeedback", 0.5f, "50.0%" }, { "DriverFeedback", 1.0f, "100.0%" },
    { "DriverFeedback", 0.13f, "13.0%" }, { "DriverFeedback", 0.77f, "77.0%" },
    { "DriverDelay", 0.0f, "5.0ms" }, { "DriverDelay", 0.5f, "52.5ms" }, { "DriverDelay", 1.0f, "100.0ms" },
    { "DriverDelay", 0.13f, "17.3ms" }, { "DriverDelay", 0.77f, "78.2ms" },
    { "CEnabled_a", 0.0f, "Off" }, { "CEnabled_a", 0.5f, "On" }, { "CEnabled_a", 1.0f, "On" },
    { "CEnabled_a", 0.13f, "Off" }, { "CEnabled_a", 0.77f, "On" },
    { "CPredelay_a", 0.0f, "0.1ms" }, { "CPredelay_a", 0.5f, "125.1ms" }, { "CPredelay_a", 1.0f, "500.0ms" },
    { "CPredelay_a", 0.13f, "8.5ms" }, { "CPredelay_a", 0.77f, "296.5ms" },
    { "CDepth_a", 0.0f, "0.00ms" }, { "CDepth_a", 0.5f, "9.42ms" }, { "CDepth_a", 1.0f, "24.00ms" },
    { "CDepth_a", 0.13f, "1.53ms" }, { "CDepth_a", 0.77f, "16.86ms" },
    { "CFeedback_a", 0.0f, "0.0%" }, { "CFeedback_a", 0.5f, "50.0%" }, { "CFeedback_a", 1.0f, "100.0%" },
    { "CFeedback_a", 0.13f, "13.0%" }, { "CFeedback_a", 0.77f, "77.0%" },
    { "CPeriod_a", 0.0f, "10.0ms" }, { "CPeriod_a", 0.5f, "1.16s" }, { "CPeriod_a", 1.0f, "4.00s" },
    { "CPeriod_a", 0.13f, "111ms" }, { "CPeriod_a", 0.77f, "2.50s" },
    { "CEnabled_b", 0.0f, "Off" }, { "CEnabled_b", 0.5f, "On" }, { "CEnabled_b", 1.0f, "On" },
    { "CEnabled_b", 0.13f, "Off" }, { "CEnabled_b", 0.77f, "On" },
    { "CPredelay_b", 0.0f, "0.1ms" }, { "CPredelay_b", 0.5f, "125.1ms" }, { "CPredelay_b", 1.0f, "500.0ms" },
    { "CPredelay_b", 0.13f, "8.5ms" }, { "CPredelay_b", 0.77f, "296.5ms" },
    { "CDepth_b", 0.0f, "0.00ms" }, { "CDepth_b", 0.5f, "9.42ms" }, { "CDepth_b", 1.0f, "24.00ms" },
    { "CDepth_b", 0.13f, "1.53ms" }, { "CDepth_b", 0.77f, "16.86ms" },
    { "CFeedback_b", 0.0f, "0.0%" }, { "CFeedback_b", 0.5f, "50.0%" }, { "CFeedback_b", 1.0f, "100.0%" },
    { "CFeedback_b", 0.13f, "13.0%" }, { "CFeedback_b", 0.77f, "77.0%" },
    { "CPeriod_b", 0.0f, "10.0ms" }, { "CPeriod_b", 0.5f, "1.16s" }, { "CPeriod_b", 1.0f, "4.00s" },
    { "CPeriod_b", 0.13f, "111ms" }, { "CPeriod_b", 0.77f, "2.50s" },
    { "PRange", 0.0f, "0.0 octs" }, { "PRange", 0.5f, "3.0 octs" }, { "PRange", 1.0f, "6.0 octs" },
    { "PRange", 0.13f, "0.8 octs" }, { "PRange", 0.77f, "4.6 octs" },
    { "PFreq", 0.0f, "20.0Hz" }, { "PFreq", 0.5f, "632Hz" }, { "PFreq", 1.0f, "20.0kHz" },
    { "PFreq", 0.13f, "49.1Hz" }, { "PFreq", 0.77f, "4.08kHz" },
    { "PPeriod", 0.0f, "100ms" }, { "PPeriod", 0.5f, "1.22s" }, { "PPeriod", 1.0f, "4.00s" },
    { "PPeriod", 0.13f, "199ms" }, { "PPeriod", 0.77f, "2.54s" },
    { "PLayers", 0.0f, "1" }, { "PLayers", 0.5f, "6" }, { "PLayers", 1.0f, "12" },
    { "PLayers", 0.13f, "2" }, { "PLayers", 0.77f, "9" },
    { "OscEnabled", 0.0f, "Off" }, { "OscEnabled", 0.5f, "On" }, { "OscEnabled", 1.0f, "On" },
    { "OscEnabled", 0.13f, "Off" }, { "OscEnabled", 0.77f, "On" },
    { "Stereo", 0.0f, "Off" }, { "Stereo", 0.5f, "On" }, { "Stereo", 1.0f, "On" },
    { "Stereo", 0.13f, "Off" }, { "Stereo", 0.77f, "On" },
    { "TFeedback", 0.0f, "0.0%" }, { "TFeedback", 0.5f, "25.0%" }, { "TFeedback", 1.0f, "50.0%" },
    { "TFeedback", 0.13f, "6.5%" }, { "TFeedback", 0.77f, "38.5%" },
    { "TFeedbackTexture", 0.0f, "0.0%" }, { "TFeedbackTexture", 0.5f, "50.0%" }, { "TFeedbackTexture", 1.0f, "100.0%" },
    { "TFeedbackTexture", 0.13f, "13.0%" }, { "TFeedbackTexture", 0.77f, "77.0%" },
};

/** What a value typed into the host becomes: the text of the position it goes to, or, for text
    that is no value (nullptr), the position held before. */
struct TypedCase
{
    const char* id;
    const char* typed;
    const char* shown;
};

const TypedCase typedCases[] = {
    { "Mix", "40", "40%" }, { "Mix", "40%", "40%" }, { "Mix", " 40 % ", "40%" }, { "Mix", "140", "100%" },
    { "Mix", "-3", "0%" }, { "OutputGain", "-9 dB", "-9.1dB" }, { "OutputGain", "-9db", "-9.1dB" },
    { "OutputGain", "+30", "24.0dB" }, { "PFreq", "2.5k", "2.52kHz" }, { "PFreq", "2.5 kHz", "2.52kHz" },
    { "PFreq", "632", "632Hz" }, { "PFreq", "632 Hz", "632Hz" }, { "PFreq", "5", "20.0Hz" },
    { "CPeriod_a", "300ms", "293ms" }, { "CPeriod_a", "0.3 s", "293ms" }, { "CPeriod_a", "0.3", "293ms" },
    { "CPeriod_a", "300", "293ms" }, { "PPeriod", "0.3 s", "296ms" }, { "PPeriod", ".3s", "296ms" },
    { "DriverDelay", "20", "20.2ms" }, { "DriverDelay", "0.02 s", "20.2ms" }, { "DriverDelay", "300ms", "100.0ms" },
    { "CDepth_b", "2 ms", "2.02ms" }, { "TFeedback", "40%", "40.0%" }, { "TFeedback", "60%", "50.0%" },
    { "PRange", "1.5 octs", "1.5 octs" }, { "PRange", "1.5", "1.5 octs" }, { "PLayers", "9", "9" }, { "PLayers", "8.6", "9" }, { "PLayers", "40", "12" },
    { "Stereo", "Off", "Off" }, { "Stereo", "on", "On" }, { "CEnabled_b", "0", "Off" },
    // No value: these change nothing.
    { "Mix", "loud", nullptr }, { "Mix", "40 apples", nullptr }, { "Mix", "", nullptr }, { "PFreq", "kHz", nullptr },
    { "PFreq", "2.5 ms", nullptr }, { "CPeriod_b", "1 Hz", nullptr }, { "OutputGain", "-", nullptr },
    { "Stereo", "maybe", nullptr }, { "PLayers", "many", nullptr }, { "PLayers", "5 layers", nullptr },
};

class HostValueTexts : public hosted_plugin::FormatTest<Format>
{
};

// Through the hosting classes as a host reads them: the VST3 lists each parameter with its value
// text and reads typed values back; the LV2 has no way to carry a value text for a continuous
// parameter, so hosts show the number on the parameter's own range (0-1 positions, the layer count,
// 0 and 1 for the switches), the same as before.
TEST_P (HostValueTexts, PositionsShowTheirTextsAndTextsReadBackToThem)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);

    for (const auto& c : shownCases)
    {
        auto* parameter = parameterNamed (*instance, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        SCOPED_TRACE (String (c.id) + " at " + String (c.position));

        if (format == Format::lv2)
        {
            const auto plain = String (c.id) == "PLayers" ? 1.0f + 11.0f * c.position : c.position;
            const auto text = parameter->getText (c.position, 1024);
            EXPECT_NEAR (text.getFloatValue(), plain, 1.0e-5f) << "\"" << text << "\"";
            EXPECT_NEAR (parameter->getValueForText (text), c.position, 1.0e-5f) << "\"" << text << "\"";
            continue;
        }

        EXPECT_EQ (parameter->getText (c.position, 1024), String (c.text));
        const auto back = parameter->getValueForText (c.text);
        EXPECT_EQ (parameter->getText (back, 1024), String (c.text));
    }
}

TEST_P (HostValueTexts, TypedValuesGoToTheNearestPositionAndOtherTextChangesNothing)
{
    if (format == Format::lv2)
        GTEST_SKIP() << "the LV2 host reads a typed number as the parameter's plain value itself";

    auto instance = create();
    ASSERT_NE (instance, nullptr);

    for (const auto& c : typedCases)
    {
        auto* parameter = parameterNamed (*instance, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        SCOPED_TRACE (String (c.id) + ": \"" + c.typed + "\"");

        const auto held = parameter->getValue();
        const auto position = parameter->getValueForText (c.typed);

        if (c.shown == nullptr)
            EXPECT_EQ (position, held);
        else
            EXPECT_EQ (parameter->getText (position, 1024), String (c.shown));
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostValueTexts, ::testing::Values (Format::vst3, Format::lv2), hosted_plugin::formatName);

// PLayers reaches a VST3 host as twelve steps ("1" to "12"); the switches as two; the continuous
// parameters as continuous. IDs, ranges and defaults stay as the host knew them.
TEST (HostValueText, Vst3SeesTheLayerCountInTwelveSteps)
{
    if (! hosted_plugin::isBuilt (Format::vst3))
        GTEST_SKIP() << "the VST3 is not part of this build";

    String error;
    auto instance = hosted_plugin::Loader (Format::vst3).create (48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    auto* layers = parameterNamed (*instance, "PLayers");
    ASSERT_NE (layers, nullptr);
    EXPECT_TRUE (layers->isDiscrete());
    EXPECT_EQ (layers->getNumSteps(), 12);
    EXPECT_FLOAT_EQ (layers->getDefaultValue(), 4.0f / 11.0f);

    for (int step = 0; step < 12; ++step)
        EXPECT_EQ (layers->getText ((float) step / 11.0f, 1024), String (step + 1));

    for (const auto* id : { "CEnabled_a", "OscEnabled", "Stereo" })
    {
        EXPECT_TRUE (parameterNamed (*instance, id)->isDiscrete()) << id;
        EXPECT_EQ (parameterNamed (*instance, id)->getNumSteps(), 2) << id;
    }

    for (const auto* id : { "Mix", "PFreq", "CDepth_b" })
    {
        EXPECT_FALSE (parameterNamed (*instance, id)->isDiscrete()) << id;
        EXPECT_FLOAT_EQ (parameterNamed (*instance, id)->getDefaultValue(), 0.5f) << id;
    }
}

// The LV2 bundle lists the layer count's twelve scale points with their values on its own 1-12
// range, so LV2 hosts that show scale points put each label at its count.
TEST (HostValueText, Lv2BundleListsTheLayerCountsScalePointsOnItsRange)
{
    if (! hosted_plugin::isBuilt (Format::lv2))
        GTEST_SKIP() << "the LV2 is not part of this build";

    const auto dsp = File (HM_LV2_PATH).getChildFile ("dsp.ttl").loadFileAsString();
    const auto layers = dsp.fromFirstOccurrenceOf ("rdfs:label \"PLayers\"", false, false).upToFirstOccurrenceOf (" .\n", false, false);
    ASSERT_TRUE (layers.isNotEmpty()) << "no PLayers in dsp.ttl";

    for (int count = 1; count <= 12; ++count)
        EXPECT_TRUE (layers.contains ("rdfs:label \"" + String (count) + "\" ;\n\t\trdf:value " + String (count) + " ;"))
            << count;
}
} // namespace
