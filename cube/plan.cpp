// vevuvedu: making, writing and reading a plan.
#include "plan.hpp"

#include "box.hpp"
#include "estimate_left.hpp"
#include "fields.hpp"
#include "files.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <new>
#include <queue>
#include <random>

// Points the walker's stats at a throwaway while diving, so the dives' calls never count as the
// search's own. The stats are restored afterwards. Callers in this file pass at least one dive.
double mean_of_dives(Walker& w, bool mirror, int dives, std::mt19937& rng,
                     std::vector<Frame>& scratch) {
    SearchStats dived;
    SearchStats* const stats = w.stats;
    w.stats = &dived;
    double sum = 0;
    for (int i = 0; i < dives; ++i)
        sum += dive_calls(w, mirror, rng, scratch);
    w.stats = stats;
    return sum / dives;
}

// Clamps and rounds the estimate for writing. For example, −3.2 gives 0 and 12.6 gives 13.
int64_t estimate_count(double estimate) {
    return std::llround(std::clamp(estimate, 0.0, static_cast<double>(most_estimate)));
}

// Uses one generator, seeded once, for all positions, so the same seed and order give the same
// sum. Positions that cannot be laid add nothing, and the walker is unwound to the root after each
// position.
double estimate_positions(Walker& w, const std::vector<Position>& positions, bool mirror, int dives,
                          uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Frame> scratch;
    double sum = 0;
    for (const Position& p : positions) {
        if (!lay_position(w, p, mirror)) continue;
        sum += mean_of_dives(w, mirror, dives, rng, scratch);
        unwind(w, 0);
    }
    return sum;
}

namespace {

// Counts the positions of every unit and lists them unit by unit, each unit's in walk order.
void index_units(Plan& plan) {
    // Counting sort by unit: `first[k]` to `first[k+1]` is unit k's range in `by_unit`. For
    // example, two units and positions of units [1, 0, 1] give `first` = [0, 1, 3] and `by_unit` =
    // [1, 0, 2]. Indices rise within each range, so each unit keeps the order of `positions`.
    plan.first.assign(static_cast<std::size_t>(plan.units) + 1, 0);
    for (const PlanPosition& p : plan.positions)
        ++plan.first[static_cast<std::size_t>(p.unit) + 1];
    for (std::size_t k = 1; k < plan.first.size(); ++k)
        plan.first[k] += plan.first[k - 1];
    plan.by_unit.resize(plan.positions.size());
    std::vector<std::size_t> next(plan.first.begin(), plan.first.end() - 1);
    for (std::size_t i = 0; i < plan.positions.size(); ++i)
        plan.by_unit[next[static_cast<std::size_t>(plan.positions[i].unit)]++] =
            static_cast<uint32_t>(i);
}

using Clock = std::chrono::steady_clock;

// The walk a plan is made on; its calls are the splitting's, which the plan keeps.
struct Planner {
    // The splitting's own calls; the walker counts into these except while dives or measuring
    // point it elsewhere.
    SearchStats stats;
    Walker w;
    bool mirror = false;
    std::mt19937 rng;
    std::vector<Frame> scratch;
    int dive_count = 8;
};

// A walk that counts its calls and stops at a time.
struct Timed {
    Clock::time_point until;
    void filling(const Frame&) {}
    void mirror_half() {}
    bool split(const Frame&) { return false; }
    // True once the clock reaches `until`; this is what ends the timed walk.
    bool tick() { return Clock::now() >= until; }
};

// The nanoseconds a call of the search takes here: `seconds_each` of search below each of four
// positions spread over the plan (0 for a plan of none, or of no calls).
uint64_t measure_call(Planner& p, const std::vector<PlanPosition>& positions, double seconds_each) {
    // Samples the positions at indices 0, n/4, n/2 and 3n/4. For example, n = 10 gives 0, 2, 5 and
    // 7, and n = 1 gives position 0 four times. The measured seconds are divided over the calls
    // counted, with a result of at least 1 ns.
    SearchStats counted;
    p.w.stats = &counted;
    double seconds = 0;
    for (int i = 0; i < 4 && !positions.empty(); ++i) {
        const Position& path = positions[positions.size() * static_cast<std::size_t>(i) / 4].path;
        lay_position(p.w, path, p.mirror);
        const Clock::time_point start = Clock::now();
        Timed timed{start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(seconds_each))};
        walk(p.w, path.size(), p.mirror, 0, timed);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        unwind(p.w, 0);
    }
    // Restores the walker's counting to the splitting's stats, so `top_calls` excludes the timed
    // walks.
    p.w.stats = &p.stats;
    if (counted.calls == 0) return 0;
    return static_cast<uint64_t>(
        std::llround(std::max(1.0, seconds * 1e9 / static_cast<double>(counted.calls))));
}

// The mean of the dives below the position laid now.
double estimate_here(Planner& p) {
    return mean_of_dives(p.w, p.mirror, p.dive_count, p.rng, p.scratch);
}

// Splits the position laid now, `path`, into its children: the open ones, estimated, go to
// `children`; the fillings to the plan.
void split_here(Planner& p, const Position& path, Plan& plan, std::vector<PlanPosition>& children) {
    // The mirror flag is passed only at the root. Each trial that is not blocked counts one call,
    // and `top.next` is left one past the last such trial. An open child is estimated while pushed
    // on the stack, then popped, and every laid trial is unlaid.
    Walker& w = p.w;
    Frame& top = w.stack.back();
    const int32_t tried = continuations(w, top, p.mirror && w.stack.size() == 1);
    for (int32_t trial = 0; trial < tried; ++trial) {
        Frame next;
        if (!continuation(w, top, trial, next)) continue;
        ++w.stats->calls;
        const Laid how = lay(w, next);
        if (how == Laid::blocked) continue;
        top.next = trial + 1;
        if (how == Laid::full) plan.fillings.push_back(filling_here(w, next, p.mirror));
        if (how == Laid::open) {
            w.stack.push_back(next);
            PlanPosition child{path, 0, 0};
            child.path.push_back(trial);
            child.estimate = estimate_here(p);
            children.push_back(std::move(child));
            w.stack.pop_back();
        }
        unlay(w, next);
    }
}

// Deals the positions to the units, the largest estimate first, each to the unit whose
// estimates add up to the least so far.
void deal(std::vector<PlanPosition>& positions, int64_t units) {
    // Puts the largest estimates first; the stable sort keeps path order among equal ones. The
    // heap gives the least loaded unit, and the lower number on a tie. For example, estimates 5,
    // 4, 3, 3 over two units go to 0, 1, 1, 0, giving loads 8 and 7.
    std::vector<std::size_t> order(positions.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return positions[a].estimate > positions[b].estimate;
    });
    using Load = std::pair<double, int64_t>;
    std::priority_queue<Load, std::vector<Load>, std::greater<Load>> least;
    for (int64_t k = 0; k < units; ++k)
        least.push({0, k});
    for (std::size_t i : order) {
        Load l = least.top();
        least.pop();
        positions[i].unit = l.second;
        l.first += positions[i].estimate;
        least.push(l);
    }
}

}  // namespace

// Records the box, its taken cells and the sources, then estimates each open source. It repeatedly
// splits the position with the largest estimate into its children until a limit is reached. The
// unsplit positions, sorted by path, are dealt to the units and indexed, and a call's time may be
// measured. A source that is not open is refused with status 2.
Read<Plan> make_plan(Cube& box, const std::vector<Position>& sources, int32_t generation,
                     uint64_t parent, const PlanSettings& settings) {
    Read<Plan> read;
    Plan& plan = read.value;
    plan.program = ORV_VERSION;
    plan.nx = box.nx;
    plan.ny = box.ny;
    plan.nz = box.nz;
    for (int32_t cell = 0; cell < box.celkem_poli; ++cell)
        if (box.cells[cell] != 0) plan.taken.push_back(cell);
    plan.generation = generation;
    plan.parent = parent;
    plan.sources = sources;
    plan.units = settings.units;
    const Clock::time_point started = Clock::now();
    try {
        Planner p;
        p.rng.seed(settings.seed);
        p.dive_count = std::max(settings.dives, 1);
        start_walker(p.w, box, p.stats, take_start(box), 2);
        p.mirror = mirror_symmetric(box, {0, 0, 0}, 0);
        std::vector<PlanPosition> open;
        for (const Position& source : sources) {
            // The root cannot be laid as a position, so its first frame is laid here. A full box
            // records a filling, and a blocked one adds nothing. Only an open root goes on to be
            // estimated.
            if (source.empty() && generation == 0) {
                // The whole tree: the first segment is the search's first call.
                ++p.stats.calls;
                const Frame first = first_frame(box);
                const Laid how = lay(p.w, first);
                if (how == Laid::full) plan.fillings.push_back(filling_here(p.w, first, false));
                if (how != Laid::blocked) unlay(p.w, first);
                if (how != Laid::open) continue;
            }
            if (!lay_position(p.w, source, p.mirror)) {
                read.failure = Failure{2, "pozice " + position_text(source) +
                                              " není otevřená pozice tohoto kvádru"};
                return read;
            }
            // The estimate needs the source laid; unwinding returns the walker to the root for the
            // next source.
            open.push_back({source, 0, estimate_here(p)});
            unwind(p.w, 0);
        }
        // Invariant: `open` and the fillings cover the sources exactly, less the nodes split,
        // and `total` is the sum of the estimates in `open`.
        double total = 0;
        for (const PlanPosition& o : open)
            total += o.estimate;
        // By default, 16 positions per unit, so 4 units give 64, and splitting stops for good at 4
        // × 64 = 256 positions.
        const int64_t most = settings.most_positions > 0
                                 ? settings.most_positions
                                 : 16 * std::max<int64_t>(settings.units, 1);
        auto smaller = [&](std::size_t a, std::size_t b) {
            return open[a].estimate < open[b].estimate;
        };
        std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(smaller)> largest(
            smaller);
        for (std::size_t i = 0; i < open.size(); ++i)
            largest.push(i);
        std::vector<bool> split(open.size(), false);
        std::vector<PlanPosition> children;
        int64_t kept = static_cast<int64_t>(open.size());
        // Past `most` positions, only those above one unit's even share are split, up to four
        // times as many positions: a heavy position left whole would make its unit heavy.
        while (!largest.empty() && kept < 4 * most) {
            // The heap's top is the largest estimate. Once it is at or below `share` times the
            // even share, no other position qualifies either. For example, a total of 1000 over 4
            // units gives an even share of 250, and a share of 0.5 stops at 125.
            const std::size_t i = largest.top();
            const double even = total / static_cast<double>(settings.units);
            if (open[i].estimate <= settings.share * even) break;
            if (kept >= most && open[i].estimate <= even) break;
            if (std::chrono::duration<double>(Clock::now() - started).count() > settings.seconds)
                break;
            largest.pop();
            lay_position(p.w, open[i].path, p.mirror);  // open: it was estimated laid
            children.clear();
            split_here(p, open[i].path, plan, children);
            unwind(p.w, 0);
            split[i] = true;
            // Keeps `split` indexed like `open` as the children are appended.
            split.resize(open.size() + children.size(), false);
            total -= open[i].estimate;
            --kept;
            for (PlanPosition& child : children) {
                total += child.estimate;
                open.push_back(std::move(child));
                largest.push(open.size() - 1);
                ++kept;
            }
        }
        // Only the leaves remain. Sorting them by path gives the walk order that `parse_plan`
        // requires.
        for (std::size_t i = 0; i < open.size(); ++i)
            if (!split[i]) plan.positions.push_back(std::move(open[i]));
        std::sort(plan.positions.begin(), plan.positions.end(),
                  [](const PlanPosition& a, const PlanPosition& b) { return a.path < b.path; });
        std::sort(
            plan.fillings.begin(), plan.fillings.end(),
            [](const PositionFilling& a, const PositionFilling& b) { return a.path < b.path; });
        deal(plan.positions, settings.units);
        index_units(plan);
        // Holds only the splitting's and the root's calls, because dives count elsewhere.
        plan.top_calls = p.stats.calls;
        if (settings.measure_seconds > 0)
            plan.ns_per_call = measure_call(p, plan.positions, settings.measure_seconds / 4);
        // By the invariant, this is the sum of the estimates of the positions kept.
        plan.estimate = total;
    } catch (const std::bad_alloc&) {
        read.failure = memory_failure();
    }
    return read;
}

namespace {}  // namespace

// Writes the fields in the order `parse_plan` reads them, with estimates rounded. It sets
// `plan.id` to the hash of the text before the checksum, which is why the plan is not const.
// `parse_plan` hashes all but the last 26 characters, so the two ids agree when the checksum
// appends exactly 26.
std::string format_plan(Plan& plan) {
    std::string text(plan_magic);
    text += "program " + plan.program + "\n";
    text += "box " + std::to_string(plan.nx) + "x" + std::to_string(plan.ny) + "x" +
            std::to_string(plan.nz) + "\n";
    text += "taken-cells";
    append_numbers(text, plan.taken);
    text += "generation " + std::to_string(plan.generation) + "\n";
    text += "parent " + hex(plan.parent) + "\n";
    text += "sources " + std::to_string(plan.sources.size()) + "\n";
    for (const Position& s : plan.sources)
        append_path(text, "source", s);
    text += "units " + std::to_string(plan.units) + "\n";
    text += "top-calls " + std::to_string(plan.top_calls) + "\n";
    text += "estimate " + std::to_string(estimate_count(plan.estimate)) + "\n";
    text += "ns-per-call " + std::to_string(plan.ns_per_call) + "\n";
    append_fillings(text, plan.fillings);
    text += "positions " + std::to_string(plan.positions.size()) + "\n";
    for (const PlanPosition& p : plan.positions) {
        text += "position " + std::to_string(p.unit) + " " +
                std::to_string(estimate_count(p.estimate)) + "\n";
        append_path(text, "path", p.path);
    }
    plan.id = fnv1a(text);
    append_checksum(text);
    return text;
}

// Reads the fields in `format_plan`'s order and stops at the first bad one with the reader's
// failure. Order and overlap checks run over every position, but with `only_unit` of 0 or more,
// only that unit's positions are kept.
Read<Plan> parse_plan(std::string_view text, const std::string& name, int64_t only_unit) {
    Read<Plan> read;
    Plan& plan = read.value;
    FieldReader r{text, "plán", name, 0, std::nullopt};
    auto failed = [&] {
        read.failure = r.failure;
        return read;
    };
    if (!r.whole()) return failed();
    std::string_view v;
    if (!r.format("vevuvedu-plan", plan_format)) return failed();
    if (!r.field("program", v)) return failed();
    plan.program = std::string(v);
    if (!r.box_field(plan.nx, plan.ny, plan.nz)) return failed();
    const int32_t cells = plan.nx * plan.ny * plan.nz;
    int64_t n = 0;
    if (!r.numbers_field("taken-cells", -1, plan.taken, cells)) return failed();
    // Taken cells must lie within the box and strictly increase, which also rules out duplicates.
    // `make_plan` writes them in ascending cell order.
    for (std::size_t i = 0; i < plan.taken.size(); ++i)
        if (plan.taken[i] < 0 || plan.taken[i] >= cells ||
            (i > 0 && plan.taken[i] <= plan.taken[i - 1])) {
            r.fail("chybné obsazené pole");
            return failed();
        }
    if (!r.number_field("generation", 0, std::numeric_limits<int32_t>::max(), n)) return failed();
    plan.generation = static_cast<int32_t>(n);
    if (!r.hex_field("parent", plan.parent)) return failed();
    if (!r.number_field("sources", 0, std::numeric_limits<int64_t>::max(), n)) return failed();
    for (int64_t i = 0; i < n; ++i) {
        Position s;
        if (!read_path(r, "source", cells, s)) return failed();
        plan.sources.push_back(std::move(s));
    }
    if (!disjoint_in_walk_order(plan.sources,
                                [](const Position& p) -> const Position& { return p; })) {
        r.fail("zdrojové pozice se překrývají nebo nejsou seřazeny");
        return failed();
    }
    // Generation 0 goes with a parent of 0 and the single empty source, the whole tree. Every
    // later generation needs a parent other than 0.
    if ((plan.generation == 0) != (plan.parent == 0) ||
        (plan.generation == 0 && plan.sources != std::vector<Position>{Position{}})) {
        r.fail("generace, předchozí plán a zdroje si odporují");
        return failed();
    }
    if (!r.number_field("units", 1, 1000000000, plan.units)) return failed();
    int64_t estimate = 0;
    if (!r.unsigned_field("top-calls", plan.top_calls) ||
        !r.number_field("estimate", 0, most_estimate, estimate))
        return failed();
    plan.estimate = static_cast<double>(estimate);
    if (!r.unsigned_field("ns-per-call", plan.ns_per_call) ||
        !read_fillings(r, cells, plan.sources, plan.fillings))
        return failed();
    if (!r.number_field("positions", 0, std::numeric_limits<int64_t>::max(), n)) return failed();
    Position before;  // the position read last
    for (int64_t i = 0; i < n; ++i) {
        PlanPosition p;
        if (!r.field("position", v)) return failed();
        const std::size_t blank = v.find(' ');
        int64_t unit = 0, guess = 0;
        // The line is "unit estimate". With no blank, `r.fail` records the reason inside the
        // condition itself. The unit must lie in [0, units−1].
        if ((blank == std::string_view::npos && !r.fail("chybná pozice")) ||
            !r.number(v.substr(0, blank), 0, plan.units - 1, unit, "position") ||
            !r.number(v.substr(blank + 1), 0, most_estimate, guess, "position") ||
            !read_path(r, "path", cells, p.path))
            return failed();
        p.unit = unit;
        p.estimate = static_cast<double>(guess);
        if (!lies_below_one(p.path, plan.sources)) {
            r.fail("pozice " + position_text(p.path) + " neleží pod žádnou zdrojovou pozicí");
            return failed();
        }
        // Each path must come after the one before and not lie below it. For example, [2] followed
        // by [2, 1] is refused.
        if (i > 0 && (!(before < p.path) || lies_below(p.path, before))) {
            r.fail("pozice se překrývají nebo nejsou seřazeny");
            return failed();
        }
        before = p.path;
        if (only_unit < 0 || p.unit == only_unit) plan.positions.push_back(std::move(p));
    }
    // Checked only when all positions were kept, since a filtered list could miss the position
    // above a filling.
    if (only_unit < 0) {
        std::vector<Position> paths;
        for (const PlanPosition& p : plan.positions)
            paths.push_back(p.path);
        for (const PositionFilling& f : plan.fillings)
            if (lies_below_one(f.path, paths)) {
                r.fail("vyplnění plánu leží pod jeho pozicí");
                return failed();
            }
    }
    if (!r.end()) return failed();
    // `by_unit` holds 32-bit indices.
    if (plan.positions.size() > UINT32_MAX) {
        r.fail("příliš mnoho pozic");
        return failed();
    }
    index_units(plan);
    // Hashes the same span that `format_plan` hashed, the text without its checksum.
    plan.id = fnv1a(text.substr(0, text.size() - 26));
    return read;
}

Read<Plan> load_plan(const std::string& path, int64_t only_unit) {
    std::string text;
    if (!read_file(path, text))
        return {Plan{}, failure_of(2, "plán „" + path + "“ nejde přečíst", errno, "chyba čtení")};
    return parse_plan(text, path, only_unit);
}

// Makes the cube, with status 3 when memory runs out, and marks the plan's taken cells.
// `parse_plan` has already kept those within the box.
std::optional<Failure> plan_box(const Plan& plan, Cube& box) {
    if (!make_cube(box, plan.nx, plan.ny, plan.nz))
        return Failure{3, "na kvádr " + std::to_string(plan.nx) + "x" + std::to_string(plan.ny) +
                              "x" + std::to_string(plan.nz) + " nestačí paměť"};
    for (int32_t cell : plan.taken)
        box.cells[cell] = taken_cell;
    return std::nullopt;
}

// Needs `index_units` run on the plan and `unit` below `plan.units`. The pointers, in walk order,
// point into `plan.positions` and hold only while it is unchanged.
std::vector<const PlanPosition*> positions_of(const Plan& plan, int64_t unit) {
    std::vector<const PlanPosition*> mine;
    const auto k = static_cast<std::size_t>(unit);
    for (std::size_t i = plan.first[k]; i < plan.first[k + 1]; ++i)
        mine.push_back(&plan.positions[plan.by_unit[i]]);
    return mine;
}
