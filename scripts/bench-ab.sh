#!/usr/bin/env bash
# A/B benchmark of the whole plug-in between two commits: builds HollowmarchBench of each in its
# own folder, then runs BM_ProcessorHostDefaults and BM_ProcessorHeaviest of both in one session,
# alternating A and B, and keeps each one's best CPU time over the rounds (on a shared machine one
# run can be twice as slow as the next; the best is the least disturbed). Then counts the
# instructions of processBlock under callgrind, a figure that load does not change, and prints the
# callgrind profile of B.
#
#   scripts/bench-ab.sh [A [B]]        A defaults to da8ade4, B to HEAD
#
# Environment: ROUNDS (default 7), MIN_TIME (seconds per benchmark run, default 0.5), AB_DIR
# (work folder, default build-ab/), CALLGRIND=0 skips the instruction counts.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

a_rev=${1:-da8ade4}
b_rev=${2:-HEAD}
rounds=${ROUNDS:-7}
min_time=${MIN_TIME:-0.5}
work=${AB_DIR:-$repo/build-ab}
filter='^BM_Processor(HostDefaults|Heaviest)$'

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$repo")} CCACHE_NOHASHDIR=1

# Sources of a commit in <work>/<name>/src, built in src/build (the layout of a checkout, so the
# shared compiler cache recognises the files).
build_commit() {
    local name=$1 rev=$2
    local src=$work/$name/src
    local commit
    commit=$(git rev-parse --verify "$rev^{commit}")

    if [[ "$(cat "$work/$name/commit" 2>/dev/null)" != "$commit" ]]; then
        rm -rf "$work/$name"
        mkdir -p "$src"
        git archive "$commit" | tar -x -C "$src"
        echo "$commit" > "$work/$name/commit"
    fi

    if [[ ! -d "$src/.fonts" ]]; then
        if [[ -d "$repo/.fonts" ]]; then cp -r "$repo/.fonts" "$src/"; else (cd "$src" && ./scripts/fetch-fonts.sh); fi
    fi

    echo "== $name: $rev ($(git log -1 --format='%h %s' "$commit" | cut -c1-70))" >&2
    cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DHM_BUILD_PLUGINS=OFF -DHM_BUILD_TESTS=OFF -DHM_BUILD_BENCHMARKS=ON > "$work/$name/configure.log"
    cmake --build "$src/build" --parallel "$(nproc)" --target HollowmarchBench > "$work/$name/build.log" \
        || { tail -30 "$work/$name/build.log" >&2; exit 1; }
}

mkdir -p "$work"
build_commit A "$a_rev"
build_commit B "$b_rev"

results=$work/results
rm -rf "$results"
mkdir -p "$results"

for round in $(seq 1 "$rounds"); do
    for name in A B; do
        "$work/$name/src/build/HollowmarchBench" --benchmark_filter="$filter" --benchmark_min_time="$min_time" \
            --benchmark_format=json > "$results/$name-$round.json" 2> /dev/null
    done
    echo "round $round of $rounds done" >&2
done

# Instructions per stereo frame inside processBlock (callgrind counts only while it runs).
if [[ "${CALLGRIND:-1}" != 0 ]] && command -v valgrind > /dev/null; then
    for name in A B; do
        for bench in BM_ProcessorHostDefaults BM_ProcessorHeaviest; do
            valgrind --tool=callgrind --collect-atstart=no \
                --toggle-collect='PluginProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)' \
                --callgrind-out-file="$results/$name-$bench.callgrind" \
                "$work/$name/src/build/HollowmarchBench" --benchmark_filter="^$bench\$" --benchmark_min_time=1 \
                > /dev/null 2>&1
        done
    done
fi

python3 - "$results" "$a_rev" "$b_rev" <<'EOF'
import glob, json, os, re, sys

results, a_rev, b_rev = sys.argv[1:4]
frames_per_block = 512
best = {}

for path in glob.glob(os.path.join(results, "*.json")):
    name = os.path.basename(path).split("-")[0]
    with open(path) as f:
        data = json.load(f)
    for b in data["benchmarks"]:
        ns = b["cpu_time"] * {"us": 1e3, "ms": 1e6, "ns": 1.0}[b["time_unit"]] / frames_per_block
        key = (b["name"], name)
        best[key] = min(best.get(key, float("inf")), ns)

def instructions_per_frame(path):
    """Ir inside processBlock per stereo frame: total collected Ir over the calls made to it."""
    if not os.path.exists(path):
        return None
    total, calls, names, target = 0, 0, {}, None
    with open(path) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
            # Names are compressed: "(id) name" the first time, "(id)" after, in fn= and cfn= lines.
            m = re.match(r"(c?)fn=\((\d+)\)(?: (.*))?", line)
            if m:
                if m.group(3):
                    names[m.group(2)] = m.group(3).strip()
                target = names.get(m.group(2), "") if m.group(1) else None
                continue
            m = re.match(r"calls=(\d+)", line)
            if m and target and target.startswith("PluginProcessor::processBlock("):
                calls += int(m.group(1))
    return total / (calls * frames_per_block) if calls else None

print(f"\nA = {a_rev}, B = {b_rev}; best CPU time of {len(glob.glob(os.path.join(results, 'A-*.json')))} alternating rounds")
print("| Benchmark | A ns/frame | B ns/frame | A realtime_x | B realtime_x | B/A time | A instr/frame | B instr/frame | B/A instr |")
print("|---|---|---|---|---|---|---|---|---|")
for bench in ("BM_ProcessorHostDefaults", "BM_ProcessorHeaviest"):
    a, b = best.get((bench, "A")), best.get((bench, "B"))
    if a is None or b is None:
        continue
    ia = instructions_per_frame(os.path.join(results, f"A-{bench}.callgrind"))
    ib = instructions_per_frame(os.path.join(results, f"B-{bench}.callgrind"))
    instr = (f"| {ia:.0f} | {ib:.0f} | {ib / ia:.2f} |" if ia and ib else "| - | - | - |")
    print(f"| `{bench}` | {a:.1f} | {b:.1f} | {1e9 / (a * 48000):.0f} | {1e9 / (b * 48000):.0f} | {b / a:.2f} {instr}")
EOF

profile=$results/B-BM_ProcessorHeaviest.callgrind
if [[ -f "$profile" ]]; then
    echo
    echo "Profile of B, BM_ProcessorHeaviest, instructions inside processBlock (callgrind, self cost):"
    callgrind_annotate --threshold=97 "$profile" 2> /dev/null | sed -n '/PROGRAM TOTALS/,$p' | sed 's/ \[[^]]*\]$//' | cut -c1-160 | head -20 || true
fi
