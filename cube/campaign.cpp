// vevuvedu: putting the generations of a planned run together.
#include "campaign.hpp"

#include "files.hpp"
#include "mirror.hpp"
#include "store.hpp"

#include <algorithm>
#include <cerrno>
#include <map>
#include <new>

namespace {

// Wraps a file name in the low and high quotation marks that every message of the program uses.
std::string quoted(const std::string& text) { return "„" + text + "“"; }

// Names a unit the way the messages do: unit 3 of a 40-unit plan of generation 1 reads "3/40
// generace 1".
std::string unit_name(int64_t k, const Plan& plan) {
    return std::to_string(k) + "/" + std::to_string(plan.units) + " generace " +
           std::to_string(plan.generation);
}

}  // namespace

// A failed listing counts as no plan, so the caller falls back to the unit-set reading. One file
// that begins with the plan magic is enough, however many results lie beside it.
bool holds_plan(const std::vector<std::string>& inputs) {
    const Read<std::vector<std::string>> files =
        files_of_inputs(inputs, {".vvp", ".vvr"}, true, false);
    if (files.failure) return false;
    return std::any_of(files.value.begin(), files.value.end(),
                       [](const std::string& file) { return file_begins_with(file, plan_magic); });
}

// Works in two passes over the files. Plans come first because each result is parsed against its
// plan's record, and a result may be listed before its plan.
Read<std::vector<Generation>> read_generations(const std::vector<std::string>& inputs) {
    Read<std::vector<Generation>> read;
    // Every refusal carries status 2 and returns the record as it stands.
    auto refuse = [&](std::string reason) {
        read.failure = Failure{2, std::move(reason)};
        return read;
    };
    const Read<std::vector<std::string>> listed =
        files_of_inputs(inputs, {".vvp", ".vvr"}, true, false);
    if (listed.failure) {
        read.failure = listed.failure;
        return read;
    }
    const std::vector<std::string>& files = listed.value;
    // Keyed by the plan's id, so results find their plan and a second file with the same id is
    // caught.
    std::map<uint64_t, Generation> plans;  // by the plan's checksum
    std::vector<std::pair<std::string, std::string>> results;
    for (const std::string& file : files) {
        std::string text;
        // errno is read right after the failed read, before any other call can change it.
        if (!read_file(file, text))
            return refuse(
                failure_of(2, quoted(file) + " nejde přečíst", errno, "chyba čtení").reason);
        if (text.compare(0, plan_magic.size(), plan_magic) == 0) {
            Read<Plan> plan = parse_plan(text, file);
            if (plan.failure) {
                read.failure = plan.failure;
                return read;
            }
            // operator[] creates an empty Generation for a new id, so a plan_name already set
            // means a second file with the same id.
            Generation& g = plans[plan.value.id];
            if (!g.plan_name.empty())
                return refuse("plán je tu dvakrát: " + quoted(g.plan_name) + " a " + quoted(file));
            g.plan = std::move(plan.value);
            g.plan_name = file;
        } else if (plan_of_unit(text)) {
            // Kept as text, since its plan may not have been read yet.
            results.emplace_back(file, std::move(text));
        } else {
            return refuse(quoted(file) + " není plán ani výsledek dílu plánu");
        }
    }
    if (plans.empty()) return refuse("mezi soubory není žádný plán (*.vvp)");
    for (auto& [name, text] : results) {
        // A result that passed plan_of_unit above has a plan id here.
        const auto at = plans.find(*plan_of_unit(text));
        if (at == plans.end())
            return refuse("výsledek " + quoted(name) + " patří k plánu, který tu není");
        Generation& g = at->second;
        Read<PlanUnitFile> unit = parse_plan_unit(text, name, g.plan);
        if (unit.failure) {
            read.failure = unit.failure;
            return read;
        }
        if (!unit.value.complete)
            return refuse("soubor dílu " + quoted(name) +
                          " není hotový výsledek, je to kontrolní bod");
        const auto k = static_cast<std::size_t>(unit.value.shard);
        // The vectors are sized to the plan's unit count on the first result. On later results the
        // resize changes nothing.
        g.units.resize(static_cast<std::size_t>(g.plan.units));
        g.names.resize(g.units.size());
        // A name already stored for that unit number means two result files for one unit.
        if (!g.names[k].empty())
            return refuse("díl " + unit_name(unit.value.shard, g.plan) +
                          " je tu dvakrát: " + quoted(g.names[k]) + " a " + quoted(name));
        g.units[k] = std::move(unit.value);
        g.names[k] = name;
    }
    for (auto& [id, g] : plans) {
        // Sized again here for plans that received no results at all.
        g.units.resize(static_cast<std::size_t>(g.plan.units));
        g.names.resize(g.units.size());
        std::string missing;
        int64_t count = 0;
        // Every gap is counted, but only the first ten are listed. For 12 missing units of 40, the
        // message lists ten numbers, then ", …".
        for (std::size_t k = 0; k < g.names.size(); ++k)
            if (g.names[k].empty() && count++ < 10)
                missing += (missing.empty() ? "" : ", ") + std::to_string(k);
        if (count > 0)
            return refuse("plánu " + quoted(g.plan_name) + " chybí " + std::to_string(count) +
                          " z " + std::to_string(g.plan.units) + " hotových dílů (" + missing +
                          (count > 10 ? ", …" : "") + ")");
        read.value.push_back(std::move(g));
    }
    // The map left the plans in id order. A stable sort by generation keeps two plans of one
    // generation next to each other, and check_lineage then refuses them.
    std::stable_sort(read.value.begin(), read.value.end(),
                     [](const Generation& a, const Generation& b) {
                         return a.plan.generation < b.plan.generation;
                     });
    return read;
}

std::vector<Position> remainders_of(const Generation& g) {
    std::vector<Position> all;
    for (const PlanUnitFile& u : g.units)
        all.insert(all.end(), u.remainders.begin(), u.remainders.end());
    // Sorting puts the remainders in walk order whatever the unit order, so they can be compared
    // with a plan's sources.
    std::sort(all.begin(), all.end());
    return all;
}

std::optional<Failure> check_lineage(const std::vector<Generation>& generations) {
    auto refuse = [](std::string reason) { return Failure{2, std::move(reason)}; };
    // front() needs at least one generation, and read_generations refuses inputs with no plan.
    const Plan& first = generations.front().plan;
    for (std::size_t i = 0; i < generations.size(); ++i) {
        const Generation& g = generations[i];
        const Plan& p = g.plan;
        if (p.program != first.program || p.nx != first.nx || p.ny != first.ny ||
            p.nz != first.nz || p.taken != first.taken)
            return refuse("plán " + quoted(g.plan_name) + " nepatří ke stejnému běhu jako " +
                          quoted(generations.front().plan_name));
        // Since the list is sorted, generation i must sit at index i. For generations 0, 1, 1, the
        // check fails at index 2, where it finds 1.
        if (p.generation != static_cast<int32_t>(i))
            return refuse(i == 0 ? "chybí plán generace 0 (celého stromu)"
                                 : "plán " + quoted(g.plan_name) + " je generace " +
                                       std::to_string(p.generation) + ", chybí plán generace " +
                                       std::to_string(i) + " nebo je tu dvakrát generace " +
                                       std::to_string(i - 1));
        if (i == 0) continue;
        const Generation& before = generations[i - 1];
        // A later plan must name the previous plan as its parent, and its sources must equal
        // exactly the sorted remainders of that plan's units.
        if (p.parent != before.plan.id || p.sources != remainders_of(before))
            return refuse("plán " + quoted(g.plan_name) + " nevznikl ze zbytku dílů generace " +
                          std::to_string(i - 1) + " (plán " + quoted(before.plan_name) + ")");
    }
    const Generation& last = generations.back();
    const std::vector<Position> left = remainders_of(last);
    if (!left.empty())
        return refuse("díly generace " + std::to_string(last.plan.generation) + " nechaly " +
                      std::to_string(left.size()) +
                      " neprohledaných pozic: další plán udělá vevuvedu --make-plan SOUBOR"
                      " --units M --from a jejich výsledky");
    return std::nullopt;
}

BoxSearch merge_generations(const std::vector<Generation>& generations, const FillingSink& sink) {
    BoxSearch result;
    // Pointers into the generations' records: the generations must outlive this call.
    std::vector<const PositionFilling*> fillings;
    for (const Generation& g : generations) {
        // The calls of the plans' own splitting are counted along with the units' calls, so the
        // total matches a plain run.
        result.stats.calls += g.plan.top_calls;
        for (const PositionFilling& f : g.plan.fillings)
            fillings.push_back(&f);
        for (const PlanUnitFile& u : g.units) {
            result.stats.calls += u.calls;
            for (const PositionFilling& f : u.fillings)
                fillings.push_back(&f);
        }
    }
    // Paths are the plain walk's order; the mirrors of the fillings come after them all, as
    // the plain walk skips the mirrored half at the end of the first segment's continuations.
    std::sort(fillings.begin(), fillings.end(),
              [](const PositionFilling* a, const PositionFilling* b) { return a->path < b->path; });
    const Plan& plan = generations.front().plan;
    try {
        // One cube serves as a buffer that each filling's cells overwrite in turn. Its size comes
        // from the first plan, which check_lineage has made common to all.
        Cube k;
        // A failed make_cube is turned into bad_alloc, so it ends in the same memory failure as
        // any other allocation.
        if (!make_cube(k, plan.nx, plan.ny, plan.nz)) throw std::bad_alloc();
        std::vector<MirroredFilling> mirrors;
        SinkText out{sink, {}};
        std::string& text = out.text;
        auto write = [&] {
            if (out.flush()) return true;
            result.failure = write_failure();
            return false;
        };
        for (const PositionFilling* f : fillings) {
            std::copy(f->cells.begin(), f->cells.end(), k.cells.get());
            // A filling with trials also has a mirror, which is kept until every path has been
            // written.
            if (!f->trials.empty()) mirrors.push_back(mirror_of(k, f->trials));
            ++result.count;
            dump(text, k);
            // The first refused write stops the merge. Its failure is already in result.
            if (!write()) return result;
        }
        // The count covers the mirrors before they are appended. The last write's failure, if any,
        // lands in result through the lambda.
        result.count += static_cast<int32_t>(mirrors.size());
        append_mirrors(text, mirrors, k);
        write();
    } catch (const std::bad_alloc&) {
        result.failure = memory_failure();
    }
    return result;
}
