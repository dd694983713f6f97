#!/usr/bin/env python3
"""Proposes output-gain corrections for the factory preset table from a preset report.

usage: propose-gains.py TABLE REPORT.tsv [REPORT.tsv...] [--write] [--noise-limit DB] [--target LU]

Each REPORT.tsv is the output of `hollowmarch-preset-report IN.wav --tsv`, one per input phrase; at
least one made with --noise. For every preset the gain column moves by the whole number of 0.01
steps (0.48 dB each) that brings its loudness closest to the target against the dry input, over
all the reports at once (the largest distance counts), but never so far that its full-scale noise
peak would pass the noise limit. Prints each change; with --write the table is rewritten in place
(only the gain column changes, the alignment stays)."""

import argparse
import re
import sys

STEP_DB = 0.48  # one 0.01 step of the gain column: 48 dB over the 0-1 range


def read_report(path):
    figures = {}
    with open(path, encoding="utf-8") as report:
        header = None
        for line in report:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "title":
                header = fields
                continue
            if header is None or len(fields) != len(header):
                continue
            figures[fields[0]] = dict(zip(header, fields))
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("table")
    parser.add_argument("reports", nargs="+")
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--noise-limit", type=float, default=5.5)
    parser.add_argument("--target", type=float, default=0.0)
    args = parser.parse_args()

    reports = [read_report(path) for path in args.reports]
    noisy = [report for report in reports if report and "noise" in next(iter(report.values()))]
    if not noisy:
        sys.exit("propose-gains.py: one report must be made with --tsv and --noise")
    figures = noisy[0]

    row = re.compile(r"^([^#|][^|]*?)(\s*\|\s*[^|]+?\s*\|\s*)(\d\.\d\d)(\s.*)$")
    lines = open(args.table, encoding="utf-8").read().split("\n")
    changed = 0
    for i, line in enumerate(lines):
        match = row.match(line)
        if not match or match.group(1).strip() not in figures:
            continue
        title = match.group(1).strip()
        gain = float(match.group(3))
        levels = [float(report[title]["LU"]) for report in reports if title in report]
        lu = float(figures[title]["LU"])
        noise = float(figures[title]["noise"])
        allowed = [s for s in range(-100, 101) if noise + s * STEP_DB <= args.noise_limit or s <= 0]
        steps = min(allowed, key=lambda s: (max(abs(level + s * STEP_DB - args.target) for level in levels), abs(s)))
        new_gain = min(1.0, max(0.0, gain + steps / 100))
        if steps != 0:
            changed += 1
            print(f"{title:22s} {lu:+6.2f} LU  noise {noise:+5.2f} dB  gain {gain:.2f} -> {new_gain:.2f}"
                  f"  (expect {lu + steps * STEP_DB:+5.2f} LU, noise {noise + steps * STEP_DB:+5.2f} dB)")
            lines[i] = match.group(1) + match.group(2) + f"{new_gain:.2f}" + match.group(4)
    print(f"{changed} gains to change")
    if args.write:
        with open(args.table, "w", encoding="utf-8") as table:
            table.write("\n".join(lines))


if __name__ == "__main__":
    main()
