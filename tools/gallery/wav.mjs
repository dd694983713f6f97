// Reads what the gallery and its browser test need from a WAV file: format, length, and where
// the sound stops (the last sample that is not silent).

import { readFileSync } from 'node:fs';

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
