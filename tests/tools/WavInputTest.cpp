/*
 * Builds RIFF and RF64 files in memory from lists of chunks whose size fields may lie, and feeds
 * them to WavInput. The first test reads only the format through WavInput::readFormat and checks
 * either the channels, bits, float flag and frame count it finds or the start of its error
 * message. The second test opens full readers with WavInput::open and with the framework's
 * WavAudioFormat on the same bytes and compares their properties and samples bit for bit,
 * including reads past the last frame and reads starting in the middle.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "WavInput.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The renderer's WAV reader on small files made here, byte by byte: what a header claims is
// checked against the bytes that are there.
using namespace juce;

namespace
{
// When claimedSize is empty, riff() writes the body's true size.
struct Chunk
{
    const char* id;
    MemoryBlock body;
    std::optional<uint32> claimedSize = {}; // the size field, when it should lie
};

// Runs the writer on a fresh stream and returns its bytes; the framework's output streams write
// integers little-endian, as WAV requires.
MemoryBlock bytesOf (const std::function<void (MemoryOutputStream&)>& write)
{
    MemoryOutputStream out;
    write (out);
    return out.getMemoryBlock();
}

/** A format chunk's body: the 16 bytes every WAV file has. */
MemoryBlock fmt (int format, int channels, int rate, int bits)
{
    return bytesOf ([&] (MemoryOutputStream& out)
    {
        // Block align is channels times whole bytes per sample: 2 channels of 16 bits give 4 and a
        // byte rate of 192000; 7 or 0 bits give 0.
        const auto blockAlign = channels * (bits / 8);
        out.writeShort ((short) format);
        out.writeShort ((short) channels);
        out.writeInt (rate);
        out.writeInt ((int) ((uint32) rate * (uint32) blockAlign));
        out.writeShort ((short) blockAlign);
        out.writeShort ((short) bits);
    });
}

/** A WAVE_FORMAT_EXTENSIBLE format chunk's body with the given sub-format code (1 PCM, 3 float) in
    the standard GUID, or for 0 a GUID of no format we know. */
MemoryBlock extensibleFmt (int subFormat, int channels, int rate, int bits)
{
    // The basic 16 bytes carry the extensible tag 0xfffe; the 24 bytes appended after them make
    // the 40-byte extensible body: a 22-byte extension size, the valid bits, a channel mask, the
    // sub-format code and the 12-byte rest of the GUID.
    auto body = fmt (0xfffe, channels, rate, bits);
    body.append (bytesOf ([&] (MemoryOutputStream& out)
    {
        out.writeShort (22);
        out.writeShort ((short) bits);
        out.writeInt (channels == 2 ? 3 : 4);
        uint8 tail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

        if (subFormat == 0)
            tail[11] = 0x72; // PCM's code in a GUID that is not PCM's

        out.writeInt (subFormat == 0 ? 1 : subFormat);
        out.write (tail, sizeof (tail));
    }).getData(), 40 - 16);
    return body;
}

// Any byte pattern is valid PCM, so this filler only sets how many bytes of data there are.
MemoryBlock frames (int bytes)
{
    MemoryBlock data ((size_t) bytes);

    for (int i = 0; i < bytes; ++i)
        data[i] = (char) (i * 37 + 11);

    return data;
}

/** A RIFF file of the chunks; the RIFF size is the true one unless given. */
MemoryBlock riff (const std::vector<Chunk>& chunks, const char* kind = "RIFF", std::optional<uint32> riffSize = {})
{
    const auto body = bytesOf ([&] (MemoryOutputStream& out)
    {
        out.write ("WAVE", 4);

        for (const auto& chunk : chunks)
        {
            out.write (chunk.id, 4);
            out.writeInt ((int) chunk.claimedSize.value_or ((uint32) chunk.body.getSize()));
            out.write (chunk.body.getData(), chunk.body.getSize());

            // A body of odd length is followed by a zero pad byte that its size field does not
            // count, as RIFF chunks are laid out.
            if (chunk.body.getSize() % 2 == 1)
                out.writeByte (0);
        }
    });

    return bytesOf ([&] (MemoryOutputStream& out)
    {
        out.write (kind, 4);
        // The default RIFF size is the true length of everything after the size field, "WAVE"
        // included.
        out.writeInt ((int) riffSize.value_or ((uint32) body.getSize()));
        out.write (body.getData(), body.getSize());
    });
}

// Returns no format when readFormat refuses the bytes, leaving its message in error.
std::optional<WavInput::Format> formatOf (const MemoryBlock& bytes, String& error)
{
    MemoryInputStream stream (bytes, false);
    WavInput::Format format;

    if (! WavInput::readFormat (stream, "in.wav", format, error))
        return {};

    return format;
}
} // namespace

TEST (WavInput, HeadersAreCheckedAgainstTheBytesThatFollow)
{
    // A ds64 chunk's body: RIFF size, data size, sample count, table length.
    const auto ds64 = [] (uint64 riffSize, uint64 dataSize)
    {
        return bytesOf ([&] (MemoryOutputStream& out)
        {
            out.writeInt64 ((int64) riffSize);
            out.writeInt64 ((int64) dataSize);
            out.writeInt64 (0);
            out.writeInt (0);
        });
    };

    // Just under 4 GB, so a size made from it still fits in 32 bits.
    const uint32 fourGB = 0xfffffff0u;

    struct Case
    {
        const char* what;
        MemoryBlock bytes;
        int channels, bits;
        bool isFloat;
        int64 frames;      // when accepted
        const char* error; // when refused
    };

    const char* unreadable = "in.wav is not a readable WAV file";
    // Accepted cases give frame counts as data bytes divided by bytes per frame: 40 / 4 is 10, 356
    // / 4 is 89, and 23 bytes of mono 24-bit are 7 frames with 2 bytes left over.
    const Case cases[] = {
        { "16-bit stereo", riff ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", frames (40) } }), 2, 16, false, 10, nullptr },
        { "a 400-byte file whose data claims 4 GB",
          riff ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", frames (400 - 44), fourGB } }, "RIFF", fourGB), 2, 16, false, 89, nullptr },
        { "half a frame at the end", riff ({ { "fmt ", fmt (1, 1, 44100, 24) }, { "data", frames (3 * 7 + 2) } }), 1, 24, false, 7, nullptr },
        { "format after the data, a list between",
          riff ({ { "data", frames (16) }, { "LIST", frames (9) }, { "fmt ", fmt (3, 1, 8000, 32) } }), 1, 32, true, 4, nullptr },
        { "8-bit, longer format chunk", riff ({ { "fmt ", [] { auto f = fmt (1, 1, 22050, 8); f.append ("\0\0", 2); return f; }() }, { "data", frames (5) } }),
          1, 8, false, 5, nullptr },
        { "extensible float", riff ({ { "fmt ", extensibleFmt (3, 2, 96000, 32) }, { "data", frames (64) } }), 2, 32, true, 8, nullptr },
        { "extensible PCM", riff ({ { "fmt ", extensibleFmt (1, 1, 48000, 24) }, { "data", frames (30) } }), 1, 24, false, 10, nullptr },
        { "65535 channels", riff ({ { "fmt ", fmt (1, 65535, 48000, 8) }, { "data", frames (100) } }), 65535, 8, false, 0, nullptr },
        { "RF64 with its sizes in ds64",
          riff ({ { "ds64", ds64 (1 << 30, 1 << 30) }, { "fmt ", fmt (1, 2, 48000, 32) }, { "data", frames (80), 0xffffffffu } }, "RF64", 0xffffffffu),
          2, 32, false, 10, nullptr },

        { "7-bit PCM", riff ({ { "fmt ", fmt (1, 1, 48000, 7) }, { "data", frames (10) } }), 0, 0, false, 0, "in.wav has 7-bit PCM samples" },
        { "64-bit float", riff ({ { "fmt ", fmt (3, 1, 48000, 64) }, { "data", frames (16) } }), 0, 0, false, 0, "in.wav has 64-bit float samples" },
        { "0-bit PCM", riff ({ { "fmt ", fmt (1, 2, 48000, 0) }, { "data", frames (16) } }), 0, 0, false, 0, "in.wav has 0-bit PCM samples" },
        { "ADPCM", riff ({ { "fmt ", fmt (2, 1, 48000, 4) }, { "data", frames (16) } }), 0, 0, false, 0, "in.wav holds audio in WAV format 0x0002" },
        { "extensible of an unknown kind", riff ({ { "fmt ", extensibleFmt (0, 2, 48000, 16) }, { "data", frames (16) } }), 0, 0, false, 0, "in.wav holds audio in WAV format 0xfffe" },

        { "no channels", riff ({ { "fmt ", fmt (1, 0, 48000, 16) }, { "data", frames (16) } }), 0, 0, false, 0, unreadable },
        { "no format chunk", riff ({ { "data", frames (16) } }), 0, 0, false, 0, unreadable },
        { "no data chunk", riff ({ { "fmt ", fmt (1, 2, 48000, 16) } }), 0, 0, false, 0, unreadable },
        { "format chunk too short", riff ({ { "fmt ", [] { auto f = fmt (1, 2, 48000, 16); f.setSize (14); return f; }() }, { "data", frames (16) } }),
          0, 0, false, 0, unreadable },
        { "extensible format chunk too short", riff ({ { "fmt ", [] { auto f = extensibleFmt (1, 2, 48000, 16); f.setSize (18); return f; }() }, { "data", frames (16) } }),
          0, 0, false, 0, unreadable },
        { "a chunk before the format runs past the end", riff ({ { "bext", frames (20), fourGB }, { "fmt ", fmt (1, 2, 48000, 16) }, { "data", frames (16) } }),
          0, 0, false, 0, unreadable },
        { "a RIFF size never fixed by its writer", riff ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", frames (16) } }, "RIFF", 0), 2, 16, false, 4, nullptr },
        { "RF64 without room for its ds64", riff ({ { "ds64", frames (20) }, { "fmt ", fmt (1, 2, 48000, 16) }, { "data", frames (16) } }, "RF64"),
          0, 0, false, 0, unreadable },
        { "big-endian RIFX", riff ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", frames (16) } }, "RIFX"), 0, 0, false, 0, unreadable },
        { "header only", riff ({}), 0, 0, false, 0, unreadable },
        { "empty", MemoryBlock(), 0, 0, false, 0, unreadable },
    };

    for (const auto& c : cases)
    {
        String error;
        const auto format = formatOf (c.bytes, error);

        if (c.error == nullptr)
        {
            ASSERT_TRUE (format.has_value()) << c.what << ": " << error;
            EXPECT_EQ (format->numChannels, c.channels) << c.what;
            EXPECT_EQ (format->bitsPerSample, c.bits) << c.what;
            EXPECT_EQ (format->isFloat, c.isFloat) << c.what;
            EXPECT_EQ (format->numFrames, c.frames) << c.what;
            // Whatever the header claims, the frames reported must end within the bytes that are
            // actually there.
            EXPECT_LE (format->dataStart + format->numFrames * format->bytesPerFrame(), (int64) c.bytes.getSize()) << c.what;
        }
        else
        {
            EXPECT_FALSE (format.has_value()) << c.what;
            EXPECT_TRUE (error.startsWith (c.error)) << c.what << ": " << error;
        }
    }
}

// Files written by the framework's WAV writer, and 32-bit integer PCM (which it never writes),
// read back as the same floats, bit for bit, as the framework's own reader gives (which the
// renderer used before); a read past the frames the file holds gives silence.
TEST (WavInput, SamplesReadAsTheFrameworkReadsThem)
{
    struct Case
    {
        int channels, bits;
    };

    std::vector<std::pair<String, MemoryBlock>> files;

    // One mono 8-bit file and three stereo files of 16, 24 and 32 bits; seeding with the bit depth
    // makes each file different but the same on every run.
    for (const auto c : { Case { 1, 8 }, Case { 2, 16 }, Case { 2, 24 }, Case { 2, 32 } })
    {
        AudioBuffer<float> audio (c.channels, 1500);
        Random random (c.bits);

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, random.nextFloat() * 1.8f - 0.9f);

        MemoryBlock file;
        {
            WavAudioFormat wav;
            // The writer owns the memory stream; its scope closes before the block is used, so the
            // header sizes are written by then.
            std::unique_ptr<AudioFormatWriter> writer (wav.createWriterFor (new MemoryOutputStream (file, false), 48000.0,
                                                                            (unsigned int) c.channels, c.bits, {}, 0));
            ASSERT_NE (writer, nullptr);
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }

        files.emplace_back (String (c.channels) + " x " + String (c.bits) + " bits", file);
    }

    // 1500 stereo frames of 8 bytes each, i.e. 12000 bytes of 32-bit integer samples, built by
    // hand because the framework writer never produces them.
    files.emplace_back ("2 x 32-bit integer", riff ({ { "fmt ", fmt (1, 2, 48000, 32) }, { "data", frames (1500 * 8) } }));

    for (const auto& [what, file] : files)
    {
        String error;
        auto ours = WavInput::open (std::make_unique<MemoryInputStream> (file, false), "in.wav", error);
        ASSERT_NE (ours, nullptr) << what << ": " << error;
        std::unique_ptr<AudioFormatReader> theirs (WavAudioFormat().createReaderFor (new MemoryInputStream (file, false), true));
        ASSERT_NE (theirs, nullptr) << what;

        EXPECT_EQ (ours->lengthInSamples, 1500) << what;
        EXPECT_EQ (ours->numChannels, theirs->numChannels) << what;
        EXPECT_EQ (ours->bitsPerSample, theirs->bitsPerSample) << what;
        EXPECT_EQ (ours->usesFloatingPointData, theirs->usesFloatingPointData) << what;
        EXPECT_EQ (ours->sampleRate, 48000.0) << what;

        const auto channels = (int) ours->numChannels;
        // Buffer b is cleared and filled with only the 1500 frames that exist, so its last 100
        // frames are zero; a is not cleared, so ours must write that silence itself when asked for
        // 1600.
        AudioBuffer<float> a (channels, 1600), b (channels, 1600);
        b.clear();
        ASSERT_TRUE (ours->read (&a, 0, 1600, 0, true, true));
        ASSERT_TRUE (theirs->read (&b, 0, 1500, 0, true, true));

        for (int ch = 0; ch < channels; ++ch)
            EXPECT_EQ (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * 1600), 0) << what << ", channel " << ch;

        // Reads 100 frames starting at file frame 700 into the start of a and compares them with b
        // from frame 700; only channel 0 is compared.
        ASSERT_TRUE (ours->read (&a, 0, 100, 700, true, true)) << "reads from the middle";
        EXPECT_EQ (std::memcmp (a.getReadPointer (0), b.getReadPointer (0) + 700, sizeof (float) * 100), 0) << what;
    }
}
