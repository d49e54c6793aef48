#!/usr/bin/env bash
# The merge job (scripts/cluster/merge.sbatch) run as Slurm would run it, with stand-ins for
# vevuvedu that end as a merge can: only a whole answer becomes RUN/result.out and
# RUN/result.status; a refused, failed or killed merge leaves no result.* and fails the job; a run
# with a shard not yet complete is not merged at all, and the job's log names the shard. The job
# after a planned run's generation, with a stand-in sbatch too: it goes on only when every unit of
# the generation is complete, makes the next plan from it and submits the next generation, merges
# every generation when nothing is left, and leaves alone a next plan that another job made.
#
#   merge_job_test.sh SCRIPTS_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
scripts=$(realpath "$1")
top=$(mktemp -d "${TMPDIR:-/tmp}/merge-job-test.XXXXXX") || fail "no temporary folder"
trap 'rm -rf "$top"' EXIT

# stand_in STATUS: a vevuvedu whose merge writes a line, then ends with STATUS, or is killed
# by signal S for "kill-S".
stand_in() {
    local end=$1
    [ "${end#kill-}" != "$end" ] && end="kill -${end#kill-} \$\$" || end="exit $end"
    printf '#!/bin/bash\necho partial\n%s\n' "$end" >"$top/vevuvedu"
    chmod +x "$top/vevuvedu"
}

for end in 45 37 54 2 1 3 kill-9 kill-15 36 55; do
    rm -rf "$top/run"
    mkdir -p "$top/run/shards"
    stand_in "$end"
    VEVUVEDU=$top/vevuvedu bash "$scripts/merge.sbatch" "$top/run" >"$top/log" 2>&1
    status=$?
    case $end in
    37 | 45 | 54)
        [ "$status" = 0 ] || fail "a merge ending $end: the job failed ($status): $(cat "$top/log")"
        [ "$(cat "$top/run/result.status")" = "$end" ] || fail "a merge ending $end: wrong status file"
        [ "$(cat "$top/run/result.out")" = partial ] || fail "a merge ending $end: wrong output"
        ;;
    *)
        [ "$status" != 0 ] || fail "a merge ending $end: the job succeeded"
        left=$(cd "$top/run" && ls -d result.* merge-output.* 2>/dev/null)
        [ -z "$left" ] || fail "a merge ending $end left $left"
        ;;
    esac
done
say "only whole answers become result.out and result.status"

# A run of three shards whose shard 1 has no complete result yet (cancelled, failed, or left out
# of `submit --array`): nothing is merged, the log names it and says how to go on, status 75.
rm -rf "$top/run"
mkdir -p "$top/run/shards"
printf 'vevuvedu-run 1\nprogram vevuvedu 1\nshards 3\nsearch 5\n' >"$top/run/search"
touch "$top/run/shards/shard-0.vvr" "$top/run/shards/shard-2.vvr" \
    "$top/run/shards/shard-1.vvr.checkpoint"
stand_in 45
VEVUVEDU=$top/vevuvedu bash "$scripts/merge.sbatch" "$top/run" >"$top/log" 2>&1
status=$?
[ "$status" = 75 ] || fail "a run with a shard missing: status $status, not 75: $(cat "$top/log")"
grep -qF "1 of 3 shards have no complete result (shard 1)" "$top/log" ||
    fail "the log does not name the missing shard: $(cat "$top/log")"
grep -qF "submit the same run again" "$top/log" || fail "the log does not say what to do"
left=$(cd "$top/run" && ls -d result.* merge-output.* 2>/dev/null)
[ -z "$left" ] || fail "a run with a shard missing left $left"
touch "$top/run/shards/shard-1.vvr"
VEVUVEDU=$top/vevuvedu bash "$scripts/merge.sbatch" "$top/run" >"$top/log" 2>&1
status=$?
[ "$status" = 0 ] && [ "$(cat "$top/run/result.status")" = 45 ] ||
    fail "the complete run did not merge ($status): $(cat "$top/log")"
say "a run with a shard missing is not merged; the log names the shard"

# ---- the job after a generation of a planned run -----------------------------------------------
# A run of two units with generations 0 and 1; the stand-in vevuvedu makes a next plan when
# NEXT_PLAN is set, else says nothing is left, and merges with status 45; the stand-in sbatch
# writes its arguments to $top/sbatch and answers a job id.
cat >"$top/vevuvedu" <<'STAND_IN'
#!/bin/bash
case $1 in
--make-plan)
    echo "$*" >>"$CALLS"
    if [ -n "${NEXT_PLAN:-}" ]; then echo plan >"$2"; else echo "nothing left"; fi
    ;;
--merge) shift; echo "merged $*"; exit 45 ;;
*) exit 9 ;;
esac
STAND_IN
mkdir -p "$top/bin"
printf '#!/bin/bash\necho "$*" >>"$CALLS"\necho 4$RANDOM\n' >"$top/bin/sbatch"
chmod +x "$top/vevuvedu" "$top/bin/sbatch"
planned_run() {
    rm -rf "$top/run" "$top/calls"
    mkdir -p "$top/run/gen-0" "$top/run/gen-1"
    printf 'vevuvedu-run 1\nprogram vevuvedu 1\nshards 2\nkind planned\nsearch 5\n' >"$top/run/search"
    touch "$top/run"/gen-{0,1}/plan.vvp "$top/run"/gen-{0,1}/unit-0.vvr "$top/run/gen-0/unit-1.vvr"
}
next_job() {
    CALLS=$top/calls PATH=$top/bin:$PATH VEVUVEDU=$top/vevuvedu VEVUVEDU_SCRIPTS=$scripts \
        bash "$scripts/merge.sbatch" "$top/run" --generation 1 --budget 5 "$@" >"$top/log" 2>&1
}

planned_run
next_job
status=$?
[ "$status" = 75 ] && grep -qF "1 of 2 units of generation 1 have no complete result (unit 1)" \
    "$top/log" && [ ! -e "$top/calls" ] ||
    fail "a generation with a unit missing: status $status, or it went on: $(cat "$top/log")"
touch "$top/run/gen-1/unit-1.vvr"
NEXT_PLAN=1 next_job --array 0-1%1
status=$?
calls=$(cat "$top/calls" 2>/dev/null)
[ "$status" = 0 ] && [ -f "$top/run/gen-2/plan.vvp" ] &&
    grep -qxF -- "--make-plan $top/run/gen-2/plan.vvp --units 2 --from $top/run/gen-1" <<<"$calls" &&
    grep -qF -- "--array=0-1%1 --output=$top/run/logs/gen-2/unit-%a.log" <<<"$calls" &&
    grep -qF -- "vevuvedu.sbatch 2 $top/run/gen-2 --plan $top/run/gen-2/plan.vvp --budget 5" \
        <<<"$calls" &&
    grep -qE -- "--dependency=afterany:4[0-9]* .*merge.sbatch $top/run --generation 2 --budget 5 \
--array 0-1%1$" <<<"$calls" && grep -qF "generation 2 submitted: array 4" "$top/log" ||
    fail "the next generation was not made and submitted as it should ($status): $calls $(cat "$top/log")"
rm "$top/calls"
NEXT_PLAN=1 next_job
[ $? = 0 ] && [ ! -e "$top/calls" ] && grep -qF "has its plan already" "$top/log" ||
    fail "a job whose next plan was there made or submitted another: $(cat "$top/log")"
rm -r "$top/run/gen-2"
next_job
status=$?
[ "$status" = 0 ] && [ "$(cat "$top/run/result.status")" = 45 ] &&
    [ "$(cat "$top/run/result.out")" = "merged $top/run/gen-0 $top/run/gen-1" ] &&
    [ ! -e "$top/run/gen-2" ] && ! grep -q sbatch "$top/calls" 2>/dev/null ||
    fail "nothing left: not the merge of every generation ($status): $(cat "$top/log")"
say "a planned run's generation: named units missing, the next submitted, or all merged"
