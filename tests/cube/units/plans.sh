#!/usr/bin/env bash
# End-to-end tests of vevuvedu's planned runs: a plan, its units with budgets, the next plans
# from their remainders, and the merge of every generation against the plain run; the status
# and the comparison of runs; units stopped and resumed; command lines and sets refused.
#
#   plans.sh VEVUVEDU
set -u
program=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failed=0
fail() { echo "FAIL plans: $*"; failed=1; }
box=(--box 4x6x6)  # 0.4 s of search, some 600,000 calls

"$program" "${box[@]}" >plain.out 2>plain.err
echo $? >plain.status

# generations RUN M BUDGET: makes gen-0's plan and runs every generation of RUN until no plan
# is left to make; prints the number of generations.
generations() {
    local run=$1 m=$2 budget=$3 g=0 k status
    mkdir -p "$run/gen-0"
    "$program" --make-plan "$run/gen-0/plan.vvp" --units "$m" "${box[@]}" >/dev/null ||
        fail "gen-0's plan: status $?"
    while [ -f "$run/gen-$g/plan.vvp" ]; do
        for ((k = 0; k < m; k++)); do
            "$program" --shard "$k/$m" --plan "$run/gen-$g/plan.vvp" --budget "$budget" \
                --out "$run/gen-$g/unit-$k.vvr" >unit.out 2>unit.err
            status=$?
            [ "$status" = 0 ] || fail "unit $k/$m of gen-$g: status $status $(cat unit.err)"
            [ -s unit.out ] && fail "unit $k/$m of gen-$g wrote on standard output"
        done
        mkdir -p "$run/gen-$((g + 1))"
        "$program" --make-plan "$run/gen-$((g + 1))/plan.vvp" --units "$m" \
            --from "$run/gen-$g" >next.out 2>next.err || fail "gen-$((g + 1)): $(cat next.err)"
        g=$((g + 1))
    done
    rmdir "$run/gen-$g"
    echo "$g"
}

# The generations merged give the plain run's bytes and status, whatever the budget.
for budget in 1000 0.03; do
    rm -rf run
    count=$(generations run 3 "$budget")
    [ "$budget" = 1000 ] && [ "$count" != 1 ] && fail "no budget: $count generations"
    [ "$budget" != 1000 ] && [ "$count" -lt 2 ] && fail "budget $budget: one generation"
    "$program" --merge run >merged.out 2>merged.err
    echo $? >merged.status
    cmp -s merged.out plain.out && cmp -s merged.status plain.status ||
        fail "budget $budget, $count generations: the merge differs from the plain run" \
            "(status $(cat merged.status), $(head -c 300 merged.err))"
done
"$program" --merge run/gen-* >merged.out 2>&1
cmp -s merged.out plain.out || fail "the merge of the generations' folders differs"

# Its status and a comparison with a sharded run of the same box.
"$program" --status run >status.out 2>&1 || fail "status: $(cat status.out)"
grep -qx "hotové 3" status.out && grep -qx "nezačaté 0" status.out ||
    fail "status: $(cat status.out)"
mkdir -p shards
for k in 0 1; do "$program" --shard "$k/2" --out "shards/shard-$k.vvr" "${box[@]}"; done
"$program" --verify run shards >verify.out 2>&1 || fail "verify: $(cat verify.out)"
grep -q "^Běhy souhlasí" verify.out || fail "verify: $(cat verify.out)"

# A unit stopped by its time limit and by a signal, then run again, writes the result of a run
# never stopped.
"$program" --make-plan one.vvp --units 1 "${box[@]}" >/dev/null || fail "a plan of one unit"
"$program" --shard 0/1 --plan one.vvp --out whole.vvr || fail "whole unit: status $?"
"$program" --shard 0/1 --plan one.vvp --out stopped.vvr --time-limit 0.05 2>stop.err
status=$?
[ "$status" = 75 ] && [ -f stopped.vvr.checkpoint ] || fail "time limit: status $status"
"$program" --shard 0/1 --plan one.vvp --out stopped.vvr --progress 0.01 2>resume.err &
sleep 0.05
kill -TERM $! 2>/dev/null
wait $!
status=$?
[ "$status" = 75 ] || [ "$status" = 0 ] || fail "signal: status $status $(cat resume.err)"
"$program" --shard 0/1 --plan one.vvp --out stopped.vvr || fail "resumed: status $?"
cmp -s stopped.vvr whole.vvr || fail "a stopped unit's result differs from a whole one's"
[ -f stopped.vvr.checkpoint ] && fail "the checkpoint stays beside the result"

plan=run/gen-0/plan.vvp
# A unit that another process runs ends at once with 73, changing nothing.
exec 8>busy.vvr.lock
flock 8
"$program" --shard 0/3 --plan "$plan" --out busy.vvr 2>busy.err
status=$?
[ "$status" = 73 ] && [ ! -e busy.vvr ] || fail "held lock: status $status"
exec 8>&-

# refused LABEL ARGS...: status 2, a message, nothing on standard output.
refused() {
    local label=$1 status
    shift
    "$program" "$@" >refused.out 2>refused.err
    status=$?
    [ "$status" = 2 ] && [ ! -s refused.out ] && [ -s refused.err ] ||
        fail "$label: status $status, $(cat refused.out refused.err)"
}
refused "a plan and N" --shard 0/3 --plan "$plan" --out x.vvr 5
refused "a plan and a box" --shard 0/3 --plan "$plan" --out x.vvr --box 5x5x5
refused "a budget without a plan" --shard 0/3 --out x.vvr --budget 5 5
refused "a plan without units" --make-plan p.vvp 5
refused "a plan of nothing" --make-plan p.vvp --units 3
refused "a plan of a box and --from" --make-plan p.vvp --units 3 5 --from run/gen-0
refused "no units" --make-plan p.vvp --units 0 5
refused "units without a plan" --units 3 5
refused "--from without a plan" --from run
refused "a plan and --out" --make-plan p.vvp --units 3 --out x.vvr 5
refused "units not the plan's" --shard 0/4 --plan "$plan" --out x.vvr
refused "no such plan" --shard 0/3 --plan nowhere.vvp --out x.vvr
last=$(ls -d run/gen-* | tail -1)
mv "$last/unit-2.vvr" .
refused "a unit missing" --merge run
refused "a generation not complete" --make-plan p.vvp --units 3 --from "$last"
mv unit-2.vvr "$last/"
refused "the last generation missing" --merge run/gen-0
exit $failed
