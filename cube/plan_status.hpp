// vevuvedu: where a planned run stands, told from its files alone (`vevuvedu --status RUN`):
// for every generation, its units complete, stopped and not begun, their calls, fillings and
// remainders; and the work left as a range.
//
// The work left comes from the plans' estimates, corrected by the units that are complete:
// each found in its positions its calls and what its remainders are estimated to hold (an
// estimate made deeper in the tree, so nearer the truth; on N = 7 they come out far above what
// the plan estimated). The lowest and the highest ratio of found to planned over eight blocks
// of such units bound the ratio (the estimates are heavy-tailed, and the blocks show how far
// they stray on this very search). The work not yet begun (untouched units, the positions a
// stopped unit has not finished) times those ratios, less the calls already made in it, plus
// the estimates of the remainders no plan has taken yet, are the calls left; the plan's cost of
// a call makes them core-hours.
#pragma once

#include "failure.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct GenerationStatus {
    int32_t generation = 0;
    std::string folder;
    int64_t units = 0;
    std::vector<int64_t> complete, stopped;  // the units' numbers, ascending
    int64_t untouched = 0;
    uint64_t calls = 0;  // the plan's splitting and the units', results and checkpoints alike
    int64_t fillings = 0;
    int64_t remainders = 0;  // positions the complete units left
    double estimate = 0;     // the plan's
};

struct PlannedStatus {
    std::vector<GenerationStatus> generations;  // from 0
    int64_t samples = 0;                        // complete units that used up some estimate
    bool known = false;                         // enough of them to tell the work left
    double calls_low = 0, calls_high = 0;
    uint64_t ns_per_call = 0;  // the latest plan's
};

// Whether `folder` holds a planned run: a plan in it or in a folder in it.
bool holds_planned_run(const std::string& folder);

// Reads the plans in `folder` and in the folders in it, and beside each plan the results and
// checkpoints of its units. Refused (status 2, the file named) when a file is damaged, belongs
// to no plan there, or when two files are of the same unit in the same state.
Read<PlannedStatus> read_planned_status(const std::string& folder);

// The report: for each generation a block of lines ("generace G", "díly M", "hotové C",
// "zastavené S", "nezačaté U", "volání N", "vyplnění F", "zbytek R", "zastavené-díly ...",
// "nezačaté-díly ..."), then "volání-celkem N", "vzorek U" (the units of the correction),
// "zbývá-volání LOW HIGH" and "zbývá-jádrohodin LOW HIGH" (or "neznámo" for the last two).
std::string format_planned_status(const PlannedStatus& status);
