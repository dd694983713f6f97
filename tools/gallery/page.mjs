// The gallery page: one static HTML file with inline styles, relative links to the renders and
// their spectrograms, and nothing fetched from anywhere else.

const escapeMap = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
export const escapeHtml = (text) => String(text).replace(/[&<>"']/g, (c) => escapeMap[c]);

const minus = '\u2212';
const signed = (value, digits) => {
    const text = Math.abs(value).toFixed(digits);
    return Number(text) === 0 ? text : (value < 0 ? minus : '+') + text;
};
const plain = (value, digits) => (value < 0 && Number(Math.abs(value).toFixed(digits)) !== 0 ? minus : '') + Math.abs(value).toFixed(digits);
const finite = (value) => typeof value === 'number' && Number.isFinite(value);

/** The figures of the preset report shown beside each preset, always in the same slots so they
    can be compared across cards; a figure the report does not give shows as a dash. */
function presetFigures(f) {
    const slot = (ok, label, unit, text, help, wide = false) => ({ label, unit, text: ok ? text() : '\u2013', help, wide });
    const echoNone = finite(f.echoDelayMs) && f.echoDelayMs <= 0;
    return [
        slot(finite(f.loudnessLU), 'Level', 'LU', () => signed(f.loudnessLU, 1), 'Integrated loudness relative to the dry input (EBU R128)'),
        slot(finite(f.peakDb), 'Peak', 'dBFS', () => plain(f.peakDb, 1), 'Sample peak'),
        slot(finite(f.sideToMidDb), 'Width', 'dB', () => plain(f.sideToMidDb, 1), 'Side energy relative to mid energy: higher is wider'),
        slot(finite(f.correlation), 'Corr', '', () => plain(f.correlation, 2), 'Correlation of left and right: 1 is mono, 0 is unrelated'),
        slot(echoNone || (finite(f.echoDelayMs) && finite(f.echoLevelDb)), 'Echo', '',
             () => echoNone ? 'none' : `${Math.round(f.echoDelayMs)} ms @ ${plain(f.echoLevelDb, 0)} dB`,
             'The strongest echo: its delay and level', true),
        slot(finite(f.tailSeconds), 'Tail', 's', () => f.tailSeconds.toFixed(2), 'How long the sound goes on after the input stops'),
        slot(finite(f.spectralMotion), 'Motion', '', () => f.spectralMotion.toFixed(2), 'How much the spectrum moves over time'),
    ];
}

function figuresHtml(figures) {
    if (!figures.length) return '';
    return `<dl class="figures">${figures.map((f) =>
        `<div${f.wide ? ' class="wide"' : ''} title="${escapeHtml(f.help)}"><dt>${escapeHtml(f.label)}` +
        (f.unit ? ` <span class="unit">${escapeHtml(f.unit)}</span>` : '') +
        `</dt><dd>${escapeHtml(f.text)}</dd></div>`).join('')}</dl>`;
}

function player(slug, label, musicShare) {
    return `<div class="spectrogram"><img src="spectrograms/${slug}.png" alt="Spectrogram of ${escapeHtml(label)}" width="640" height="161">` +
        `<span class="input-end" style="left:${(musicShare * 100).toFixed(2)}%" title="The input stops here"></span></div>` +
        `<audio controls preload="metadata" src="audio/${slug}.flac"></audio>`;
}

/** Categories as a tree in table order, each keeping only what has presets in it. */
function categoryTree(categories, presets) {
    const nodes = new Map();
    const node = (p) => {
        if (!nodes.has(p)) nodes.set(p, { path: p, intent: categories.get(p) ?? '', presets: [], children: [] });
        return nodes.get(p);
    };
    for (const p of categories.keys()) node(p);
    for (const preset of presets) node(preset.category).presets.push(preset);

    const roots = [];
    for (const n of nodes.values()) {
        const cut = n.path.lastIndexOf('//');
        if (cut < 0) roots.push(n);
        else node(n.path.slice(0, cut)).children.push(n);
    }
    const count = (n) => n.presets.length + n.children.reduce((s, c) => s + count(c), 0);
    const prune = (list) => list.filter((n) => count(n) > 0).map((n) => ({ ...n, children: prune(n.children), total: count(n) }));
    // The root presets come first, as in the plug-in's menu.
    return prune(roots).sort((a, b) => (b.path === 'Root') - (a.path === 'Root'));
}

const anchor = (p) => 'cat-' + p.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');

function categoryHtml(n, depth, context) {
    const parts = n.path.split('//');
    const name = depth === 0 ? parts[0] : parts.slice(1).join(' / ');
    const heading = depth === 0 ? 'h2' : 'h3';
    const cards = n.presets.map((p) => {
        const figures = context.figures.get(p.title);
        return `<article class="preset" id="preset-${p.slug}"><h4>${escapeHtml(p.title)}</h4>` +
            player(p.slug, p.title, context.musicShare) + (figures ? figuresHtml(figures) : '') + '</article>';
    }).join('\n');
    return `<section class="category depth-${depth}" id="${anchor(n.path)}">` +
        `<${heading}>${escapeHtml(name)} <span class="count">${n.total}</span></${heading}>` +
        (n.intent ? `<p class="intent">${escapeHtml(n.intent)}</p>` : '') +
        (cards ? `<div class="grid">\n${cards}\n</div>` : '') +
        n.children.map((c) => categoryHtml(c, depth + 1, context)).join('\n') + '</section>';
}

const style = `
:root { color-scheme: dark; --bg: #000; --panel: #0e0c0a; --line: #2a2118; --orange: #ff8c00; --turquoise: #00ced1; --text: #ffebcd; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--bg); color: var(--text); font: 14px/1.45 "Source Code Pro", ui-monospace, "DejaVu Sans Mono", monospace; }
header, main, footer { max-width: 1400px; margin: 0 auto; padding: 0 20px; }
header { padding-top: 22px; }
h1 { margin: 0; font: bold 26px/1.2 "Courier Prime", "Courier New", monospace; color: var(--orange); letter-spacing: 0.02em; }
.lead { margin: 6px 0 0; opacity: 0.85; max-width: 980px; }
nav { display: flex; flex-wrap: wrap; gap: 6px; margin: 14px 0 4px; }
nav a { color: var(--turquoise); text-decoration: none; border: 1px solid #0b5456; border-radius: 999px; padding: 2px 10px; font-size: 13px; }
nav a:hover, nav a:focus { background: #06393a; }
.dry { margin: 16px 0 6px; padding: 14px 16px; background: var(--panel); border: 1px solid var(--orange); border-radius: 8px;
       display: grid; grid-template-columns: minmax(260px, 640px) 1fr; gap: 6px 24px; align-items: start; }
.dry h2 { margin: 0 0 6px; font-size: 18px; color: var(--orange); }
.dry p { margin: 0 0 8px; opacity: 0.85; }
details { margin: 4px 0 0; }
summary { cursor: pointer; color: var(--turquoise); }
details img { display: block; max-width: 100%; height: auto; margin-top: 8px; border: 1px solid var(--line); }
section.category { margin-top: 18px; }
section.depth-0 { border-top: 2px solid var(--orange); padding-top: 10px; margin-top: 28px; }
section.depth-1, section.depth-2 { border-left: 2px solid #0b5456; padding-left: 12px; }
h2 { margin: 0; font: bold 21px/1.3 "Courier Prime", "Courier New", monospace; color: var(--orange); }
h3 { margin: 0; font-size: 16px; color: var(--turquoise); }
.count { font-size: 12px; font-weight: normal; color: var(--text); opacity: 0.6; vertical-align: middle; }
.intent { margin: 2px 0 10px; opacity: 0.8; max-width: 980px; }
.grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(270px, 1fr)); gap: 10px; }
.preset { background: var(--panel); border: 1px solid var(--line); border-radius: 8px; padding: 8px 9px; min-width: 0; }
.preset:hover { border-color: #5a3a10; }
.preset h4 { margin: 0 0 6px; font-size: 15px; color: var(--orange); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.spectrogram { position: relative; line-height: 0; }
.spectrogram img { width: 100%; height: 64px; object-fit: fill; border-radius: 4px; background: #050505; }
.dry .spectrogram img { height: 110px; }
.input-end { position: absolute; top: 0; bottom: 0; border-left: 1px dashed rgba(255, 235, 205, 0.7); }
audio { display: block; width: 100%; height: 32px; margin-top: 6px; }
.figures { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1.3fr) minmax(0, 1fr) minmax(0, 0.8fr); gap: 3px; margin: 7px 0 0; }
.figures div { background: #15110d; border-radius: 3px; padding: 1px 4px; min-width: 0; }
.figures div.wide { grid-column: span 2; }
.figures dt { color: var(--turquoise); font-size: 10.5px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.figures .unit { color: var(--text); opacity: 0.55; }
.figures dd { margin: 0; font-size: 12px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.dry .figures { grid-template-columns: repeat(2, max-content); }
footer { margin: 36px auto 28px; opacity: 0.65; font-size: 12px; }
code { color: var(--turquoise); }
@media (max-width: 700px) { .dry { grid-template-columns: 1fr; } }
`;

// Starting one player pauses the others, so auditioning never stacks two presets.
const script = `document.addEventListener('play', (e) => { for (const a of document.querySelectorAll('audio')) if (a !== e.target) a.pause(); }, true);`;

export function buildPage({ categories, presets, report, dry, musicSeconds }) {
    const figures = new Map();
    for (const p of report?.presets ?? []) if (p && typeof p.title === 'string') figures.set(p.title, presetFigures(p));
    const musicShare = dry.duration > 0 ? Math.min(1, musicSeconds / dry.duration) : 1;
    const tree = categoryTree(categories, presets);
    const context = { figures, musicShare };

    const input = report?.input ?? {};
    const dryFigures = [];
    if (finite(input.loudnessLUFS)) dryFigures.push({ label: 'Loudness', unit: 'LUFS', text: plain(input.loudnessLUFS, 1), help: 'Integrated loudness (EBU R128)' });
    if (finite(input.peakDb)) dryFigures.push({ label: 'Peak', unit: 'dBFS', text: plain(input.peakDb, 1), help: 'Sample peak' });

    const count = presets.length;
    return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Hollowmarch: factory preset gallery</title>
<link rel="icon" href="data:,">
<style>${style}</style>
</head>
<body>
<header>
<h1>Hollowmarch factory presets</h1>
<p class="lead">The same ${musicSeconds.toFixed(1)}-second phrase (plucked-string arpeggio, pad and drums) through each of ${count === 1 ? 'the' : 'the ' + count}
factory preset${count === 1 ? '' : 's'}, rendered offline by <code>hollowmarch-render</code>, followed by ${(dry.duration - musicSeconds).toFixed(1)} s
of silence so the tails can be heard. Spectrograms show 0 to 12 kHz; the dashed line marks where the input stops.${figures.size ? ' Figures from <code>hollowmarch-preset-report</code>; hover over one for its meaning.' : ''}</p>
<nav>${tree.map((n) => `<a href="#${anchor(n.path)}">${escapeHtml(n.path)} ${n.total}</a>`).join('')}</nav>
</header>
<main>
<section class="dry" id="dry-input">
<div>${player('dry-input', 'the dry input', musicShare)}</div>
<div><h2>Dry input</h2><p>The demo phrase without the effect: 120 BPM, A minor, ${dry.rate / 1000} kHz ${dry.channels === 2 ? 'stereo' : 'mono'}. Compare each preset with it.</p>
${figuresHtml(dryFigures)}
<details><summary>Overview: the dry input and three presets with axes</summary><img src="overview.png" alt="Spectrograms of the dry input and three presets"></details></div>
</section>
${tree.map((n) => categoryHtml(n, 0, context)).join('\n')}
</main>
<footer>Made by <code>tools/gallery/make-gallery.mjs</code>. The audio is 16-bit FLAC, dithered from the renderer's 32-bit float output
(<code>make-gallery.mjs --wav DIR</code> keeps the float WAV files); the same input and preset always give the same bits.</footer>
<script>${script}</script>
</body>
</html>
`;
}
