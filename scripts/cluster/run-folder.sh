# A run folder belongs to one search. Sourced by vevuvedu-parallel and submit, which keep it
# beside them: the folder's file `search` records the search its files are of, and a command for
# another search is refused there (or, asked with --fresh, starts afresh).
#
# A sharded run keeps its units in RUN/shards; a planned run (--budget) keeps each generation in
# a folder of its own: RUN/gen-G/plan.vvp, the plan, and RUN/gen-G/unit-K.vvr, the result of its
# unit K (beside it the unit's checkpoint and lock while it runs).
#
# The record, one field a line:
#   vevuvedu-run 1                  the record's format
#   program NAME VERSION            what `vevuvedu --version` says
#   shards M                        the number of units (of every generation, in a planned run)
#   kind planned                    only in a planned run
#   search ARGUMENTS                the search's arguments as given, the taken-cell file named
#                                   by the SHA-256 of its contents (--taken sha256:HEX)
# A planned run's budget is not in it: the budget decides only where the units stop and hand the
# rest on to the next generation, never what is searched or the answer (the merge checks the
# generations' lineage itself), so the same run may go on with another budget, say one that fits
# a queue's time limit, without losing what it has done.

# The exit status of a command refused because the folder holds another search's files.
foreign_run_status=65

# search_record [--planned] PROGRAM M ARGS...: prints the record of the search that `PROGRAM
# --shard K/M ARGS...` runs, or with --planned of the planned run of M units that `PROGRAM
# --make-plan PLAN --units M ARGS...` starts; fails with a message when the taken-cell file
# cannot be read.
search_record() {
    local kind= program count version words=() taken
    if [ "$1" = --planned ]; then
        kind=$'kind planned\n'
        shift
    fi
    program=$1 count=$2
    shift 2
    version=$("$program" --version) || return 1
    while [ $# -gt 0 ]; do
        if [ "$1" = --taken ] && [ $# -ge 2 ]; then
            taken=$(sha256sum <"$2") || {
                echo "the taken-cell file $2 cannot be read" >&2
                return 1
            }
            words+=(--taken "sha256:${taken%% *}")
            shift 2
        else
            words+=("$1")
            shift
        fi
    done
    printf 'vevuvedu-run 1\nprogram %s\nshards %s\n%ssearch %s\n' "$version" "$count" "$kind" \
        "${words[*]}"
}

# claim_run NAME RUN RECORD FRESH: makes RUN the folder of the search RECORD describes. A folder
# with no record takes this one (a new folder, or one from before records: every shard still
# checks its own files); a folder of the same search is left as it is. A folder of another
# search is refused with foreign_run_status, unless FRESH is 1: then the files of that search
# (shards, generations, logs, job logs, result, record) are deleted first. NAME starts the
# messages.
claim_run() {
    local name=$1 run=$2 record=$3 fresh=$4
    if [ -f "$run/search" ] && [ "$(cat "$run/search")" != "$record" ]; then
        if [ "$fresh" != 1 ]; then
            {
                echo "$name: $run holds the files of another search:"
                sed 's/^/    /' "$run/search"
                echo "  and this command is:"
                sed 's/^/    /' <<<"$record"
                echo "  Use another folder, or add --fresh to delete that search's files and" \
                    "start this one in $run."
            } >&2
            return "$foreign_run_status"
        fi
        echo "$name: --fresh: deleting the files of the other search in $run" >&2
    fi
    if [ "$fresh" = 1 ]; then
        rm -rf "$run/shards" "$run"/gen-[0-9]* "$run/logs" "$run"/*joblog* "$run"/result.* \
            "$run"/merge-output.* "$run/search" || return 1
    fi
    # A planned run's units live in its generations' folders, made as their plans are.
    if [[ $record != *$'\nkind planned\n'* ]]; then
        mkdir -p "$run/shards" || return 1
    fi
    [ -f "$run/search" ] && return 0
    printf '%s\n' "$record" >"$run/search.part" && mv "$run/search.part" "$run/search"
}


# latest_generation RUN: prints the number of the last generation of a planned run that has its
# plan (RUN/gen-G/plan.vvp); fails when there is none. A plan is written whole or not at all, so
# one that is there is the generation's plan, never remade; a folder without one (its plan was
# being made when the run was stopped) does not count.
latest_generation() {
    local folder number latest=
    for folder in "$1"/gen-[0-9]*; do
        number=${folder##*/gen-}
        [[ $number =~ ^(0|[1-9][0-9]*)$ ]] && [ -f "$folder/plan.vvp" ] || continue
        [ -n "$latest" ] && [ "$number" -le "$latest" ] || latest=$number
    done
    [ -n "$latest" ] && echo "$latest"
}

# generation_folders RUN G: prints the folders of generations 0 to G, one a line, in order.
generation_folders() {
    local g
    for ((g = 0; g <= $2; g++)); do
        echo "$1/gen-$g"
    done
}

# submit_generation SCRIPTS PROGRAM RUN G M BUDGET LIST HOLD: submits to Slurm the array of
# generation G of a planned run (vevuvedu.sbatch, the tasks of LIST in sbatch's --array syntax, or
# every unit when LIST is empty; their logs RUN/logs/gen-G/unit-K.log) and the job that follows it
# (merge.sbatch, its log RUN/logs/merge.log, appended to by every generation's), both held when
# HOLD is 1. SCRIPTS is the folder of the cluster scripts. Prints "array ID" and "merge ID".
submit_generation() {
    local scripts=$1 program=$2 run=$3 g=$4 count=$5 budget=$6 list=$7 hold=() job
    [ "$8" = 1 ] && hold=(--hold)
    mkdir -p "$run/logs/gen-$g" || return 1
    job=$(sbatch --parsable "${hold[@]}" --array="${list:-0-$((count - 1))}" \
        --output="$run/logs/gen-$g/unit-%a.log" --export=ALL,VEVUVEDU="$program" \
        "$scripts/vevuvedu.sbatch" "$count" "$run/gen-$g" --plan "$run/gen-$g/plan.vvp" \
        --budget "$budget") || return 1
    job=${job%%;*}
    echo "array $job"
    # The next step waits for every task to end however it ends: it checks the units itself.
    job=$(sbatch --parsable "${hold[@]}" --dependency="afterany:$job" \
        --output="$run/logs/merge.log" \
        --export=ALL,VEVUVEDU="$program",VEVUVEDU_SCRIPTS="$scripts" "$scripts/merge.sbatch" \
        "$run" --generation "$g" --budget "$budget" ${list:+--array "$list"}) || return 1
    echo "merge ${job%%;*}"
}
