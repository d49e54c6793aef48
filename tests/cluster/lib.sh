# Helpers of the cluster tests (sourced): failing with a message, waiting for a condition, and
# the plain run that every sharded run is compared with.

started_at=$(date +%s%N)

# read_arguments PROGRAM SCRIPTS_DIR PROBLEM...: the arguments of every cluster test, the program,
# the folder of the cluster scripts, and what to search (the program's arguments, such as
# --box AxBxC), into program, scripts and problem.
read_arguments() {
    if [ $# -lt 3 ]; then
        echo "usage: $(basename "$0") PROGRAM SCRIPTS_DIR PROBLEM..." >&2
        exit 2
    fi
    program=$(realpath "$1")
    scripts=$(realpath "$2")
    shift 2
    problem=("$@")
}

say() {
    local tenths=$((($(date +%s%N) - started_at) / 100000000))
    printf '[%3d.%d s] %s\n' $((tenths / 10)) $((tenths % 10)) "$*"
}

fail() {
    say "FAIL: $*"
    exit 1
}

# needs COMMAND PACKAGE...: fails (never skips) when an engine the test runs is not installed.
needs() {
    local command=$1
    shift
    command -v "$command" >/dev/null ||
        fail "$command is not installed (Debian package $*; scripts/test installs it)"
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every 0.2 s until it succeeds; fails naming WHAT
# after SECONDS.
wait_for() {
    local seconds=$1 what=$2 deadline
    shift 2
    deadline=$(($(date +%s) + seconds))
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "no $what after $seconds s"
        sleep 0.2
    done
}

# plain_run PROGRAM FOLDER PROBLEM...: the whole search in one process, into FOLDER/plain.out and
# FOLDER/plain.status. The problem must have fillings, or the merge would be checked on nothing.
plain_run() {
    local program=$1 folder=$2 status
    shift 2
    "$program" "$@" >"$folder/plain.out" 2>"$folder/plain.err"
    status=$?
    echo "$status" >"$folder/plain.status"
    [ "$status" -gt 37 ] ||
        fail "the plain run of '$*' ended with status $status, not with fillings found" \
            "(37: none; below: an error): $(head -c 300 "$folder/plain.err")"
    say "plain run of '$*': $(wc -c <"$folder/plain.out") bytes, status $status"
}

# same_as_plain FOLDER OUT STATUS: the merged output and status are the plain run's, byte for byte.
same_as_plain() {
    local folder=$1 out=$2 status=$3
    cmp "$folder/plain.out" "$out" || fail "the merged output differs from the plain run's"
    [ "$status" = "$(cat "$folder/plain.status")" ] ||
        fail "the merged status $status differs from the plain run's $(cat "$folder/plain.status")"
    say "merged output and status $status are the plain run's"
}

# low_priority PROGRAM FOLDER: prints the name of a command, written into FOLDER, that runs
# PROGRAM at a low priority (nice 10) in the same process (so its pid is the program's). Units that
# run so leave the processor to the test's own polls on a machine busy with other tests: a unit
# here lasts about a second, and a test that holds one midway must see it start.
low_priority() {
    local command=$2/vevuvedu-niced
    printf '#!/bin/bash\nexec nice -n 10 %q "$@"\n' "$1" >"$command" &&
        chmod 755 "$command" || fail "cannot write $command"
    echo "$command"
}

# ---- holding a running program midway ------------------------------------------------------------
# A test that stops a shard midway must meet it running, however fast the machine: it waits until
# the program has set up its signal handlers and searched for a moment, stops it with SIGSTOP,
# sends what it tests (a signal, a requeue, a cancel), and lets it go on once that has arrived. The
# polls read /proc with bash's own commands only: on a machine busy with shards, polls that start
# processes (grep, sed, pgrep) came too seldom to catch a shard of a second.
exec {nap_fd}<> <(:)
# nap: a hundredth of a second, without starting a process.
nap() { read -r -t 0.01 -u "$nap_fd" _ || true; }

# proc_status PID: the fields of /proc/PID/status (State, SigCgt, SigBlk, SigPnd, ShdPnd, ...)
# into the array proc; fails when the process has ended.
declare -A proc=()
proc_status() {
    local key value
    proc=()
    while IFS=$':\t ' read -r key value; do
        [ -z "$key" ] || proc[$key]=$value
    done 2>/dev/null <"/proc/$1/status" || return 1
    [ -n "${proc[State]:-}" ] && [ "${proc[State]:0:1}" != Z ]
}

# ready PID: the program has a handler for USR1 and TERM, or keeps them blocked to take them with
# sigwait or a signalfd (a signal that came before would just end it), and has used three
# hundredths of a second of processor time.
ready() {
    local mask
    proc_status "$1" || return 1
    mask=$((0x${proc[SigCgt]:-0} | 0x${proc[SigBlk]:-0}))
    (((mask >> 9) & 1 && (mask >> 14) & 1)) || return 1
    used_ticks "$1" && ((ticks >= 3))
}

# used_ticks PID: the processor time the program PID has used, in hundredths of a second, into
# ticks; fails when it has ended.
used_ticks() {
    local line fields
    read -r line 2>/dev/null <"/proc/$1/stat" || return 1
    read -ra fields <<<"${line##*) }" # after the command's name: state, ..., utime, stime
    ticks=$((${fields[11]:-0} + ${fields[12]:-0}))
}

# stop_now PID: stops the program PID and waits until it is stopped; fails when it ended first.
stop_now() {
    kill -STOP "$1" 2>/dev/null || return 1
    while proc_status "$1"; do
        [ "${proc[State]:0:1}" != T ] || return 0
    done
    return 1
}

# hold_midway PID: waits until the program PID is ready, then stops it; fails when it ends first.
# Sets held_after to the processor time it had used then (as 0.05 s).
hold_midway() {
    local deadline=$((SECONDS + 60))
    until ready "$1"; do
        proc_status "$1" || fail "pid $1 ended before it could be held midway"
        [ "$SECONDS" -lt "$deadline" ] || fail "pid $1 was not ready after 60 s"
        nap
    done
    stop_now "$1" && used_ticks "$1" || fail "pid $1 ended before it could be held midway"
    printf -v held_after '%d.%02d s' $((ticks / 100)) $((ticks % 100))
}

# let_go PID: once a signal waits for the held program PID (handed on by a job script or GNU
# parallel), or it runs again (Slurm sends SIGCONT itself with TERM), or it has ended, lets it
# go on.
let_go() {
    local deadline=$((SECONDS + 30))
    while proc_status "$1" && [ "${proc[State]:0:1}" = T ] &&
        [ $((0x${proc[SigPnd]:-0} | 0x${proc[ShdPnd]:-0})) = 0 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no signal reached held pid $1 after 30 s"
        nap
    done
    kill -CONT "$1" 2>/dev/null || true
}

# hold_running_unit PROGRAM FOLDER NAME FIRST [LAST]: holds midway (as hold_midway does) a
# running PROGRAM whose result is FOLDER/NAME-K.vvr, K = FIRST or above (and LAST or below), that
# has written its checkpoint and has no complete result (a complete unit ends at once); sets
# unit_pid and unit_number. One that ends before it is held makes way for the next.
hold_running_unit() {
    local program=$1 folder=$2 name=$3 first=$4 last=${5:-} dir args k
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        for dir in /proc/[0-9]*; do
            # The program itself, not a shell GNU parallel or a job script may start it through.
            [ "$dir/exe" -ef "$program" ] || continue
            mapfile -d '' args 2>/dev/null <"$dir/cmdline" || continue
            [[ " ${args[*]} " =~ " --out $folder/$name-"([0-9]+)".vvr " ]] || continue
            k=${BASH_REMATCH[1]}
            [ "$k" -ge "$first" ] && [ "$k" -le "${last:-$k}" ] && [ -f "$folder/$name-$k.vvr.checkpoint" ] &&
                [ ! -f "$folder/$name-$k.vvr" ] && ready "${dir#/proc/}" &&
                stop_now "${dir#/proc/}" || continue
            unit_pid=${dir#/proc/}
            unit_number=$k
            return 0
        done
        nap
    done
    fail "no running $name of $folder numbered $first or above after 60 s"
}
