#pragma once

#include "PluginProcessor.h"

#include <ostream>

/** The renderer's access to the factory presets. */
namespace RenderPresets
{
/** Prints the factory presets as their category tree. */
bool list (PluginProcessor& processor, std::ostream& out, juce::String& error);
/** Applies the factory preset with this exact title. */
bool load (PluginProcessor& processor, const juce::String& title, juce::String& error);
} // namespace RenderPresets
