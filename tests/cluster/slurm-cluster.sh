# A one-node Slurm in a temporary folder for a cluster test, started as this file is sourced
# (after lib.sh): munged, slurmctld and slurmd from Debian's packages in a new folder $top, named
# after $cluster_name, with SLURM_CONF and munged's key and socket pointing into it, so nothing
# outside it is touched. Every daemon is stopped on the way out, however the test ends, and so is
# every process of ours left running. The test's run folders are $top/run*: their logs are shown
# when it fails. Beside it, a few questions to the queue.

PATH=$PATH:/usr/sbin:/sbin # the daemons' folder, which a user's PATH may leave out
for command in slurmctld slurmd sbatch squeue scontrol scancel sinfo; do
    needs "$command" slurm-wlm
done
needs munged munge
needs python3 python3

# ---- a one-node cluster in a temporary folder ----------------------------------------------------
# (munged refuses a folder inside one that others may write to without the sticky bit of /tmp.)
top=$(mktemp -d "${TMPDIR:-/tmp}/${cluster_name:-slurm-test}.XXXXXX") ||
    fail "no temporary folder"
chmod 755 "$top" # munged's socket is in here, and job steps may run as another user
mkdir -p "$top/munge" "$top/state" "$top/spool" "$top/log" "$top/run"
export SLURM_CONF=$top/slurm.conf
pids=()

# Our own processes carry SLURM_CONF (daemons, job steps, job scripts, the program) or the munge
# socket in their environment or command line; whatever is left of them at the end is killed.
ours() {
    local f p
    local -A seen=()
    for f in $(grep -lsF -- "$top/" /proc/[0-9]*/environ /proc/[0-9]*/cmdline); do
        p=${f#/proc/}
        p=${p%%/*}
        [ -z "${seen[$p]:-}" ] || continue
        seen[$p]=1
        [ "$p" = $$ ] || [ "$p" = "$BASHPID" ] || ! alive "$p" || echo "$p"
    done
}

# alive PID: the process runs (an ended child of ours stays a zombie until it is waited for).
alive() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null)
    [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

cleanup() {
    local status=$? left
    set +e
    trap - EXIT INT TERM
    pkill -KILL -P "$watchdog" 2>/dev/null # its sleep; the watchdog then ends by itself
    if [ -n "${ctld_pid:-}" ] && alive "$ctld_pid"; then
        scancel --quiet --user="$(id -un)" 2>/dev/null
        scontrol shutdown >/dev/null 2>&1
    fi
    for _ in $(seq 50); do
        left=$(for p in "${pids[@]}"; do alive "$p" && echo "$p"; done)
        [ -z "$left" ] && break
        sleep 0.2
        # munged has nothing to wait for: stop it once the Slurm daemons are gone.
        [ "$left" = "${munged_pid:-}" ] && kill "$munged_pid" 2>/dev/null
    done
    for p in $(ours); do kill -KILL "$p" 2>/dev/null; done
    wait 2>/dev/null
    for _ in $(seq 25); do
        left=$(ours)
        [ -z "$left" ] && break
        sleep 0.2
    done
    if [ "$status" != 0 ]; then
        for f in "$top"/log/*.log "$top"/run*/logs/*.log "$top"/run*/logs/*/*.log; do
            [ -f "$f" ] && { echo "---- ${f#$top/}"; tail -n 30 "$f"; }
        done
    fi
    # SLURM_TEST_KEEP=1 keeps the folder (logs, results) for a look after the run.
    [ -n "${SLURM_TEST_KEEP:-}" ] && say "kept $top" || rm -rf "$top"
    if [ -n "$left" ]; then
        say "FAIL: processes left running: $left"
        status=1
    else
        say "daemons stopped, nothing left running"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'fail "interrupted (or over the time the test allows itself)"' INT TERM
# A test stopped from outside may not get to stop its daemons (SIGKILL); so it stops itself first,
# well before CTest's limit.
(sleep "${SLURM_TEST_SECONDS:-200}" && kill -TERM $$) 2>/dev/null &
watchdog=$!

head -c 128 /dev/urandom >"$top/munge/munge.key" && chmod 400 "$top/munge/munge.key"
munged --foreground --socket="$top/munge/munge.socket.2" --key-file="$top/munge/munge.key" \
    --pid-file="$top/munge/munged.pid" --seed-file="$top/munge/munged.seed" \
    --log-file="$top/log/munged.log" >"$top/log/munged.out" 2>&1 &
munged_pid=$!
pids+=("$munged_pid")
wait_for 10 "munge socket" test -S "$top/munge/munge.socket.2"

# Two free ports on the loopback, for the controller and the node daemon.
read -r ctld_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
user=$(id -un)
cat >"$SLURM_CONF" <<CONF
ClusterName=vevuvedutest
SlurmctldHost=localhost
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$top/munge/munge.socket.2
StateSaveLocation=$top/state
SlurmdSpoolDir=$top/spool
SlurmctldPidFile=$top/slurmctld.pid
SlurmdPidFile=$top/slurmd.pid
SlurmctldLogFile=$top/log/slurmctld.log
SlurmdLogFile=$top/log/slurmd.log
# No cgroups in a container: track processes by their parents, bind no tasks.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
MpiDefault=none
ReturnToService=2
NodeName=localhost CPUs=2 State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D >"$top/log/slurmctld.out" 2>&1 &
ctld_pid=$!
pids+=("$ctld_pid")
slurmd -D -N localhost >"$top/log/slurmd.out" 2>&1 &
pids+=("$!")
node_idle() { [ "$(sinfo -h -n localhost -o %T 2>/dev/null)" = idle ]; }
wait_for 30 "idle node" node_idle
say "Slurm $(sinfo -V | cut -d' ' -f2) is up: one node, 2 CPUs, in $top"

# job_field JOB FIELD: one field of `scontrol show job`, such as JobState or Reason.
job_field() {
    scontrol show job -o "$1" 2>/dev/null | grep -o "\\b$2=[^ ]*" | head -n 1 | cut -d= -f2
}
in_state() { [ "$(job_field "$1" JobState)" = "$2" ]; }
gone_from_queue() { [ -z "$(squeue -h -j "$1" -o %i 2>/dev/null)" ]; }
