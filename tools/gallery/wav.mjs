// Reads what the gallery and its browser test need from its audio files: from a WAV file the
// format, length and where the sound stops (the last sample that is not silent); from a FLAC file
// the format and length its stream header gives.

import { closeSync, openSync, readFileSync, readSync } from 'node:fs';

export function readWavInfo(file) {
    const bytes = readFileSync(file);
    if (bytes.length < 12 || bytes.toString('ascii', 0, 4) !== 'RIFF' || bytes.toString('ascii', 8, 12) !== 'WAVE')
        throw new Error(`${file} is not a WAV file`);

    let format = null, data = null;
    for (let at = 12; at + 8 <= bytes.length;) {
        const id = bytes.toString('ascii', at, at + 4);
        const size = bytes.readUInt32LE(at + 4);
        if (id === 'fmt ') {
            let tag = bytes.readUInt16LE(at + 8);
            if (tag === 0xfffe && size >= 40) tag = bytes.readUInt16LE(at + 8 + 24); // extensible: the sub-format
            format = { tag, channels: bytes.readUInt16LE(at + 10), rate: bytes.readUInt32LE(at + 12),
                       blockAlign: bytes.readUInt16LE(at + 20), bits: bytes.readUInt16LE(at + 22) };
        } else if (id === 'data') {
            data = { start: at + 8, size: Math.min(size, bytes.length - at - 8) };
        }
        at += 8 + size + (size & 1);
    }
    if (!format || !data || !format.blockAlign || !format.rate) throw new Error(`${file} has no readable format or data`);

    const frames = Math.floor(data.size / format.blockAlign);
    const width = format.bits / 8;
    const read = format.tag === 3 && format.bits === 32 ? (o) => bytes.readFloatLE(o)
        : format.tag === 1 && format.bits === 16 ? (o) => bytes.readInt16LE(o)
        : format.tag === 1 && format.bits === 24 ? (o) => bytes.readIntLE(o, 3)
        : format.tag === 1 && format.bits === 32 ? (o) => bytes.readInt32LE(o)
        : null;

    let lastSound = frames;
    if (read) {
        lastSound = 0;
        for (let frame = frames - 1; frame >= 0 && lastSound === 0; --frame)
            for (let c = 0; c < format.channels; ++c)
                if (read(data.start + frame * format.blockAlign + c * width) !== 0) { lastSound = frame + 1; break; }
    }

    return { channels: format.channels, rate: format.rate, bits: format.bits, isFloat: format.tag === 3,
             frames, duration: frames / format.rate, musicSeconds: lastSound / format.rate };
}

/** Format and length of a FLAC file, from its STREAMINFO block (which every FLAC stream starts
    with). Reads only the first 42 bytes. */
export function readFlacInfo(file) {
    const bytes = Buffer.alloc(42);
    const fd = openSync(file, 'r');
    let length;
    try { length = readSync(fd, bytes, 0, bytes.length, 0); } finally { closeSync(fd); }
    // "fLaC", then a metadata block header whose type (low 7 bits) is 0, STREAMINFO, of 34 bytes.
    if (length < 42 || bytes.toString('ascii', 0, 4) !== 'fLaC' || (bytes[4] & 0x7f) !== 0 || bytes.readUIntBE(5, 3) !== 34)
        throw new Error(`${file} is not a FLAC file`);

    // From byte 18: 20 bits of sample rate, 3 of channels - 1, 5 of bits per sample - 1, 36 of frames.
    const rate = (bytes[18] << 12) | (bytes[19] << 4) | (bytes[20] >> 4);
    const channels = ((bytes[20] >> 1) & 7) + 1;
    const bits = (((bytes[20] & 1) << 4) | (bytes[21] >> 4)) + 1;
    const frames = (bytes[21] & 0x0f) * 2 ** 32 + bytes.readUInt32BE(22);
    if (!rate || !frames) throw new Error(`${file} gives no sample rate or length`);
    return { channels, rate, bits, isFloat: false, frames, duration: frames / rate };
}
