#!/usr/bin/env bash
# The frame budget's figures, for one build or for two side by side (each
# figure measured with one build, then the other, then the first again...,
# so both see the same load):
#
#   bench/frame_budget.sh BUILD [OTHER_BUILD] [RUNS]
#
# A BUILD is a release build folder holding yarnrace and bench/yarnrace_bench
# (an older commit built with these benchmark files gives the "before");
# each plays the content of the checkout it was built from.
# RUNS (default 3) is how many times each figure is taken; the median goes
# in the table. Prints the load average first and last: on a shared machine
# the figures mean little without it.
#
#   - the whole headless autopilot run's real-time multiple, as it prints it,
#     on every core and on two (taskset -c 0,1), drawn and predrawn;
#   - a racing frame over the whole FOOT HILLS race (mean and median), at the
#     drawn path and at 2,000 and 8,000 points, with its heap allocations;
#   - four hunting drivers over the whole race, per driver;
#   - a rendered race frame at 1280 x 720 over the whole race with
#     LP_NUM_THREADS=2 on two cores.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
builds=("$1")
runs=3
if [[ $# -ge 2 && -d "$2" ]]; then builds+=("$2"); fi
if [[ $# -ge 2 && ! -d "$2" ]]; then runs="$2"; fi
if [[ $# -ge 3 ]]; then runs="$3"; fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY WAYLAND_DISPLAY

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
counter() { sed -n "s|.* $1=\([0-9.e+-]*[kMG]*\).*|\1|p" | sed 's/k$/e3/; s/M$/e6/' | head -1; }

multiple() {  # build, pin, extra args...
    local b="$1" pin="$2"; shift 2
    rm -rf "$work/data"
    local cmd=("$b/yarnrace" --headless --autoplay --data-dir "$work/data" "$@")
    [[ "$pin" == two ]] && cmd=(taskset -c 0,1 "${cmd[@]}")
    "${cmd[@]}" 2>&1 | sed -n 's/.*(\([0-9.]*\)× real time).*/\1/p' | tail -1 || true
}
bench() {  # build, filter, counter, env...
    local b="$1" filter="$2" name="$3"; shift 3
    env "$@" "$b/bench/yarnrace_bench" --benchmark_filter="$filter" 2>/dev/null | { grep '^BM_' || true; } | counter "$name"
}

# The content of the checkout a build was made from.
contentOf() { echo "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt")/content"; }

declare -A values
record() { values["$1|$2"]+="$3 "; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for ((r = 0; r < runs; ++r)); do
    for b in "${builds[@]}"; do
        export YARNRACE_CONTENT_DIR="$(contentOf "$b")"
        record "$b" "run multiple, every core" "$(multiple "$b" all)"
        record "$b" "run multiple, two cores" "$(multiple "$b" two)"
        record "$b" "run multiple, predrawn, every core" "$(multiple "$b" all --pref Predrawn=1)"
        record "$b" "run multiple, predrawn, two cores" "$(multiple "$b" two --pref Predrawn=1)"
        out="$("$b/bench/yarnrace_bench" --benchmark_filter='WholeRace/points' 2>/dev/null | grep '^BM_' || true)"
        for p in 0 2000 8000; do
            line="$(echo "$out" | grep "points:$p/" || true)"
            record "$b" "race frame us, path $p" "$(echo "$line" | counter us/frame)"
            record "$b" "race frame median us, path $p" "$(echo "$line" | counter p50_us)"
        done
        line="$(echo "$out" | grep 'points:0/' || true)"
        record "$b" "allocations a race frame" "$(echo "$line" | counter allocs/frame)"
        record "$b" "% of race frames allocating nothing" "$(echo "$line" | counter no_alloc_%)"
        record "$b" "allocations in steady frames, a race" "$(echo "$line" | counter steady_allocs)"
        record "$b" "hunting driver us" "$(bench "$b" Hunting us/driver)"
        record "$b" "rendered race frame ms, LP_NUM_THREADS=2, two cores" \
            "$(LP_NUM_THREADS=2 taskset -c 0,1 "$b/bench/yarnrace_bench" --benchmark_filter=RenderFootHillsWholeRace 2>/dev/null | { grep '^BM_' || true; } | counter ms/frame)"
    done
done
figures=("run multiple, every core" "run multiple, two cores" "run multiple, predrawn, every core"
         "run multiple, predrawn, two cores" "race frame us, path 0" "race frame median us, path 0"
         "race frame us, path 2000" "race frame us, path 8000" "allocations a race frame"
         "% of race frames allocating nothing" "allocations in steady frames, a race" "hunting driver us"
         "rendered race frame ms, LP_NUM_THREADS=2, two cores")
printf '%-52s' "figure (median of $runs)"
for b in "${builds[@]}"; do printf '%-24s' "$(basename "$b")"; done
echo
for f in "${figures[@]}"; do
    printf '%-52s' "$f"
    for b in "${builds[@]}"; do
        printf '%-24s' "$(echo ${values["$b|$f"]} | tr ' ' '\n' | median) ($(echo ${values["$b|$f"]}))"
    done
    echo
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
