#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "BinaryData.h"
#include "ProductInfo.h"

/** The editor's file-level constants: palette, fonts, key descriptions, link targets and the
    help text of every hoverable component. The look and feel is built from the palette and
    fonts; nothing in qorv_gui reads these directly. */
namespace EditorConstants
{
//==============================================================================
// Palette: dark orange, dark turquoise, black and blanched almond, as ARGB values. Copying the
// framework's named colours here would depend on the order in which files are initialised, and
// an instance built before theirs would get transparent black.
inline const juce::Colour primaryColour { 0xffff8c00 };
inline const juce::Colour secondaryColour { 0xff00ced1 };
inline const juce::Colour backgroundColour { 0xff000000 };
inline const juce::Colour counterBackgroundColour { 0xffffebcd };

//==============================================================================
// Fonts, from the embedded font files so that nothing needs to be installed. Functions rather
// than variables: a typeface must not be created during static initialisation, before the
// framework's font registry exists. Each is created once, on first use.
inline juce::Font embeddedFont (const void* data, int size, float height)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size)).withHeight (height);
}

inline const juce::Font& mainFont()
{
    static const juce::Font font = embeddedFont (BinaryData::SourceCodeProBold_ttf,
                                                 BinaryData::SourceCodeProBold_ttfSize, 18.0f);
    return font;
}

inline const juce::Font& titleFont()
{
    static const juce::Font font = embeddedFont (BinaryData::CourierPrimeBold_ttf,
                                                 BinaryData::CourierPrimeBold_ttfSize, 32.0f);
    return font;
}

inline const juce::Font& subtitleFont()
{
    static const juce::Font font = titleFont().withHeight (24.0f);
    return font;
}

//==============================================================================
// Key commands ("ctrl" is the Control key, not Command).
inline constexpr const char* undoKeyDescription = "ctrl+z";
inline constexpr const char* redoKeyDescription = "ctrl+shift+z";
inline constexpr const char* saveKeyDescription = "ctrl+s";
inline constexpr const char* resetKeyDescription = "ctrl+r";

//==============================================================================
// Link targets, all on the maker's site.
inline constexpr const char* companyWebAddress = "orvanta.example";
inline const juce::URL companyUrl { "https://orvanta.example" };
inline const juce::URL productUrl { "https://orvanta.example/hollowmarch" };
inline const juce::URL supportUrl { "https://orvanta.example/hollowmarch/support" };
inline const juce::URL shareMusicUrl { "https://orvanta.example/share" };

//==============================================================================
// Help texts
inline const juce::String helpText_ctrlForFine = " (fine tune hold ctrl)";

inline const juce::String helpText_companyLabel = juce::String ("Go to ") + companyWebAddress;
inline const juce::String helpText_productLabel = juce::String ("Go to ") + ProductInfo::productNameWithoutVersion + " main web page.";
inline const juce::String helpText_helpLabel = "Go to support web page.";
inline const juce::String helpText_shareLabel = "Go to share music web page.";

inline const juce::String helpText_presetsDropdown = juce::String ("Save (") + saveKeyDescription + ") and load presets.";
inline const juce::String helpText_newButton = juce::String ("Reset to default (") + resetKeyDescription + ").";
inline const juce::String helpText_undoButton = juce::String ("Undo action (") + undoKeyDescription + ").";
inline const juce::String helpText_redoButton = juce::String ("Redo action (") + redoKeyDescription + ").";
inline const juce::String helpText_scrollLeftButton = "Previous preset.";
inline const juce::String helpText_scrollRightButton = "Next preset.";
inline const juce::String helpText_reloadButton = "Reload current preset.";
inline const juce::String helpText_clearButton = "Clear buffers/silence feedback.";

inline const juce::String helpText_driverFeedback = "Driver stage feedback." + helpText_ctrlForFine;
inline const juce::String helpText_driverDelay = "Driver stage delay." + helpText_ctrlForFine;
inline const juce::String helpText_mixDial = "Overall dry/wet mix.";
inline const juce::String helpText_gainDial = "Output gain." + helpText_ctrlForFine;
inline const juce::String helpText_tabBar = "Effect stage control options.";

inline const juce::String helpText_p_freqDial = "Stage P: center frequency." + helpText_ctrlForFine;
inline const juce::String helpText_p_rangeDial = "Stage P: range in octaves.";
inline const juce::String helpText_p_layersDial = "Stage P: layers.";
inline const juce::String helpText_p_periodDial = "Stage P: period." + helpText_ctrlForFine;

inline const juce::String helpText_ca_enabledButton = "Stage C|a: enabled.";
inline const juce::String helpText_ca_feedbackDial = "Stage C|a: feedback.";
inline const juce::String helpText_ca_depthDial = "Stage C|a: modulation depth.";
inline const juce::String helpText_ca_predelayDial = "Stage C|a: delay." + helpText_ctrlForFine;
inline const juce::String helpText_ca_periodDial = "Stage C|a: modulation period." + helpText_ctrlForFine;

inline const juce::String helpText_cb_enabledButton = "Stage C|b: enabled.";
inline const juce::String helpText_cb_feedbackDial = "Stage C|b: feedback.";
inline const juce::String helpText_cb_depthDial = "Stage C|b: modulation depth.";
inline const juce::String helpText_cb_predelayDial = "Stage C|b: delay." + helpText_ctrlForFine;
inline const juce::String helpText_cb_periodDial = "Stage C|b: modulation period." + helpText_ctrlForFine;

inline const juce::String helpText_tx_oscEnabledButton = "Enable master LFO (all stages).";
inline const juce::String helpText_tx_stereoButton = "Enable stereo LFO phasing (all stages).";
inline const juce::String helpText_tx_feedbackDial = "Texture stage: feedback.";
inline const juce::String helpText_tx_textureMixDial = "Texture stage: feedback texture.";
} // namespace EditorConstants
