// vevuvedu: running one unit of a plan, and its file.
#include "plan_unit.hpp"

#include "fields.hpp"
#include "files.hpp"
#include "progress.hpp"
#include "unit.hpp"
#include "walker.hpp"

#include <chrono>
#include <ctime>
#include <limits>
#include <new>

std::string format_plan_unit(const PlanUnitFile& u) {
    std::string text(plan_unit_magic);
    text += "program " + u.program + "\n";
    text += "plan " + hex(u.plan) + "\n";
    text += "generation " + std::to_string(u.generation) + "\n";
    text += "shard " + std::to_string(u.shard) + "/" + std::to_string(u.shards) + "\n";
    text += std::string("state ") + (u.complete ? "complete" : "checkpoint") + "\n";
    text += "positions " + std::to_string(u.positions) + "\n";
    text += "next-position " + std::to_string(u.next_position) + "\n";
    append_path(text, "place", u.place);
    if (!u.complete) text += "spent-ms " + std::to_string(u.spent_ms) + "\n";
    text += "calls " + std::to_string(u.calls) + "\n";
    text += "searched";
    append_numbers(text, u.searched);
    append_fillings(text, u.fillings);
    text += "remainders " + std::to_string(u.remainders.size()) + "\n";
    for (const Position& p : u.remainders)
        append_path(text, "remainder", p);
    if (u.complete)
        text += "remainder-estimate " + std::to_string(estimate_count(u.remainder_estimate)) + "\n";
    append_checksum(text);
    return text;
}

std::optional<uint64_t> plan_of_unit(std::string_view text) {
    if (text.substr(0, plan_unit_magic.size()) != plan_unit_magic) return std::nullopt;
    FieldReader r{text.substr(plan_unit_magic.size()), "", "", 0, std::nullopt};
    std::string_view v;
    uint64_t plan = 0;
    if (!r.field("program", v) || !r.hex_field("plan", plan)) return std::nullopt;
    return plan;
}

Read<PlanUnitFile> parse_plan_unit(std::string_view text, const std::string& name,
                                   const Plan& plan) {
    Read<PlanUnitFile> read;
    PlanUnitFile& u = read.value;
    FieldReader r{text, "soubor dílu", name, 0, std::nullopt};
    auto failed = [&] {
        read.failure = r.failure;
        return read;
    };
    if (!r.whole()) return failed();
    std::string_view v;
    if (!r.format("vevuvedu-plan-unit", plan_unit_format)) return failed();
    if (!r.field("program", v)) return failed();
    u.program = std::string(v);
    if (!r.hex_field("plan", u.plan)) return failed();
    if (u.plan != plan.id) {
        r.fail("patří k jinému plánu (" + hex(u.plan) + ", ne " + hex(plan.id) + ")");
        return failed();
    }
    int64_t n = 0;
    if (!r.number_field("generation", plan.generation, plan.generation, n) || !r.field("shard", v))
        return failed();
    u.generation = plan.generation;
    const std::size_t slash = v.find('/');
    if (slash == std::string_view::npos ||
        !r.number(v.substr(slash + 1), plan.units, plan.units, u.shards, "shard") ||
        !r.number(v.substr(0, slash), 0, u.shards - 1, u.shard, "shard")) {
        r.fail("chybný díl");
        return failed();
    }
    if (!r.field("state", v)) return failed();
    if (v != "complete" && v != "checkpoint") {
        r.fail("neznámý stav");
        return failed();
    }
    u.complete = v == "complete";
    std::vector<Position> mine;
    for (const PlanPosition* p : positions_of(plan, u.shard))
        mine.push_back(p->path);
    const auto count = static_cast<int64_t>(mine.size());
    const int32_t cells = plan.nx * plan.ny * plan.nz;
    if (!r.number_field("positions", count, count, u.positions) ||
        !r.number_field("next-position", u.complete ? count : 0, count, u.next_position) ||
        !r.numbers_field("place", -1, u.place, cells) ||
        (!u.complete && !r.unsigned_field("spent-ms", u.spent_ms)) ||
        !r.unsigned_field("calls", u.calls) ||
        !r.counts_field("searched", u.next_position, u.searched) ||
        !read_fillings(r, cells, mine, u.fillings) ||
        !r.number_field("remainders", 0, std::numeric_limits<int64_t>::max(), n))
        return failed();
    for (int64_t i = 0; i < n; ++i) {
        Position p;
        if (!read_path(r, "remainder", cells, p)) return failed();
        if (!lies_below_one(p, mine)) {
            r.fail("zbylá pozice " + position_text(p) + " neleží pod pozicí dílu");
            return failed();
        }
        u.remainders.push_back(std::move(p));
    }
    if (!disjoint_in_walk_order(u.remainders,
                                [](const Position& p) -> const Position& { return p; })) {
        r.fail("zbylé pozice se překrývají nebo nejsou seřazeny");
        return failed();
    }
    if (u.complete) {
        int64_t estimate = 0;
        if (!r.number_field("remainder-estimate", 0, most_estimate, estimate)) return failed();
        u.remainder_estimate = static_cast<double>(estimate);
    }
    if (!r.end()) return failed();
    uint64_t searched = 0;
    for (uint64_t c : u.searched)
        if (__builtin_add_overflow(searched, c, &searched)) searched = UINT64_MAX;
    if ((u.complete && !u.place.empty()) || (!u.complete && !u.remainders.empty()) ||
        (u.next_position == count && !u.place.empty()) || searched > u.calls ||
        (!u.complete && static_cast<int64_t>(u.searched.size()) != u.next_position) ||
        (u.remainders.empty() && static_cast<int64_t>(u.searched.size()) != u.next_position)) {
        read.failure = Failure{2, "soubor dílu „" + name + "“: údaje o postupu si odporují"};
        return read;
    }
    return read;
}

PlanUnitLoad load_plan_unit(const std::string& path, const Plan& plan) {
    PlanUnitLoad load;
    std::string text;
    if (!read_file(path, text)) {
        load.missing = errno == ENOENT;
        load.failure =
            failure_of(2, "soubor dílu „" + path + "“ nejde přečíst", errno, "chyba čtení");
        return load;
    }
    Read<PlanUnitFile> read = parse_plan_unit(text, path, plan);
    load.unit = std::move(read.value);
    load.failure = std::move(read.failure);
    return load;
}

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The processor time the process has used: what a budget counts, so that a unit held stopped
// (by a signal, or by a batch engine that suspends it) or sharing its processor spends nothing.
double processor_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class Stop { none, budget, checkpoint };

struct UnitRun {
    UnitRun(const Plan& p, const PlanJob& j) : plan(p), job(j) {}
    const Plan& plan;
    const PlanJob& job;
    std::vector<const PlanPosition*> mine;
    PlanUnitFile state;
    std::string checkpoint_path;
    Clock::time_point started = Clock::now();
    Clock::time_point last_checkpoint = started;
    Clock::time_point last_progress = started;
    double processor_started = processor_seconds();
    uint64_t spent_before = 0;  // milliseconds of processor time, from the checkpoint
    uint64_t calls_before = 0;  // the checkpoint's calls
    Cube box;
    SearchStats stats;
    Walker w;
    bool mirror = false;
    Stop stop = Stop::none;
    const char* stopped_by = nullptr;
    std::optional<Failure> failure;
};

std::string unit_text(const UnitRun& run) {
    return std::to_string(run.job.shard) + "/" + std::to_string(run.plan.units);
}

uint64_t spent_ms(const UnitRun& run) {
    return run.spent_before +
           static_cast<uint64_t>((processor_seconds() - run.processor_started) * 1000);
}

// Writes the state as a checkpoint: the walk stands at `place` in the next position (empty:
// between positions) with `calls` made.
std::optional<Failure> write_checkpoint(UnitRun& run, std::vector<int32_t> place, uint64_t calls) {
    PlanUnitFile s = run.state;
    s.complete = false;
    s.place = std::move(place);
    s.calls = calls;
    s.spent_ms = spent_ms(run);
    return write_atomically(run.checkpoint_path, format_plan_unit(s));
}

void progress_line(const UnitRun& run, uint64_t calls) {
    std::size_t found = 0;
    for (const PositionFilling& f : run.state.fillings)
        found += f.trials.empty() ? 1 : 2;  // the merge writes a mirror beside each
    std::fprintf(run.job.progress,
                 "vevuvedu: díl %s, generace %d: pozice %lld z %lld, vyplnění %zu, volání %llu,"
                 " uplynulo %s\n",
                 unit_text(run).c_str(), run.plan.generation,
                 static_cast<long long>(run.state.next_position + 1),  // the one searched now
                 static_cast<long long>(run.state.positions), found,
                 static_cast<unsigned long long>(calls),
                 duration_text(seconds_since(run.started)).c_str());
    std::fflush(run.job.progress);
}

// Every so many calls: whether the budget is spent or the unit must stop at a checkpoint, and
// the progress line and the checkpoint when due. The call that ticks is given back: its trial
// is tried again after a stop.
bool tick(UnitRun& run, std::size_t base) {
    const PlanJob& job = run.job;
    const uint64_t calls = run.stats.calls - 1;
    auto stop = [&](Stop how, const char* why) {
        run.stop = how;
        run.stopped_by = why;
        return true;
    };
    if (job.budget_calls > 0 && calls >= job.budget_calls) return stop(Stop::budget, nullptr);
    if (job.stop_after_calls > 0 && calls - run.calls_before >= job.stop_after_calls)
        return stop(Stop::checkpoint, "počet volání");
    if (job.stop_signal != nullptr && *job.stop_signal != 0)
        return stop(Stop::checkpoint, "signál");
    if (job.time_limit > 0 && seconds_since(run.started) >= job.time_limit)
        return stop(Stop::checkpoint, "časový limit");
    if (job.budget > 0 && static_cast<double>(spent_ms(run)) >= job.budget * 1000)
        return stop(Stop::budget, nullptr);
    if (job.progress_every > 0 && seconds_since(run.last_progress) >= job.progress_every) {
        run.last_progress = Clock::now();
        progress_line(run, calls);
    }
    if (job.checkpoint_every > 0 && seconds_since(run.last_checkpoint) >= job.checkpoint_every) {
        run.last_checkpoint = Clock::now();
        if (std::optional<Failure> f = write_checkpoint(run, place_of(run.w, base), calls)) {
            run.failure = f;
            return true;
        }
    }
    return false;
}

struct Searcher {
    UnitRun& run;
    std::size_t base;
    void filling(const Frame& last) {
        run.state.fillings.push_back(filling_here(run.w, last, run.mirror));
    }
    void mirror_half() {}  // the merge writes the mirrors of every unit's fillings
    bool split(const Frame&) { return false; }
    bool tick() { return ::tick(run, base); }
};

// After a budget stop: tries every continuation the walk has not tried yet, from the top of the
// stack down to `base`, as the walk would, and keeps those that are open as remainders; the
// fillings among them are kept, the rest ends there. The stack then holds `base` frames.
void spill(UnitRun& run, std::size_t base) {
    Walker& w = run.w;
    // Invariant: the remainders and the fillings kept cover what the walk did not search of
    // the frames above `base`, up to each frame's `next`.
    while (w.stack.size() > base) {
        Frame& top = w.stack.back();
        if (top.next >= continuations(w, top, run.mirror && w.stack.size() == 1)) {
            unlay(w, top);
            w.stack.pop_back();
            continue;
        }
        const int32_t trial = top.next++;
        if (try_child(w, trial, run.mirror, run.state.fillings) == Laid::open) {
            Position p = position_of(w);
            p.push_back(trial);
            run.state.remainders.push_back(std::move(p));
        }
    }
}

// Adds the position after those searched to their end, the calls now `calls`.
void note_searched(PlanUnitFile& s, uint64_t calls) {
    uint64_t before = 0;
    for (uint64_t c : s.searched)
        before += c;
    s.searched.push_back(calls - before);
}

// Searches the positions from the state's next one; the stop that ended it, if any.
std::optional<Failure> search_positions(UnitRun& run) {
    PlanUnitFile& s = run.state;
    Walker& w = run.w;
    for (; s.next_position < s.positions; ++s.next_position) {
        const Position& path = run.mine[static_cast<std::size_t>(s.next_position)]->path;
        const bool laid = s.place.empty() ? lay_position(w, path, run.mirror)
                                          : lay_place(w, path, s.place, run.mirror);
        if (!laid)
            return Failure{2, "pozici " + position_text(path) + " dílu " + unit_text(run) +
                                  " nejde položit: plán nebo kontrolní bod nepatří k sobě"};
        s.place.clear();  // laid: the walk holds it now
        const std::size_t base = path.size();
        Searcher searcher{run, base};
        walk(w, base, run.mirror, 0, searcher);
        if (run.failure) return run.failure;
        if (run.stop == Stop::checkpoint) {
            const std::vector<int32_t> place = place_of(w, base);
            unwind(w, 0);
            return write_checkpoint(run, place, run.stats.calls - 1);
        }
        if (run.stop == Stop::budget) {
            --w.stack.back().next;  // the tick's trial and call are given back
            --run.stats.calls;
            const std::size_t left = s.remainders.size();
            spill(run, base);
            unwind(w, 0);
            if (s.remainders.size() == left) note_searched(s, run.stats.calls);  // nothing left
            for (int64_t i = s.next_position + 1; i < s.positions; ++i)
                s.remainders.push_back(run.mine[static_cast<std::size_t>(i)]->path);
            s.next_position = s.positions;
            // What the next plan will split, estimated as it will: the status weighs the
            // calls made against the estimate they used up.
            s.remainder_estimate = estimate_positions(w, s.remainders, run.mirror, 8,
                                                      static_cast<uint32_t>(run.job.shard));
            break;
        }
        unwind(w, 0);
        note_searched(s, run.stats.calls);
    }
    s.calls = run.stats.calls;
    return std::nullopt;
}

}  // namespace

std::optional<Failure> run_plan_unit(const Plan& plan, const PlanJob& job) {
    const std::string name = std::to_string(job.shard) + "/" + std::to_string(plan.units);
    // A complete result is read without the lock, and again once it is held (see unit.cpp).
    UnitLock lock;
    for (bool locked = false;; locked = true) {
        const PlanUnitLoad done = load_plan_unit(job.out, plan);
        if (!done.missing && done.failure) return done.failure;
        if (!done.missing) {
            if (done.unit.shard != job.shard)
                return Failure{2, "výsledek „" + job.out + "“ je dílu " +
                                      std::to_string(done.unit.shard) + ", ne " + name};
            if (done.unit.complete) return std::nullopt;
            return Failure{2, "výsledek „" + job.out + "“ není hotový, je to kontrolní bod"};
        }
        if (locked) break;
        if (std::optional<Failure> f = take_lock(lock, job.out, name)) return f;
    }
    remove_leftovers(job.out);
    UnitRun run(plan, job);
    run.mine = positions_of(plan, job.shard);
    run.checkpoint_path = job.out + ".checkpoint";
    const PlanUnitLoad resumed = load_plan_unit(run.checkpoint_path, plan);
    if (!resumed.missing && resumed.failure) return resumed.failure;
    if (!resumed.missing) {
        if (resumed.unit.complete || resumed.unit.shard != job.shard)
            return Failure{2, "kontrolní bod „" + run.checkpoint_path + "“ nepatří k dílu " + name};
        run.state = resumed.unit;
    } else {
        PlanUnitFile& s = run.state;
        s.program = ORV_VERSION;
        s.plan = plan.id;
        s.generation = plan.generation;
        s.shard = job.shard;
        s.shards = plan.units;
        s.positions = static_cast<int64_t>(run.mine.size());
    }
    run.spent_before = run.state.spent_ms;
    run.calls_before = run.state.calls;
    try {
        if (std::optional<Failure> f = plan_box(plan, run.box)) return f;
        // A folder the result cannot be written to shows now, not after hours of search.
        if (std::optional<Failure> f = write_checkpoint(run, run.state.place, run.state.calls))
            return f;
        run.stats.calls = run.state.calls;
        start_walker(run.w, run.box, run.stats, take_start(run.box), 2);
        run.mirror = mirror_symmetric(run.box, {0, 0, 0}, 0);
        if (job.budget_calls > 0 || job.stop_after_calls > 0) run.w.tick_mask = 0;
        if (std::optional<Failure> f = search_positions(run)) return f;
    } catch (const std::bad_alloc&) {
        return memory_failure();
    }
    if (run.stop == Stop::checkpoint)
        return Failure{stopped_status, "díl " + name + " zastaven (" + run.stopped_by +
                                           "), stav uložen v „" + run.checkpoint_path +
                                           "“; týž příkaz bude pokračovat"};
    run.state.complete = true;
    if (std::optional<Failure> f = write_atomically(job.out, format_plan_unit(run.state))) return f;
    std::remove(run.checkpoint_path.c_str());
    return std::nullopt;
}
