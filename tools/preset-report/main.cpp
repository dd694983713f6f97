// hollowmarch-preset-report: renders a WAV file through every factory preset (or the named ones)
// in-process, as the offline renderer does, and prints what each preset does to it: loudness
// against the dry input, peak, stereo width, the strongest echo, the tail and how much the spectrum
// moves. Writes the same figures as JSON for the preset gallery.

#include <juce_audio_formats/juce_audio_formats.h>

#include "FactoryTable.h"
#include "PresetAnalysis.h"

#include <cstdio>
#include <iostream>

using namespace juce;

namespace
{
// Printed in full for --help or -h, which are checked before any other argument is parsed.
const char* const usageText =
    "usage: hollowmarch-preset-report IN.wav [--json OUT.json] [--preset TITLE]... [--set ID=VALUE]...\n"
    "                                 [--noise] [--tsv]\n"
    "       hollowmarch-preset-report --make-input OUT.wav [--parts pluck,pad,drums] [--seconds S] [--centred]\n"
    "\n"
    "Renders IN.wav through every factory preset (or each --preset) at the file's rate in blocks of\n"
    "512 samples and measures each render against the dry input:\n"
    "  LU       integrated loudness (EBU R128) minus the dry input's, and the absolute LUFS\n"
    "  peak     sample peak, dBFS, tail included\n"
    "  S/M      side over mid energy, dB; corr: L/R correlation (1 = mono)\n"
    "  echo     the strongest echo of a click (four clicks 750 ms apart, energies averaged, 1 ms\n"
    "           envelope): its lag from 5 to 700 ms, past the fall of the direct sound, and its\n"
    "           level in dB against the direct sound (the first 2 ms)\n"    "  tail     seconds the output stays above the input's peak - 60 dB after the input has fallen\n"
    "           below it (rendered on with silence, at most 20 s)\n"
    "  motion   how much the spectrum moves: a steady probe repeating every 4096 samples (every bin\n"
    "           at one level) through the preset for 8 s; per twelfth-octave band from 200 Hz the\n"
    "           spread over time (frames of one period, trend removed, first 2 s left out) of its\n"
    "           level in dB, averaged over the bands (low: under 1 kHz, high: from 4 kHz). Only\n"
    "           modulation moves it; a preset whose LFOs are off scores 0\n"    "  closest  the two presets nearest in knob positions: tweak distance = the largest difference\n"
    "           of an audible setting over 0.15 or the second largest over 0.05, whichever is larger\n"
    "           (output gain left out); below 1 they are one small tweak apart\n"
    "  --noise  adds the peak of 10 s of full-scale white noise through each preset (dBFS)\n"
    "  --tsv    prints tab-separated values instead of the aligned table\n"
    "  --set    changes a parameter after each preset is loaded, in the preset table's units\n"
    "  --make-input writes the synthetic musical test phrase (plucked arpeggio, pad, drums);\n"
    "           --centred puts every part in the middle (both channels equal).";

// Caps the silence rendered after the input while waiting for a preset's tail to fall below the
// audible level, so a preset that never goes quiet still ends.
constexpr double maxTailSeconds = 20.0;
// Length of the white-noise render used only when --noise is given.
constexpr double noiseSeconds = 10.0;
// Pairs of presets whose tweak distance is under this are listed one by one in the summary.
constexpr double minTweakDistance = 1.0;

// Prints to stderr and returns exit code 1, so run can end with return fail (...).
int fail (const String& message)
{
    std::cerr << "hollowmarch-preset-report: " << message << std::endl;
    return 1;
}

// Every setting from the command line. With no --parts every part of the phrase is made, and with
// no --seconds it lasts 8 s.
struct Options
{
    String input, json, makeInput;
    StringArray presets;
    PresetAnalysis::Settings settings;
    bool noise = false, tsv = false, centred = false;
    int parts = PresetAnalysis::allParts;
    double seconds = 8.0;
};

// Walks the arguments once, left to right; options that take a value consume the next argument
// too, and the first bare argument becomes the input file.
bool parse (const StringArray& args, Options& options, String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the next argument as this option's value and advances i past it, so a value such
        // as a title starting with '-' is never read as an option itself; fails when the option is
        // last.
        auto value = [&] (String& target) {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            target = args[++i];
            return true;
        };

        String text;
        // When --json or --make-input gets its value this condition is false and the chain falls
        // through to the later branch for those two names, which only continues the loop.
        if (arg == "--json" && ! value (options.json))
            return false;
        else if (arg == "--make-input" && ! value (options.makeInput))
            return false;
        else if (arg == "--preset")
        {
            if (! value (text))
                return false;
            options.presets.add (text);
        }
        else if (arg == "--parts")
        {
            if (! value (text))
                return false;
            // --parts replaces the default set: "pad,drums" gives pad | drums, and any name
            // outside the three fails the whole parse.
            options.parts = 0;
            for (const auto& part : StringArray::fromTokens (text, ",", {}))
            {
                if (part == "pluck") options.parts |= PresetAnalysis::pluck;
                else if (part == "pad") options.parts |= PresetAnalysis::pad;
                else if (part == "drums") options.parts |= PresetAnalysis::drums;
                else
                {
                    error = "unknown part \"" + part + "\" (pluck, pad, drums)";
                    return false;
                }
            }
        }
        else if (arg == "--seconds")
        {
            // A value that is not a number reads as 0 and so fails the 2 to 60 range as well.
            if (! value (text) || text.getDoubleValue() < 2.0 || text.getDoubleValue() > 60.0)
            {
                error = "--seconds needs a length from 2 to 60";
                return false;
            }
            options.seconds = text.getDoubleValue();
        }
        else if (arg == "--set")
        {
            // The ID is everything before the first '='; the value is everything after it, and a
            // value that is not a number is stored as 0.
            if (! value (text) || ! text.containsChar ('=') || ! ModelTree::allParameterIDs().contains (text.upToFirstOccurrenceOf ("=", false, false)))
            {
                error = "--set needs ID=VALUE with a parameter ID (" + ModelTree::allParameterIDs().joinIntoString (", ") + ")";
                return false;
            }
            // Settings are kept in the order given and passed unchanged to every render, echo,
            // motion, noise and position call.
            options.settings.emplace_back (text.upToFirstOccurrenceOf ("=", false, false), text.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        }
        else if (arg == "--centred")
            options.centred = true;
        else if (arg == "--noise")
            options.noise = true;
        else if (arg == "--tsv")
            options.tsv = true;
        else if (arg == "--json" || arg == "--make-input")
            continue;
        else if (arg.startsWith ("-"))
        {
            error = "unknown option " + arg;
            return false;
        }
        else if (options.input.isEmpty())
            options.input = arg;
        else
        {
            error = "more than one input file";
            return false;
        }
    }

    // Either an input file or --make-input is required. When both are given, run writes the test
    // phrase and returns without reading the input.
    if (options.input.isEmpty() && options.makeInput.isEmpty())
    {
        error = "no input file";
        return false;
    }
    return true;
}

// Writes 24-bit WAV into a temporary file next to the target and only then replaces the target, so
// a failed write leaves any existing file as it was.
bool writeWav (const File& file, const AudioBuffer<float>& audio, double rate, String& error)
{
    TemporaryFile temporary (file);
    std::unique_ptr<OutputStream> stream (temporary.getFile().createOutputStream());
    WavAudioFormat wav;
    std::unique_ptr<AudioFormatWriter> writer (stream == nullptr ? nullptr
                                                                 : wav.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    // The writer now owns the stream, so the unique_ptr must let go of it; this happens only once
    // the writer exists.
    stream.release();
    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "writing " + file.getFullPathName() + " failed";
        return false;
    }
    // Destroying the writer finishes and closes the file before it is moved over the target.
    writer.reset();
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot move the result to " + file.getFullPathName();
        return false;
    }
    return true;
}

// Accepts only mono or stereo WAV lasting from 1 s to 10 minutes: at 48 kHz, from 48,000 to
// 28,800,000 samples.
bool readWav (const File& file, AudioBuffer<float>& audio, double& rate, String& error)
{
    AudioFormatManager formats;
    formats.registerFormat (new WavAudioFormat(), true);
    std::unique_ptr<AudioFormatReader> reader (file.existsAsFile() ? formats.createReaderFor (file) : nullptr);

    if (reader == nullptr)
    {
        error = file.getFullPathName() + " is not a readable WAV file";
        return false;
    }
    if (reader->numChannels < 1 || reader->numChannels > 2 || reader->sampleRate <= 0.0)
    {
        error = file.getFullPathName() + ": mono or stereo at a valid rate is needed";
        return false;
    }
    if (reader->lengthInSamples < (int64) reader->sampleRate || reader->lengthInSamples > (int64) (600 * reader->sampleRate))
    {
        error = file.getFullPathName() + ": the input must last from 1 s to 10 minutes";
        return false;
    }

    rate = reader->sampleRate;
    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    // A mono file fills the buffer's single channel; on success rate holds the file's own rate,
    // which every later render uses.
    if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, true))
    {
        error = "reading " + file.getFullPathName() + " failed";
        return false;
    }
    return true;
}

// Rounds to the nearest multiple of step for the JSON: rounded (-23.456) gives -23.46, and with
// step 0.1 it gives -23.5.
double rounded (double v, double step = 0.01) { return std::round (v / step) * step; }

// One report line: a preset, its category path, its measures and, only with --noise, its noise
// peak.
struct Row
{
    String title, category;
    PresetAnalysis::Measures m;
    double noisePeak = 0.0;
};

// The eleven figures are formatted in the same order and widths as the names in printHeader, so
// the aligned table lines up; the title and category columns are padded to 22 and 28 characters in
// both.
void printRow (const Row& row, bool noise, bool tsv)
{
    const auto& m = row.m;
    char figures[256];
    std::snprintf (figures, sizeof (figures),
                   tsv ? "%.2f\t%.2f\t%.2f\t%.2f\t%.3f\t%.1f\t%.1f\t%.2f\t%.2f\t%.2f\t%.2f"
                       : "%6.2f %7.2f %6.2f %7.2f %6.3f %7.1f %6.1f %6.2f %6.2f %5.2f %5.2f",
                   m.loudnessLU, m.loudnessLUFS, m.peakDb, m.sideToMidDb, m.correlation, m.echoDelayMs,
                   m.echoLevelDb, m.tailSeconds, m.spectralMotion, m.motionLowDb, m.motionHighDb);
    if (tsv)
        std::cout << row.title << "\t" << row.category << "\t" << figures;
    else
        std::cout << row.title.paddedRight (' ', 22) << row.category.paddedRight (' ', 28) << figures;
    if (noise)
        std::cout << (tsv ? "\t" : " ") << String (row.noisePeak, 2).paddedLeft (' ', tsv ? 0 : 6);
    std::cout << "\n";
}

// Builds the header from the same eleven names and widths that printRow uses; the noise column is
// added only when printRow prints it too.
void printHeader (bool noise, bool tsv)
{
    const char* names[] = { "LU", "LUFS", "peak", "S/M", "corr", "echoMs", "echoDb", "tail", "motion", "low", "high" };
    const int widths[] = { 6, 7, 6, 7, 6, 7, 6, 6, 6, 5, 5 };
    String line = tsv ? "title\tcategory" : String ("title").paddedRight (' ', 22) + String ("category").paddedRight (' ', 28);
    for (int i = 0; i < 11; ++i)
        line << (tsv ? "\t" : (i == 0 ? "" : " ")) << (tsv ? String (names[i]) : String (names[i]).paddedLeft (' ', widths[i]));
    if (noise)
        line << (tsv ? "\tnoise" : "  noise");
    std::cout << line << "\n";
}

// Builds the gallery's JSON: the dry input's loudness and peak, then one object per row with its
// figures rounded. The noise peak and the low and high motion split are not written.
var toJson (const PresetAnalysis::DryInput& dry, const std::vector<Row>& rows)
{
    auto* input = new DynamicObject();
    input->setProperty ("loudnessLUFS", rounded (dry.getLoudnessLUFS()));
    input->setProperty ("peakDb", rounded (dry.getPeakDb()));

    Array<var> presets;
    for (const auto& row : rows)
    {
        auto* p = new DynamicObject();
        p->setProperty ("title", row.title);
        p->setProperty ("category", row.category);
        p->setProperty ("loudnessLU", rounded (row.m.loudnessLU));
        p->setProperty ("loudnessLUFS", rounded (row.m.loudnessLUFS));
        p->setProperty ("peakDb", rounded (row.m.peakDb));
        p->setProperty ("sideToMidDb", rounded (row.m.sideToMidDb));
        p->setProperty ("correlation", rounded (row.m.correlation, 0.001));
        p->setProperty ("echoDelayMs", rounded (row.m.echoDelayMs, 0.1));
        p->setProperty ("echoLevelDb", rounded (row.m.echoLevelDb, 0.1));
        p->setProperty ("tailSeconds", rounded (row.m.tailSeconds));
        p->setProperty ("spectralMotion", rounded (row.m.spectralMotion));
        presets.add (var (p));
    }

    auto* root = new DynamicObject();
    root->setProperty ("input", var (input));
    root->setProperty ("presets", presets);
    return var (root);
}

/** The loudness spread, the loudest noise peak and the closest pair of presets. */
void printSummary (const std::vector<Row>& rows, bool noise, const PresetAnalysis::Settings& settings)
{
    // The median is lu[size / 2], the upper of the two middle values for an even count: with four
    // presets it is the third lowest.
    std::vector<double> lu;
    for (const auto& row : rows)
        lu.push_back (row.m.loudnessLU);
    std::sort (lu.begin(), lu.end());
    std::printf ("\nloudness vs dry: min %.2f LU, median %.2f LU, max %.2f LU over %d presets\n",
                 lu.front(), lu[lu.size() / 2], lu.back(), (int) lu.size());

    if (noise)
    {
        const auto loudest = std::max_element (rows.begin(), rows.end(), [] (auto& a, auto& b) { return a.noisePeak < b.noisePeak; });
        std::printf ("full-scale noise: highest peak %.2f dBFS (%s)\n", loudest->noisePeak, loudest->title.toRawUTF8());
    }

    // Positions include the --set settings, so the distances describe the presets as they were
    // rendered.
    std::vector<std::vector<float>> positions;
    for (const auto& row : rows)
        positions.push_back (PresetAnalysis::positionsOf (row.title, settings));

    // Compares every pair once, i before j: 30 presets give 435 pairs. Each pair under
    // minTweakDistance is printed, and the smallest distance overall is kept.
    double closest = 1.0e9;
    String pair;
    int below = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
        {
            const auto d = PresetAnalysis::tweakDistance (positions[i], positions[j]);
            if (d < minTweakDistance)
            {
                ++below;
                std::printf ("closer than a small tweak: %s / %s (%.2f)\n", rows[i].title.toRawUTF8(), rows[j].title.toRawUTF8(), d);
            }
            if (d < closest)
            {
                closest = d;
                pair = rows[i].title + " / " + rows[j].title;
            }
        }
    // With a single preset no pair exists, so the closest line is left out.
    if (rows.size() > 1)
        std::printf ("closest presets: %s, tweak distance %.2f (%d pairs below %.1f)\n", pair.toRawUTF8(), closest, below, minTweakDistance);
}

// Returns 0 on success and 1 through fail; --make-input writes the phrase and returns without
// measuring anything.
int run (const Options& options)
{
    String error;

    if (options.makeInput.isNotEmpty())
    {
        // The test phrase is always made at 48 kHz, whatever rate a later report reads.
        constexpr double rate = 48000.0;
        auto audio = PresetAnalysis::makeMusicalInput (rate, options.seconds, options.parts);
        if (options.centred)
        {
            // Left becomes (L + R) / 2 and is copied to the right: L = 0.4 and R = 0.2 give 0.3 on
            // both channels.
            audio.addFrom (0, 0, audio, 1, 0, audio.getNumSamples());
            audio.applyGain (0, 0, audio.getNumSamples(), 0.5f);
            audio.copyFrom (1, 0, audio, 0, 0, audio.getNumSamples());
        }
        return writeWav (File::getCurrentWorkingDirectory().getChildFile (options.makeInput), audio, rate, error) ? 0 : fail (error);
    }

    AudioBuffer<float> audio;
    double rate = 0.0;
    if (! readWav (File::getCurrentWorkingDirectory().getChildFile (options.input), audio, rate, error))
        return fail (error);

    // Every title is checked before any rendering, so an unknown --preset stops the run before the
    // header is printed.
    auto titles = options.presets.isEmpty() ? FactoryTable::presetTitles() : options.presets;
    for (const auto& title : titles)
        if (FactoryTable::categoryPathOf (title).isEmpty())
            return fail ("unknown factory preset \"" + title + "\"");

    // The dry input's loudness, peak and audible level are found once and shared by every preset's
    // measurement.
    const PresetAnalysis::DryInput dry (audio, rate);
    const auto own = dry.measureItself();
    std::printf ("dry input: %.2f LUFS, peak %.2f dBFS, S/M %.1f dB, corr %.3f\n\n",
                 dry.getLoudnessLUFS(), dry.getPeakDb(), own.sideToMidDb, own.correlation);
    printHeader (options.noise, options.tsv);

    std::vector<Row> rows;
    for (const auto& title : titles)
    {
        // The tail counts as quiet once the output stays below the input's peak minus 60 dB.
        const auto render = PresetAnalysis::renderPreset (title, audio, rate, dry.getAudibleLevel(), maxTailSeconds, options.settings);
        if (render.getNumSamples() == 0)
            return fail ("factory preset \"" + title + "\" could not be applied");

        // measure fills everything but the echo and the motion figures, which the next two calls
        // then write into row.m with probes of their own.
        Row row { title, FactoryTable::categoryPathOf (title), dry.measure (render) };
        PresetAnalysis::measureEcho (title, rate, row.m, options.settings);
        PresetAnalysis::measureMotion (title, rate, row.m, options.settings);
        if (options.noise)
            row.noisePeak = PresetAnalysis::noisePeakDb (title, noiseSeconds, options.settings);
        printRow (row, options.noise, options.tsv);
        // Each line is flushed as its preset finishes, since a full run takes a long time.
        std::cout << std::flush;
        rows.push_back (row);
    }

    printSummary (rows, options.noise, options.settings);

    if (options.json.isNotEmpty())
    {
        const auto file = File::getCurrentWorkingDirectory().getChildFile (options.json);
        // The last two arguments ask for indented output and at most 3 decimal places.
        if (! file.replaceWithText (JSON::toString (toJson (dry, rows), false, 3) + "\n"))
            return fail ("cannot write " + file.getFullPathName());
    }
    return 0;
}
} // namespace

// Exit codes: 0 for help or success, 2 for a bad command line, 1 for a failure while running.
int main (int argc, char** argv)
{
    StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (String::fromUTF8 (argv[i]));

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usageText << std::endl;
        return 0;
    }

    Options options;
    String error;
    if (! parse (args, options, error))
    {
        std::cerr << "hollowmarch-preset-report: " << error << " (see --help)" << std::endl;
        return 2;
    }

    // JUCE is set up only after the arguments have parsed and stays set up until run returns.
    const ScopedJuceInitialiser_GUI juce;
    return run (options);
}
