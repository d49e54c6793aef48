// vevuvedu: a plan splits the tree of a search into positions of similar estimated work and
// deals them out to M units (plan_unit.hpp runs one). A unit searches its positions for a time
// budget and gives back what it did not reach as positions again: the remainders of a whole
// generation of units are the sources of the next plan, and so on until nothing is left
// (campaign.hpp puts the generations together).
//
// Making a plan descends the tree from its sources: the position of the largest estimated work
// is split into its children until none is above a target share of the whole. A child that the
// rules cut or that cannot be laid ends there; one that fills the box is a filling of the plan.
// The estimate of a position is the mean of random dives below it (estimate_left.hpp); it is
// rough, so the plan only evens out the estimates, and the budgets even out the truth.
//
// The file, one field a line (fields.hpp):
//   vevuvedu-plan 1                the format and its version
//   program VERSION
//   box AxBxC
//   taken-cells I I ...            the indices (as `Cube::index`) of the taken cells
//   generation G                   0 for the plan of the whole tree
//   parent HEX                     the checksum of the plan of generation G - 1 (0 for G = 0)
//   sources S                      the positions this plan splits (the whole tree: the first
//     source T T ...                 segment, an empty path); then S times
//   units M
//   top-calls C                    the calls made splitting (the first segment's in G = 0)
//   estimate E                     the estimated calls of all positions, rounded
//   ns-per-call R                  the nanoseconds a call of the search took on the machine that
//                                  made the plan, searching a little below a few positions (0:
//                                  none to search)
//   fillings F                     found while splitting; then F times:
//     filling T T ...                its path
//     cells V V ...                  its cells, as `dump` orders them
//     trials T T ...                 the continuations that reach its mirror
//   positions P                    in walk order; then P times:
//     position K E                   the unit it is dealt to and its estimated calls
//     path T T ...
//   checksum HEX                   FNV-1a 64 of everything before; the plan's name in results
#pragma once

#include "failure.hpp"
#include "position.hpp"
#include "store.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t plan_format = 1;

struct PlanPosition {
    Position path;
    int64_t unit = 0;
    double estimate = 0;
};

struct Plan {
    std::string program;
    int32_t nx = 0, ny = 0, nz = 0;
    std::vector<int32_t> taken;  // indices of the taken cells, ascending
    int32_t generation = 0;
    uint64_t parent = 0;
    std::vector<Position> sources;  // in walk order
    int64_t units = 1;
    uint64_t top_calls = 0;
    double estimate = 0;
    uint64_t ns_per_call = 0;
    std::vector<PositionFilling> fillings;  // in walk order
    std::vector<PlanPosition> positions;    // in walk order
    uint64_t id = 0;                        // its checksum, set when written or read
    // The positions by unit: those of unit k are positions[by_unit[first[k]] ..
    // by_unit[first[k + 1] - 1]], in walk order; set when made or read.
    std::vector<uint32_t> by_unit;
    std::vector<std::size_t> first;
};

// How a plan is made: the target is a position's share of one unit's even share of the
// estimates; splitting also ends after `seconds`, and at `most_positions` positions for those
// below one unit's even share (at four times as many for all).
struct PlanSettings {
    int64_t units = 1;
    int dives = 8;
    double share = 0.25;
    double seconds = 600;
    int64_t most_positions = 0;  // 0: 16 a unit
    double measure_seconds = 1;  // of search, for the cost of a call; 0: not measured
    uint32_t seed = 20261211;
};

// The plan of generation `generation` for `box` (its taken cells marked, the start not yet)
// from `sources` (sorted, each open); `parent` names the plan they came from. The box is left
// with its start marked. A source that is not an open position of the box is refused (status
// 2); status 3 when the memory runs out.
Read<Plan> make_plan(Cube& box, const std::vector<Position>& sources, int32_t generation,
                     uint64_t parent, const PlanSettings& settings);

// The mean of `dives` random dives below the position laid on `w`: its estimated calls. The
// dives' own calls go to a scratch record, not to the walk's.
double mean_of_dives(Walker& w, bool mirror, int dives, std::mt19937& rng,
                     std::vector<Frame>& scratch);

// The estimated calls below all of `positions` together, on a walk with an empty stack; a
// position that cannot be laid adds nothing.
double estimate_positions(Walker& w, const std::vector<Position>& positions, bool mirror, int dives,
                          uint32_t seed);

// Estimates are written as whole numbers of calls, at most 2^53, which a double holds exactly:
// a file read back writes the same text.
inline constexpr int64_t most_estimate = int64_t{1} << 53;
int64_t estimate_count(double estimate);

// The plan's text, checksum included; sets `plan.id`.
std::string format_plan(Plan& plan);

// Reads a plan's text; `name` names it in the failure (status 2) that tells what is wrong.
// With `only_unit` from 0, every position is checked but only that unit's are kept: what a
// unit's run needs, in far less memory than a plan of many units takes (such a plan is not
// written again).
Read<Plan> parse_plan(std::string_view text, const std::string& name, int64_t only_unit = -1);

// Reads the plan file at `path`, as `parse_plan`.
Read<Plan> load_plan(const std::string& path, int64_t only_unit = -1);

// The box a plan is of, its taken cells marked; status 3 when the memory is not there.
std::optional<Failure> plan_box(const Plan& plan, Cube& box);

// The positions dealt to `unit`, in walk order.
std::vector<const PlanPosition*> positions_of(const Plan& plan, int64_t unit);

// The first line of every plan file.
inline constexpr std::string_view plan_magic = "vevuvedu-plan 1\n";
