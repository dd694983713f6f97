#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** The renderer's reader of its input file. A WAV header is taken as a claim to check against the
    bytes that follow it, never as a promise: a data chunk that claims more than the file holds
    yields only the whole frames that are there, and a header that cannot be true (no format or
    data chunk, a format chunk too short for its fields, no channels) is refused. Only what the
    sample conversion truly handles is accepted: PCM in 8, 16, 24 or 32 bits and 32-bit float, in
    RIFF or RF64 files, plain or WAVE_FORMAT_EXTENSIBLE. Samples are converted exactly as the
    framework's WAV reader converts them.

    Opening reads the chunk headers only, skipping every chunk's body, so it takes time linear in
    the number of chunks and never allocates by a size the file states (metadata chunks, which the
    framework's reader would parse, are skipped unread). */
namespace WavInput
{
/** What a checked header says. */
struct Format
{
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
    /** Offset of the first sample byte in the stream. */
    juce::int64 dataStart = 0;
    /** Whole frames present in the stream, whatever the data chunk claims. */
    juce::int64 numFrames = 0;

    int bytesPerFrame() const noexcept { return numChannels * (bitsPerSample / 8); }
};

/** Reads and checks the header of the stream (which must know its total length). On failure
    returns false and sets error to a one-line reason that names the input as `name`. */
bool readFormat (juce::InputStream& stream, const juce::String& name, Format& format, juce::String& error);

/** A reader of the frames readFormat found, taking ownership of the stream; nullptr and a
    one-line error (as readFormat) when the header is refused. */
std::unique_ptr<juce::AudioFormatReader> open (std::unique_ptr<juce::InputStream> stream, const juce::String& name,
                                               juce::String& error);

/** The same for a file, named by its full path in the error. */
std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file, juce::String& error);
} // namespace WavInput
