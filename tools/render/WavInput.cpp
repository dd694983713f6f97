/*
 * Parses the RIFF or RF64 chunk list itself and hands the checked result to a small
 * AudioFormatReader. readFormat walks the chunk headers from byte 12 to the end of the stream. It
 * remembers the first fmt and data chunks, and for RF64 a leading ds64 chunk. It then checks the
 * encoding, bit depth and channel count, and derives the frame count from the bytes actually
 * present. open builds a Reader only from a Format that readFormat accepted and passes it
 * ownership of the stream. Reader seeks to dataStart and converts at most 16384 bytes at a time
 * through the framework's ReadHelper.
 */
#include "WavInput.h"

#include <algorithm>
#include <cstring>

using namespace juce;

namespace WavInput
{
namespace
{
// Packs the four characters little-endian, so le32 of the bytes in the file equals fourCC of the
// same text, e.g. the first four header bytes against "RIFF".
constexpr uint32 fourCC (const char (&id)[5]) noexcept
{
    return (uint32) (uint8) id[0] | (uint32) (uint8) id[1] << 8 | (uint32) (uint8) id[2] << 16 | (uint32) (uint8) id[3] << 24;
}

uint32 le32 (const uint8* p) noexcept { return ByteOrder::littleEndianInt (p); }
uint16 le16 (const uint8* p) noexcept { return ByteOrder::littleEndianShort (p); }
uint64 le64 (const uint8* p) noexcept { return ByteOrder::littleEndianInt64 (p); }

// A seek failure or a short read both count as failure; callers treat either as an unreadable
// file.
bool readAt (InputStream& stream, int64 position, void* destination, int bytes)
{
    return stream.setPosition (position) && stream.read (destination, bytes) == bytes;
}

/** WAVE_FORMAT_EXTENSIBLE sub-formats as they lie in the file: PCM, IEEE float, and the ambisonic
    B-format (PCM samples). */
constexpr uint8 pcmGuid[16] = { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
constexpr uint8 floatGuid[16] = { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
constexpr uint8 ambisonicGuid[16] = { 0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

constexpr uint16 formatPcm = 1, formatFloat = 3, formatExtensible = 0xfffe;

/** Reads the frames of a checked format, converting them as the framework's WAV reader does. */
class Reader final : public AudioFormatReader
{
public:
    Reader (InputStream* source, const Format& checked)
        : AudioFormatReader (source, "WAV file"), format (checked)
    {
        sampleRate = format.sampleRate;
        bitsPerSample = (unsigned int) format.bitsPerSample;
        lengthInSamples = format.numFrames;
        numChannels = (unsigned int) format.numChannels;
        usesFloatingPointData = format.isFloat;

        // At least one whole frame, however many channels the file has.
        framesPerRead = jmax (1, readBytes / format.bytesPerFrame());
        scratch.allocate ((size_t) (framesPerRead * format.bytesPerFrame()), false);
    }

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      int64 startSampleInFile, int numSamples) override
    {
        // This zeroes any requested frames past lengthInSamples and shortens numSamples, which it
        // takes by reference, so the loop below reads only frames that exist.
        clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        const auto frameBytes = format.bytesPerFrame();

        // One seek per call; each later read continues where the previous one stopped.
        if (! input->setPosition (format.dataStart + startSampleInFile * frameBytes))
            return false;

        while (numSamples > 0)
        {
            const auto frames = jmin (framesPerRead, numSamples);
            const auto wanted = frames * frameBytes;
            // A negative return from read is treated as zero bytes, so the whole block becomes
            // silence.
            const auto got = jmax (0, input->read (scratch.get(), wanted));

            // The frames were there when the file was opened; a file cut short since reads as silence.
            if (got < wanted)
                std::memset (scratch.get() + got, 0, (size_t) (wanted - got));

            convert (destSamples, startOffsetInDestBuffer, numDestChannels, frames);
            startOffsetInDestBuffer += frames;
            numSamples -= frames;
        }

        return true;
    }

private:
    // bitsPerSample selects the source type; readFormat admits only 8, 16, 24 and 32, and at 32
    // bits isFloat chooses float or integer.
    void convert (int* const* dest, int offset, int numDest, int frames) const noexcept
    {
        const auto channels = format.numChannels;
        const auto* source = scratch.get();

        switch (format.bitsPerSample)
        {
            // 8-bit WAV samples are unsigned, hence UInt8 where the wider depths are signed.
            case 8:  ReadHelper<AudioData::Int32, AudioData::UInt8, AudioData::LittleEndian>::read (dest, offset, numDest, source, channels, frames); break;
            case 16: ReadHelper<AudioData::Int32, AudioData::Int16, AudioData::LittleEndian>::read (dest, offset, numDest, source, channels, frames); break;
            case 24: ReadHelper<AudioData::Int32, AudioData::Int24, AudioData::LittleEndian>::read (dest, offset, numDest, source, channels, frames); break;
            default:
                if (format.isFloat)
                    ReadHelper<AudioData::Float32, AudioData::Float32, AudioData::LittleEndian>::read (dest, offset, numDest, source, channels, frames);
                else
                    ReadHelper<AudioData::Int32, AudioData::Int32, AudioData::LittleEndian>::read (dest, offset, numDest, source, channels, frames);
                break;
        }
    }

    static constexpr int readBytes = 16384;

    const Format format;
    int framesPerRead = 1;
    HeapBlock<char> scratch;
};
} // namespace

bool readFormat (InputStream& stream, const String& name, Format& format, String& error)
{
    const auto unreadable = [&]
    {
        error = name + " is not a readable WAV file";
        return false;
    };

    // A stream that cannot report its length gives a negative value and fails this check along
    // with files shorter than the 12-byte header.
    const auto length = stream.getTotalLength();
    uint8 header[12];

    if (length < 12 || ! readAt (stream, 0, header, 12))
        return unreadable();

    // An RF64 header has the same layout as RIFF, with only the first tag differing.
    const bool isRF64 = le32 (header) == fourCC ("RF64");

    if ((! isRF64 && le32 (header) != fourCC ("RIFF")) || le32 (header + 8) != fourCC ("WAVE"))
        return unreadable();

    // Everything below is in bytes from the start of the stream, and never beyond its end. The
    // RIFF size is not needed: the chunks are read up to the end of the stream, so that a file
    // whose writer never came back to fix its sizes still reads. RF64 files state the data size
    // in the ds64 chunk, which comes first.
    const auto fileEnd = (uint64) length;
    uint64 rf64DataSize = 0;
    bool haveDs64 = false, haveFormat = false, haveData = false;
    // 40 bytes cover every field read below, up to the extensible sub-format at offsets 24 to 39.
    uint8 fmt[40] = {};
    uint32 fmtSize = 0;
    uint64 dataStart = 0, dataSize = 0;

    // One step per chunk, each at least 8 bytes further on: linear in the file's length.
    for (uint64 position = 12; position + 8 <= fileEnd;)
    {
        uint8 chunk[8];

        if (! readAt (stream, (int64) position, chunk, 8))
            break;

        const auto id = le32 (chunk);
        const auto size = le32 (chunk + 4);
        const auto body = position + 8;
        uint64 bodySize = size;

        // ds64 is recognised only as the first chunk of an RF64 file; its 64-bit data size lies at
        // bytes 8 to 15 of the body, and a body under 28 bytes is refused.
        if (isRF64 && position == 12 && id == fourCC ("ds64"))
        {
            uint8 sizes[16];

            if (size < 28 || ! readAt (stream, (int64) body, sizes, 16))
                return unreadable();

            rf64DataSize = le64 (sizes + 8);
            haveDs64 = true;
        }
        else if (id == fourCC ("fmt ") && ! haveFormat)
        {
            // A longer fmt chunk is read only up to 40 bytes, while fmtSize keeps the stated size
            // for the extensible check below.
            const auto bytes = (int) std::min (size, (uint32) sizeof (fmt));

            if (size < 16 || ! readAt (stream, (int64) body, fmt, bytes))
                return unreadable();

            fmtSize = size;
            haveFormat = true;
        }
        else if (id == fourCC ("data") && ! haveData)
        {
            dataStart = body;
            // In RF64, a 32-bit size of 0xffffffff means the real size is the one from ds64;
            // otherwise the 32-bit size is used as it stands.
            dataSize = isRF64 && haveDs64 && size == 0xffffffff ? rf64DataSize : size;
            bodySize = dataSize;
            haveData = true;
        }

        // A chunk reaching past the end of the file is the last one in it.
        if (bodySize >= fileEnd - body)
            break;

        // Odd-sized chunks are followed by a pad byte; position grows by at least 8 each step, so
        // the loop always ends.
        position = body + bodySize + (bodySize & 1);
    }

    if (! haveFormat || ! haveData)
        return unreadable();

    auto encoding = le16 (fmt);
    const auto channels = (int) le16 (fmt + 2);
    const auto bits = (int) le16 (fmt + 14);

    // Zero channels would give zero bytes per frame and a division by zero below.
    if (channels == 0)
        return unreadable();

    if (encoding == formatExtensible)
    {
        if (fmtSize < 40)
            return unreadable();

        const auto* subFormat = fmt + 24;

        // The ambisonic sub-format holds PCM samples and is read as PCM.
        if (std::memcmp (subFormat, pcmGuid, 16) == 0 || std::memcmp (subFormat, ambisonicGuid, 16) == 0)
            encoding = formatPcm;
        else if (std::memcmp (subFormat, floatGuid, 16) == 0)
            encoding = formatFloat;
    }

    if (encoding != formatPcm && encoding != formatFloat)
    {
        error = name + " holds audio in WAV format 0x" + String::toHexString ((int) encoding).paddedLeft ('0', 4)
                + "; PCM and 32-bit float are supported";
        return false;
    }

    const bool isFloat = encoding == formatFloat;

    // Float is accepted only at 32 bits; PCM only at the four depths the conversion switch
    // handles.
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    {
        error = name + " has " + String (bits) + "-bit " + (isFloat ? "float" : "PCM")
                + " samples; 8, 16, 24 and 32-bit PCM and 32-bit float are supported";
        return false;
    }

    format.numChannels = channels;
    // The rate is copied unchecked, and zero is possible here; the renderer's caller rejects rates
    // outside its range.
    format.sampleRate = (double) le32 (fmt + 4);
    format.bitsPerSample = bits;
    format.isFloat = isFloat;
    format.dataStart = (int64) dataStart;

    // For example, data at byte 44 claiming 10000 bytes in a 1044-byte file holds 1000 bytes; at 4
    // bytes per stereo 16-bit frame that is 250 frames, and a partial trailing frame is dropped.
    const auto held = dataStart < fileEnd ? std::min (dataSize, fileEnd - dataStart) : 0;
    format.numFrames = (int64) (held / (uint64) format.bytesPerFrame());
    return true;
}

std::unique_ptr<AudioFormatReader> open (std::unique_ptr<InputStream> stream, const String& name, String& error)
{
    // File::createInputStream returns null for a file that cannot be opened, which gets the same
    // message as a bad header.
    if (stream == nullptr)
    {
        error = name + " is not a readable WAV file";
        return nullptr;
    }

    Format format;

    if (! readFormat (*stream, name, format, error))
        return nullptr;

    // The stream is released only after the header is accepted; on refusal the unique_ptr still
    // owns it and deletes it here.
    return std::make_unique<Reader> (stream.release(), format);
}

std::unique_ptr<AudioFormatReader> open (const File& file, String& error)
{
    return open (file.createInputStream(), file.getFullPathName(), error);
}
} // namespace WavInput
