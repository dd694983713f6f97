// The factory presets as the gallery sees them: read from the factory preset table, given
// file-name-safe slugs, and picked evenly for a quick gallery.

import { readFileSync } from 'node:fs';

/** The factory table: categories with their intent lines, presets with their category, in table order. */
export function readTable(file) {
    const categories = new Map();
    const presets = [];
    for (const line of readFileSync(file, 'utf8').split('\n')) {
        if (line.trim() === '' || line.trimStart().startsWith('#')) continue;
        const fields = line.split('|').map((f) => f.trim());
        if (fields[0] === 'category') categories.set(fields[1], fields.slice(2).join('|'));
        else presets.push({ title: fields[0], category: fields[1] });
    }
    return { categories, presets };
}

/** File-name-safe, unique slugs: lower case letters, digits and dashes. */
export function assignSlugs(presets) {
    const used = new Set(['dry-input']);
    for (const preset of presets) {
        const base = preset.title.normalize('NFKD').toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'preset';
        let slug = base;
        for (let n = 2; used.has(slug); ++n) slug = `${base}-${n}`;
        used.add(slug);
        preset.slug = slug;
    }
}

/** N presets spread evenly over the table, so a quick gallery still spans several categories. */
export function spread(presets, n) {
    if (!n || n >= presets.length) return presets;
    if (n === 1) return [presets[0]];
    const picked = new Set();
    for (let i = 0; i < n; ++i) picked.add(Math.round(i * (presets.length - 1) / (n - 1)));
    return [...picked].sort((a, b) => a - b).map((i) => presets[i]);
}
