#!/usr/bin/env node
// Opens a preset gallery (index.html from tools/gallery/make-gallery.mjs) in Debian's headless
// Chromium and checks what a producer relies on: every player loads its file with the file's
// duration, every picture loads, every render on disk has its player, the category links lead
// somewhere, the first two players really play (one at a time), nothing is fetched from outside
// the gallery folder and nothing is reported on the console. Takes a full-page screenshot.
//
//   node check-gallery.mjs GALLERY_DIR [--screenshot OUT.png] [--chromium PATH]

import { mkdtempSync, readdirSync, rmSync, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { readFlacInfo } from '../../tools/gallery/wav.mjs';

const durationToleranceSeconds = 0.005;
const loadTimeoutMs = 60000;

const args = process.argv.slice(2);
let galleryDir = null, screenshot = null, executablePath = '/usr/bin/chromium';
for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--screenshot') screenshot = args[++i];
    else if (args[i] === '--chromium') executablePath = args[++i];
    else if (!galleryDir) galleryDir = args[i];
    else { console.error(`check-gallery: unexpected argument ${args[i]}`); process.exit(2); }
}
if (!galleryDir || !existsSync(path.join(galleryDir, 'index.html'))) {
    console.error('usage: check-gallery.mjs GALLERY_DIR [--screenshot OUT.png] [--chromium PATH] (GALLERY_DIR holds index.html)');
    process.exit(2);
}
galleryDir = path.resolve(galleryDir);

let passed = 0;
const failures = [];
const check = (ok, what) => {
    if (ok) ++passed;
    else failures.push(what);
};

const profile = mkdtempSync(path.join(os.tmpdir(), 'hm-browser-'));
const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1280, height: 900 },
});

try {
    const page = context.pages()[0] ?? await context.newPage();
    const consoleMessages = [];
    const outside = [];
    page.on('console', (m) => consoleMessages.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => consoleMessages.push(`page error: ${e.message}`));
    await context.route('**/*', (route) => {
        const url = route.request().url();
        if (url.startsWith('data:')) return route.continue();
        if (!url.startsWith('file://') || !fileURLToPath(url).startsWith(galleryDir + path.sep)) {
            outside.push(url);
            return route.abort();
        }
        return route.continue();
    });

    await page.goto(pathToFileURL(path.join(galleryDir, 'index.html')).href, { waitUntil: 'load' });

    // Players: each one's metadata, or its error, or a time-out.
    const players = await page.evaluate((timeoutMs) => Promise.all([...document.querySelectorAll('audio')].map((audio) =>
        new Promise((resolve) => {
            const result = () => ({ src: audio.currentSrc || audio.src, duration: audio.duration,
                                    error: audio.error ? `media error ${audio.error.code}` : null });
            if (audio.readyState >= 1 || audio.error) return resolve(result());
            const timer = setTimeout(() => resolve({ ...result(), error: 'no metadata in time' }), timeoutMs);
            const done = () => { clearTimeout(timer); resolve(result()); };
            audio.addEventListener('loadedmetadata', done, { once: true });
            audio.addEventListener('error', done, { once: true });
            if (audio.preload === 'none') audio.load();
        }))), loadTimeoutMs);

    check(players.length > 0, 'the page has no audio players');
    const dryFile = path.join(galleryDir, 'audio', 'dry-input.flac');
    const dryDuration = existsSync(dryFile) ? readFlacInfo(dryFile).duration : NaN;
    for (const p of players) {
        const file = p.src.startsWith('file://') ? fileURLToPath(p.src) : null;
        const name = file ? path.relative(galleryDir, file) : p.src;
        if (p.error || !file || !existsSync(file)) {
            check(false, `${name}: ${p.error ?? 'not a file in the gallery'}`);
            continue;
        }
        // Every render is as long as the dry input it was made from.
        const expected = readFlacInfo(file).duration;
        check(Math.abs(p.duration - expected) <= durationToleranceSeconds,
              `${name}: the player says ${p.duration} s, the file holds ${expected} s`);
        check(Math.abs(p.duration - dryDuration) <= durationToleranceSeconds,
              `${name}: ${p.duration} s long, the dry input ${dryDuration} s`);
    }

    // The page as it first shows, before any player is touched.
    await page.evaluate(() => Promise.all([...document.images].map((img) => img.decode().catch(() => null))));
    if (screenshot) await page.screenshot({ path: screenshot, fullPage: true });

    // The dry input and the first render (16-bit FLAC) really play, muted, one after the other;
    // starting the second pauses the first, so two presets never sound at once.
    const played = await page.evaluate(async () => {
        const problems = [];
        const [first, second] = document.querySelectorAll('audio');
        const playFor = (audio, seconds) => new Promise((resolve) => {
            const name = audio.currentSrc.split('/').pop();
            const timer = setTimeout(() => resolve(`${name} did not play (at ${audio.currentTime} s)`), 10000);
            audio.addEventListener('timeupdate', function progress() {
                if (audio.currentTime < seconds) return;
                audio.removeEventListener('timeupdate', progress);
                clearTimeout(timer);
                resolve(null);
            });
            audio.muted = true;
            audio.play().catch((e) => { clearTimeout(timer); resolve(`${name} refused to play: ${e.message}`); });
        });
        for (const audio of [first, second].filter(Boolean)) {
            const problem = await playFor(audio, 0.3);
            if (problem) problems.push(problem);
        }
        if (second && !first.paused) problems.push('the dry input went on playing when the next player started');
        for (const audio of document.querySelectorAll('audio')) audio.pause();
        return problems;
    });
    check(played.length === 0, played.join('; '));

    // Every render on disk has a player, and the dry input comes first.
    const onDisk = readdirSync(path.join(galleryDir, 'audio')).sort();
    const onPage = players.map((p) => path.basename(p.src)).sort();
    check(JSON.stringify(onDisk) === JSON.stringify(onPage),
          `players (${onPage.length}) and audio files (${onDisk.length}) differ`);
    check(onDisk.every((f) => f.endsWith('.flac')), `audio files other than FLAC: ${onDisk.filter((f) => !f.endsWith('.flac')).join(', ')}`);
    check(players.length > 0 && path.basename(players[0].src) === 'dry-input.flac', 'the first player is not the dry input');

    // Pictures, waited for one by one.
    const images = await page.evaluate(() => Promise.all([...document.images].map((img) =>
        img.decode().then(() => null, () => null).then(() => ({ src: img.currentSrc || img.src, width: img.naturalWidth })))));
    check(images.length > 0, 'the page has no pictures');
    for (const img of images)
        check(img.width > 0, `${img.src.startsWith('file://') ? path.relative(galleryDir, fileURLToPath(img.src)) : img.src} did not load`);

    // Links within the page lead to a section.
    const brokenLinks = await page.evaluate(() => [...document.querySelectorAll('a[href^="#"]')]
        .map((a) => a.getAttribute('href')).filter((h) => !document.getElementById(h.slice(1))));
    check(brokenLinks.length === 0, `links to missing sections: ${brokenLinks.join(', ')}`);

    check(outside.length === 0, `requests outside the gallery folder: ${outside.join(', ')}`);

    // Messages can arrive while the players load; give them a moment.
    await page.waitForTimeout(300);
    check(consoleMessages.length === 0, `console: ${consoleMessages.join(' | ')}`);
} finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
}

for (const f of failures) console.log(`FAILED: ${f}`);
console.log(`browser: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
