/*
 * Runs the renderer executable at HM_RENDER_PATH as a child process on WAV files made in a
 * temporary folder for each test, then checks its exit code, its combined stdout and stderr text,
 * and the files it leaves. Inputs are either seeded noise written by the framework's WAV writer or
 * headers built byte by byte whose fields need not be true. Results are read back through the
 * framework's reader and compared bit for bit. The tests cover repeatable output, block-size
 * independence, state files, timed changes, preset listings, the demo phrase, one-line errors and
 * headers that claim more data than the file holds.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "PluginProcessor.h"
#include "support/TemporaryFolder.h"

using namespace juce;

namespace
{
/** A temporary folder for one test, removed afterwards. */
struct TempFolder
{
    // Only builds a path inside the folder; nothing is created until a helper or the renderer
    // writes to it.
    File operator[] (const char* name) const { return folder.getChildFile (name); }

    // The owner is declared before folder, so it has already made the folder when folder copies
    // its path; swapping the two members would copy a file that was never set.
    TemporaryFolder owner { "hm-render-test" };
    const File folder = owner.getFile();
};

// exitCode stays -1 and output stays empty when the process cannot be started, so a caller's check
// for exit code 0 fails instead of passing.
struct RunResult
{
    int exitCode = -1;
    String output;
};

// The renderer's stdout and stderr arrive as one string, so the error tests can check the prefix
// and line count of whatever it prints.
RunResult runRenderer (const StringArray& args)
{
    StringArray command;
    command.add (HM_RENDER_PATH);
    command.addArray (args);

    ChildProcess process;
    RunResult result;
    if (! process.start (command, ChildProcess::wantStdOut | ChildProcess::wantStdErr))
        return result;

    // Collects the output until the child's stream ends, then waits at most 60 seconds for it to
    // exit before reading the exit code.
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

// The fixed seed 17 gives the same noise on every run, kept within ±0.4 by the 0.8 scale.
void writeWav (const File& file, int channels, double rate, int samples, int bits = 24)
{
    AudioBuffer<float> audio (channels, samples);
    Random random (17);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            audio.setSample (c, i, (random.nextFloat() - 0.5f) * 0.8f);

    // A file output stream from the framework writes after any existing content, so an old file is
    // deleted first rather than appended to.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    WavAudioFormat wav;
    std::unique_ptr<AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer took ownership of the stream once it was created, so the stream is released only
    // after the writer check; the header is finished when the writer is destroyed at the end of
    // the function.
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, samples);
}

// All fields keep these zero values when the file cannot be opened as a WAV.
struct Wav
{
    AudioBuffer<float> audio;
    double rate = 0;
    int bits = 0;
    bool isFloat = false;
};

// Returns an empty Wav on failure, so callers' channel and length checks fail instead of crashing.
Wav readWav (const File& file)
{
    WavAudioFormat wav;
    Wav result;
    std::unique_ptr<AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return result;
    result.rate = reader->sampleRate;
    result.bits = (int) reader->bitsPerSample;
    result.isFloat = reader->usesFloatingPointData;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return result;
}

/** A 16-bit PCM WAV file made byte by byte, the header's fields as given, whether true or not,
    followed by dataBytes bytes of samples (whatever the data chunk claims). */
void writeCraftedWav (const File& file, int channels, int bits, uint32 claimedDataBytes, int dataBytes)
{
    MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts the 36 header bytes after its own field plus the data; a claim of
    // 0xfffffff0 would wrap past 32 bits when 36 is added, so it is written as 0xffffffff.
    out.writeInt ((int) (claimedDataBytes > 0xffffffffu - 36u ? 0xffffffffu : claimedDataBytes + 36u));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (48000);
    // Byte rate is 48000 times the block align; for 2 channels of 16 bits that is 4 bytes per
    // frame, giving 192000; for 1 channel of 7 bits the integer division gives 0.
    out.writeInt ((int) (48000u * (uint32) (channels * bits / 8)));
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) claimedDataBytes);

    // Filler bytes of a repeating pattern; the tests care only about how many bytes are there.
    for (int i = 0; i < dataBytes; ++i)
        out.writeByte ((char) (i * 7));

    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
}

// memcmp compares bit patterns, so this is stricter than comparing floats with ==: it tells +0
// from -0 and accepts matching NaNs.
bool identical (const AudioBuffer<float>& a, const AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

// Runs a and b with the same arguments and compares their files byte for byte; run c uses
// 97-sample blocks, which do not divide 30000, and must give the same samples as a.
TEST (RenderTool, RendersFloatWavDeterministicallyAndIndependentOfBlockSize)
{
    TempFolder temp;
    writeWav (temp["in.wav"], 2, 44100.0, 30000);

    const auto a = runRenderer ({ temp["in.wav"].getFullPathName(), temp["a.wav"].getFullPathName(), "--set", "Mix=1", "--set", "PLayers=9" });
    ASSERT_EQ (a.exitCode, 0) << a.output;
    const auto b = runRenderer ({ temp["in.wav"].getFullPathName(), temp["b.wav"].getFullPathName(), "--set", "Mix=1", "--set", "PLayers=9" });
    ASSERT_EQ (b.exitCode, 0) << b.output;
    const auto c = runRenderer ({ temp["in.wav"].getFullPathName(), temp["c.wav"].getFullPathName(), "--block", "97",
                                  "--set", "Mix=1", "--set", "PLayers=9" });
    ASSERT_EQ (c.exitCode, 0) << c.output;

    const auto wavA = readWav (temp["a.wav"]);
    EXPECT_EQ (wavA.rate, 44100.0);
    // The 24-bit input comes back as 32-bit float output.
    EXPECT_EQ (wavA.bits, 32);
    EXPECT_TRUE (wavA.isFloat);
    EXPECT_EQ (wavA.audio.getNumChannels(), 2);
    EXPECT_EQ (wavA.audio.getNumSamples(), 30000);
    EXPECT_TRUE (temp["a.wav"].loadFileAsString() == temp["b.wav"].loadFileAsString()) << "same input and settings give the same file";
    EXPECT_TRUE (identical (wavA.audio, readWav (temp["c.wav"]).audio)) << "the block size does not change the sound";
    // Checks that these settings actually change the sound, so the two identity checks above
    // cannot pass on untouched audio.
    EXPECT_FALSE (identical (wavA.audio, readWav (temp["in.wav"]).audio));
}

TEST (RenderTool, StateFileWithDryMixReproducesTheInput)
{
    TempFolder temp;
    writeWav (temp["in.wav"], 1, 48000.0, 5000);

    {
        // The state is made by a real processor in this process and written to a file, which the
        // renderer then loads; the processor is destroyed before the renderer runs.
        PluginProcessor processor;
        auto* mix = processor.modelTree.getParameter ("Mix");
        mix->setValueNotifyingHost (0.0f);
        auto* gain = processor.modelTree.getParameter ("OutputGain");
        // The normalised 0.5 is taken here as 0 dB, which is what makes the output below identical
        // to the input.
        gain->setValueNotifyingHost (0.5f);
        MemoryBlock state;
        processor.getStateInformation (state);
        ASSERT_TRUE (temp["state.bin"].replaceWithData (state.getData(), state.getSize()));
    }

    const auto run = runRenderer ({ temp["in.wav"].getFullPathName(), temp["out.wav"].getFullPathName(),
                                    "--state", temp["state.bin"].getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto out = readWav (temp["out.wav"]);
    EXPECT_EQ (out.audio.getNumChannels(), 1) << "mono stays mono";
    EXPECT_TRUE (identical (out.audio, readWav (temp["in.wav"]).audio)) << "a dry mix at 0 dB passes the input unchanged";
}

TEST (RenderTool, TimedChangesApplyAtTheFirstBlockAtOrAfterTheirSample)
{
    TempFolder temp;
    writeWav (temp["in.wav"], 2, 48000.0, 4096);

    // With 1024-sample blocks, a change at sample 1500 lands in the first block starting at or
    // after it: 1024 is too early, so it takes effect at 2048.
    const auto run = runRenderer ({ temp["in.wav"].getFullPathName(), temp["out.wav"].getFullPathName(), "--block", "1024",
                                    "--set", "Mix=0", "--set", "OutputGain=0.5", "--at", "1500:OutputGain=0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto in = readWav (temp["in.wav"]).audio;
    const auto out = readWav (temp["out.wav"]).audio;

    // The first two whole blocks, samples 0 to 2047, must match the input exactly; sample 4095
    // lies in the last block, after the gain change.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (out.getSample (0, i), in.getSample (0, i)) << "unchanged until the block starting at 2048, sample " << i;
    EXPECT_LT (std::abs (out.getSample (0, 4095)), std::abs (in.getSample (0, 4095)));
}

TEST (RenderTool, PresetsAndListings)
{
    TempFolder temp;
    writeWav (temp["in.wav"], 2, 48000.0, 2048);

    const auto presets = runRenderer ({ "--list-presets" });
    EXPECT_EQ (presets.exitCode, 0);
    // The preset list is a tree in which each level indents two more spaces, and folders end with
    // '/'.
    EXPECT_TRUE (presets.output.contains ("Guitar/\n  Clean/\n    Modulation/\n      Cowboy bebop"));
    EXPECT_TRUE (presets.output.startsWith ("Default\nLow\n"));

    const auto params = runRenderer ({ "--list-params" });
    EXPECT_EQ (params.exitCode, 0);
    // One line per parameter, 22 in all.
    EXPECT_EQ (StringArray::fromLines (params.output.trim()).size(), 22);

    const auto run = runRenderer ({ temp["in.wav"].getFullPathName(), temp["out.wav"].getFullPathName(), "--preset", "Space bass" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (temp["out.wav"].existsAsFile());
}

TEST (RenderTool, DemoInputIsAFixedStereoPhraseEndingInSilence)
{
    TempFolder temp;
    const auto a = runRenderer ({ "--make-demo-input", temp["a.wav"].getFullPathName() });
    ASSERT_EQ (a.exitCode, 0) << a.output;
    const auto b = runRenderer ({ "--make-demo-input", temp["b.wav"].getFullPathName() });
    ASSERT_EQ (b.exitCode, 0) << b.output;

    MemoryBlock bytesA, bytesB;
    ASSERT_TRUE (temp["a.wav"].loadFileAsData (bytesA) && temp["b.wav"].loadFileAsData (bytesB));
    EXPECT_TRUE (bytesA == bytesB) << "the phrase is the same on every run";

    const auto demo = readWav (temp["a.wav"]);
    ASSERT_EQ (demo.audio.getNumChannels(), 2);
    EXPECT_EQ (demo.rate, 48000.0);
    EXPECT_EQ (demo.bits, 24);
    // 48000 * 19 / 2 is 456000 frames, which is 9.5 seconds at 48 kHz.
    ASSERT_EQ (demo.audio.getNumSamples(), 48000 * 19 / 2) << "8 s of music and 1.5 s of silence";

    const int music = 8 * 48000;
    // The peak across all channels must be within 0.05 dB of -3 dB.
    EXPECT_NEAR (Decibels::gainToDecibels (demo.audio.getMagnitude (0, demo.audio.getNumSamples())), -3.0f, 0.05f);
    EXPECT_EQ (demo.audio.getMagnitude (music, demo.audio.getNumSamples() - music), 0.0f) << "the tail after the music is silent";

    // The windows are 24000 frames, half a second each; the loop stops before music - 24000, so
    // the last window checked ends at frame 360000.
    for (int start = 0; start < music - 24000; start += 24000)
        EXPECT_GT (demo.audio.getRMSLevel (0, start, 24000), 0.01f) << "something plays in every half second, from " << start;

    float difference = 0.0f;
    for (int i = 0; i < music; ++i)
        difference = jmax (difference, std::abs (demo.audio.getSample (0, i) - demo.audio.getSample (1, i)));
    EXPECT_GT (difference, 0.01f) << "the phrase is stereo, not two copies of one channel";

    // The folder named missing is never created, so the renderer cannot write into it.
    EXPECT_NE (runRenderer ({ "--make-demo-input", temp["missing"].getChildFile ("demo.wav").getFullPathName() }).exitCode, 0)
        << "an unwritable place is an error";
}

TEST (RenderTool, BadInputGivesOneLineErrorAndNoOutput)
{
    TempFolder temp;
    writeWav (temp["in.wav"], 2, 48000.0, 1000);
    writeWav (temp["three.wav"], 3, 48000.0, 1000);
    // A 65535-channel header over only 4096 bytes, and a 7-bit header whose block align works out
    // to 0.
    writeCraftedWav (temp["many.wav"], 65535, 16, 4096, 4096);
    writeCraftedWav (temp["seven.wav"], 1, 7, 100, 100);
    writeCraftedWav (temp["nochannels.wav"], 0, 16, 100, 100);
    temp["text.wav"].replaceWithText ("not audio");
    temp["state.bin"].replaceWithText ("not a state");
    const auto in = temp["in.wav"].getFullPathName();
    const auto out = temp["out.wav"].getFullPathName();

    struct Case { const char* what; StringArray args; const char* message; };
    // Every case writes to the same out.wav, which must not exist after any of them, because a
    // failed run may leave no partial output.
    const std::vector<Case> cases = {
        { "missing input", { temp["none.wav"].getFullPathName(), out }, "does not exist" },
        { "not a WAV", { temp["text.wav"].getFullPathName(), out }, "not a readable WAV" },
        { "unknown ID", { in, out, "--set", "Depth=0.5" }, "unknown parameter ID \"Depth\"" },
        { "float out of range", { in, out, "--set", "Mix=1.5" }, "out of range for Mix" },
        { "layers out of range", { in, out, "--set", "PLayers=0" }, "out of range for PLayers" },
        { "switch not 0 or 1", { in, out, "--set", "Stereo=0.5" }, "out of range for Stereo" },
        { "timed unknown ID", { in, out, "--at", "10:Nope=1" }, "unknown parameter ID" },
        { "three channels", { temp["three.wav"].getFullPathName(), out }, "3 channels" },
        { "65535 channels", { temp["many.wav"].getFullPathName(), out }, "65535 channels" },
        { "7-bit samples", { temp["seven.wav"].getFullPathName(), out }, "7-bit PCM samples" },
        { "no channels", { temp["nochannels.wav"].getFullPathName(), out }, "not a readable WAV" },
        { "zero block", { in, out, "--block", "0" }, "--block" },
        { "bad state", { in, out, "--state", temp["state.bin"].getFullPathName() }, "not a state document" },
        { "unknown preset", { in, out, "--preset", "No such preset" }, "unknown factory preset" },
        { "malformed set", { in, out, "--set", "Mix" }, "ID=VALUE" },
    };

    for (const auto& c : cases)
    {
        const auto run = runRenderer (c.args);
        EXPECT_NE (run.exitCode, 0) << c.what;
        EXPECT_TRUE (run.output.contains (c.message)) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.startsWith ("hollowmarch-render: ")) << c.what;
        EXPECT_EQ (StringArray::fromLines (run.output.trim()).size(), 1) << c.what << ": one line";
        EXPECT_FALSE (temp["out.wav"].exists()) << c.what;
    }
}

// A header is a claim: a 400-byte file whose data chunk claims 4 GB renders the 89 frames it holds.
TEST (RenderTool, RendersOnlyTheFramesTheFileHolds)
{
    TempFolder temp;
    // 400 - 44 is the 356 data bytes after the 44-byte header; at 2 channels of 16 bits, 4 bytes
    // per frame, that is 89 frames, while the header claims about 4 GB.
    writeCraftedWav (temp["short.wav"], 2, 16, 0xfffffff0u, 400 - 44);

    const auto run = runRenderer ({ temp["short.wav"].getFullPathName(), temp["out.wav"].getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto out = readWav (temp["out.wav"]);
    EXPECT_EQ (out.audio.getNumChannels(), 2);
    EXPECT_EQ (out.audio.getNumSamples(), (400 - 44) / 4);
}
