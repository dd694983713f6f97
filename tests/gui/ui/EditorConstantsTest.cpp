/*
 * Pins the editor's constants. The three fonts must resolve to the embedded typefaces at fixed
 * heights, each key description must parse to a ctrl-based press, and each help text must read
 * exactly as shown in full. A change to a font file, a shortcut or the help wording shows up here
 * as a failed expectation that names the case.
 */
#include "UiTestSupport.h"

using namespace juce;
using namespace EditorConstants;

TEST (EditorConstants, FontsComeFromTheEmbeddedFiles)
{
    const struct { const Font& font; const char* family; float height; } cases[] = {
        { mainFont(), "Source Code Pro", 18.0f },
        { titleFont(), "Courier Prime", 32.0f },
        { subtitleFont(), "Courier Prime", 24.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr()->getName(), c.family);
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        // A positive width shows that the typeface supplies glyphs for these letters rather than
        // measuring them as empty.
        EXPECT_GT (c.font.getStringWidth ("Hollowmarch"), 0) << "glyphs are available";
    }

    // Both are monospaced: a narrow and a wide letter take the same advance.
    EXPECT_EQ (mainFont().getStringWidthFloat ("iiii"), mainFont().getStringWidthFloat ("MMMM"));
}

TEST (EditorConstants, KeyDescriptionsAreControlKeyPresses)
{
    const struct { const char* description; int key; ModifierKeys modifiers; } cases[] = {
        { undoKeyDescription, 'z', ModifierKeys::ctrlModifier },
        { redoKeyDescription, 'z', ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier },
        { saveKeyDescription, 's', ModifierKeys::ctrlModifier },
        { resetKeyDescription, 'r', ModifierKeys::ctrlModifier },
    };

    for (const auto& c : cases)
    {
        // createFromDescription parses the text form, so a typo in a description gives a press
        // that no longer equals the expected key and modifiers.
        const auto press = KeyPress::createFromDescription (c.description);
        EXPECT_EQ (press, KeyPress (c.key, c.modifiers, 0)) << c.description;
    }
}

TEST (EditorConstants, ComposedHelpTextsReadInFull)
{
    // The expected strings are the finished texts with their shortcut hints, so any change to a
    // key description or to the wording must be matched here.
    const struct { const String& text; const char* expected; } cases[] = {
        { helpText_presetsDropdown, "Save (ctrl+s) and load presets." },
        { helpText_newButton, "Reset to default (ctrl+r)." },
        { helpText_undoButton, "Undo action (ctrl+z)." },
        { helpText_redoButton, "Redo action (ctrl+shift+z)." },
        { helpText_companyLabel, "Go to orvanta.example" },
        { helpText_productLabel, "Go to Hollowmarch main web page." },
        { helpText_gainDial, "Output gain. (fine tune hold ctrl)" },
        { helpText_driverFeedback, "Driver stage feedback. (fine tune hold ctrl)" },
        { helpText_driverDelay, "Driver stage delay. (fine tune hold ctrl)" },
        { helpText_p_freqDial, "Stage P: center frequency. (fine tune hold ctrl)" },
        { helpText_p_periodDial, "Stage P: period. (fine tune hold ctrl)" },
        { helpText_ca_predelayDial, "Stage C|a: delay. (fine tune hold ctrl)" },
        { helpText_ca_periodDial, "Stage C|a: modulation period. (fine tune hold ctrl)" },
        { helpText_cb_predelayDial, "Stage C|b: delay. (fine tune hold ctrl)" },
        { helpText_cb_periodDial, "Stage C|b: modulation period. (fine tune hold ctrl)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}
