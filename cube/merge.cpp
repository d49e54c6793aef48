// vevuvedu: putting the results of the work units together.
#include "merge.hpp"

#include "files.hpp"
#include "mirror.hpp"
#include "store.hpp"

#include <algorithm>
#include <cerrno>
#include <map>
#include <new>

namespace {

// Wraps `text` in the low and high quotation marks that every refusal message in this file uses
// around file names.
std::string quoted(const std::string& text) { return "„" + text + "“"; }

}  // namespace

// Lists the .vvr files of the inputs without going into inner folders, and refuses a folder with
// none. It loads each file and checks it against the first one. It then checks that unit numbers
// appear once each and cover 0 to M−1, and that each file states the events the assignment gives
// it. The result is indexed by unit number, with each unit's file name alongside. Every refusal
// made here has status 2.
Read<UnitSet> read_unit_set(const std::vector<std::string>& inputs) {
    Read<UnitSet> read;
    // Records the reason as status 2 and hands back `read`; callers return this at once, so partly
    // gathered units are never used.
    auto refuse = [&](std::string reason) {
        read.failure = Failure{2, std::move(reason)};
        return read;
    };
    const Read<std::vector<std::string>> listed = files_of_inputs(inputs, {".vvr"}, false, true);
    if (listed.failure) {
        read.failure = listed.failure;
        return read;
    }
    const std::vector<std::string>& files = listed.value;
    std::vector<UnitFile> units;
    for (const std::string& file : files) {
        UnitLoad unit = load_unit(file, "soubor dílu");
        if (unit.failure) {
            read.failure = unit.failure;
            return read;
        }
        // A checkpoint is written mid-run, so its fillings are incomplete and cannot be merged.
        if (!unit.unit.complete)
            return refuse("soubor dílu " + quoted(file) +
                          " není hotový výsledek, je to kontrolní bod");
        // Each file is compared with the first, not with the one before, so one odd file is named
        // along with the set's first file. When the identities agree, differing event count, top
        // calls or mirror event still mark another run.
        if (!units.empty()) {
            const UnitFile& first = units.front();
            const char* differs = identity_difference(unit.unit.id, first.id, false);
            if (differs == nullptr &&
                (unit.unit.events != first.events || unit.unit.top_calls != first.top_calls ||
                 unit.unit.mirror_event != first.mirror_event))
                differs = "průchod vrcholu stromu";
            if (differs != nullptr)
                return refuse("soubor dílu " + quoted(file) + " nepatří ke stejnému běhu jako " +
                              quoted(files.front()) + " (liší se " + differs + ")");
        }
        units.push_back(std::move(unit.unit));
    }
    const int64_t m = units.front().id.shards;
    std::map<int64_t, std::size_t> at;  // unit number -> its file; M may be large, files are few
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The insertion fails when the unit number is already taken, and `slot` then points to the
        // earlier file. For example, two files both of unit 3 are named together.
        const auto [slot, first] = at.emplace(units[i].id.shard, i);
        if (!first)
            return refuse("díl " + std::to_string(units[i].id.shard) + "/" + std::to_string(m) +
                          " je tu dvakrát: " + quoted(files[slot->second]) + " a " +
                          quoted(files[i]));
    }
    // Lists at most ten missing numbers. For example, with M = 5 and units {0, 2, 4} present, the
    // message reads "chybí 2 z 5 dílů (1, 3)". An ellipsis is added only when more than ten are
    // missing.
    if (static_cast<int64_t>(at.size()) < m) {
        std::string missing;
        int64_t shown = 0;
        for (int64_t k = 0; k < m && shown < 10; ++k)
            if (at.count(k) == 0) missing += (shown++ == 0 ? "" : ", ") + std::to_string(k);
        const int64_t missing_count = m - static_cast<int64_t>(at.size());
        return refuse("chybí " + std::to_string(missing_count) + " z " + std::to_string(m) +
                      " dílů (" + missing + (missing_count > 10 ? ", …" : "") +
                      "), sada začíná souborem " + quoted(files.front()));
    }
    // Every event is owned by exactly one unit: the assignment says which, the files must agree.
    // The counts the files state add up to the events first, which takes no loop over them; one
    // unit owns every event.
    const int64_t events = units.front().events;
    // The overflow check keeps a huge stated count from wrapping into a sum that happens to match
    // `events`.
    int64_t stated = 0;
    for (const UnitFile& u : units)
        if (__builtin_add_overflow(stated, u.owned, &stated)) stated = -1;
    if (stated != events)
        return refuse("soubory dílů sady začínající " + quoted(files.front()) +
                      " neuvádějí události, které jim patří");
    // This pass over every event runs only after the cheap sum check has passed. With a single
    // unit, the loop is skipped and that unit owns all events.
    std::vector<int64_t> owned(static_cast<std::size_t>(m), 0);
    if (m == 1) owned[0] = events;
    for (int64_t e = 0; m > 1 && e < events; ++e)
        ++owned[static_cast<std::size_t>(owner_of(e, m))];
    read.value.units.resize(static_cast<std::size_t>(m));
    read.value.names.resize(static_cast<std::size_t>(m));
    // Moves each file into the slot of its unit number, so `units[k]` and `names[k]` belong to
    // unit k.
    for (int64_t k = 0; k < m; ++k) {
        const std::size_t i = at.at(k);
        if (units[i].owned != owned[static_cast<std::size_t>(k)])
            return refuse("soubor dílu " + quoted(files[i]) + " neuvádí události, které mu patří");
        read.value.units[static_cast<std::size_t>(k)] = std::move(units[i]);
        read.value.names[static_cast<std::size_t>(k)] = files[i];
    }
    return read;
}

// Gathers the fillings of all units and orders them by event. It lays each filling into one reused
// cube and dumps it through the sink. Mirrors of the fillings up to the mirror event are collected
// and written as a block just before the first later filling, or at the end. Calls are totalled
// even when writing fails.
BoxSearch merge_units(const UnitSet& set, const FillingSink& sink) {
    BoxSearch result;
    const UnitFile& first = set.units.front();
    std::vector<const UnitFilling*> fillings;
    for (const UnitFile& u : set.units)
        for (const UnitFilling& f : u.fillings)
            fillings.push_back(&f);
    // An event belongs to one unit, and a unit keeps its fillings in the order found.
    std::stable_sort(
        fillings.begin(), fillings.end(),
        [](const UnitFilling* a, const UnitFilling* b) { return a->event < b->event; });
    try {
        Cube k;
        if (!make_cube(k, first.id.nx, first.id.ny, first.id.nz)) throw std::bad_alloc();
        std::vector<MirroredFilling> mirrors;
        SinkText out{sink, {}};
        std::string& text = out.text;
        auto write = [&] {
            if (out.flush()) return true;
            result.failure = write_failure();
            return false;
        };
        // A negative mirror event means no mirroring phase. For example, with mirror event 7 and
        // fillings of events 3, 5 and 9, the fillings of 3 and 5 are dumped and their mirrors
        // kept. The two mirrors are written before 9, which gives a count of 5.
        bool mirrored = first.mirror_event < 0;
        for (const UnitFilling* f : fillings) {
            if (!mirrored && f->event > first.mirror_event) {
                result.count += static_cast<int32_t>(mirrors.size());
                append_mirrors(text, mirrors, k);
                mirrored = true;
                if (!write()) return result;
            }
            // The cube is overwritten whole by each filling's cells, so nothing carries over from
            // the filling before. `mirror_of` needs this copy in place first.
            std::copy(f->cells.begin(), f->cells.end(), k.cells.get());
            if (!mirrored) mirrors.push_back(mirror_of(k, f->trials));
            ++result.count;
            dump(text, k);
            if (!write()) return result;
        }
        // Covers the case where every filling, or none, lies at or before the mirror event. A
        // write failure is already stored in `result`.
        if (!mirrored) {
            result.count += static_cast<int32_t>(mirrors.size());
            append_mirrors(text, mirrors, k);
            write();
        }
    } catch (const std::bad_alloc&) {
        result.failure = memory_failure();
    }
    for (const UnitFile& u : set.units)
        result.stats.calls += u.calls;
    result.stats.calls += first.top_calls;
    return result;
}

// Refuses, with status 2, two sets whose first units differ in identity. Otherwise it compares the
// sets unit by unit and returns status 4 with one report part per differing unit. It returns
// nothing when the sets agree.
std::optional<Failure> compare_sets(const UnitSet& a, const UnitSet& b) {
    const UnitFile& ua = a.units.front();
    const UnitFile& ub = b.units.front();
    const char* differs = identity_difference(ua.id, ub.id, false);
    if (differs != nullptr)
        return Failure{2, "sady " + quoted(a.names.front()) + " a " + quoted(b.names.front()) +
                              " nepatří ke stejnému běhu (liší se " + differs + ")"};
    std::string report;
    auto fillings_equal = [](const UnitFile& x, const UnitFile& y) {
        if (x.fillings.size() != y.fillings.size()) return false;
        for (std::size_t i = 0; i < x.fillings.size(); ++i)
            if (x.fillings[i].event != y.fillings[i].event ||
                x.fillings[i].cells != y.fillings[i].cells ||
                x.fillings[i].trials != y.fillings[i].trials)
                return false;
        return true;
    };
    for (std::size_t k = 0; k < a.units.size(); ++k) {
        const UnitFile& x = a.units[k];
        const UnitFile& y = b.units[k];
        std::string what;
        // The item-by-item comparison is skipped when the counts already differ. Each reason
        // starts with ", ", and `substr(2)` drops the first one, so calls and events differing
        // gives "volání, události".
        if (x.fillings.size() != y.fillings.size())
            what += ", počet vyplnění";
        else if (!fillings_equal(x, y))
            what += ", vyplnění";
        if (x.calls != y.calls || x.top_calls != y.top_calls) what += ", volání";
        if (x.events != y.events || x.mirror_event != y.mirror_event) what += ", události";
        if (what.empty()) continue;
        report += (report.empty() ? "" : "; ") + std::string("díl ") + std::to_string(k) + "/" +
                  std::to_string(a.units.size()) + " (" + quoted(a.names[k]) + " a " +
                  quoted(b.names[k]) + "): " + what.substr(2);
    }
    if (report.empty()) return std::nullopt;
    return Failure{4, "sady se liší: " + report};
}
