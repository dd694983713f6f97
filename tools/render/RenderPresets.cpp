#include "RenderPresets.h"

using namespace juce;

namespace RenderPresets
{
bool list (PluginProcessor&, std::ostream&, String& error)
{
    error = "this build has no factory presets";
    return false;
}

bool load (PluginProcessor&, const String& title, String& error)
{
    error = "unknown factory preset \"" + title + "\": this build has no factory presets";
    return false;
}
} // namespace RenderPresets
