#pragma once

#include <gtest/gtest.h>
#include <qorv_gui/qorv_gui.h>

#include "EditorConstants.h"
#include "ModelTree.h"

#include <dlfcn.h>
#include <memory>

// Shared by the look-and-feel, widget, suite, hint and info tests: the editor's look and feel,
// rendering components into images, colour probes, and a parameter tree to attach controls to.
namespace UiTestSupport
{
using namespace juce;

inline std::unique_ptr<qorv_gui::LookAndFeel> makeLookAndFeel()
{
    return std::make_unique<qorv_gui::LookAndFeel> (EditorConstants::primaryColour,
                                                    EditorConstants::secondaryColour,
                                                    EditorConstants::backgroundColour,
                                                    EditorConstants::counterBackgroundColour,
                                                    EditorConstants::mainFont(),
                                                    EditorConstants::titleFont(),
                                                    EditorConstants::subtitleFont());
}

/** Lets tests put windows on a bare virtual display. Without a window manager some of the
    window-manager atoms the framework sets on a new window do not exist; the X library's default
    error handler would then end the process, and outside a standalone app the framework installs
    none of its own. This one ignores such errors. */
inline void tolerateMissingWindowManager()
{
    static const bool installed = []
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
            if (auto* setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                return (setHandler ([] (void*, void*) { return 0; }), true);

        return false;
    }();

    ignoreUnused (installed);
}

/** The component and its children, painted at scale 1 into a transparent ARGB image. */
inline Image render (Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** An image painted by `paint` into a transparent ARGB image of the given size. */
template <typename PaintFn>
Image renderWith (int width, int height, PaintFn&& paint)
{
    Image image (Image::ARGB, width, height, true);
    Graphics g (image);
    paint (g);
    return image;
}

/** True when a and b differ by at most `tolerance` in each of alpha, red, green and blue. */
inline bool coloursMatch (Colour a, Colour b, int tolerance = 3)
{
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance
        && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

inline ::testing::AssertionResult pixelIs (const Image& image, int x, int y, Colour expected, int tolerance = 3)
{
    const auto actual = image.getPixelAt (x, y);

    if (coloursMatch (actual, expected, tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}

inline ::testing::AssertionResult pixelIsEmpty (const Image& image, int x, int y)
{
    return pixelIs (image, x, y, Colours::transparentBlack, 0);
}

/** Number of fully opaque pixels whose colour is within `tolerance` of `colour`. */
inline int countOpaquePixels (const Image& image, Colour colour, int tolerance = 3)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() == 255 && coloursMatch (p, colour, tolerance))
                ++count;

    return count;
}

/** Runs the message loop until `done` holds or `timeoutMs` has passed; returns `done()`. */
template <typename Predicate>
bool runMessageLoopUntil (Predicate&& done, int timeoutMs = 3000)
{
    const auto end = Time::getMillisecondCounter() + (uint32) timeoutMs;

    while (! done() && Time::getMillisecondCounter() < end)
        MessageManager::getInstance()->runDispatchLoopUntil (10);

    return done();
}

/** The smallest processor that can carry the plug-in's parameter tree. */
class TreeHostProcessor : public AudioProcessor
{
public:
    TreeHostProcessor() : AudioProcessor (BusesProperties()) {}

    const String getName() const override { return "TreeHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (AudioBuffer<float>&, MidiBuffer&) override {}
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const String getProgramName (int) override { return {}; }
    void changeProgramName (int, const String&) override {}
    void getStateInformation (MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** The plug-in's parameter tree with an undo manager, on a processor of its own. */
struct ParameterTreeFixture
{
    TreeHostProcessor processor;
    UndoManager undoManager;
    ModelTree tree { processor, &undoManager };

    ParameterTreeFixture() { undoManager.clearUndoHistory(); }

    float valueOf (const String& id) const { return tree.getRawParameterValue (id)->load(); }
};
} // namespace UiTestSupport
