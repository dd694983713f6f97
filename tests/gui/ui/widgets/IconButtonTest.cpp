/*
 * Renders an icon button for every embedded SVG icon in each button state and checks that the icon
 * is drawn only in that state's colour and at its opacity. A second case checks that unreadable
 * data gives a blank button. Both helpers scan the whole rendered image: one fails on the first
 * well-covered pixel of another colour, and the other finds the highest alpha.
 */
#include "../UiTestSupport.h"

#include "BinaryData.h"

using namespace juce;
using namespace UiTestSupport;

namespace
{
// Holds a name for the trace message plus the embedded data pointer and its byte size, both passed
// to the button.
struct Icon
{
    const char* name;
    const char* data;
    int size;
};

const Icon icons[] = {
    { "new", BinaryData::new_svg, BinaryData::new_svgSize },
    { "undo", BinaryData::undo_svg, BinaryData::undo_svgSize },
    { "redo", BinaryData::redo_svg, BinaryData::redo_svgSize },
    { "reload", BinaryData::reload_svg, BinaryData::reload_svgSize },
    { "clear", BinaryData::c_svg, BinaryData::c_svgSize },
};

/** Every pixel that is at least half covered has exactly `colour` (unpremultiplied). */
::testing::AssertionResult paintedOnlyIn (const Image& image, Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() >= 128 && ! coloursMatch (p.withAlpha ((uint8) 255), colour.withAlpha ((uint8) 255), 4))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << p.toDisplayString (true);

    return ::testing::AssertionSuccess();
}

// Returns the highest alpha anywhere in the image, so 0 means nothing was drawn at all.
uint8 maxAlpha (const Image& image)
{
    uint8 result = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = jmax (result, image.getPixelAt (x, y).getAlpha());

    return result;
}
} // namespace

TEST (IconButton, EveryIconIsRecolouredEntirelyInEachState)
{
    const auto colour = Colours::darkturquoise;

    enum class State { normal, over, down, disabled };
    // The disabled state keeps the normal colour but lowers the opacity: 153 is 60 % of 255.
    const struct { State state; Colour expected; uint8 alpha; } states[] = {
        { State::normal, colour, 255 },
        { State::over, colour.darker (0.4f), 255 },
        { State::down, colour.darker (1.3f), 255 },
        { State::disabled, colour, 153 },
    };

    for (const auto& icon : icons)
    {
        for (const auto& s : states)
        {
            SCOPED_TRACE (String (icon.name) + " state " + String ((int) s.state));
            qorv_gui::IconButton button (icon.data, icon.size, colour, "Icon", nullptr, DrawableButton::ImageFitted);
            button.setBounds (0, 0, 40, 40);

            if (s.state == State::disabled)
                button.setEnabled (false);
            else if (s.state == State::over)
                button.setState (Button::buttonOver);
            else if (s.state == State::down)
                button.setState (Button::buttonDown);

            const auto image = render (button);

            EXPECT_TRUE (paintedOnlyIn (image, s.expected));
            // The allowed error of 2 absorbs rounding in the rendered alpha.
            EXPECT_NEAR (maxAlpha (image), s.alpha, 2);

            if (s.alpha == 255)
            {
                // More than 40 exactly matching opaque pixels shows that the icon itself is drawn,
                // not just a stray speck.
                EXPECT_GT (countOpaquePixels (image, s.expected, 1), 40) << "the icon is drawn";
            }
        }
    }
}

TEST (IconButton, UnreadableIconDataLeavesAnEmptyButton)
{
    const char garbage[] = "not an image";

    // Tries an empty buffer and then the text's full size, terminator included.
    for (const auto size : { 0, (int) sizeof (garbage) })
    {
        qorv_gui::IconButton button (garbage, size, Colours::red, "Broken", nullptr, DrawableButton::ImageFitted);
        button.setBounds (0, 0, 20, 20);
        EXPECT_EQ (maxAlpha (render (button)), 0);
    }
}
