#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/ui/UiTestSupport.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

/** Loading the built plug-ins through the framework's own VST3 and LV2 hosting, the code path a
    host takes, and showing their editors as a host does. */
namespace hosted_plugin
{
enum class Format
{
    vst3,
    lv2
};

inline const char* nameOf (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

/** How the test framework prints a format in its messages. */
inline void PrintTo (Format format, std::ostream* os) { *os << nameOf (format); }

/** Whether this build made the format's bundle. */
inline bool isBuilt (Format format)
{
    return juce::String (format == Format::vst3 ? HM_VST3_PATH : HM_LV2_PATH).isNotEmpty();
}

/** The built bundle of a format (the VST3's bundle folder, not the module inside it). */
inline juce::File builtBundle (Format format)
{
    // The VST3 module lives in <bundle>.vst3/Contents/<architecture>/.
    return format == Format::vst3 ? juce::File (HM_VST3_PATH).getParentDirectory().getParentDirectory()
                                  : juce::File (HM_LV2_PATH);
}

/** Points HOME at a folder of this process's own whose .lv2 holds a link to an LV2 bundle (the
    built one by default), because the framework's LV2 host only looks in ~/.lv2 and the system
    folders. HOME is restored and the folder (not the bundle behind the link) removed afterwards. */
class TemporaryLv2Home
{
public:
    explicit TemporaryLv2Home (const juce::File& bundle = builtBundle (Format::lv2))
    {
        if (! home.exists())
            return; // no folder could be made: the host then finds no plug-in and the test says so

        const auto lv2Folder = home / ".lv2";
        lv2Folder.createDirectory();
        bundle.createSymbolicLink (lv2Folder.getChildFile (bundle.getFileName()), true);

        if (const char* previous = std::getenv ("HOME"))
            previousHome = juce::String (previous);

        ::setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryLv2Home()
    {
        if (! home.exists())
            return;

        if (previousHome.isNotEmpty())
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
    }

    TemporaryLv2Home (const TemporaryLv2Home&) = delete;
    TemporaryLv2Home& operator= (const TemporaryLv2Home&) = delete;

private:
    TemporaryFolder home { "hm-lv2-home" };
    juce::String previousHome;
};

/** Finds the plug-in of one format in a bundle (the built one by default) and makes instances of
    it. For the LV2 it keeps HOME on a TemporaryLv2Home while it lives, so at most one LV2 loader
    should be alive at a time. */
class Loader
{
public:
    explicit Loader (Format formatToUse) : Loader (formatToUse, builtBundle (formatToUse)) {}

    Loader (Format formatToUse, const juce::File& bundle) : format (formatToUse)
    {
        if (format == Format::vst3)
        {
            notFound = "no plug-in found in " + bundle.getFullPathName();
            pluginFormat = std::make_unique<juce::VST3PluginFormat>();
            pluginFormat->findAllTypesForFile (descriptions, bundle.getFullPathName());
        }
        else
        {
            notFound = juce::String ("the LV2 host did not find ") + JucePlugin_LV2URI;
            lv2Home = std::make_unique<TemporaryLv2Home> (bundle);
            pluginFormat = std::make_unique<juce::LV2PluginFormat>();
            pluginFormat->findAllTypesForFile (descriptions, JucePlugin_LV2URI);
        }
    }

    bool found() const { return ! descriptions.isEmpty(); }

    /** Why found() is false. */
    const juce::String& whyNotFound() const { return notFound; }

    /** A new instance, or none with `error` set. */
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize, juce::String& error) const
    {
        if (! found())
        {
            error = notFound;
            return nullptr;
        }

        return pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    }

private:
    Format format;
    juce::String notFound;
    std::unique_ptr<TemporaryLv2Home> lv2Home;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

/** The hosted parameter whose name is the given ID, or nullptr. */
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& id)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == id)
            return parameter;

    return nullptr;
}

/** Sets each (ID, normalised value) of `settings` from the host's side, as automation does;
    fails, having set none, when an ID names no hosted parameter. */
template <typename Settings>
::testing::AssertionResult setFromHost (juce::AudioPluginInstance& instance, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        if (parameterNamed (instance, id) == nullptr)
            return ::testing::AssertionFailure() << "the host sees no parameter " << juce::String (id);

    for (const auto& [id, value] : settings)
        parameterNamed (instance, id)->setValueNotifyingHost (value);

    return ::testing::AssertionSuccess();
}

/** White noise within +-amplitude in the first numSamples samples of every channel. */
inline void fillNoise (juce::AudioBuffer<float>& buffer, int numSamples, juce::Random& random, float amplitude)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

//==============================================================================
/** The format of a test parameter that is a Format or a tuple starting with one. */
template <typename Param>
Format formatOf (const Param& param)
{
    if constexpr (std::is_same_v<Param, Format>)
        return param;
    else
        return std::get<0> (param);
}

/** A test run once per format: skipped where this build has no such plug-in, failed where the
    host cannot find the one built. */
template <typename Param>
class FormatTest : public ::testing::TestWithParam<Param>
{
protected:
    void SetUp() override
    {
        format = formatOf (this->GetParam());

        if (! isBuilt (format))
            GTEST_SKIP() << "the " << nameOf (format) << " is not part of this build";

        loader = std::make_unique<Loader> (format);
        ASSERT_TRUE (loader->found()) << loader->whyNotFound();
    }

    /** A new instance; the test fails when none can be made. */
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512) const
    {
        juce::String error;
        auto instance = loader->create (sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    Format format = Format::vst3;
    std::unique_ptr<Loader> loader;
};

inline std::string formatName (const ::testing::TestParamInfo<Format>& info) { return nameOf (info.param); }

//==============================================================================
/** The hosted plug-in's editor, shown as a host shows it: in a top-level window of the host's on
    the desktop, which follows the editor's size. The window is shown before the editor goes in,
    as a host's is, because an editor may attach its view only once it is showing.

    The framework's embedding of a plug-in's window answers a resize of that window with a call it
    posts to itself, which must run before the embedding component goes (on a bare virtual display
    the LV2 host's crashes otherwise). So the message loop runs for settleMs before the window
    closes and the editor is deleted. */
class EditorWindow
{
public:
    static constexpr int settleMs = 250;

    EditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> origin)
    {
        UiTestSupport::tolerateMissingWindowManager();
        editor.reset (instance.createEditorIfNeeded());

        if (editor != nullptr)
            window = std::make_unique<Window> (*editor, origin);
    }

    ~EditorWindow()
    {
        if (editor == nullptr)
            return;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs);
        window.reset();
        editor.reset();
    }

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

    /** The editor; nullptr when the plug-in made none. */
    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    /** Where the editor's top left is on the screen. */
    juce::Point<int> getScreenPosition() const { return window != nullptr ? window->getScreenPosition() : juce::Point<int>(); }

private:
    struct Window : public juce::Component
    {
        Window (juce::AudioProcessorEditor& editorToShow, juce::Point<int> origin) : editor (editorToShow)
        {
            setOpaque (true);
            setBounds (origin.x, origin.y, juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
            setVisible (true);
            addToDesktop (0);
            addAndMakeVisible (editor);
        }

        ~Window() override
        {
            removeChildComponent (&editor);
            removeFromDesktop();
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::dimgrey); }
        void childBoundsChanged (Component* child) override { setSize (child->getWidth(), child->getHeight()); }

        juce::AudioProcessorEditor& editor;
    };

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<Window> window;
};
} // namespace hosted_plugin
