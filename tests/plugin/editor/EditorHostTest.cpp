#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "EditorConstants.h"
#include "ModelTree.h"
#include "gui/ui/UiTestSupport.h"
#include "support/HostedPlugin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <atomic>
#include <thread>

using namespace juce;
using hosted_plugin::Format;
using hosted_plugin::parameterNamed;

// The editor as a host shows it: the built plug-ins loaded through the framework's hosting, the
// plug-in's window embedded in a window on the (virtual) desktop while audio renders on another
// thread, parameters moved from the host's side. The plug-in runs its own copy of the framework,
// so its components cannot be reached from here; the labels are checked on the screen instead.
namespace
{
/** Reads the screen's pixels through the X library, which both copies of the framework share. */
class ScreenReader
{
public:
    ScreenReader()
    {
        x11 = dlopen ("libX11.so.6", RTLD_LAZY);

        if (x11 == nullptr)
            return;

        openDisplay = reinterpret_cast<decltype (openDisplay)> (dlsym (x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype (closeDisplay)> (dlsym (x11, "XCloseDisplay"));
        rootWindow = reinterpret_cast<decltype (rootWindow)> (dlsym (x11, "XDefaultRootWindow"));
        getImage = reinterpret_cast<decltype (getImage)> (dlsym (x11, "XGetImage"));

        if (openDisplay != nullptr && closeDisplay != nullptr && rootWindow != nullptr && getImage != nullptr)
            display = openDisplay (nullptr);
    }

    ~ScreenReader()
    {
        if (display != nullptr)
            closeDisplay (display);

        if (x11 != nullptr)
            dlclose (x11);
    }

    bool isAvailable() const { return display != nullptr; }

    /** The screen area as it is shown now; an empty image when it cannot be read. */
    Image read (Rectangle<int> area) const
    {
        if (display == nullptr || area.isEmpty())
            return {};

        auto* x = getImage (display, rootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                            (unsigned) area.getHeight(), AllPlanes, ZPixmap);

        if (x == nullptr)
            return {};

        Image image (Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int py = 0; py < area.getHeight(); ++py)
            for (int px = 0; px < area.getWidth(); ++px)
            {
                const auto p = x->f.get_pixel (x, px, py);
                image.setPixelAt (px, py, Colour ((uint8) ((p & x->red_mask) >> 16), (uint8) ((p & x->green_mask) >> 8),
                                                  (uint8) (p & x->blue_mask)));
            }

        x->f.destroy_image (x);
        return image;
    }

private:
    void* x11 = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    ::Window (*rootWindow) (::Display*) = nullptr;
    XImage* (*getImage) (::Display*, ::Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
};

bool samePixels (const Image& a, const Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** Pixels in the label text's colour: how much text a label area shows. */
int textPixels (const Image& image)
{
    return image.isValid() ? UiTestSupport::countOpaquePixels (image, EditorConstants::counterBackgroundColour, 40) : 0;
}

/** Names of the process's threads, as the system reports them (at most 15 characters). */
StringArray threadNames()
{
    StringArray names;

    for (const auto& task : RangedDirectoryIterator (File ("/proc/self/task"), false, "*", File::findDirectories))
        names.add (task.getFile().getChildFile ("comm").loadFileAsString().trim());

    return names;
}

bool editorThreadsRunning()
{
    const auto names = threadNames();
    return names.contains ("EditorThread") || names.contains ("TipDisplayThrea");
}

/** Renders noise through the instance on a thread of its own until destroyed. */
class AudioThread
{
public:
    explicit AudioThread (AudioPluginInstance& instanceToUse) : instance (instanceToUse)
    {
        instance.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
        instance.releaseResources();
    }

    std::atomic<int> blocks { 0 };

private:
    void run()
    {
        AudioBuffer<float> buffer (2, blockSize);
        MidiBuffer midi;
        Random random (9);

        while (! stop)
        {
            hosted_plugin::fillNoise (buffer, blockSize, random, 0.1f);

            instance.processBlock (buffer, midi);
            ++blocks;
            Thread::sleep (2);
        }
    }

    static constexpr int blockSize = 256;
    AudioPluginInstance& instance;
    std::atomic<bool> stop { false };
    std::thread thread;
};

// Label areas, inset a little, in the editor's coordinates.
const Rectangle<int> mixLabelArea { 67, 74, 170, 50 };       // global controls, suite 0
const Rectangle<int> predelayLabelArea { 57, 206, 180, 38 }; // tab "C|a", suite 0

/** Opens and closes the editor twenty times while audio renders, moving parameters from the
    host's side; when watching the screen, the first and last time the labels are watched there
    while parameters move. */
void openAndCloseTheEditor (AudioPluginInstance& instance, bool watchTheScreen, Point<int> windowOrigin)
{
    UiTestSupport::tolerateMissingWindowManager();
    ScreenReader screen;
    ASSERT_TRUE (screen.isAvailable()) << "no X display";

    auto* mix = parameterNamed (instance, "Mix");
    auto* predelay = parameterNamed (instance, "CPredelay_a");
    auto* enabled = parameterNamed (instance, "CEnabled_a");
    ASSERT_TRUE (mix != nullptr && predelay != nullptr && enabled != nullptr);

    AudioThread audio (instance);
    ASSERT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return audio.blocks > 10; }));

    constexpr int cycles = 20;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE ("cycle " + String (cycle));

        {
            // Settles before it closes; see EditorWindow.
            hosted_plugin::EditorWindow window (instance, windowOrigin);
            auto* editor = window.getEditor();
            ASSERT_NE (editor, nullptr);
            const auto screenArea = [&] (Rectangle<int> r) { return r + window.getScreenPosition(); };
            const auto labelShown = [&] (Rectangle<int> r) { return textPixels (screen.read (screenArea (r))) > 30; };

            ASSERT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return editor->getWidth() == 488 && editor->getHeight() == 340; }))
                << "editor size " << editor->getWidth() << " x " << editor->getHeight();

            const auto watchLabels = watchTheScreen && (cycle == 0 || cycle == cycles - 1);

            if (watchLabels)
            {
                ASSERT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return labelShown (mixLabelArea) && labelShown (predelayLabelArea); }, 5000))
                    << "the editor's labels never showed on the screen";

                // A value, another, and the first again: the label changes each time and shows
                // the same as before when the value comes back. (A host's idea of the current
                // value may be stale, so the starting value is not used.)
                for (auto* parameter : { mix, predelay })
                {
                    const auto area = screenArea (parameter == mix ? mixLabelArea : predelayLabelArea);
                    const auto name = parameter->getName (100);
                    Image shown[2];

                    for (const auto step : { 0, 1, 2 })
                    {
                        const auto before = screen.read (area);
                        parameter->setValueNotifyingHost (step == 1 ? 0.9f : 0.1f);

                        if (step == 0)
                        {
                            UiTestSupport::runMessageLoopUntil ([] { return false; }, 300); // may not change at all
                        }
                        else
                        {
                            EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return ! samePixels (screen.read (area), before); }))
                                << name << ": the label did not follow a change from the host";
                            UiTestSupport::runMessageLoopUntil ([] { return false; }, 100);
                        }

                        if (step < 2)
                            shown[step] = screen.read (area);
                    }

                    EXPECT_FALSE (samePixels (shown[0], shown[1])) << name;
                    EXPECT_TRUE (samePixels (screen.read (area), shown[0])) << name << ": the label did not come back with the value";
                }

                // Switching the stage off from the host greys its labels, which then hold fewer
                // pixels of the full text colour.
                const auto litText = textPixels (screen.read (screenArea (predelayLabelArea)));
                enabled->setValueNotifyingHost (0.0f);
                EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return textPixels (screen.read (screenArea (predelayLabelArea))) < litText / 2; }))
                    << "stage C|a switched off from the host did not grey its controls";
                enabled->setValueNotifyingHost (1.0f);
                EXPECT_TRUE (UiTestSupport::runMessageLoopUntil ([&] { return textPixels (screen.read (screenArea (predelayLabelArea))) == litText; }));
            }
            else
            {
                // Moves while the window opens and closes, without waiting for them to show.
                mix->setValueNotifyingHost ((float) (cycle % 10) / 10.0f);
            }
        }

        MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_FALSE (editorThreadsRunning()) << "the editor's threads outlived it: " << threadNames().joinIntoString (", ");
    }

    EXPECT_GT (audio.blocks.load(), 100);
}

/** How one format's editor is tried. */
struct EditorCase
{
    Format format;
    /** Whether the labels are watched on the screen. */
    bool watchTheScreen;
    /** Where the host's window goes: away from the other tests' windows (top left) and the
        pointer (the display's centre), since tests share the display when they run side by side. */
    Point<int> windowOrigin;
};

// The framework's LV2 host embeds the plug-in's window unreliably on a bare virtual display (the
// window is often left unmapped for seconds, and a resize answered after the window has gone can
// crash it, which the settling before each close avoids), so the LV2's screen is not watched: its
// editor must open at its size, follow parameter moves without harm and leave no thread behind.
const EditorCase editorCases[] = {
    { Format::vst3, true, { 760, 640 } },
    { Format::lv2, false, { 100, 640 } },
};

[[maybe_unused]] void PrintTo (const EditorCase& editorCase, std::ostream* os)
{
    *os << hosted_plugin::nameOf (editorCase.format) << (editorCase.watchTheScreen ? ", screen watched" : "");
}

using EditorInHost = hosted_plugin::FormatTest<EditorCase>;
} // namespace

namespace hosted_plugin
{
template <>
Format formatOf (const EditorCase& editorCase)
{
    return editorCase.format;
}
} // namespace hosted_plugin

namespace
{
TEST_P (EditorInHost, EditorOpensFollowsTheHostAndClosesTwentyTimes)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    openAndCloseTheEditor (*instance, GetParam().watchTheScreen, GetParam().windowOrigin);
    EXPECT_FALSE (editorThreadsRunning());
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorInHost, ::testing::ValuesIn (editorCases),
                          [] (const auto& testInfo) { return std::string (hosted_plugin::nameOf (testInfo.param.format)); });
} // namespace
