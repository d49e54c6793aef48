#!/bin/bash
# The merge step of a sharded vevuvedu search, run by Slurm once every task of the array has ended,
# however it ended (scripts/cluster/submit makes it depend on the array with afterany).
#
#   sbatch --dependency=afterany:ARRAY_JOB merge.sbatch RUN
#   sbatch --dependency=afterany:ARRAY_JOB merge.sbatch RUN --generation G --budget SECONDS \
#          [--array LIST]
#
# When a shard of the run has no complete result (its task was cancelled or failed, or was left
# out of `submit --array`), the job says which in its log, merges nothing and ends with status 75:
# submitting the same run again continues the missing shards, and its merge then runs. Otherwise it
# runs `vevuvedu --merge RUN/shards`, which checks that the result files belong together and that
# none is missing, repeated or damaged, and writes exactly what `vevuvedu N` would. Its standard
# output becomes RUN/result.out and its status RUN/result.status (written last, so a run is
# finished when RUN/result.status is there). A refused set, or a merge that fails or is killed,
# leaves neither (its partial output is RUN/merge-output.part) and fails the job.
#
# In a planned run (submit --budget) the job follows the array of generation G: when every unit
# of RUN/gen-G is complete it makes the next generation's plan from their remainders
# (`vevuvedu --make-plan RUN/gen-G+1/plan.vvp --units M --from RUN/gen-G`) and submits its array
# (LIST as given to submit, by default every unit) and the job that follows it, this one again;
# when the units left nothing, it merges every generation as above. A unit not complete is named
# as a shard is. One job of the run at a time makes a plan (it holds RUN/lock), and a job whose
# next plan is there already (made by another job of the run) ends without submitting anything.
# $VEVUVEDU_SCRIPTS is the folder of the cluster scripts (submit sets it; Slurm runs a copy of
# this script).
#
#SBATCH --job-name=vevuvedu-merge
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --open-mode=append

set -u
usage() {
    echo "usage: sbatch merge.sbatch RUN [--generation G --budget SECONDS [--array LIST]]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
run=$1
shift
generation= budget= array=
while [ $# -gt 0 ]; do
    case $1 in
    --generation) [ $# -ge 2 ] || usage; generation=$2; shift 2 ;;
    --budget) [ $# -ge 2 ] || usage; budget=$2; shift 2 ;;
    --array) [ $# -ge 2 ] || usage; array=$2; shift 2 ;;
    *) usage ;;
    esac
done
{ [ -z "$generation" ] && [ -z "$budget" ]; } || { [ -n "$generation" ] && [ -n "$budget" ]; } ||
    usage
program=${VEVUVEDU:-vevuvedu}
partial=$run/merge-output.part
rm -f "$partial"
log() { TZ=UTC0 printf 'merge.sbatch: %(%Y-%m-%dT%H:%M:%SZ)T %s\n' -1 "$*"; }

# The number of shards comes from the run's record (RUN/search, written by submit); without one,
# the program's own check of the set is all there is.
count=$(sed -n 's/^shards \([0-9][0-9]*\)$/\1/p' "$run/search" 2>/dev/null)
# not_complete FOLDER NAME WHAT: ends the job with status 75 when a unit of the run has no
# complete result FOLDER/NAME-K.vvr, naming them in the log (WHAT: what they are).
not_complete() {
    local k missing=() shown
    [ -n "$count" ] || return 0
    for ((k = 0; k < count; k++)); do
        [ -f "$1/$2-$k.vvr" ] || missing+=("$k")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    shown="${missing[*]:0:20}"
    [ ${#missing[@]} -le 20 ] || shown="$shown ..."
    log "not merged: ${#missing[@]} of $count $3 have no complete result ($2 $shown);" \
        "submit the same run again to continue them, and its merge runs when all are complete"
    exit 75
}

inputs=("$run/shards")
if [ -n "$generation" ]; then
    scripts=${VEVUVEDU_SCRIPTS:-}
    if [ ! -f "$scripts/run-folder.sh" ]; then
        log "VEVUVEDU_SCRIPTS names no folder of the cluster scripts: '$scripts'" >&2
        exit 2
    fi
    . "$scripts/run-folder.sh"
    if [ -z "$count" ]; then
        log "$run/search names no number of units: a planned run is made by submit --budget" >&2
        exit 2
    fi
    folder=$run/gen-$generation next=$run/gen-$((generation + 1))
    not_complete "$folder" unit "units of generation $generation"
    # Two jobs of the run must not make the same plan at once: the second would replace the
    # first's while units of it may already run.
    exec 9>>"$run/lock" || exit 1
    if ! flock -w 900 9; then
        log "another process holds $run/lock after 15 minutes (see 'fuser -v $run/lock');" \
            "once it has ended, submit the same run again"
        exit 73
    fi
    if [ -f "$next/plan.vvp" ]; then
        log "generation $((generation + 1)) has its plan already: another job of this run went" \
            "on from generation $generation; this one ends"
        exit 0
    fi
    mkdir -p "$next" || exit 1
    made=$("$program" --make-plan "$next/plan.vvp" --units "$count" --from "$folder")
    status=$?
    [ -z "$made" ] || log "$made"
    if [ "$status" != 0 ]; then
        log "the plan of generation $((generation + 1)) could not be made from $folder" \
            "(status $status; the message above says why)"
        [ "$status" -lt 256 ] || status=1
        exit "$status"
    fi
    if [ -f "$next/plan.vvp" ]; then
        ids=$(submit_generation "$scripts" "$program" "$run" $((generation + 1)) "$count" \
            "$budget" "$array" 0) || {
            log "generation $((generation + 1)) could not be submitted; its plan is made:" \
                "submit the same run again to continue"
            exit 1
        }
        log "generation $((generation + 1)) submitted: ${ids//$'\n'/ }"
        exit 0
    fi
    exec 9>&-
    rmdir "$next" 2>/dev/null
    mapfile -t inputs < <(generation_folders "$run" "$generation")
    log "generation $generation left nothing: merging generations 0 to $generation"
elif [ -n "$count" ]; then
    not_complete "$run/shards" shard shards
fi

"$program" --merge "${inputs[@]}" >"$partial"
status=$?
# A whole search ends with the length of its final line: 37 when nothing was found, 44 plus
# the digits of the count otherwise. Any other status is a failure: the merge refused the files
# (2), could not write (1), ran out of memory (3), or was killed (128 + the signal); it has
# said why on standard error, or the signal did. Only a whole answer becomes result.out.
if ! { [ "$status" = 37 ] || { [ "$status" -ge 45 ] && [ "$status" -le 54 ]; }; }; then
    rm -f "$partial"
    echo "merge.sbatch: $program --merge ${inputs[*]} failed with status $status" >&2
    [ "$status" -lt 256 ] && [ "$status" != 0 ] || status=1
    exit "$status"
fi
mv "$partial" "$run/result.out"
echo "$status" >"$run/result.status.part" && mv "$run/result.status.part" "$run/result.status"
log "$run/result.out: $(wc -c <"$run/result.out") bytes, status $status"
