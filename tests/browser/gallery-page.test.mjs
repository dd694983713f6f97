// The gallery page generator without a browser: escaping, file names, the category tree and the
// report figures. Run with `node --test tests/browser/`.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { buildPage } from '../../tools/gallery/page.mjs';
import { readTable, assignSlugs, spread } from '../../tools/gallery/presets.mjs';
import { readFlacInfo, readWavInfo } from '../../tools/gallery/wav.mjs';

const dry = { duration: 9.5, rate: 48000, channels: 2 };

function gallery(presets, report = null) {
    const categories = new Map([
        ['Guitar//Clean', 'Clean <guitar> & "friends"'],
        ['Guitar', 'Guitar of every kind.'],
        ['Drums', 'Drums, with no preset in this gallery.'],
        ['Root', 'Starting points.'],
    ]);
    assignSlugs(presets);
    return buildPage({ categories, presets, report, dry, musicSeconds: 8 });
}

test('titles and intents are escaped and file names are safe slugs', () => {
    const presets = [
        { title: 'A <b>bold</b> & "quoted" one', category: 'Guitar//Clean' },
        { title: "It's / a path", category: 'Guitar//Clean' },
        { title: 'A  bold  b bold b quoted one', category: 'Root' },
        { title: 'A <b>bold</b> & "quoted" one!', category: 'Root' },
    ];
    const html = gallery(presets);
    assert.ok(!html.includes('<b>bold'), 'no markup from a title reaches the page');
    assert.ok(html.includes('A &lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot; one'));
    assert.ok(html.includes('Clean &lt;guitar&gt; &amp; &quot;friends&quot;'));
    assert.ok(html.includes('It&#39;s / a path'));
    for (const p of presets) assert.match(p.slug, /^[a-z0-9]+(-[a-z0-9]+)*$/);
    assert.equal(new Set(presets.map((p) => p.slug)).size, presets.length, 'every slug is unique');
    assert.ok(!presets.some((p) => p.slug === 'dry-input'));
});

test('categories come in menu order with their intents, parents before children, empty ones left out', () => {
    const html = gallery([
        { title: 'Chime', category: 'Guitar//Clean' },
        { title: 'Default', category: 'Root' },
    ]);
    const at = (text) => html.indexOf(text);
    assert.ok(at('id="cat-root"') < at('id="cat-guitar"'), 'the root presets come first');
    assert.ok(at('id="cat-guitar"') < at('id="cat-guitar-clean"'));
    assert.ok(at('Guitar of every kind.') > 0);
    assert.equal(at('id="cat-drums"'), -1, 'a category without presets is left out');
    assert.ok(at('id="dry-input"') < at('id="cat-root"'), 'the dry input is at the top');
    assert.ok(html.includes('src="audio/chime.flac"') && html.includes('src="spectrograms/chime.png"'), 'paths are relative');
    assert.ok(!/(src|href)="(https?:)?\/\//.test(html), 'nothing is fetched from elsewhere');
});

test('report figures appear beside their presets, and the page works without a report', () => {
    const presets = [{ title: 'Chime', category: 'Guitar//Clean' }, { title: 'Default', category: 'Root' }];
    const report = {
        input: { loudnessLUFS: -15.8, peakDb: -3 },
        presets: [{ title: 'Chime', category: 'Guitar//Clean', loudnessLU: -0.04, loudnessLUFS: -15.84, peakDb: -2.5,
                    sideToMidDb: -9.3, correlation: 0.71, echoDelayMs: 212.4, echoLevelDb: -11.2, tailSeconds: 1.234,
                    spectralMotion: 0.123 },
                  { title: 'Default', loudnessLU: 'loud', peakDb: null }],
    };
    const withReport = gallery(presets, report);
    const chime = withReport.slice(withReport.indexOf('id="preset-chime"'), withReport.indexOf('</article>', withReport.indexOf('id="preset-chime"')));
    for (const text of ['LU</span></dt><dd>0.0<', 'dBFS</span></dt><dd>\u22122.5<', '>\u22129.3<', '>0.71<', '>212 ms @ \u221211 dB<', 's</span></dt><dd>1.23<', '>0.12<'])
        assert.ok(chime.includes(text), `Chime shows ${text}`);
    assert.ok(withReport.includes('LUFS</span></dt><dd>\u221215.8<'), 'the dry input shows its loudness');
    const defaultCard = withReport.slice(withReport.indexOf('id="preset-default"'));
    const defaultFigures = defaultCard.slice(0, defaultCard.indexOf('</article>'));
    assert.ok(defaultFigures.includes('</span></dt><dd>\u2013</dd>') && !defaultFigures.includes('NaN'),
              'a figure that is not a number shows as a dash');

    const without = gallery(presets.map(({ title, category }) => ({ title, category })));
    assert.ok(!without.includes('class="figures"') && !without.includes('preset-report'));
    assert.ok(without.includes('src="audio/default.flac"'));
});

test('the factory table gives 102 presets in categories that all have an intent; a quick gallery spans them', () => {
    const table = readTable(new URL('../../resources/presets/factory_presets.txt', import.meta.url));
    assert.equal(table.presets.length, 102);
    for (const p of table.presets) assert.ok(table.categories.get(p.category), `${p.title}: category ${p.category} has an intent`);
    const quick = spread(table.presets, 6);
    assert.equal(quick.length, 6);
    assert.equal(quick[0], table.presets[0]);
    assert.equal(quick[5], table.presets[101]);
    assert.ok(new Set(quick.map((p) => p.category.split('//')[0])).size >= 4);
});

test('WAV length and the end of the sound, and FLAC length, are read from the files', () => {
    const folder = mkdtempSync(path.join(os.tmpdir(), 'hm-gallery-wav-'));
    try {
        // 16-bit stereo at 1 kHz: 10 frames, sound in the first 4, with a junk chunk before the data.
        const frames = 10, channels = 2, bytesPerFrame = 4;
        const data = Buffer.alloc(frames * bytesPerFrame);
        for (let f = 0; f < 4; ++f) data.writeInt16LE(1000, f * bytesPerFrame + 2);
        const fmt = Buffer.alloc(24);
        fmt.write('fmt ', 0); fmt.writeUInt32LE(16, 4); fmt.writeUInt16LE(1, 8); fmt.writeUInt16LE(channels, 10);
        fmt.writeUInt32LE(1000, 12); fmt.writeUInt32LE(1000 * bytesPerFrame, 16); fmt.writeUInt16LE(bytesPerFrame, 20); fmt.writeUInt16LE(16, 22);
        const junk = Buffer.concat([Buffer.from('JUNK'), Buffer.from([3, 0, 0, 0, 1, 2, 3, 0])]);
        const dataHeader = Buffer.alloc(8); dataHeader.write('data', 0); dataHeader.writeUInt32LE(data.length, 4);
        const body = Buffer.concat([Buffer.from('WAVE'), fmt, junk, dataHeader, data]);
        const riff = Buffer.alloc(8); riff.write('RIFF', 0); riff.writeUInt32LE(body.length, 4);
        const file = path.join(folder, 'x.wav');
        writeFileSync(file, Buffer.concat([riff, body]));

        const info = readWavInfo(file);
        assert.deepEqual([info.channels, info.rate, info.bits, info.frames], [2, 1000, 16, 10]);
        assert.equal(info.duration, 0.01);
        assert.equal(info.musicSeconds, 0.004);

        writeFileSync(file, 'not a wav at all');
        assert.throws(() => readWavInfo(file), /not a WAV/);

        // A FLAC stream header: 48 kHz, stereo, 16 bits, a length that needs more than 32 bits.
        const flacFile = path.join(folder, 'x.flac');
        const frameCount = 5_000_000_123n;
        const packed = (48000n << 44n) | (1n << 41n) | (15n << 36n) | frameCount;
        const streamInfo = Buffer.alloc(34);
        streamInfo.writeUInt16BE(4096, 0); streamInfo.writeUInt16BE(4096, 2);
        streamInfo.writeBigUInt64BE(packed, 10);
        const flacBytes = Buffer.concat([Buffer.from('fLaC'), Buffer.from([0x80, 0, 0, 34]), streamInfo, Buffer.alloc(20)]);
        writeFileSync(flacFile, flacBytes);
        const flac = readFlacInfo(flacFile);
        assert.deepEqual([flac.rate, flac.channels, flac.bits, flac.frames], [48000, 2, 16, Number(frameCount)]);
        assert.equal(flac.duration, Number(frameCount) / 48000);

        for (const bad of [flacBytes.subarray(0, 30), Buffer.concat([Buffer.from('RIFF'), flacBytes.subarray(4)]),
                           Buffer.concat([flacBytes.subarray(0, 4), Buffer.from([0x84]), flacBytes.subarray(5)])]) {
            writeFileSync(flacFile, bad);
            assert.throws(() => readFlacInfo(flacFile), /not a FLAC/);
        }
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
});
