#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The renderer's command line, parsed and checked for form (values are checked against the
    parameters later, once the processor exists). */
struct RenderOptions
{
    struct Assignment
    {
        juce::String id;
        double value = 0.0;
    };

    struct TimedAssignment
    {
        juce::int64 sample = 0;
        Assignment assignment;
    };

    juce::String input, output;
    int blockSize = 512;
    juce::String preset;
    juce::String stateFile;
    std::vector<Assignment> sets;
    std::vector<TimedAssignment> ats;
    bool listParams = false;
    bool listPresets = false;
    bool help = false;
    juce::String demoInput;

    /** Parses argv[1..]; on failure returns nothing and sets error to a one-line reason. */
    static std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);
    static juce::String usage();
};
