#!/usr/bin/env bash
# Whether a change to the game's speed left what a race does alone: every
# scene of the build order (and FOOT HILLS on its predrawn track) is played
# by the autopilot and recorded with one build, then replayed with another,
# which must say "identical" for each.
#
#   bench/replay_same.sh BEFORE AFTER
#
# BEFORE and AFTER are yarnrace programs, say a release build of main and
# one of the change; both play this checkout's content. Exits non-zero if a
# replay differs or a recording run does not end within five minutes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
before="${1:?usage: replay_same.sh BEFORE AFTER}"
after="${2:?usage: replay_same.sh BEFORE AFTER}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export YARNRACE_CONTENT_DIR="$root/content"
unset DISPLAY WAYLAND_DISPLAY

scenes="$(tr -d '[]" \n' < "$root/content/scenes/build-order.json" | tr ',' ' ')"
failed=0
check() {
    local label="$1"; shift
    rm -rf "$work/data"
    rm -f "$work/run.replay"
    local code=0
    timeout 300 "$before" --headless --autoplay --data-dir "$work/data" --record "$work/run.replay" "$@" \
        >"$work/record.log" 2>&1 || code=$?
    if [[ $code == 124 || ! -s "$work/run.replay" ]]; then
        echo "$label: the recording run did not end or recorded nothing:"; tail -3 "$work/record.log"; failed=1; return
    fi
    local verdict note=""
    verdict="$("$after" --replay "$work/run.replay" 2>&1 | grep '^replay:' | tail -1)"
    # A bot that gave up still leaves a run to compare.
    [[ $code != 0 ]] && note=" (the recorded run itself ended with: $(grep '^yarnrace: ' "$work/record.log" | grep -v 'first frame\|ran scene\|recorded' | head -1))"
    echo "$label: $verdict$note"
    [[ "$verdict" == *identical* ]] || failed=1
}
for scene in $scenes; do check "$scene" --scene "$scene"; done
check "SHOEMOUNTAIN_EASY, predrawn" --scene SHOEMOUNTAIN_EASY --pref Predrawn=1
exit $failed
