// Planned runs: a plan of positions, its units with budgets, their remainders planned again
// generation after generation, and the merge of them all against the single walk.
#include "box.hpp"
#include "boxes.hpp"
#include "campaign.hpp"
#include "fields.hpp"
#include "files.hpp"
#include "plan.hpp"
#include "plan_status.hpp"
#include "plan_unit.hpp"
#include "unit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

PlanSettings settings_for(int64_t units) {
    PlanSettings s;
    s.units = units;
    s.dives = 4;
    s.measure_seconds = 0.01;
    return s;
}

fs::path generation_folder(const fs::path& run, int32_t g) {
    return run / ("gen-" + std::to_string(g));
}

// Runs a planned search of `k` in `run` to its end: gen-G/plan.vvp and gen-G/unit-K.vvr, every
// unit with a budget of `budget` calls (0: none), and the next plan from the remainders until
// none is left. The number of generations, 0 when a step failed.
int32_t run_generations(const Cube& k, int64_t units, uint64_t budget, const fs::path& run) {
    Cube box = copy_of(k);
    Read<Plan> plan = make_plan(box, {Position{}}, 0, 0, settings_for(units));
    for (int32_t g = 0;; ++g) {
        if (plan.failure || g > 200) {
            ADD_FAILURE() << "generation " << g << ": "
                          << (plan.failure ? plan.failure->reason : "too many");
            return 0;
        }
        const fs::path folder = generation_folder(run, g);
        fs::create_directories(folder);
        write_atomically((folder / "plan.vvp").string(), format_plan(plan.value));
        for (int64_t unit = 0; unit < units; ++unit) {
            PlanJob job;
            job.shard = unit;
            job.out = (folder / ("unit-" + std::to_string(unit) + ".vvr")).string();
            job.budget_calls = budget;
            if (const std::optional<Failure> f = run_plan_unit(plan.value, job)) {
                ADD_FAILURE() << "generation " << g << ", unit " << unit << ": " << f->reason;
                return 0;
            }
        }
        const Read<std::vector<Generation>> done = read_generations({folder.string()});
        if (done.failure) {
            ADD_FAILURE() << done.failure->reason;
            return 0;
        }
        const std::vector<Position> left = remainders_of(done.value.back());
        if (left.empty()) return g + 1;
        Cube next;
        plan_box(plan.value, next);
        plan = make_plan(next, left, g + 1, plan.value.id, settings_for(units));
    }
}

std::vector<std::string> generation_folders(const fs::path& run) {
    std::vector<std::string> folders;
    for (int32_t g = 0; fs::exists(generation_folder(run, g)); ++g)
        folders.push_back(generation_folder(run, g).string());
    return folders;
}

struct Merged {
    BoxSearch result;
    std::string printed;
    std::optional<Failure> failure;
};

Merged merge_run(const std::vector<std::string>& inputs) {
    Merged m;
    const Read<std::vector<Generation>> read = read_generations(inputs);
    m.failure = read.failure;
    if (!m.failure) m.failure = check_lineage(read.value);
    if (!m.failure) m.result = merge_generations(read.value, {append, &m.printed});
    return m;
}

// Every box searched through generations of budgeted units, whatever the units and the budget,
// merges to the single walk's fillings in its order, and its calls: the positions the units
// searched and the plans split cover the tree exactly once.
TEST(PlannedRuns, GenerationsMergedGiveTheSingleWalk) {
    std::mt19937 rng(11);
    std::vector<Cube> boxes;
    for (int32_t n = 1; n <= 5; ++n)
        boxes.push_back(box(n, n, n));  // from 3 on, mirrored at the start
    boxes.push_back(box(4, 5, 6));
    boxes.push_back(box(1, 3, 3));  // the first segment is all there is
    {
        Cube mirrored = box(3, 6, 6);
        ASSERT_FALSE(load_taken(ORV_CUBE_CASES "/box-mirrored-pairs/files/taken", mirrored));
        boxes.push_back(std::move(mirrored));
    }
    while (boxes.size() < 30) {
        // One draw a statement: the same boxes whichever order a compiler gives arguments.
        const auto nx = 4 + static_cast<int32_t>(rng() % 3);
        const auto ny = 4 + static_cast<int32_t>(rng() % 3);
        const auto nz = 2 + static_cast<int32_t>(rng() % 4);
        const auto tries = 1 + static_cast<int32_t>(rng() % 20);
        Walk w = random_walk(rng, nx, ny, nz, tries);
        if (end_in_ring(rng, w)) boxes.push_back(walk_box(rng, w, boxes.size() % 3 == 0 ? 2 : 0));
    }
    int32_t deepest = 0, fillings = 0;
    for (const Cube& k : boxes) {
        Cube single = copy_of(k);
        const KeptSearch plain = search_kept(single);
        const int64_t units = 1 + static_cast<int64_t>(rng() % 5);
        // A generation searches at least a 2nd to a 21st of the tree: a few dozen generations
        // at the most.
        const uint64_t share = 2 + rng() % 20;
        const uint64_t budget =
            rng() % 4 == 0 ? 0 : 1 + plain.stats.calls / (static_cast<uint64_t>(units) * share);
        Folder run;
        const int32_t generations = run_generations(k, units, budget, run.path);
        ASSERT_GT(generations, 0);
        const Merged merged = merge_run(generation_folders(run.path));
        const std::string label = snapshot(k) + std::to_string(units) + " units, budget " +
                                  std::to_string(budget) + ", " + std::to_string(generations) +
                                  " generations";
        ASSERT_FALSE(merged.failure) << label << ": " << merged.failure->reason;
        ASSERT_EQ(merged.result.count, plain.count) << label;
        ASSERT_EQ(merged.printed, plain.printed) << label;
        EXPECT_EQ(merged.result.stats.calls, plain.stats.calls) << label;
        deepest = std::max(deepest, generations);
        fillings += plain.count;
    }
    EXPECT_GE(deepest, 4);  // the budgets left remainders, generation after generation
    EXPECT_GE(fillings, 30);
}

// The result file of a unit stopped at its checkpoint after every few calls and run again,
// until it ends, against that of a run never stopped.
std::string stopped_result(const Plan& plan, PlanJob job, uint64_t every, int& runs) {
    runs = 0;
    for (job.stop_after_calls = every;;) {
        const std::optional<Failure> f = run_plan_unit(plan, job);
        ++runs;
        if (!f) break;
        if (f->status != stopped_status || runs > 2000) {
            ADD_FAILURE() << "run " << runs << ": status " << f->status << ": " << f->reason;
            return {};
        }
    }
    std::string text;
    read_file(job.out, text);
    return text;
}

TEST(PlannedRuns, AUnitStoppedAtAnyCallEndsWithTheFileOfARunNeverStopped) {
    std::mt19937 rng(5);
    int32_t stops = 0, remainders = 0;
    for (const Cube& k : {box(5, 5, 5), box(4, 5, 6), box(5, 4, 4)}) {
        Cube b = copy_of(k);
        Read<Plan> plan = make_plan(b, {Position{}}, 0, 0, settings_for(3));
        ASSERT_FALSE(plan.failure);
        format_plan(plan.value);
        for (int64_t unit = 0; unit < 3; ++unit) {
            Folder folder;
            PlanJob job;
            job.shard = unit;
            job.budget_calls = rng() % 2 == 0 ? 0 : 500 + rng() % 3000;
            job.out = (folder.path / "whole.vvr").string();
            int runs = 0;
            const std::string whole = stopped_result(plan.value, job, 0, runs);
            const PlanUnitLoad unstopped = load_plan_unit(job.out, plan.value);
            ASSERT_FALSE(unstopped.failure);
            // From ten stops to a hundred, each after a number of calls drawn at random.
            const uint64_t calls = unstopped.unit.calls;
            const uint64_t every = 1 + calls / 100 + rng() % (calls / 10 + 1);
            job.out = (folder.path / "stopped.vvr").string();
            ASSERT_EQ(stopped_result(plan.value, job, every, runs), whole)
                << snapshot(k) << "unit " << unit << ", a stop every " << every << " calls";
            stops += runs - 1;
            const PlanUnitLoad load = load_plan_unit(job.out, plan.value);
            ASSERT_FALSE(load.failure);
            remainders += static_cast<int32_t>(load.unit.remainders.size());
            EXPECT_FALSE(fs::exists(job.out + ".checkpoint"));
        }
    }
    EXPECT_GE(stops, 100);
    EXPECT_GE(remainders, 10);
}

// Rewrites a file with `from` replaced by `to` and its checksum made again, as a hand that
// knows the format would.
void rewrite(const std::string& path, const std::string& from, const std::string& to) {
    std::string text;
    ASSERT_TRUE(read_file(path, text));
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    text.erase(text.rfind("checksum "));
    append_checksum(text);
    ASSERT_FALSE(write_atomically(path, text));
}

std::string refusal(const std::vector<std::string>& inputs) {
    const Merged m = merge_run(inputs);
    if (!m.failure) return "accepted";
    EXPECT_EQ(m.failure->status, 2);
    return m.failure->reason;
}

// A merge proves that the results cover the tree: a generation, a unit, a plan or a remainder
// missing, doubled, unfinished or foreign is refused, the file named.
TEST(PlannedRuns, AMergeRefusesResultsThatDoNotCoverTheTreeExactlyOnce) {
    Folder run, other;
    const Cube k = box(5, 5, 5);
    ASSERT_GE(run_generations(k, 2, 3000, run.path), 3);
    ASSERT_GE(run_generations(k, 3, 3000, other.path), 1);
    std::vector<std::string> all = generation_folders(run.path);
    ASSERT_EQ(refusal(all), "accepted");
    const fs::path g0 = generation_folder(run.path, 0), g1 = generation_folder(run.path, 1);

    EXPECT_NE(refusal({all.begin() + 1, all.end()}).find("chybí plán generace 0"),
              std::string::npos);
    EXPECT_NE(refusal({all.begin(), all.end() - 1}).find("neprohledaných pozic"),
              std::string::npos);
    {
        std::vector<std::string> skipped = all;
        skipped.erase(skipped.begin() + 1);
        EXPECT_NE(refusal(skipped).find("chybí plán generace 1"), std::string::npos);
    }
    {
        std::vector<std::string> foreign = all;
        foreign.push_back((generation_folder(other.path, 0) / "unit-2.vvr").string());
        EXPECT_NE(refusal(foreign).find("patří k plánu, který tu není"), std::string::npos);
    }
    fs::copy_file(g1 / "unit-0.vvr", g1 / "unit-0-again.vvr");
    EXPECT_NE(refusal(all).find("je tu dvakrát"), std::string::npos);
    fs::remove(g1 / "unit-0-again.vvr");
    fs::rename(g1 / "unit-1.vvr", run.path / "unit-1.vvr");
    EXPECT_NE(refusal(all).find("chybí 1 z 2 hotových dílů (1)"), std::string::npos);
    fs::rename(run.path / "unit-1.vvr", g1 / "unit-1.vvr");

    // A remainder dropped from a result: the next plan was not made from what is left.
    std::string text;
    ASSERT_TRUE(read_file((g0 / "unit-0.vvr").string(), text));
    const std::size_t first = text.find("\nremainder ");
    ASSERT_NE(first, std::string::npos) << "unit 0 of generation 0 left nothing";
    const std::size_t end = text.find('\n', first + 1);
    const std::string line = text.substr(first + 1, end - first);
    const std::size_t count_at = text.find("\nremainders ");
    const std::string count_line =
        text.substr(count_at + 1, text.find('\n', count_at + 1) - count_at);
    const int64_t count = std::stoll(count_line.substr(11));
    const std::string saved = text;
    rewrite((g0 / "unit-0.vvr").string(), line, "");
    rewrite((g0 / "unit-0.vvr").string(), count_line,
            "remainders " + std::to_string(count - 1) + "\n");
    EXPECT_NE(refusal(all).find("nevznikl ze zbytku dílů generace 0"), std::string::npos);
    ASSERT_FALSE(write_atomically((g0 / "unit-0.vvr").string(), saved));

    // A checkpoint is no result.
    const fs::path last = generation_folder(run.path, static_cast<int32_t>(all.size()) - 1);
    text.clear();
    ASSERT_TRUE(read_file((last / "unit-0.vvr").string(), text));
    rewrite((last / "unit-0.vvr").string(), "state complete\n", "state checkpoint\n");
    rewrite((last / "unit-0.vvr").string(), "\ncalls ", "\nspent-ms 1\ncalls ");
    rewrite((last / "unit-0.vvr").string(), "remainder-estimate 0\n", "");
    EXPECT_NE(refusal(all).find("není hotový výsledek"), std::string::npos) << refusal(all);
    ASSERT_FALSE(write_atomically((last / "unit-0.vvr").string(), text));

    // A damaged byte.
    text.clear();
    ASSERT_TRUE(read_file((g0 / "plan.vvp").string(), text));
    std::string damaged = text;
    damaged[damaged.size() / 2] ^= 1;
    ASSERT_FALSE(write_atomically((g0 / "plan.vvp").string(), damaged));
    EXPECT_NE(refusal(all).find("kontrolní součet nesouhlasí"), std::string::npos);
    ASSERT_FALSE(write_atomically((g0 / "plan.vvp").string(), text));
    EXPECT_EQ(refusal(all), "accepted");
}

// A plan is made only of positions that exist in the box and are open, and a unit's file is
// read only against its own plan.
TEST(PlannedRuns, PositionsThatAreNotOpenAndFilesOfAnotherPlanAreRefused) {
    const Cube k = box(5, 5, 5);
    for (const Position& bad : {Position{999}, Position{0}, Position{6}, Position{3, 9, 9, 9}}) {
        Cube b = copy_of(k);
        const Read<Plan> plan = make_plan(b, {bad}, 1, 1, settings_for(2));
        ASSERT_TRUE(plan.failure) << position_text(bad);
        EXPECT_EQ(plan.failure->status, 2);
    }
    Cube b = copy_of(k);
    Read<Plan> a = make_plan(b, {Position{}}, 0, 0, settings_for(2));
    Cube c = copy_of(k);
    Read<Plan> z = make_plan(c, {Position{}}, 0, 0, settings_for(3));
    format_plan(a.value);
    format_plan(z.value);
    Folder folder;
    PlanJob job;
    job.out = (folder.path / "unit.vvr").string();
    ASSERT_FALSE(run_plan_unit(a.value, job));
    const std::optional<Failure> f = run_plan_unit(z.value, job);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 2);
    EXPECT_NE(f->reason.find("patří k jinému plánu"), std::string::npos) << f->reason;
}

}  // namespace

namespace {

// The status of a planned run counts every generation's units from their files, and its calls
// add up to the whole search's once it is done.
TEST(PlannedRuns, TheStatusCountsEveryGenerationsUnitsAndCalls) {
    Folder run;
    const Cube k = box(4, 5, 6);
    Cube single = copy_of(k);
    const KeptSearch plain = search_kept(single);
    const int32_t generations = run_generations(k, 3, 2000, run.path);
    ASSERT_GE(generations, 2);
    Read<PlannedStatus> read = read_planned_status(run.path.string());
    ASSERT_FALSE(read.failure) << read.failure->reason;
    ASSERT_EQ(read.value.generations.size(), static_cast<std::size_t>(generations));
    uint64_t calls = 0;
    for (const GenerationStatus& g : read.value.generations) {
        EXPECT_EQ(g.complete.size(), 3u);
        calls += g.calls;
    }
    EXPECT_EQ(calls, plain.stats.calls);
    EXPECT_EQ(read.value.generations.back().remainders, 0);
    if (read.value.known) {
        EXPECT_EQ(read.value.calls_high, 0);  // nothing is left
    }

    // Unit 1 of the last generation stopped at a checkpoint, unit 2 not begun.
    const fs::path last = generation_folder(run.path, generations - 1);
    const Read<Plan> plan = load_plan((last / "plan.vvp").string());
    ASSERT_FALSE(plan.failure);
    fs::remove(last / "unit-1.vvr");
    fs::remove(last / "unit-2.vvr");
    PlanJob job;
    job.shard = 1;
    job.out = (last / "unit-1.vvr").string();
    job.stop_after_calls = 1;
    const std::optional<Failure> stopped = run_plan_unit(plan.value, job);
    read = read_planned_status(run.path.string());
    ASSERT_FALSE(read.failure) << read.failure->reason;
    const GenerationStatus& g = read.value.generations.back();
    EXPECT_EQ(g.complete, std::vector<int64_t>{0});
    EXPECT_EQ(g.stopped, std::vector<int64_t>(stopped ? 1 : 0, 1));
    EXPECT_EQ(g.untouched, stopped ? 1 : 2);
    const std::string text = format_planned_status(read.value);
    EXPECT_NE(text.find("nezačaté-díly 2\n"), std::string::npos) << text;

    // A file of no plan there is refused, named.
    fs::copy_file(generation_folder(run.path, 0) / "unit-0.vvr", last / "stray.vvr");
    read = read_planned_status(run.path.string());
    ASSERT_TRUE(read.failure);
    EXPECT_NE(read.failure->reason.find("stray.vvr"), std::string::npos) << read.failure->reason;
}

}  // namespace

namespace {

// A line that lacks a part is refused, not read as the end of the list it is in (found by the
// fuzzer: "position 0066" once ended a plan's positions early, and the plan was accepted).
TEST(PlannedRuns, AFileWithALineMissingAPartIsRefused) {
    Cube b = box(5, 5, 5);
    Read<Plan> plan = make_plan(b, {Position{}}, 0, 0, settings_for(3));
    ASSERT_FALSE(plan.failure);
    std::string text = format_plan(plan.value);
    const std::size_t at = text.find("\nposition 0 ");
    ASSERT_NE(at, std::string::npos);
    text.erase(at + 11, 1);
    text.erase(text.rfind("checksum "));
    append_checksum(text);
    const Read<Plan> read = parse_plan(text, "plan.vvp");
    ASSERT_TRUE(read.failure);
    EXPECT_EQ(read.failure->status, 2);
    EXPECT_NE(read.failure->reason.find("chybná pozice"), std::string::npos)
        << read.failure->reason;
}

}  // namespace
