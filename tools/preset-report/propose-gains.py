#!/usr/bin/env python3
"""Proposes output-gain corrections for the factory preset table from a preset report.

usage: propose-gains.py TABLE REPORT.tsv [--write] [--noise-limit DB] [--target LU]

REPORT.tsv is the output of `hollowmarch-preset-report IN.wav --tsv --noise`. For every preset the
gain column moves by the whole number of 0.01 steps (0.48 dB each) that brings its loudness closest
to the target against the dry input, but never so far that its full-scale noise peak would pass the
noise limit. Prints each change; with --write the table is rewritten in place (only the gain
column changes, the alignment stays)."""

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
    parser.add_argument("report")
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--noise-limit", type=float, default=5.5)
    parser.add_argument("--target", type=float, default=0.0)
    args = parser.parse_args()

    figures = read_report(args.report)
    if not figures or "noise" not in next(iter(figures.values())):
        sys.exit("propose-gains.py: the report needs --tsv and --noise")

    row = re.compile(r"^([^#|][^|]*?)(\s*\|\s*[^|]+?\s*\|\s*)(\d\.\d\d)(\s.*)$")
    lines = open(args.table, encoding="utf-8").read().split("\n")
    changed = 0
    for i, line in enumerate(lines):
        match = row.match(line)
        if not match or match.group(1).strip() not in figures:
            continue
        title = match.group(1).strip()
        gain = float(match.group(3))
        lu = float(figures[title]["LU"])
        noise = float(figures[title]["noise"])
        steps = round((args.target - lu) / STEP_DB)
        while steps > 0 and noise + steps * STEP_DB > args.noise_limit:
            steps -= 1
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
