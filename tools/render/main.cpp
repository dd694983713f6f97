// hollowmarch-render: renders a WAV file through the plug-in offline, exactly as a host would
// drive it: the processor is constructed as a host constructs it, a saved state, a factory preset
// and parameter values are applied, then the file is processed in consecutive blocks.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "DemoInput.h"
#include "PluginProcessor.h"
#include "RenderOptions.h"
#include "RenderPresets.h"
#include "WavInput.h"

#include <unistd.h>

using namespace juce;

namespace
{
// Runtime failures exit with 1; main uses 2 for command-line errors.
int fail (const String& message)
{
    std::cerr << "hollowmarch-render: " << message << std::endl;
    return 1;
}

// Only IDs in allParameterIDs reach getParameter, so a null result means the ID is unknown.
RangedAudioParameter* findParameter (PluginProcessor& processor, const String& id)
{
    return ModelTree::allParameterIDs().contains (id) ? processor.modelTree.getParameter (id) : nullptr;
}

/** Checks a value in the parameter's own units: 0-1 for floats, whole 1-12 for the layer count,
    0 or 1 for switches. */
bool checkValue (RangedAudioParameter& parameter, double value, String& error)
{
    const auto& range = parameter.getNormalisableRange();
    const bool isFloat = dynamic_cast<AudioParameterFloat*> (&parameter) != nullptr;

    // Non-float parameters must be whole, so a layer count of 3.5 or a switch value of 0.5 is
    // refused; the bounds come from the parameter's own range.
    if (value < range.start || value > range.end || (! isFloat && value != std::floor (value)))
    {
        const bool isSwitch = dynamic_cast<AudioParameterBool*> (&parameter) != nullptr;
        // Float bounds are printed with no decimals, giving "0 to 1".
        error = "value " + String (value) + " is out of range for " + parameter.getParameterID() + " ("
                + (isFloat ? String (range.start, 0) + " to " + String (range.end, 0)
                           : isSwitch ? String ("0 or 1")
                                      : "a whole number from " + String ((int) range.start) + " to " + String ((int) range.end))
                + ")";
        return false;
    }

    return true;
}

void apply (RangedAudioParameter& parameter, double value)
{
    // The gesture brackets the change as host automation does, and convertTo0to1 maps the plain
    // value into the normalised range that setValueNotifyingHost takes.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
    parameter.endChangeGesture();
}

void listParameters (PluginProcessor& processor)
{
    // Every ID in allParameterIDs is expected to resolve, since the pointer is used without a null
    // check.
    for (auto& id : ModelTree::allParameterIDs())
    {
        auto* parameter = processor.modelTree.getParameter (id);
        const auto& range = parameter->getNormalisableRange();
        const bool isFloat = dynamic_cast<AudioParameterFloat*> (parameter) != nullptr;
        std::cout << id << "\t" << (isFloat ? "float 0..1" : (dynamic_cast<AudioParameterBool*> (parameter) != nullptr ? "switch 0|1" : "int " + String ((int) range.start) + ".." + String ((int) range.end)))
                  << "\tdefault " << range.convertFrom0to1 (parameter->getDefaultValue())
                  << "\tnow " << range.convertFrom0to1 (parameter->getValue()) << "\n";
    }
}

class Progress
{
public:
    // The bar is drawn only when stderr is a terminal and the input is longer than 480000 samples.
    explicit Progress (int64 totalSamples) : total (totalSamples), enabled (isatty (2) != 0 && totalSamples > 10 * 48000) {}

    void update (int64 done)
    {
        if (! enabled)
            return;
        // jmax guards against a zero total; redrawing only when the percentage changes limits
        // output to at most 101 updates.
        const auto percent = (int) (100 * done / jmax ((int64) 1, total));
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        const int width = 40;
        const int filled = width * percent / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ') << "] " << percent << "%" << std::flush;
    }

    ~Progress()
    {
        // Ends the bar's line only if the bar was drawn, so later error messages start on a fresh
        // line.
        if (enabled && lastPercent >= 0)
            std::cerr << "\n";
    }

private:
    int64 total;
    bool enabled;
    int lastPercent = -1;
};

int run (const RenderOptions& options)
{
    // Help is checked first, so it wins over every other request on the same command line.
    if (options.help)
    {
        std::cout << RenderOptions::usage() << std::endl;
        return 0;
    }

    String error;

    if (options.demoInput.isNotEmpty())
        return DemoInput::write (File::getCurrentWorkingDirectory().getChildFile (options.demoInput), error) ? 0 : fail (error);

    // The processor is constructed before listing, so --list-params shows the freshly constructed
    // values under "now".
    PluginProcessor processor;

    if (options.listParams)
    {
        listParameters (processor);
        return 0;
    }

    if (options.listPresets)
    {
        if (! RenderPresets::list (processor, std::cout, error))
            return fail (error);
        return 0;
    }

    const auto inputFile = File::getCurrentWorkingDirectory().getChildFile (options.input);
    const auto outputFile = File::getCurrentWorkingDirectory().getChildFile (options.output);

    if (! inputFile.existsAsFile())
        return fail ("input file " + inputFile.getFullPathName() + " does not exist");

    // The output is written to a temporary file and moved over its target at the end, so rendering
    // a file onto itself would replace the input; it is refused instead.
    if (inputFile == outputFile)
        return fail ("the output file must differ from the input file");

    const auto reader = WavInput::open (inputFile, error);

    if (reader == nullptr)
        return fail (error);

    const auto channels = (int) reader->numChannels;
    if (channels < 1 || channels > 2)
        return fail ("the input has " + String (channels) + " channels; mono and stereo are supported");

    // No interface runs faster than 768 kHz; a header claiming more would have the chain make
    // room for seconds of audio at that rate.
    if (reader->sampleRate <= 0.0 || reader->sampleRate > 768000.0 || reader->lengthInSamples < 0)
        return fail (inputFile.getFullPathName() + " has no valid sample rate");

    // Every value is checked before anything is applied.
    for (const auto& set : options.sets)
    {
        auto* parameter = findParameter (processor, set.id);
        if (parameter == nullptr)
            return fail ("unknown parameter ID \"" + set.id + "\" (see --list-params)");
        if (! checkValue (*parameter, set.value, error))
            return fail (error);
    }

    for (const auto& at : options.ats)
    {
        auto* parameter = findParameter (processor, at.assignment.id);
        if (parameter == nullptr)
            return fail ("unknown parameter ID \"" + at.assignment.id + "\" (see --list-params)");
        if (! checkValue (*parameter, at.assignment.value, error))
            return fail (error);
    }

    // Only mono needs a layout change; stereo input keeps the layout the processor was constructed
    // with.
    if (channels == 1)
    {
        AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (AudioChannelSet::mono());
        mono.outputBuses.add (AudioChannelSet::mono());
        if (! processor.setBusesLayout (mono))
            return fail ("the plug-in refused a mono layout");
    }

    // The saved state is applied first, then the preset, then each --set, so later steps override
    // earlier ones.
    if (options.stateFile.isNotEmpty())
    {
        const auto stateFile = File::getCurrentWorkingDirectory().getChildFile (options.stateFile);
        MemoryBlock state;
        if (! stateFile.existsAsFile() || ! stateFile.loadFileAsData (state))
            return fail ("cannot read state file " + stateFile.getFullPathName());
        if (! processor.setFromStateData (state.getData(), (int) state.getSize()))
            return fail (stateFile.getFullPathName() + " is not a state document of this plug-in");
    }

    if (options.preset.isNotEmpty() && ! RenderPresets::load (processor, options.preset, error))
        return fail (error);

    for (const auto& set : options.sets)
        apply (*findParameter (processor, set.id), set.value);

    // Write through a temporary file so a failure leaves no partial output behind.
    TemporaryFile temporary (outputFile);
    std::unique_ptr<OutputStream> stream (temporary.getFile().createOutputStream());
    if (stream == nullptr)
        return fail ("cannot write " + outputFile.getFullPathName());

    WavAudioFormat wav;
    // With WavAudioFormat, 32 bits means float samples; the writer takes the stream only on
    // success, so the stream is released only after the null check.
    std::unique_ptr<AudioFormatWriter> writer (wav.createWriterFor (stream.get(), reader->sampleRate,
                                                                    (unsigned int) channels, 32, {}, 0));
    if (writer == nullptr)
        return fail ("cannot write a 32-bit float WAV to " + outputFile.getFullPathName());
    stream.release();

    const int blockSize = options.blockSize;
    // blockSize is the largest block that will be passed; the last block may be shorter.
    processor.prepareToPlay (reader->sampleRate, blockSize);

    AudioBuffer<float> buffer (channels, blockSize);
    MidiBuffer midi;
    size_t nextAt = 0;
    Progress progress (reader->lengthInSamples);

    for (int64 position = 0; position < reader->lengthInSamples; position += blockSize)
    {
        // For example, with blocks of 512, "--at 1000:..." is applied before the block that starts
        // at 1024.
        while (nextAt < options.ats.size() && options.ats[nextAt].sample <= position)
        {
            apply (*findParameter (processor, options.ats[nextAt].assignment.id), options.ats[nextAt].assignment.value);
            ++nextAt;
        }

        const auto n = (int) jmin ((int64) blockSize, reader->lengthInSamples - position);
        // With reallocation avoided, shrinking the buffer for a short final block reuses the
        // existing memory.
        buffer.setSize (channels, n, false, false, true);

        if (! reader->read (&buffer, 0, n, position, true, true))
            return fail ("reading " + inputFile.getFullPathName() + " failed");

        // The block is processed in place with an empty MIDI buffer, and the same buffer is then
        // written.
        processor.processBlock (buffer, midi);

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            return fail ("writing " + outputFile.getFullPathName() + " failed");

        progress.update (position + n);
    }

    processor.releaseResources();
    // Resetting the writer flushes it and completes the WAV header before the file is moved into
    // place.
    writer.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot move the result to " + outputFile.getFullPathName());

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // argv[0] is skipped; arguments are decoded as UTF-8.
    StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (String::fromUTF8 (argv[i]));

    String error;
    const auto options = RenderOptions::parse (args, error);
    if (! options)
    {
        std::cerr << "hollowmarch-render: " << error << " (see --help)" << std::endl;
        return 2;
    }

    // The framework is initialised only after parsing succeeds, and stays initialised for the
    // processor's whole lifetime inside run.
    const ScopedJuceInitialiser_GUI juce;
    return run (*options);
}
