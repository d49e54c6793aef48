// vevuvedu: positions in the tree of the search.
#include "position.hpp"

#include <algorithm>
#include <limits>

// Checks `p` against `above` by prefix: the size test comes first so `std::equal` never reads past
// the end of `p`.
bool lies_below(const Position& p, const Position& above) {
    return p.size() >= above.size() && std::equal(above.begin(), above.end(), p.begin());
}

std::string position_text(const Position& p) {
    if (p.empty()) return "kořen";
    std::string text;
    for (int32_t trial : p)
        text += (text.empty() ? "" : ".") + std::to_string(trial);
    return text;
}

Position position_of(const Walker& w) {
    Position p;
    // Each frame below the top records a laid segment, and its `next` is one past the trial taken.
    // The top frame is still trying, so it is left out. For example, frames with `next` 4, 1, 7
    // give position {3, 0}.
    for (std::size_t level = 0; level + 1 < w.stack.size(); ++level)
        p.push_back(w.stack[level].next - 1);
    return p;
}

bool lay_place(Walker& w, const Position& p, const std::vector<int32_t>& place, bool mirror) {
    // An empty place gives nothing to lay, so the walk stays as it was.
    if (place.empty()) return false;
    // The first segment tries its third axis in no walk of a mirrored box.
    if (mirror && !p.empty() && p[0] >= continuations(w, first_frame(*w.kostka), true))
        return false;
    std::vector<int32_t> full;
    full.reserve(p.size() + place.size());
    for (int32_t trial : p)
        full.push_back(trial + 1);  // a frame's `next` is one past the trial taken
    // For example, position {3, 0} with place {0} replays {4, 1, 0}: the top frame starts again
    // from its first continuation.
    full.insert(full.end(), place.begin(), place.end());
    return replay(w, first_frame(*w.kostka), full);
}

bool lay_position(Walker& w, const Position& p, bool mirror) {
    return lay_place(w, p, {0}, mirror);
}

PositionFilling filling_here(const Walker& w, const Frame& last, bool mirror) {
    PositionFilling f;
    f.path = position_of(w);
    // `position_of` drops the top frame, so the trial taken there is added from its `next`.
    // `try_child` sets that `next` just before this call.
    if (!w.stack.empty()) f.path.push_back(w.stack.back().next - 1);
    const Cube& k = *w.kostka;
    f.cells.assign(k.cells.get(), k.cells.get() + k.celkem_poli);
    if (mirror) f.trials = mirror_filling(w, last).trials;
    return f;
}

Laid try_child(Walker& w, int32_t trial, bool mirror, std::vector<PositionFilling>& out) {
    Frame& top = w.stack.back();
    Frame next;
    // The mirror limit applies only while the top frame is the first segment, that is, when the
    // stack holds one frame. A call is counted only for a trial that turns out to be a real
    // continuation.
    if (trial < 0 || trial >= continuations(w, top, mirror && w.stack.size() == 1) ||
        !continuation(w, top, trial, next))
        return Laid::blocked;
    ++w.stats->calls;
    const Laid how = lay(w, next);
    if (how == Laid::blocked) return how;
    if (how == Laid::full) {
        // The filling's path ends in this trial, as the walk's `next` would say.
        const int32_t kept = top.next;
        top.next = trial + 1;
        out.push_back(filling_here(w, next, mirror));
        // Restoring `next` keeps the walk's own order of trials unchanged by the probe.
        top.next = kept;
    }
    unlay(w, next);
    return how;
}

bool lies_below_one(const Position& p, const std::vector<Position>& above) {
    // The last of `above` that comes before `p` or is `p` is the only one `p` can lie below.
    const auto after = std::upper_bound(above.begin(), above.end(), p);
    return after != above.begin() && lies_below(p, *(after - 1));
}

void append_path(std::string& text, const char* key, const Position& p) {
    text += key;
    append_numbers(text, p);
}

void append_fillings(std::string& text, const std::vector<PositionFilling>& fillings) {
    text += "fillings " + std::to_string(fillings.size()) + "\n";
    for (const PositionFilling& f : fillings) {
        append_path(text, "filling", f.path);
        append_path(text, "cells", f.cells);
        append_path(text, "trials", f.trials);
    }
}

bool read_path(FieldReader& r, const char* key, int32_t cells, Position& p) {
    if (!r.numbers_field(key, -1, p, cells)) return false;
    for (int32_t trial : p)
        if (trial < 0) return r.fail(std::string("záporné číslo: ") + key);
    return true;
}

bool read_fillings(FieldReader& r, int32_t cells, const std::vector<Position>& above,
                   std::vector<PositionFilling>& fillings) {
    int64_t count = 0;
    if (!r.number_field("fillings", 0, std::numeric_limits<int64_t>::max(), count)) return false;
    for (int64_t i = 0; i < count; ++i) {
        PositionFilling f;
        if (!read_path(r, "filling", cells, f.path) || !r.numbers_field("cells", cells, f.cells) ||
            !read_path(r, "trials", cells, f.trials))
            return false;
        // The strict `<` also refuses two fillings with the same path.
        if (!fillings.empty() && !(fillings.back().path < f.path))
            return r.fail("vyplnění nejsou seřazena");
        if (!lies_below_one(f.path, above)) return r.fail("vyplnění nepatří k žádné pozici");
        fillings.push_back(std::move(f));
    }
    return true;
}
