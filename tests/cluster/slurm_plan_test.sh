#!/usr/bin/env bash
# A planned vevuvedu search on a real Slurm (scripts/cluster/submit --budget), on a one-node
# cluster of its own (slurm-cluster.sh), against the plain run:
#   1. submitted: generation 0's array runs, and its merge job makes generation 1's plan and
#      submits its array and merge job;
#   2. generation 1's array is cancelled while one of its units runs (the unit held midway while
#      the cancel reaches it) and the units after it wait: the unit stops at a checkpoint (unless
#      it was just ending), and the merge job that follows the array names the units not complete
#      and goes no further (no result, no later plan);
#   3. the same command submitted again goes on from generation 1 (generation 0's files left as
#      they were; the held unit continues from its checkpoint), through as many generations as
#      the units need, and the last merge job writes RUN/result.out and RUN/result.status, the
#      plain run's output and status.
# Units start in order, two at a time (--array 0-3%2, handed on from generation to generation,
# which the test checks; the node has 2 CPUs in any case); the unit held is one of the first two,
# held within a moment of its start, so units after it are still pending: the cancel leaves work
# for the merge job to name.
#
#   slurm_plan_test.sh PROGRAM SCRIPTS_DIR BUDGET PROBLEM...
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

cluster_name=slurm-plan-test
. "$here/slurm-cluster.sh"

plain_run "$program" "$top" "${problem[@]}"
run=$top/run
merge_log=$run/logs/merge.log

# submit: the same command each time; sets generation, array and merge to what it printed.
submit() {
    local ids
    ids=$("$scripts/submit" --program "$program" --budget "$budget" \
        --array "0-$((units - 1))%2" "$units" "$run" "${problem[@]}") || fail "submit failed: $ids"
    generation=$(awk '$1 == "generation" { print $2 }' <<<"$ids")
    array=$(awk '$1 == "array" { print $2 }' <<<"$ids")
    merge=$(awk '$1 == "merge" { print $2 }' <<<"$ids")
    [ -n "$generation" ] && [ -n "$array" ] && [ -n "$merge" ] ||
        fail "submit printed no generation and job ids: $ids"
}
# submitted G: the merge job of generation G-1 has submitted generation G.
submitted() { grep -qF "generation $1 submitted:" "$merge_log" 2>/dev/null; }
files() { find "$1" -type f ! -name '*.lock' -printf '%p %i %T@ %s\n' | sort; }
unit_log() { cat "$run/logs/gen-$1/unit-$2.log" 2>/dev/null; }

# ---- 1: submitted, generation 0 and the way to generation 1 ------------------------------------
submit
[ "$generation" = 0 ] || fail "a new run was submitted from generation $generation, not 0"
[ -f "$run/gen-0/plan.vvp" ] || fail "submit made no plan of generation 0"
say "submitted generation 0: array $array, merge $merge"
wait_for 60 "submission of generation 1 by the merge job $merge" submitted 1
read -r array1 merge1 < <(sed -n \
    's/.*generation 1 submitted: array \([0-9]*\) merge \([0-9]*\).*/\1 \2/p' "$merge_log")
[ -n "$array1" ] && [ -n "$merge1" ] || fail "the merge log names no jobs of generation 1"
[ "$(job_field "$merge" JobState)" = COMPLETED ] ||
    fail "generation 0's merge job ended $(job_field "$merge" JobState)"
[ "$(job_field "$array1" ArrayTaskThrottle)" = 2 ] ||
    fail "generation 1's array runs $(job_field "$array1" ArrayTaskThrottle) at a time, not 2"
say "1: generation 0 complete; its merge job submitted generation 1: array $array1, merge $merge1"

# ---- 2: generation 1's array cancelled midway --------------------------------------------------
hold_running_unit "$program" "$run/gen-1" unit 0 $((units - 3))
held=$unit_number
scancel "$array1" || fail "cannot cancel the array of generation 1"
let_go "$unit_pid"
wait_for 60 "end of generation 1's array" gone_from_queue "$array1"
wait_for 60 "end of generation 1's merge job" gone_from_queue "$merge1"
[ "$(job_field "$merge1" JobState)" = FAILED ] ||
    fail "the merge job after the cancel ended $(job_field "$merge1" JobState), not failed"
missing=$(sed -n \
    "s/.* of $units units of generation 1 have no complete result (unit \([0-9 ]*\)).*/\1/p" \
    "$merge_log")
[ -n "$missing" ] && [[ " $missing " == *" $((units - 1)) "* ]] ||
    fail "the merge log does not name the units after unit $held: $(tail -n 3 "$merge_log")"
[ ! -e "$run/result.out" ] && [ ! -e "$run/result.status" ] && [ ! -e "$run/gen-2/plan.vvp" ] ||
    fail "the run went on after generation 1 was cancelled"
# The held unit stops at its next look at the signal, unless it ends first.
if [ -f "$run/gen-1/unit-$held.vvr" ]; then
    held_ended=complete
else
    held_ended="stopped at a checkpoint"
    unit_log 1 "$held" | grep -qF "stopped at a checkpoint (status 75)" &&
        unit_log 1 "$held" | grep -qF "submitting the same run again continues it" &&
        [ -f "$run/gen-1/unit-$held.vvr.checkpoint" ] && [[ " $missing " == *" $held "* ]] ||
        fail "unit $held, held at the cancel, did not stop at a checkpoint: $(unit_log 1 "$held")"
fi
gen0=$(files "$run/gen-0")
say "2: generation 1 cancelled: unit $held $held_ended, units $missing named by the merge job"

# ---- 3: submitted again, to the end ------------------------------------------------------------
submit
[ "$generation" = 1 ] || fail "the run was submitted again from generation $generation, not 1"
say "submitted again from generation 1: array $array, merge $merge"
# ended: the run's last merge job has written the result, or a merge job has failed for good.
ended() {
    [ -f "$run/result.status" ] ||
        grep -qE "could not be (made|submitted)|failed with status" "$merge_log" 2>/dev/null
}
wait_for 150 "end of the run" ended
[ -f "$run/result.status" ] || fail "a merge job failed: $(tail -n 3 "$merge_log")"
same_as_plain "$top" "$run/result.out" "$(cat "$run/result.status")"
[ "$(files "$run/gen-0")" = "$gen0" ] || fail "submitting again rewrote files of generation 0"
[ "$held_ended" = complete ] || unit_log 1 "$held" | grep -qF "(run 2) started" ||
    fail "unit $held did not run again"
last=$(sed -n 's/.*generation \([0-9]*\) left nothing: merging.*/\1/p' "$merge_log")
[ -n "$last" ] && [ "$last" -ge 1 ] || fail "the merge log names no last generation"
for g in $(seq 0 "$last"); do
    for k in $(seq 0 $((units - 1))); do
        [ -f "$run/gen-$g/unit-$k.vvr" ] || fail "unit $k of generation $g has no result"
    done
done
[ ! -e "$run/gen-$((last + 1))" ] || fail "the last merge job left gen-$((last + 1))"
say "3: $((last + 1)) generations, the last merge job wrote the plain run's answer"
