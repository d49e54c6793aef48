// vevuvedu: where a planned run stands, from its plans, results and checkpoints.
#include "plan_status.hpp"

#include "files.hpp"
#include "plan.hpp"
#include "plan_unit.hpp"
#include "status.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Complete units needed before the work left is claimed; they make 8 blocks of the correction.
constexpr std::size_t min_units = 8;
// The correction's units are cut into at most this many blocks of nearly equal size; `min_units`
// equal to it means each block holds at least one unit once the work left is claimed.
constexpr std::size_t blocks = 8;

// A plan and the folder it was found in; that plan's results and checkpoints are looked for in
// that same folder.
struct PlanAt {
    Plan plan;
    std::string folder;
};

// The complete units, each with what its positions turned out to hold (its calls and the
// estimate of its remainders, made deeper down and so nearer the truth) and what the plan
// estimated for them.
struct Correction {
    // Parallel lists: entry i is what one complete unit found and what the plan estimated for it,
    // in the order added (by generation, then unit number).
    std::vector<double> calls, used;
    void add(double found, double planned) {
        // A zero planned estimate would make a block's ratio divide by zero, so such a unit is not
        // counted among the samples.
        if (planned <= 0) return;  // no estimate to correct
        calls.push_back(found);
        used.push_back(planned);
    }
    // The lowest and the highest ratio of found to planned over the blocks of units.
    std::pair<double, double> range() const {
        // The block size is rounded up, so fewer than eight blocks may come out: 10 units give
        // size 2 and five blocks of two.
        const std::size_t size = (calls.size() + blocks - 1) / blocks;
        double low = 0, high = 0;
        // Each block's ratio is its summed found over its summed planned, so a unit of large
        // estimate weighs more than a small one.
        for (std::size_t b = 0; b * size < calls.size(); ++b) {
            double c = 0, u = 0;
            for (std::size_t i = b * size; i < std::min(calls.size(), (b + 1) * size); ++i) {
                c += calls[i];
                u += used[i];
            }
            // The first block sets both bounds; every `used` entry is above zero, so `u` is never
            // zero.
            low = b == 0 ? c / u : std::min(low, c / u);
            high = b == 0 ? c / u : std::max(high, c / u);
        }
        return {low, high};
    }
};

// Sums the estimates from index `from` on; with `from` set to the positions a stopped unit has
// finished, only its unfinished ones count, and `from` at the end gives 0.
double estimate_of(const std::vector<const PlanPosition*>& positions, std::size_t from) {
    double sum = 0;
    for (std::size_t i = from; i < positions.size(); ++i)
        sum += positions[i]->estimate;
    return sum;
}

}  // namespace

// Stops at the first folder with a plan; a folder whose listing fails counts as holding none
// rather than being reported.
bool holds_planned_run(const std::string& folder) {
    for (const std::string& f : folder_and_inner(folder)) {
        const Read<std::vector<std::string>> plans = files_ending_in(f, ".vvp");
        if (!plans.failure && !plans.value.empty()) return true;
    }
    return false;
}

Read<PlannedStatus> read_planned_status(const std::string& folder) {
    Read<PlannedStatus> read;
    // Sets a status-2 failure and gives back the partly filled read.
    auto refuse = [&](std::string reason) {
        read.failure = Failure{2, std::move(reason)};
        return read;
    };
    std::vector<PlanAt> plans;
    // Any folder that cannot be listed or plan that cannot be loaded ends the whole read.
    for (const std::string& f : folder_and_inner(folder)) {
        const Read<std::vector<std::string>> found = files_ending_in(f, ".vvp");
        if (found.failure) {
            read.failure = found.failure;
            return read;
        }
        for (const std::string& file : found.value) {
            Read<Plan> plan = load_plan(file);
            if (plan.failure) {
                read.failure = plan.failure;
                return read;
            }
            plans.push_back({std::move(plan.value), f});
        }
    }
    if (plans.empty()) return refuse("ve složce „" + folder + "“ není žádný plán (*.vvp)");
    // Sorted by generation so that the report lists generations in order and `has_next` tells
    // whether a later plan will take this one's remainders.
    std::sort(plans.begin(), plans.end(), [](const PlanAt& a, const PlanAt& b) {
        return a.plan.generation < b.plan.generation;
    });
    PlannedStatus& status = read.value;
    Correction correction;
    // estimate_left: planned work not yet begun; calls_in: calls stopped units already made in the
    // positions they had not finished; remainders_left: estimates of what complete units of the
    // last generation left.
    double estimate_left = 0, calls_in = 0, remainders_left = 0;
    for (std::size_t g = 0; g < plans.size(); ++g) {
        const Plan& plan = plans[g].plan;
        const bool has_next = g + 1 < plans.size();
        GenerationStatus gs;
        gs.generation = plan.generation;
        gs.folder = plans[g].folder;
        gs.units = plan.units;
        // Starts from the plan's own splitting calls; the units' calls are added below.
        gs.calls = plan.top_calls;
        gs.fillings = static_cast<int64_t>(plan.fillings.size());
        gs.estimate = plan.estimate;
        std::map<int64_t, PlanUnitFile> results, checkpoints;
        for (const char* ending : {".vvr", ".vvr.checkpoint"}) {
            const Read<std::vector<std::string>> found = files_ending_in(gs.folder, ending);
            if (found.failure) {
                read.failure = found.failure;
                return read;
            }
            for (const std::string& file : found.value) {
                std::string text;
                if (!read_file(file, text))
                    return refuse(
                        failure_of(2, "„" + file + "“ nejde přečíst", errno, "chyba čtení").reason);
                // An unreadable header gives no plan here; `parse_plan_unit` then names what is
                // wrong.
                const std::optional<uint64_t> of = plan_of_unit(text);
                // A folder may hold several plans: a unit belongs to the one it names.
                if (of && *of != plan.id &&
                    std::any_of(plans.begin(), plans.end(), [&](const PlanAt& p) {
                        return p.folder == gs.folder && p.plan.id == *of;
                    }))
                    continue;
                // A file naming a plan found in no other place in this folder is parsed against
                // this plan, which refuses it when the ids differ.
                Read<PlanUnitFile> unit = parse_plan_unit(text, file, plan);
                if (unit.failure) {
                    read.failure = unit.failure;
                    return read;
                }
                // Complete files are results, others checkpoints; a second file of the same unit
                // in the same state is refused.
                auto& into = unit.value.complete ? results : checkpoints;
                if (!into.emplace(unit.value.shard, std::move(unit.value)).second)
                    return refuse("díl " + std::to_string(unit.value.shard) + " generace " +
                                  std::to_string(plan.generation) + " má dva soubory v témž" +
                                  " stavu; jeden z nich je „" + file + "“");
            }
        }
        for (int64_t k = 0; k < plan.units; ++k) {
            const std::vector<const PlanPosition*> mine = positions_of(plan, k);
            const auto result = results.find(k);
            const auto checkpoint = checkpoints.find(k);
            // A result wins over a checkpoint of the same unit.
            const PlanUnitFile* unit = result != results.end()           ? &result->second
                                       : checkpoint != checkpoints.end() ? &checkpoint->second
                                                                         : nullptr;
            if (unit == nullptr) {
                ++gs.untouched;
            } else {
                (unit->complete ? gs.complete : gs.stopped).push_back(k);
                gs.calls += unit->calls;
                gs.fillings += static_cast<int64_t>(unit->fillings.size());
                gs.remainders += static_cast<int64_t>(unit->remainders.size());
            }
            if (unit == nullptr) {
                estimate_left += estimate_of(mine, 0);
            } else if (unit->complete) {
                // Found: calls made plus the deeper estimate of its remainders; planned: the
                // plan's total for its positions.
                correction.add(static_cast<double>(unit->calls) + unit->remainder_estimate,
                               estimate_of(mine, 0));
                // What a complete unit left is the next plan's, when there is one; its own
                // estimate of it is the nearest there is, taken as it is.
                if (!has_next) remainders_left += unit->remainder_estimate;
            } else {
                // Example: searched {100, 200} with calls 450 means two positions finished and 150
                // calls made in the third; the estimates from the third position on go to
                // estimate_left, 150 to calls_in.
                uint64_t searched = 0;
                for (uint64_t c : unit->searched)
                    searched += c;
                estimate_left += estimate_of(mine, unit->searched.size());
                calls_in += static_cast<double>(unit->calls - searched);
            }
        }
        status.generations.push_back(std::move(gs));
        // The plans are sorted, so the last generation's cost of a call remains.
        status.ns_per_call = plan.ns_per_call;
    }
    status.samples = static_cast<int64_t>(correction.calls.size());
    // Below `min_units` samples the range stays unknown and both bounds stay 0.
    if (correction.calls.size() >= min_units) {
        const auto [low, high] = correction.range();
        status.known = true;
        // Example: low 1.5, estimate_left 1e6, calls_in 2e5 give 1.3e6 plus the remainders; calls
        // already made above the scaled estimate never make it negative.
        status.calls_low = std::max(0.0, low * estimate_left - calls_in) + remainders_left;
        status.calls_high = std::max(0.0, high * estimate_left - calls_in) + remainders_left;
    }
    return read;
}

std::string format_planned_status(const PlannedStatus& status) {
    std::string text;
    uint64_t total = 0;
    for (const GenerationStatus& g : status.generations) {
        text += "generace " + std::to_string(g.generation) + "\n";
        text += "díly " + std::to_string(g.units) + "\n";
        text += "hotové " + std::to_string(g.complete.size()) + "\n";
        text += "zastavené " + std::to_string(g.stopped.size()) + "\n";
        text += "nezačaté " + std::to_string(g.untouched) + "\n";
        text += "volání " + std::to_string(g.calls) + "\n";
        text += "vyplnění " + std::to_string(g.fillings) + "\n";
        text += "zbytek " + std::to_string(g.remainders) + "\n";
        append_units(text, "zastavené-díly", g.stopped);
        append_others(text, "nezačaté-díly", g.units, g.complete, g.stopped);
        // The total includes each plan's splitting calls as well as its units'.
        total += g.calls;
    }
    text += "volání-celkem " + std::to_string(total) + "\n";
    text += "vzorek " + std::to_string(status.samples) + "\n";
    if (!status.known) {
        text += "zbývá-volání neznámo\nzbývá-jádrohodin neznámo\n";
        return text;
    }
    char line[160];
    std::snprintf(line, sizeof line, "zbývá-volání %.3g %.3g\n", status.calls_low,
                  status.calls_high);
    text += line;
    // Nanoseconds per call over 3.6e12 nanoseconds an hour gives hours per call: 50 ns a call and
    // 1e12 calls make about 13.9 core-hours.
    const double hours = static_cast<double>(status.ns_per_call) / 3.6e12;
    // A cost of 0 means the plan measured none, so the calls cannot be turned into hours.
    if (status.ns_per_call == 0)
        text += "zbývá-jádrohodin neznámo\n";
    else {
        std::snprintf(line, sizeof line, "zbývá-jádrohodin %.3g %.3g\n", status.calls_low * hours,
                      status.calls_high * hours);
        text += line;
    }
    return text;
}
