#!/usr/bin/env bash
# The whole headless autopilot run as a player's machine sees it: the
# real-time multiple that `yarnrace --headless --autoplay` prints at its end
# (drawing, count-down, the whole race, the results picture), as the median
# of several runs, on every core and on two (taskset -c 0,1), with the loop
# drawn, on the predrawn track, and for a whole cup (six races drawn and
# raced, with their standings and the cup's end).
#
#   bench/autoplay_runs.sh [YARNRACE] [RUNS]
#
# YARNRACE defaults to build/release/yarnrace, RUNS to 7. The load average
# is printed first: on a shared machine the figures mean little without it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/release/yarnrace}"
runs="${2:-7}"
[[ -x "$game" ]] || { echo "autoplay_runs: no game at $game (build the release first)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY WAYLAND_DISPLAY

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "none"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# One figure: the median multiple over the runs, with the spread.
measure() {
    local label="$1"; shift
    local list=()
    for ((i = 0; i < runs; ++i)); do
        rm -rf "$work/data"
        local out
        out="$("$@" "$game" --headless --autoplay --data-dir "$work/data" "${extra[@]}" 2>&1)" || {
            echo "autoplay_runs: $label: the run failed:" >&2
            echo "$out" | tail -5 >&2
            exit 1
        }
        list+=("$(echo "$out" | sed -n 's/.*(\([0-9.]*\)× real time).*/\1/p' | tail -1)")
    done
    local sorted
    sorted="$(printf '%s\n' "${list[@]}" | sort -n | tr '\n' ' ')"
    printf '%-34s median %s×   (runs: %s)\n' "$label" "$(printf '%s\n' "${list[@]}" | median)" "$sorted"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
extra=()
measure "drawn loop, every core" env
measure "drawn loop, taskset -c 0,1" taskset -c 0,1
extra=(--pref Predrawn=1)
measure "predrawn track, every core" env
measure "predrawn track, taskset -c 0,1" taskset -c 0,1
extra=(--mode cup)
measure "whole cup, every core" env
measure "whole cup, taskset -c 0,1" taskset -c 0,1
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
