#!/usr/bin/env bash
# A planned vevuvedu search with GNU parallel (scripts/cluster/vevuvedu-parallel --budget): units
# with a budget, generation after generation, against the plain run:
#   1. Ctrl-C (SIGINT to the whole process group) while a unit of generation 1 runs: status 75,
#      nothing on standard output, the unit held at the interrupt stopped at a checkpoint, no
#      plan of a later generation;
#   2. the same command again: it goes on from generation 1 (generation 0's plan and results left
#      as they were), runs two generations or more in all, each with its job log, and its output
#      and status are the plain run's;
#   3. the same command once more, the run complete: the same answer, no file rewritten;
#   4. a sharded run in the planned run's folder, and a wrong budget: refused (65, 2).
#
#   parallel_plan_test.sh PROGRAM SCRIPTS_DIR BUDGET PROBLEM...
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
budget=${3:-}
[[ $budget =~ ^[0-9.]+$ ]] || {
    echo "usage: $(basename "$0") PROGRAM SCRIPTS_DIR BUDGET PROBLEM..." >&2
    exit 2
}
read_arguments "$1" "$2" "${@:4}"
units=4

needs parallel parallel
top=$(mktemp -d "${TMPDIR:-/tmp}/parallel-plan-test.XXXXXX") || fail "no temporary folder"
run=$top/run
group=

cleanup() {
    local status=$?
    trap - EXIT INT TERM
    # GNU parallel and the units run in sessions of their own: find them by the run's folder.
    [ -n "$group" ] && kill -KILL -- "-$group" 2>/dev/null
    for p in $(pgrep -f -- "$run/"); do kill -KILL "$p" 2>/dev/null; done
    wait 2>/dev/null
    if [ "$status" != 0 ]; then
        for f in "$run"/gen-*/joblog "$top"/err-*; do
            [ -f "$f" ] && { echo "---- ${f#$top/}"; tail -n 20 "$f"; }
        done
    fi
    rm -rf "$top"
    exit "$status"
}
trap cleanup EXIT
trap 'fail "interrupted"' INT TERM

plain_run "$program" "$top" "${problem[@]}"

# start ROUND [OPTIONS...]: the same command each time, in a process group of its own as a
# terminal would start it (job control on: without it a background command would ignore SIGINT).
set -m
start() {
    local round=$1
    shift
    "$scripts/vevuvedu-parallel" --program "$program" --jobs 2 --budget "$budget" "$@" \
        "$units" "$run" "${problem[@]}" >"$top/out-$round" 2>"$top/err-$round" &
    group=$!
}
# finish: waits for the command started last and sets status to its exit status.
finish() {
    wait "$group"
    status=$?
    group=
}
# files FOLDER: every file in FOLDER but the job logs and the units' locks, with what tells a
# rewritten one.
files() { find "$1" -type f ! -name joblog ! -name '*.lock' -printf '%p %i %T@ %s\n' | sort; }

# ---- 1: Ctrl-C midway through generation 1 ---------------------------------------------------
start 1
hold_running_unit "$program" "$run/gen-1" unit 0
held=$unit_number
gen0=$(files "$run/gen-0")
kill -INT -- "-$group"
let_go "$unit_pid"
finish
[ "$status" = 75 ] || fail "interrupted run ended with status $status, not 75: $(cat "$top/err-1")"
[ ! -s "$top/out-1" ] || fail "an interrupted run wrote on standard output"
grep -qF "díl $held/$units zastaven" "$top/err-1" &&
    [ -f "$run/gen-1/unit-$held.vvr.checkpoint" ] && [ ! -e "$run/gen-1/unit-$held.vvr" ] ||
    fail "unit $held of generation 1, held at the interrupt, did not stop at a checkpoint"
[ ! -e "$run/gen-2/plan.vvp" ] || fail "a plan of generation 2 was made after the interrupt"
for k in $(seq 0 $((units - 1))); do
    [ -f "$run/gen-0/unit-$k.vvr" ] || fail "generation 1 ran with unit $k of generation 0 missing"
done
say "1: interrupted in generation 1 (unit $held held, stopped at a checkpoint), status 75"

# ---- 2: resumed to the end -------------------------------------------------------------------
start 2
finish
same_as_plain "$top" "$top/out-2" "$status"
[ "$(files "$run/gen-0")" = "$gen0" ] || fail "the resumed run rewrote files of generation 0"
! grep -qF "Plán generace 0:" "$top/err-2" || fail "the resumed run made generation 0's plan again"
last=$(ls -d "$run"/gen-* | sed 's/.*gen-//' | sort -n | tail -n 1)
[ "$last" -ge 1 ] || fail "the run had one generation only; a smaller budget is needed"
for g in $(seq 0 "$last"); do
    [ -f "$run/gen-$g/plan.vvp" ] && [ -s "$run/gen-$g/joblog" ] ||
        fail "generation $g has no plan or no job log"
    for k in $(seq 0 $((units - 1))); do
        [ -f "$run/gen-$g/unit-$k.vvr" ] || fail "unit $k of generation $g has no result"
        [ ! -e "$run/gen-$g/unit-$k.vvr.checkpoint" ] ||
            fail "unit $k of generation $g, complete, kept its checkpoint"
    done
done
grep -qF "Díly generace $last nenechaly nic" "$top/err-2" ||
    fail "generation $last, the last, did not leave nothing: $(tail -n 3 "$top/err-2")"
say "2: resumed from generation 1, $((last + 1)) generations in all, the plain run's answer"

# ---- 3: the complete run again -----------------------------------------------------------------
before=$(files "$run")
start 3
finish
same_as_plain "$top" "$top/out-3" "$status"
[ "$(files "$run")" = "$before" ] || fail "running a complete run again rewrote its files"
[ ! -e "$run/gen-$((last + 1))" ] || fail "running a complete run again left gen-$((last + 1))"
say "3: the complete run again: the same answer, no file rewritten"

# ---- 4: refusals -------------------------------------------------------------------------------
"$scripts/vevuvedu-parallel" --program "$program" --jobs 2 "$units" "$run" "${problem[@]}" \
    >"$top/out-4" 2>"$top/err-4"
status=$?
[ "$status" = 65 ] && [ ! -s "$top/out-4" ] && grep -qF "kind planned" "$top/err-4" ||
    fail "a sharded run in a planned run's folder: status $status, not 65: $(cat "$top/err-4")"
[ "$(files "$run")" = "$before" ] || fail "the refused command touched the run's files"
start 4b --budget 0
finish
[ "$status" = 2 ] || fail "--budget 0: status $status, not 2"
say "4: a sharded run refused in the planned run's folder (65), a budget of 0 refused (2)"
