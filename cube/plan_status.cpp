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

// Positions searched to their end make a block of the correction once there are this many.
constexpr int64_t block_positions = 16;
// Blocks needed before the work left is claimed.
constexpr int64_t min_blocks = 4;

struct PlanAt {
    Plan plan;
    std::string folder;
};

// The correction's running sums: every block's ratio of calls to estimate, and all of them.
struct Correction {
    double estimate = 0, calls = 0;  // of the block still open
    std::vector<double> ratios;      // of the closed blocks
    int64_t samples = 0, in_block = 0;
    void add(double e, double c) {
        if (e <= 0) return;
        ++samples;
        estimate += e;
        calls += c;
        if (++in_block < block_positions) return;
        ratios.push_back(calls / estimate);
        estimate = calls = 0;
        in_block = 0;
    }
};

// What is left of one unit: the estimates of its positions not searched to their end, and the
// calls already made in them.
void add_left(const std::vector<const PlanPosition*>& mine, const PlanUnitFile* unit,
              double& estimate_left, double& calls_in) {
    std::size_t done = 0;
    uint64_t searched = 0;
    if (unit != nullptr) {
        done = unit->searched.size();
        for (uint64_t c : unit->searched)
            searched += c;
        calls_in += static_cast<double>(unit->calls - searched);
    }
    for (std::size_t i = done; i < mine.size(); ++i)
        estimate_left += mine[i]->estimate;
}

}  // namespace

bool holds_planned_run(const std::string& folder) {
    for (const std::string& f : folder_and_inner(folder)) {
        const Read<std::vector<std::string>> plans = files_ending_in(f, ".vvp");
        if (!plans.failure && !plans.value.empty()) return true;
    }
    return false;
}

Read<PlannedStatus> read_planned_status(const std::string& folder) {
    Read<PlannedStatus> read;
    auto refuse = [&](std::string reason) {
        read.failure = Failure{2, std::move(reason)};
        return read;
    };
    std::vector<PlanAt> plans;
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
    std::sort(plans.begin(), plans.end(), [](const PlanAt& a, const PlanAt& b) {
        return a.plan.generation < b.plan.generation;
    });
    PlannedStatus& status = read.value;
    Correction correction;
    double estimate_left = 0, calls_in = 0;
    for (std::size_t g = 0; g < plans.size(); ++g) {
        const Plan& plan = plans[g].plan;
        const bool has_next = g + 1 < plans.size();
        GenerationStatus gs;
        gs.generation = plan.generation;
        gs.folder = plans[g].folder;
        gs.units = plan.units;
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
                const std::optional<uint64_t> of = plan_of_unit(text);
                // A folder may hold several plans: a unit belongs to the one it names.
                if (of && *of != plan.id &&
                    std::any_of(plans.begin(), plans.end(), [&](const PlanAt& p) {
                        return p.folder == gs.folder && p.plan.id == *of;
                    }))
                    continue;
                Read<PlanUnitFile> unit = parse_plan_unit(text, file, plan);
                if (unit.failure) {
                    read.failure = unit.failure;
                    return read;
                }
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
                for (std::size_t i = 0; i < unit->searched.size(); ++i)
                    correction.add(mine[i]->estimate, static_cast<double>(unit->searched[i]));
            }
            // What a complete unit left is the next plan's, when there is one.
            if (unit == nullptr || !unit->complete || !has_next)
                add_left(mine, unit, estimate_left, calls_in);
        }
        status.generations.push_back(std::move(gs));
        status.ns_per_call = plan.ns_per_call;
    }
    status.samples = correction.samples;
    if (static_cast<int64_t>(correction.ratios.size()) >= min_blocks) {
        const auto [low, high] =
            std::minmax_element(correction.ratios.begin(), correction.ratios.end());
        status.known = true;
        status.calls_low = std::max(0.0, *low * estimate_left - calls_in);
        status.calls_high = std::max(0.0, *high * estimate_left - calls_in);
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
    const double hours = static_cast<double>(status.ns_per_call) / 3.6e12;
    if (status.ns_per_call == 0)
        text += "zbývá-jádrohodin neznámo\n";
    else {
        std::snprintf(line, sizeof line, "zbývá-jádrohodin %.3g %.3g\n", status.calls_low * hours,
                      status.calls_high * hours);
        text += line;
    }
    return text;
}
