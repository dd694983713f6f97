#!/usr/bin/env node
// Renders the demo phrase through every factory preset with the offline renderer and writes a
// static page to audition them: demo/index.html with an audio player, a spectrogram and (when the
// preset report is available) the measured figures per preset, grouped by category with each
// category's sound intent from the factory preset table. The page's audio is 16-bit FLAC, dithered
// from the renderer's 32-bit float WAV output; the float files are kept only when asked for (--wav).

import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { mkdir, rm, writeFile, copyFile, access, constants } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildPage } from './page.mjs';
import { readWavInfo } from './wav.mjs';
import { readTable, assignSlugs, spread } from './presets.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

const usage = `usage: make-gallery.mjs [--render PATH] [--out DIR] [--wav DIR] [--input WAV] [--presets N]
                        [--report PATH | --report-json FILE] [--jobs N]
  --render PATH       the offline renderer (default build/hollowmarch-render)
  --out DIR           where the page, audio (FLAC) and spectrograms go (default demo)
  --wav DIR           also keep the renderer's 32-bit float WAV files in DIR (outside --out),
                      bit for bit as rendered, e.g. for null tests
  --input WAV         the dry input (default: the renderer's demo phrase)
  --presets N         render only N presets spread over the categories (a quick gallery)
  --report PATH       the preset report command; its figures go beside each preset
  --report-json FILE  figures from a report written earlier, instead of running one
  --jobs N            renders run side by side (default: the number of cores)`;

// Three presets that show the effect's range next to the dry input in the overview picture.
const overviewTitles = ['Cuts deep', 'Monks on line 1', 'Raygun'];
const spectrogramRate = '24k'; // the pictures show 0 to 12 kHz

function parseArgs(argv) {
    const options = { render: 'build/hollowmarch-render', out: 'demo', wav: null, input: null, presets: 0,
                      report: null, reportJson: null, jobs: os.cpus().length || 1 };
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
            return argv[++i];
        };
        const count = (text) => {
            if (!/^[1-9][0-9]*$/.test(text)) throw new Error(`${arg} needs a whole number from 1, got "${text}"`);
            return Number(text);
        };
        switch (arg) {
            case '--render': options.render = value(); break;
            case '--out': options.out = value(); break;
            case '--wav': options.wav = value(); break;
            case '--input': options.input = value(); break;
            case '--presets': options.presets = count(value()); break;
            case '--report': options.report = value(); break;
            case '--report-json': options.reportJson = value(); break;
            case '--jobs': options.jobs = count(value()); break;
            case '--help': case '-h': console.log(usage); process.exit(0); break;
            default: throw new Error(`unknown argument ${arg}`);
        }
    }
    return options;
}

/** Runs a command; resolves with its standard output, rejects with its error output. */
function run(command, args) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
        let out = '', err = '';
        child.stdout.on('data', (d) => { out += d; });
        child.stderr.on('data', (d) => { err += d; });
        child.on('error', (e) => reject(new Error(`${command}: ${e.message}`)));
        child.on('close', (code) => code === 0 ? resolve(out)
            : reject(new Error(`${path.basename(command)} ${args.join(' ')} failed: ${err.trim() || 'exit code ' + code}`)));
    });
}

function spectrogram(wav, png, extra = []) {
    return run('sox', [wav, '-n', 'remix', '-', 'rate', spectrogramRate,
                       'spectrogram', '-z', '90', ...extra, '-o', png]);
}

/** The page's copy of a render: 16-bit FLAC with triangular dither, its noise seeded the same
    on every run (-R), so the same render always gives the same file. */
function flac(wav, out, slug) {
    return run('sox', ['-R', wav, '-b', '16', path.join(out, 'audio', `${slug}.flac`), 'dither']);
}

/** The spectrogram, from the float render, and the FLAC copy; the WAV goes unless it is kept. */
async function publish(wavDir, out, slug, keepWav) {
    const wav = path.join(wavDir, `${slug}.wav`);
    await spectrogram(wav, path.join(out, 'spectrograms', `${slug}.png`), ['-x', '640', '-y', '161', '-r']);
    await flac(wav, out, slug);
    if (!keepWav) await rm(wav);
}

/** The dry input and three presets, labelled with axes, two by two in one picture. */
async function overview(out, tmp, picks) {
    const panes = [];
    for (const [i, { slug, label }] of picks.entries()) {
        const png = path.join(tmp, `overview-${i}.png`);
        await spectrogram(path.join(out, 'audio', `${slug}.flac`), png,
                          ['-x', '640', '-y', '257', '-t', label, '-c', 'Hollowmarch']);
        panes.push(png);
    }
    const rows = [];
    for (let i = 0; i < panes.length; i += 2) rows.push('(', ...panes.slice(i, i + 2), '+append', ')');
    await run('convert', [...rows, '-background', 'black', '-append', path.join(out, 'overview.png')]);
}

async function pool(tasks, jobs, onDone) {
    let next = 0;
    const worker = async () => {
        while (next < tasks.length) {
            const i = next++;
            await tasks[i]();
            onDone(i);
        }
    };
    await Promise.all(Array.from({ length: Math.min(jobs, tasks.length) }, worker));
}

async function main() {
    const options = parseArgs(process.argv.slice(2));
    const started = Date.now();
    const out = path.resolve(options.out);
    const render = path.resolve(options.render);
    await access(render, constants.X_OK).catch(() => { throw new Error(`no renderer at ${render} (build it first)`); });

    const table = readTable(path.join(repo, 'resources', 'presets', 'factory_presets.txt'));
    const built = new Set((await run(render, ['--list-presets'])).split('\n')
        .map((l) => l.trim()).filter((l) => l && !l.endsWith('/')));
    const unknown = table.presets.filter((p) => !built.has(p.title)).map((p) => p.title);
    if (unknown.length || built.size !== table.presets.length)
        throw new Error(`the preset table and the renderer's presets differ (${unknown.join(', ') || built.size + ' built'}); rebuild`);
    assignSlugs(table.presets);
    const presets = spread(table.presets, options.presets);

    await mkdir(out, { recursive: true });
    for (const stale of ['audio', 'spectrograms', 'index.html', 'overview.png', 'preset-report.json'])
        await rm(path.join(out, stale), { recursive: true, force: true });
    await mkdir(path.join(out, 'audio'));
    await mkdir(path.join(out, 'spectrograms'));
    const tmp = path.join(out, '.work');
    await rm(tmp, { recursive: true, force: true });
    await mkdir(tmp);
    // The float renders: in the work folder, or kept in --wav's folder.
    const wavDir = options.wav ? path.resolve(options.wav) : tmp;
    if (options.wav) {
        if (wavDir === out || wavDir.startsWith(out + path.sep))
            throw new Error(`--wav ${options.wav} is inside --out ${options.out}: keep the float WAV files apart from the page`);
        await mkdir(wavDir, { recursive: true });
    }

    const dry = path.join(wavDir, 'dry-input.wav');
    if (options.input) await copyFile(options.input, dry);
    else await run(render, ['--make-demo-input', dry]);
    const dryInfo = readWavInfo(dry);

    // The report renders every preset in one process of its own; it runs beside the renders.
    const reportJson = path.join(out, 'preset-report.json');
    let report = null;
    const reportRun = options.report
        ? run(path.resolve(options.report), [dry, '--json', reportJson]).then(
            () => true, (e) => { console.warn(`\nwarning: no figures on the page: ${e.message}`); return false; })
        : Promise.resolve(false);

    const total = presets.length;
    const width = String(total).length;
    const live = process.stdout.isTTY;
    let done = 0;
    await publish(wavDir, out, 'dry-input', true);
    await pool(presets.map((p) => async () => {
        await run(render, [dry, path.join(wavDir, `${p.slug}.wav`), '--preset', p.title]);
        await publish(wavDir, out, p.slug, Boolean(options.wav));
    }), options.jobs, (i) => {
        const line = `[${String(++done).padStart(width + 1)}/${total}] ${presets[i].category}/${presets[i].title}`;
        process.stdout.write(live ? `\r\x1b[K${line}` : `${line}\n`);
    });
    if (live) process.stdout.write('\n');

    const picks = [{ slug: 'dry-input', label: 'Dry input' }];
    for (const title of overviewTitles) {
        const preset = presets.find((p) => p.title === title);
        if (preset) picks.push({ slug: preset.slug, label: `${preset.title} (${preset.category.replaceAll('//', ' / ')})` });
    }
    for (const preset of presets) {
        if (picks.length >= 4) break;
        if (!picks.some((p) => p.slug === preset.slug)) picks.push({ slug: preset.slug, label: preset.title });
    }
    await overview(out, tmp, picks);

    if (await reportRun) report = JSON.parse(readFileSync(reportJson, 'utf8'));
    else if (options.reportJson) {
        await copyFile(options.reportJson, reportJson);
        report = JSON.parse(readFileSync(reportJson, 'utf8'));
    }

    await writeFile(path.join(out, 'index.html'), buildPage({
        categories: table.categories, presets, report, dry: dryInfo,
        musicSeconds: dryInfo.musicSeconds,
    }));
    await rm(tmp, { recursive: true, force: true });

    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    console.log(`gallery: ${total} presets and the dry input in ${seconds} s${report ? ', with the preset report' : ''}` +
                (options.wav ? `; float WAV files in ${wavDir}` : ''));
}

main().catch((e) => {
    console.error(`\nmake-gallery: ${e.message}`);
    process.exit(1);
});
