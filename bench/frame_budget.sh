#!/usr/bin/env bash
# The frame budget's figures, for one build or several side by side (each
# figure measured with one build, then the next, then the first again...,
# so all see the same load):
#
#   bench/frame_budget.sh [-n RUNS] BUILD [BUILD...]
#
# A BUILD is a release build folder holding yarnrace and bench/yarnrace_bench
# (an older commit built with these benchmark files gives the "before");
# each plays the content of the checkout it was built from. RUNS (default 3)
# is how many times each figure is taken; the median goes in the table, the
# runs after it. Prints the load average before and after each round: on a
# shared machine the figures mean little without it.
#
#   - the whole headless autopilot run's real-time multiple, as it prints it,
#     on every core and on two (taskset -c 0,1), drawn and predrawn;
#   - a racing frame over the whole FOOT HILLS race (mean and median), at the
#     drawn path and at 2,000 and 8,000 points, with its heap allocations,
#     on every core and on two;
#   - the same frame over the whole race of every later level the build has
#     (SHAVE ICE, PIKE LAKE, DOGGO PEAK, FINAL CASTLE at EASY and HARD, the
#     Rad Ivo's CATGOD_EASY), on every core and on two;
#   - four hunting drivers over the whole race, per driver;
#   - a rendered race frame at 1280 x 720 with the first-run preset over the
#     whole race, with LP_NUM_THREADS=2 on two cores and on every core.
# A figure a build cannot take (a level it lacks) shows as "-".
set -euo pipefail
runs=3
if [[ "${1:-}" == -n ]]; then runs="$2"; shift 2; fi
[[ $# -ge 1 ]] || { echo "usage: frame_budget.sh [-n RUNS] BUILD [BUILD...]" >&2; exit 2; }
builds=("$@")
for b in "${builds[@]}"; do
    [[ -x "$b/yarnrace" && -x "$b/bench/yarnrace_bench" ]] || { echo "$b: no yarnrace or bench/yarnrace_bench" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY WAYLAND_DISPLAY

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
counter() { sed -n "s|.* $1=\([0-9.e+-]*[kMG]*\).*|\1|p" | sed 's/k$/e3/; s/M$/e6/' | head -1; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

multiple() {  # build, pin, extra args...
    local b="$1" pin="$2"; shift 2
    rm -rf "$work/data"
    local cmd=("$b/yarnrace" --headless --autoplay --data-dir "$work/data" "$@")
    [[ "$pin" == two ]] && cmd=(taskset -c 0,1 "${cmd[@]}")
    "${cmd[@]}" 2>&1 | sed -n 's/.*(\([0-9.]*\)× real time).*/\1/p' | tail -1 || true
}
benchLines() {  # build, pin, filter, env...
    local b="$1" pin="$2" filter="$3"; shift 3
    local cmd=(env "$@" "$b/bench/yarnrace_bench" --benchmark_filter="$filter")
    [[ "$pin" == two ]] && cmd=(taskset -c 0,1 "${cmd[@]}")
    "${cmd[@]}" 2>/dev/null | { grep '^BM_' || true; }
}

# The content of the checkout a build was made from.
contentOf() { echo "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt")/content"; }

declare -A values
figures=()
record() {  # build, figure, value
    [[ " ${figures[*]} " == *" $2 "* ]] || figures+=("$2")
    values["$1|$2"]+="${3:--} "
}

levels=("level:1/hard:0 SHAVEICE_EASY" "level:1/hard:1 SHAVEICE_HARD" "level:2/hard:0 PIKE_EASY"
        "level:2/hard:1 PIKE_HARD" "level:3/hard:0 DOGGO_EASY" "level:3/hard:1 DOGGO_HARD"
        "level:4/hard:0 CASTLE_EASY" "level:4/hard:1 CASTLE_HARD")

echo "$(nproc) cores; load average at the start: $(load)"
for ((r = 0; r < runs; ++r)); do
    for b in "${builds[@]}"; do
        export YARNRACE_CONTENT_DIR="$(contentOf "$b")"
        echo "round $((r + 1)), $b: load average $(load)" >&2
        for pin in all two; do
            record "$b" "run_multiple_x,${pin}_cores" "$(multiple "$b" $pin)"
            record "$b" "run_multiple_x,predrawn,${pin}_cores" "$(multiple "$b" $pin --pref Predrawn=1)"
        done
        for pin in all two; do
            out="$(benchLines "$b" $pin 'FootHillsWholeRace/points')"
            for p in 0 2000 8000; do
                line="$(echo "$out" | grep "points:$p/" || true)"
                record "$b" "FOOT_HILLS_race_frame_us,path_$p,mean,${pin}_cores" "$(echo "$line" | counter us/frame)"
                record "$b" "FOOT_HILLS_race_frame_us,path_$p,median,${pin}_cores" "$(echo "$line" | counter p50_us)"
            done
            if [[ $pin == all ]]; then
                line="$(echo "$out" | grep 'points:0/' || true)"
                record "$b" "allocations_a_race_frame" "$(echo "$line" | counter allocs/frame)"
                record "$b" "%_of_race_frames_allocating_nothing" "$(echo "$line" | counter no_alloc_%)"
                record "$b" "allocations_in_steady_frames,a_race" "$(echo "$line" | counter steady_allocs)"
            fi
            out="$(benchLines "$b" $pin '^BM_LevelWholeRace|^BM_FinalLevelWholeRace')"
            for l in "${levels[@]}"; do
                line="$(echo "$out" | grep "LevelWholeRace/${l% *}/" || true)"
                record "$b" "${l#* }_race_frame_us,mean,${pin}_cores" "$(echo "$line" | counter us/frame)"
                record "$b" "${l#* }_race_frame_us,median,${pin}_cores" "$(echo "$line" | counter p50_us)"
            done
            line="$(echo "$out" | grep '^BM_FinalLevelWholeRace' || true)"
            record "$b" "CATGOD_EASY_race_frame_us,mean,${pin}_cores" "$(echo "$line" | counter us/frame)"
            record "$b" "CATGOD_EASY_race_frame_us,median,${pin}_cores" "$(echo "$line" | counter p50_us)"
        done
        record "$b" "hunting_driver_us" "$(benchLines "$b" all Hunting | counter us/driver)"
        record "$b" "rendered_race_frame_ms,LP_NUM_THREADS=2,two_cores" \
            "$(benchLines "$b" two RenderFootHillsWholeRace LP_NUM_THREADS=2 | counter ms/frame)"
        record "$b" "rendered_race_frame_ms,all_cores" "$(benchLines "$b" all RenderFootHillsWholeRace | counter ms/frame)"
    done
    echo "load average after round $((r + 1)): $(load)"
done

printf '%-52s' "figure (median of $runs; the runs)"
for b in "${builds[@]}"; do printf '%-30s' "$(basename "$b")"; done
echo
for f in "${figures[@]}"; do
    printf '%-52s' "$f"
    for b in "${builds[@]}"; do
        all="$(echo ${values["$b|$f"]})"
        printf '%-30s' "$(echo "$all" | tr ' ' '\n' | grep -v '^-$' | median) ($all)"
    done
    echo
done
echo "load average at the end: $(load)"
