/*
 * Turns the renderer's argument list into a RenderOptions, checking form only: numbers must parse
 * completely and be finite, --block must be a whole count from 1 to 1048576, and --at must carry a
 * whole, non-negative sample position. Arguments are read left to right. Each option that takes a
 * value consumes the next argument through nextValue, and any other argument not starting with
 * "--" is collected as a file name. After the loop, exactly two file names are required unless
 * help, a listing or a demo input is asked for. The timed assignments are then sorted by sample,
 * so the render loop can apply them with one forward cursor.
 */
#include "RenderOptions.h"

using namespace juce;

namespace
{
// Accepts only text that strtod consumes entirely after trimming: "0.5" passes, "0.5x" and ""
// fail, and "inf" or "nan" parse but are refused by the isfinite check.
bool parseNumber (const String& text, double& result)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;

    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    result = std::strtod (start, &end);
    return end != nullptr && *end == 0 && std::isfinite (result);
}

// Splits at the first '=', so "mix=a=1" gives the id "mix" and the value text "a=1", which then
// fails as a number; the id is trimmed here and parseNumber trims the value.
bool parseAssignment (const String& text, RenderOptions::Assignment& result, String& error)
{
    if (! text.containsChar ('='))
    {
        error = "expected ID=VALUE, got \"" + text + "\"";
        return false;
    }

    result.id = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false);

    if (result.id.isEmpty() || ! parseNumber (valueText, result.value))
    {
        error = "expected ID=VALUE with a number, got \"" + text + "\"";
        return false;
    }

    return true;
}
} // namespace

String RenderOptions::usage()
{
    return "usage: hollowmarch-render IN.wav OUT.wav [--block N] [--preset \"TITLE\"] [--state FILE]\n"
           "                          [--set ID=VALUE]... [--at SAMPLE:ID=VALUE]...\n"
           "       hollowmarch-render --list-params | --list-presets | --make-demo-input OUT.wav\n"
           "VALUE is in the parameter's own units: 0 to 1 for the continuous parameters, 1 to 12 for\n"
           "PLayers, 0 or 1 for the switches. --at applies its change before the first block that\n"
           "starts at or after SAMPLE.";
}

std::optional<RenderOptions> RenderOptions::parse (const StringArray& args, String& error)
{
    RenderOptions options;
    StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Advances the loop index past the consumed value, so "--preset X" never counts X as a
        // file name; an option at the very end with no value fails with a message naming it.
        auto nextValue = [&] (String& into) -> bool
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };

        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
        }
        else if (arg == "--list-params")
        {
            options.listParams = true;
        }
        else if (arg == "--list-presets")
        {
            options.listPresets = true;
        }
        else if (arg == "--make-demo-input")
        {
            if (! nextValue (options.demoInput))
                return std::nullopt;
        }
        else if (arg == "--block")
        {
            String text;
            double value = 0.0;
            if (! nextValue (text))
                return std::nullopt;
            // The floor comparison refuses fractional sizes such as 512.5; 1 << 20 is 1048576, the
            // bound named in the message.
            if (! parseNumber (text, value) || value != std::floor (value) || value < 1.0 || value > 1 << 20)
            {
                error = "--block needs a whole number of samples from 1 to 1048576, got \"" + text + "\"";
                return std::nullopt;
            }
            options.blockSize = (int) value;
        }
        else if (arg == "--preset")
        {
            if (! nextValue (options.preset))
                return std::nullopt;
        }
        else if (arg == "--state")
        {
            if (! nextValue (options.stateFile))
                return std::nullopt;
        }
        else if (arg == "--set")
        {
            String text;
            Assignment assignment;
            if (! nextValue (text) || ! parseAssignment (text, assignment, error))
                return std::nullopt;
            options.sets.push_back (assignment);
        }
        else if (arg == "--at")
        {
            String text;
            if (! nextValue (text))
                return std::nullopt;

            double sample = 0.0;
            TimedAssignment timed;
            // Splits at the first ':', so "48000:mix=0.3" gives sample 48000 and the assignment
            // mix=0.3; negative or fractional positions are refused before the assignment is
            // parsed.
            if (! text.containsChar (':') || ! parseNumber (text.upToFirstOccurrenceOf (":", false, false), sample)
                || sample < 0.0 || sample != std::floor (sample))
            {
                error = "--at needs SAMPLE:ID=VALUE with a whole sample position, got \"" + text + "\"";
                return std::nullopt;
            }
            if (! parseAssignment (text.fromFirstOccurrenceOf (":", false, false), timed.assignment, error))
                return std::nullopt;
            timed.sample = (int64) sample;
            options.ats.push_back (timed);
        }
        else if (arg.startsWith ("--"))
        {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        else
        {
            positional.add (arg);
        }
    }

    // Help, listing and demo input need no files, but more than two file names is still an error
    // below.
    const bool listing = options.listParams || options.listPresets || options.help || options.demoInput.isNotEmpty();

    if (! listing && positional.size() != 2)
    {
        error = "expected an input and an output file";
        return std::nullopt;
    }

    if (positional.size() > 2)
    {
        error = "too many file arguments";
        return std::nullopt;
    }

    // StringArray's operator[] returns an empty string for an index out of range, so in listing
    // modes with fewer than two names these are left empty.
    options.input = positional[0];
    options.output = positional[1];

    // A stable sort keeps command-line order among equal samples, so of two --at changes at the
    // same sample the later one is applied last and wins.
    std::stable_sort (options.ats.begin(), options.ats.end(),
                      [] (const TimedAssignment& a, const TimedAssignment& b) { return a.sample < b.sample; });
    return options;
}
