#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/) from the factory presets of a build
folder: a few valid documents, some with unusual but accepted content, and a few malformed ones.
Run again only when the document format changes. Inputs named finding-* are past findings, kept as
they are (never generated here):

    python3 tests/fuzz/make_seed_corpus.py build-state
"""
import pathlib
import struct
import sys

SHIFT = 5  # the preset scrambler's shift amount
MAGIC = 0x21324356


def unscramble(data: bytes) -> bytes:
    n = int.from_bytes(data, "little") >> SHIFT
    return n.to_bytes((n.bit_length() + 7) // 8, "little")


def scramble(data: bytes) -> bytes:
    n = int.from_bytes(data, "little") << SHIFT
    return n.to_bytes((n.bit_length() + 7) // 8, "little")


def wrap(text: str, length=None, terminator=True, magic=MAGIC) -> bytes:
    body = text.encode("utf-8")
    out = struct.pack("<Ii", magic, len(body) if length is None else length) + body
    return out + b"\0" if terminator else out


def text_of(document: bytes) -> str:
    (length,) = struct.unpack_from("<i", document, 4)
    return document[8:8 + length].decode("utf-8")


def main() -> None:
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-state")
    factory = build / "factory_presets"
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    default = text_of(unscramble((factory / "default.hm10").read_bytes()))
    flight = text_of(unscramble((factory / "flight_of_dragons.hm10").read_bytes()))
    small = '<?xml version="1.0" encoding="UTF-8"?> <Hm10 ProductVersion="1.0.2"><PARAM id="PLayers" value="12"/></Hm10>'

    reference = ' LoadedPreset="FactoryPreset:Flight of dragons" LoadedPresetModified="1">'
    foreign = (flight.replace("<Hm10 ", "<hm10 ").replace("</Hm10>", "</hm10>")
               .replace('"1.0.2">', '"0.9" LoadedPreset="/nowhere/Presets/Sub/mine.hm10" LoadedPresetModified="1">')
               .replace('id="Mix" value="', 'id="Mix" value="nan" old="')
               .replace("</hm10>", '<PARAM id="Unknown" value="3"/><PARAM id="OutputGain"/></hm10>'))

    seeds = {
        "state-information": {
            "factory-reference": wrap(default.replace('"1.0.2">', '"1.0.2"' + reference, 1)),
            "user-reference-foreign-root": wrap(foreign),
            "long-length-no-terminator": wrap(small, length=4096, terminator=False),
            "header-only": wrap("", length=0, terminator=False),
            "wrong-magic": wrap(small, magic=MAGIC + 1),
            "negative-length": wrap(small, length=-8),
            "wrong-root": wrap(small.replace("Hm10", "Hm1")),
            "truncated": wrap(small[:70]),
        },
        "state-document": {
            "factory-reference": wrap(default.replace('"1.0.2">', '"1.0.2"' + reference, 1)),
            "user-reference-foreign-root": wrap(foreign),
            "long-length-no-terminator": wrap(small, length=4096, terminator=False),
            "wrong-root": wrap(small.replace("Hm10", "Hm1")),
            "truncated": wrap(small[:70]),
            "escapes": wrap('<Hm10 LoadedPreset="&amp;&LT;&#233;&#x1F600;\'" b=\'"\'/>'),
            "spacing-and-end-tags": wrap('\n<Hm10 a = "1" >\t<PARAM id="Mix" value="1" ></PARAM >\r\n</Hm10 > '),
        },
        "preset-bytes": {
            "flight-of-dragons": (factory / "flight_of_dragons.hm10").read_bytes(),
            "small-document": scramble(wrap(small)),
            "wrong-root": scramble(wrap(small.replace("Hm10", "Other"))),
            "not-scrambled": wrap(small),
            "noise": bytes((i * 151 + 7) % 256 for i in range(40)),
        },
    }

    for target, files in seeds.items():
        folder = corpus / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
