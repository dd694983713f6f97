#!/usr/bin/env python3
"""Writes the seed corpus of the renderer's WAV input fuzz target (tests/fuzz/corpus/wav-input/):
a few tiny files the reader accepts and a few whose headers it must refuse or distrust. Run again
only to change the seeds:

    python3 tests/fuzz/make_wav_seed_corpus.py
"""
import pathlib
import struct

GUID_TAIL = bytes([0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71])


def fmt(encoding, channels, rate, bits, extensible_code=None):
    align = channels * (bits // 8)
    body = struct.pack("<HHIIHH", encoding, channels, rate, (rate * align) & 0xFFFFFFFF, align & 0xFFFF, bits)
    if extensible_code is not None:
        body += struct.pack("<HHI", 22, bits, 3) + struct.pack("<I", extensible_code) + GUID_TAIL
    return body


def chunk(cid, body, claimed=None):
    size = len(body) if claimed is None else claimed
    return cid + struct.pack("<I", size) + body + (b"\0" if len(body) % 2 else b"")


def riff(chunks, kind=b"RIFF", size=None):
    body = b"WAVE" + b"".join(chunks)
    return kind + struct.pack("<I", len(body) if size is None else size) + body


def samples(count):
    return bytes((i * 37 + 11) & 0xFF for i in range(count))


def main():
    ds64 = struct.pack("<QQQI", 1 << 20, 32, 0, 0)
    seeds = {
        "pcm16-stereo": riff([chunk(b"fmt ", fmt(1, 2, 48000, 16)), chunk(b"data", samples(32))]),
        "pcm24-mono-list": riff([chunk(b"fmt ", fmt(1, 1, 44100, 24)), chunk(b"LIST", b"INFOISFT" + struct.pack("<I", 3) + b"hm\0"),
                                 chunk(b"data", samples(27))]),
        "pcm8-data-before-fmt": riff([chunk(b"data", samples(9)), chunk(b"fmt ", fmt(1, 1, 8000, 8))]),
        "float-extensible": riff([chunk(b"fmt ", fmt(0xFFFE, 2, 96000, 32, 3)), chunk(b"data", struct.pack("<4f", 0.5, -0.5, 1.0, -1.0))]),
        "pcm32-rf64": riff([chunk(b"ds64", ds64), chunk(b"fmt ", fmt(1, 2, 48000, 32)), chunk(b"data", samples(32), 0xFFFFFFFF)],
                           b"RF64", 0xFFFFFFFF),
        "data-claims-4gb": riff([chunk(b"fmt ", fmt(1, 2, 48000, 16)), chunk(b"data", samples(64), 0xFFFFFFF0)], size=0xFFFFFFFF),
        "pcm7-refused": riff([chunk(b"fmt ", fmt(1, 1, 48000, 7)), chunk(b"data", samples(8))]),
        "channels-65535": riff([chunk(b"fmt ", fmt(1, 65535, 48000, 8)), chunk(b"data", samples(16))]),
        "no-data-chunk": riff([chunk(b"fmt ", fmt(1, 2, 48000, 16)), chunk(b"JUNK", samples(6))]),
        "metadata-claims-past-end": riff([chunk(b"bext", samples(10), 0x7FFFFFFF), chunk(b"fmt ", fmt(1, 2, 48000, 16))]),
    }
    corpus = pathlib.Path(__file__).resolve().parent / "corpus" / "wav-input"
    corpus.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (corpus / name).write_bytes(data)


if __name__ == "__main__":
    main()
