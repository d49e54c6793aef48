// vevuvedu: one unit of a plan (plan.hpp): it searches the positions the plan deals to it, in
// walk order, each laid at once from its path. With a budget, the unit ends when the budget is
// spent, with a complete result for what it searched and, as positions, what it did not: the
// continuations not yet tried at every level of the walk where it stands, and the positions it
// did not reach. Stopped otherwise (a time limit, a signal), it writes a checkpoint with the
// walk's exact place, and the same command continues from there: the result is byte for byte
// that of a run never stopped (with a budget in calls, or none; one in seconds depends on the
// clock).
//
// The file of a unit, its result or its checkpoint (fields.hpp):
//   vevuvedu-plan-unit 1
//   program VERSION
//   plan HEX                the plan's checksum
//   generation G
//   shard K/M
//   state complete | checkpoint
//   positions P             the positions the plan deals to this unit
//   next-position I         the first not yet searched to its end (complete: P)
//   place N N ...           a checkpoint's place in position I (empty: not begun)
//   spent-ms S              a checkpoint's milliseconds of processor time so far, for the
//                           budget
//                           (not in a result, which depends on nothing but the calls)
//   calls C                 the calls made below the positions
//   searched C C ...        the calls below each position searched to its end, from the
//                           first (all but those a budget stopped in or before)
//   fillings F              found below them, in walk order (see position.hpp)
//   remainders R            the positions left unsearched, in walk order; then R times
//     remainder T T ...
//   remainder-estimate E    their estimated calls, as a plan estimates (a result only)
//   checksum HEX
#pragma once

#include "failure.hpp"
#include "plan.hpp"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t plan_unit_format = 1;
inline constexpr std::string_view plan_unit_magic = "vevuvedu-plan-unit 1\n";

struct PlanUnitFile {
    std::string program;
    uint64_t plan = 0;
    int32_t generation = 0;
    int64_t shard = 0, shards = 1;
    bool complete = false;
    int64_t positions = 0;
    int64_t next_position = 0;
    std::vector<int32_t> place;
    uint64_t spent_ms = 0;
    uint64_t calls = 0;
    std::vector<uint64_t> searched;
    std::vector<PositionFilling> fillings;
    std::vector<Position> remainders;
    double remainder_estimate = 0;
};

std::string format_plan_unit(const PlanUnitFile& unit);

// Reads a unit's text against its plan: the plan it names, its positions, and fillings and
// remainders that lie below them. Status 2 with what is wrong.
Read<PlanUnitFile> parse_plan_unit(std::string_view text, const std::string& name,
                                   const Plan& plan);

// Reads the unit file at `path` against `plan`; `missing` when there is no such file.
struct PlanUnitLoad {
    bool missing = false;
    PlanUnitFile unit;
    std::optional<Failure> failure;
};
PlanUnitLoad load_plan_unit(const std::string& path, const Plan& plan);

// The plan a unit file names, read from its first lines alone; nothing when they are not
// those of a unit of a plan.
std::optional<uint64_t> plan_of_unit(std::string_view text);

struct PlanJob {
    int64_t shard = 0;
    std::string out;            // the result; the checkpoint is `out` + ".checkpoint"
    double time_limit = 0;      // seconds of this run; 0: none
    double budget = 0;          // processor seconds in all runs of the unit; 0: none
    double progress_every = 0;  // seconds between progress lines; 0: none
    double checkpoint_every = 0;
    const volatile std::sig_atomic_t* stop_signal = nullptr;
    std::FILE* progress = stderr;
    // For tests, exact and independent of the clock: a budget in calls below the positions
    // (0: none), and a stop at a checkpoint after this many calls in this run (0: never).
    uint64_t budget_calls = 0;
    uint64_t stop_after_calls = 0;
};

// Runs unit `job.shard` of `plan`. Nothing when its result is complete, this run's or an
// earlier one's; otherwise the failure: 75 when it stopped at its checkpoint, 73 when another
// process runs it, 2 when a file there belongs to another plan or unit or is damaged, 1 when a
// file could not be written, 3 when memory ran out.
std::optional<Failure> run_plan_unit(const Plan& plan, const PlanJob& job);
