// vevuvedu: the frame of the program: the command line, the number of threads, the progress
// line, and what the command line asks for: the search of the whole box and the final message,
// one work unit, the merge of every unit's result, two sets of results compared, or where a run
// of units stands.
#include "cube.hpp"

#include "box.hpp"
#include "campaign.hpp"
#include "estimate_left.hpp"
#include "fields.hpp"
#include "files.hpp"
#include "merge.hpp"
#include "number.hpp"
#include "plan.hpp"
#include "plan_status.hpp"
#include "plan_unit.hpp"
#include "progress.hpp"
#include "search.hpp"
#include "status.hpp"
#include "threads.hpp"
#include "unit.hpp"
#include "walker.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sched.h>
#include <unistd.h>

namespace {

// More threads than this would only wait on each other.
constexpr long max_threads = 256;

}  // namespace

Read<int> read_threads(const char* setting) {
    if (setting == nullptr) {
        cpu_set_t cpus;
        const int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
        return {static_cast<int>(std::clamp<long>(count, 1, max_threads)), std::nullopt};
    }
    const Number<int64_t> n = exact_number(setting, 1, max_threads);
    if (n.fault != NumberFault::none)
        return {1, Failure{2, std::string("VEVUVEDU_THREADS=„") + setting +
                                  "“ není počet vláken od 1 do 256"}};
    return {static_cast<int>(n.value), std::nullopt};
}

std::string final_message(int32_t count) {
    if (count == 0) return "Nebylo nalezeno žádné vyplnění.\n";
    char text[96];
    std::snprintf(text, sizeof text, "Celkový počet nalezených vyplnění je %d.\n", count);
    return text;
}

namespace {

// The progress line on standard error: shown only on a terminal, once the search has run for
// more than a second, and cleared before the final message or when the program is interrupted.
struct Progress {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    LeftWatch left;
    std::mutex terminal;  // the line and the fillings, written by different threads, take turns
};

volatile std::sig_atomic_t progress_shown = 0;

void clear_progress() {
    if (progress_shown == 0) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progress_shown = 0;
}

// Ctrl-C leaves a clean terminal line, then ends the program as the signal would.
extern "C" void on_interrupt(int signal) {
    if (progress_shown != 0) {
        const char clear[] = "\r\033[K";
        [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, clear, sizeof clear - 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void show_progress(const ProgressReport& now, void* context) {
    auto& p = *static_cast<Progress*>(context);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - p.started).count();
    if (elapsed < 1) return;
    std::lock_guard<std::mutex> hold(p.terminal);
    std::fprintf(stderr,
                 "\rvevuvedu: prohledáno %.4f %%, nalezeno vyplnění: %lld, uplynulo %s,"
                 " zbývá %s\033[K",
                 100 * now.share_done, static_cast<long long>(now.found),
                 duration_text(elapsed).c_str(),
                 time_left_text(p.left, now.calls, elapsed).c_str());
    std::fflush(stderr);
    progress_shown = 1;
}

void note_event(int64_t event, uint64_t calls, void* context) {
    note_finished(static_cast<Progress*>(context)->left, event, calls);
}

bool write_to_stdout(std::string_view text, void*) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::ferror(stdout) == 0;
}

// A filling written while the progress line shows: the line goes first, or the filling would
// follow it on the same terminal line; the next report draws it again.
bool write_beside_progress(std::string_view text, void* context) {
    std::lock_guard<std::mutex> hold(static_cast<Progress*>(context)->terminal);
    clear_progress();
    return write_to_stdout(text, nullptr);
}

}  // namespace

BoxSearch search_box(Cube& kostka, const SearchOptions& options) {
    const int32_t filled = take_start(kostka);
    // A progress line that follows the events needs them even on one thread.
    const bool events = options.threads > 1 || options.progress.event_done != nullptr;
    if (events && options.split_depth >= 1) {
        EventPlan every_event;
        return search_threads(kostka, filled, options, every_event).result;
    }
    return probe_path(kostka, 0, 0, 0, kostka.nx - 1, 0, 0, 2, filled, options.sink,
                      options.progress);
}

std::optional<Failure> make_box(const Request& r, Cube& kostka) {
    if (!make_cube(kostka, r.nx, r.ny, r.nz)) {
        if (r.cube)
            return Failure{3, "na krychli o hraně " + std::to_string(r.nx) + " nestačí paměť"};
        return Failure{3, "na kvádr " + std::to_string(r.nx) + "x" + std::to_string(r.ny) + "x" +
                              std::to_string(r.nz) + " nestačí paměť"};
    }
    if (!r.taken.empty()) return load_taken(r.taken, kostka);
    return std::nullopt;
}

namespace {

// The plain run: every filling and the final message on standard output.
Ending run_plain(const Request& request, int threads) {
    Cube kostka;
    if (std::optional<Failure> failure = make_box(request, kostka)) return {0, failure};
    Progress progress;
    SearchOptions options;
    options.threads = threads;
    options.sink.write = write_to_stdout;
    if (isatty(STDERR_FILENO) == 1) {
        std::signal(SIGINT, on_interrupt);
        options.progress = {show_progress, note_event, &progress};
        options.sink = {write_beside_progress, &progress};
        Cube started;
        if (copy_cube(started, kostka)) {
            const int32_t filled = take_start(started);
            start_guessing(progress.left, started, filled, options, nullptr, nullptr);
        }
    }
    const BoxSearch result = search_box(kostka, options);
    clear_progress();
    // A filling standard output refused is reported by main's check of standard output.
    if (result.failure) return {0, result.failure};
    const std::string message = final_message(result.count);
    std::fputs(message.c_str(), stdout);
    return {static_cast<int>(message.size()), std::nullopt};
}

// Set by SIGTERM, SIGINT or SIGUSR1 while a work unit runs: it checkpoints and stops.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int signal) { stop_signal = signal; }

// One work unit: its result file, or its checkpoint when stopped.
Ending run_shard(const Request& request, int threads, double checkpoint_every) {
    Cube kostka;
    if (std::optional<Failure> failure = make_box(request, kostka)) return {0, failure};
    for (int signal : {SIGTERM, SIGINT, SIGUSR1})
        std::signal(signal, on_stop_signal);
    UnitJob job;
    job.shard = request.shard;
    job.shards = request.shards;
    job.split_depth = request.split_depth;
    job.out = request.out;
    job.threads = threads;
    job.time_limit = request.time_limit;
    job.progress_every = request.progress_every;
    job.checkpoint_every = checkpoint_every;
    job.stop_signal = &stop_signal;
    return {0, run_unit(kostka, job)};
}

// A plan: of the whole tree of the box the request names, or of a generation's remainders.
Ending run_make_plan(const Request& request) {
    Cube box;
    std::vector<Position> sources{Position{}};
    int32_t generation = 0;
    uint64_t parent = 0;
    if (request.inputs.empty()) {
        if (std::optional<Failure> failure = make_box(request, box)) return {0, failure};
    } else {
        const Read<std::vector<Generation>> read = read_generations(request.inputs);
        if (read.failure) return {0, read.failure};
        const Generation& last = read.value.back();
        sources = remainders_of(last);
        if (sources.empty()) {
            // Not a failure: the run is done, and no plan is written.
            std::printf("Díly generace %d nenechaly nic neprohledaného, další plán není třeba;"
                        " výsledek dá --merge.\n",
                        last.plan.generation);
            return {0, std::nullopt};
        }
        if (std::optional<Failure> failure = plan_box(last.plan, box)) return {0, failure};
        generation = last.plan.generation + 1;
        parent = last.plan.id;
    }
    PlanSettings settings;
    settings.units = request.units;
    Read<Plan> plan = make_plan(box, sources, generation, parent, settings);
    if (plan.failure) return {0, plan.failure};
    if (std::optional<Failure> f = write_atomically(request.out, format_plan(plan.value)))
        return {0, f};
    // The estimates of the units: the least and the largest against their mean.
    std::vector<double> units(static_cast<std::size_t>(request.units), 0);
    for (const PlanPosition& p : plan.value.positions)
        units[static_cast<std::size_t>(p.unit)] += p.estimate;
    const auto [least, largest] = std::minmax_element(units.begin(), units.end());
    const double mean = plan.value.estimate / static_cast<double>(request.units);
    std::printf("Plán generace %d: %zu pozic pro %lld dílů, odhad %.3g volání, díl od %.2f"
                " do %.2f průměru; %llu ns na volání.\n",
                generation, plan.value.positions.size(), static_cast<long long>(request.units),
                plan.value.estimate, mean > 0 ? *least / mean : 1, mean > 0 ? *largest / mean : 1,
                static_cast<unsigned long long>(plan.value.ns_per_call));
    return {0, std::nullopt};
}

// One unit of a plan: its result file, or its checkpoint when stopped.
Ending run_planned_unit(const Request& request, double checkpoint_every) {
    const Read<Plan> plan = load_plan(request.plan, request.shard);
    if (plan.failure) return {0, plan.failure};
    if (request.shards != plan.value.units)
        return {0, Failure{2, "plán „" + request.plan + "“ má " + std::to_string(plan.value.units) +
                                  " dílů, ne " + std::to_string(request.shards)}};
    for (int signal : {SIGTERM, SIGINT, SIGUSR1})
        std::signal(signal, on_stop_signal);
    PlanJob job;
    job.shard = request.shard;
    job.out = request.out;
    job.time_limit = request.time_limit;
    job.budget = request.budget;
    job.progress_every = request.progress_every;
    job.checkpoint_every = checkpoint_every;
    job.stop_signal = &stop_signal;
    return {0, run_plan_unit(plan.value, job)};
}

// The plain run's output from the results of every unit.
Ending run_merge(const Request& request) {
    FillingSink sink;
    sink.write = write_to_stdout;
    if (holds_plan(request.inputs)) {
        const Read<std::vector<Generation>> read = read_generations(request.inputs);
        if (read.failure) return {0, read.failure};
        if (std::optional<Failure> f = check_lineage(read.value)) return {0, f};
        const BoxSearch result = merge_generations(read.value, sink);
        if (result.failure) return {0, result.failure};
        const std::string message = final_message(result.count);
        std::fputs(message.c_str(), stdout);
        return {static_cast<int>(message.size()), std::nullopt};
    }
    const Read<UnitSet> read = read_unit_set(request.inputs);
    if (read.failure) return {0, read.failure};
    const BoxSearch result = merge_units(read.value, sink);
    if (result.failure) return {0, result.failure};
    const std::string message = final_message(result.count);
    std::fputs(message.c_str(), stdout);
    return {static_cast<int>(message.size()), std::nullopt};
}

// Hashes the text of the fillings as it comes: a whole run's output compared in little memory.
bool hash_text(std::string_view text, void* hash) {
    auto& h = *static_cast<uint64_t*>(hash);
    h = fnv1a(text, h);
    return true;
}

// What a whole run gives, from a planned run's folder or the results of a sharded one: its
// fillings (hashed), their count and the calls.
struct RunOutcome {
    uint64_t hash = fnv1a("");
    BoxSearch merged;
    std::string what;  // "N generací" or "N dílů"
};

Read<RunOutcome> outcome_of(const std::string& input) {
    Read<RunOutcome> read;
    RunOutcome& o = read.value;
    const FillingSink sink{hash_text, &o.hash};
    if (holds_plan({input})) {
        const Read<std::vector<Generation>> run = read_generations({input});
        read.failure = run.failure;
        if (!read.failure) read.failure = check_lineage(run.value);
        if (read.failure) return read;
        o.merged = merge_generations(run.value, sink);
        o.what = std::to_string(run.value.size()) + " generací";
    } else {
        const Read<UnitSet> set = read_unit_set({input});
        read.failure = set.failure;
        if (read.failure) return read;
        o.merged = merge_units(set.value, sink);
        o.what = std::to_string(set.value.units.size()) + " dílů";
    }
    read.failure = o.merged.failure;
    return read;
}

// Two runs of one search compared by what they give as a whole: the fillings in their order,
// their count and the calls, whatever the plans, budgets or units that split them.
Ending verify_outcomes(const Request& request) {
    const Read<RunOutcome> a = outcome_of(request.inputs[0]);
    if (a.failure) return {0, a.failure};
    const Read<RunOutcome> b = outcome_of(request.inputs[1]);
    if (b.failure) return {0, b.failure};
    std::string what;
    if (a.value.hash != b.value.hash) what += ", vyplnění";
    if (a.value.merged.count != b.value.merged.count) what += ", počet vyplnění";
    if (a.value.merged.stats.calls != b.value.merged.stats.calls) what += ", volání";
    if (!what.empty())
        return {0, Failure{4, "běhy „" + request.inputs[0] + "“ a „" + request.inputs[1] +
                                  "“ se liší: " + what.substr(2)}};
    std::printf("Běhy souhlasí: %s a %s, %d vyplnění, %llu volání.\n", a.value.what.c_str(),
                b.value.what.c_str(), a.value.merged.count,
                static_cast<unsigned long long>(a.value.merged.stats.calls));
    return {0, std::nullopt};
}

// Two sets of results of one run compared unit by unit; a planned run is compared as a whole.
Ending run_verify(const Request& request) {
    if (holds_plan({request.inputs[0]}) || holds_plan({request.inputs[1]}))
        return verify_outcomes(request);
    const Read<UnitSet> a = read_unit_set({request.inputs[0]});
    if (a.failure) return {0, a.failure};
    const Read<UnitSet> b = read_unit_set({request.inputs[1]});
    if (b.failure) return {0, b.failure};
    if (std::optional<Failure> differs = compare_sets(a.value, b.value)) return {0, differs};
    const BoxSearch merged = merge_units(a.value, {});
    std::printf("Sady souhlasí: %zu dílů, %d vyplnění, %llu volání.\n", a.value.units.size(),
                merged.count, static_cast<unsigned long long>(merged.stats.calls));
    return {0, std::nullopt};
}

// Where the units in a folder stand.
Ending run_status(const Request& request) {
    if (holds_planned_run(request.inputs[0])) {
        const Read<PlannedStatus> read = read_planned_status(request.inputs[0]);
        if (read.failure) return {0, read.failure};
        std::fputs(format_planned_status(read.value).c_str(), stdout);
        return {0, std::nullopt};
    }
    const Read<RunStatus> read = read_run_status(request.inputs[0]);
    if (read.failure) return {0, read.failure};
    std::fputs(format_status(read.value).c_str(), stdout);
    return {0, std::nullopt};
}

}  // namespace

Read<double> read_checkpoint_every(const char* setting) {
    if (setting == nullptr) return {default_checkpoint_every, std::nullopt};
    const std::optional<double> value = seconds(setting, true);
    if (!value)
        return {0, Failure{2, std::string("VEVUVEDU_CHECKPOINT_SECONDS=„") + setting +
                                  "“ není počet sekund (0 nebo víc)"}};
    return {*value, std::nullopt};
}

Ending run_vevuvedu(int argc, char** argv) {
    const Read<Request> read = read_request(
        argc, argv, {std::getenv("SLURM_ARRAY_TASK_ID"), std::getenv("JOB_COMPLETION_INDEX")});
    if (read.failure) return {0, read.failure};
    const Read<int> threads = read_threads(std::getenv("VEVUVEDU_THREADS"));
    if (threads.failure) return {0, threads.failure};
    switch (read.value.mode) {
    case Mode::plain:
        return run_plain(read.value, threads.value);
    case Mode::shard: {
        const Read<double> every =
            read_checkpoint_every(std::getenv("VEVUVEDU_CHECKPOINT_SECONDS"));
        if (every.failure) return {0, every.failure};
        return run_shard(read.value, threads.value, every.value);
    }
    case Mode::make_plan:
        return run_make_plan(read.value);
    case Mode::plan_unit: {
        const Read<double> every =
            read_checkpoint_every(std::getenv("VEVUVEDU_CHECKPOINT_SECONDS"));
        if (every.failure) return {0, every.failure};
        return run_planned_unit(read.value, every.value);
    }
    case Mode::merge:
        return run_merge(read.value);
    case Mode::verify:
        return run_verify(read.value);
    case Mode::status:
        return run_status(read.value);
    }
    return {0, std::nullopt};
}
