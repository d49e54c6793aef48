// vevuvedu: positions in the tree of the search. A position names a node by its path of
// choices: the continuation taken at each segment after the first one (numbered as `Frame::next`
// numbers them). The empty position is the first segment itself. Positions compare as the plain
// walk visits their nodes: a node before everything below it, and its children in the order of
// their continuations, so sorting positions (or the fillings found at them) puts them in the
// order of the plain run.
#pragma once

#include "fields.hpp"
#include "mirror.hpp"
#include "walker.hpp"

#include <cstdint>
#include <string>
#include <vector>

using Position = std::vector<int32_t>;

// True when `p` lies below `above` or is `above`.
bool lies_below(const Position& p, const Position& above);

// "3.0.12", or "kořen" for the first segment itself: how messages name a position.
std::string position_text(const Position& p);

// Where the walk `w` stands: the continuation taken at each frame of its stack below the top.
Position position_of(const Walker& w);

// Lays the first segment and the position's segments on a walk with an empty stack, each frame
// numbered to try its continuations from the first, without counting a call. True when every
// segment can be laid and leaves the position open (cells left to fill, not cut by the rules);
// otherwise false, the walk as it was. With `mirror`, the first segment's continuations on its
// third axis are none of the search's (see mirror.hpp).
bool lay_position(Walker& w, const Position& p, bool mirror);

// The same, and then the frames of `place` (`place_of` of the walk at the position) above it:
// the walk stands where it stopped. False, the walk as it was, when that cannot be.
bool lay_place(Walker& w, const Position& p, const std::vector<int32_t>& place, bool mirror);

// A filling found at a position: its path, its cells as `dump` orders them, and the
// continuations that reach its mirror (empty when the box has no mirrored half).
struct PositionFilling {
    Position path;
    std::vector<int32_t> cells;
    std::vector<int32_t> trials;
};

// The filling the box holds now, `last` its final segment and not on the stack.
PositionFilling filling_here(const Walker& w, const Frame& last, bool mirror);

// What laying the child `trial` of the top of the stack finds, as `descend` would, without
// keeping it: `blocked` also for a trial that is no continuation. A filling is added to `out`.
// Counts the call the walk would.
Laid try_child(Walker& w, int32_t trial, bool mirror, std::vector<PositionFilling>& out);

// True when every position comes after the one before it in walk order and does not lie below
// it: no two of them overlap.
template <class T, class PathOf>
bool disjoint_in_walk_order(const std::vector<T>& items, PathOf path_of) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        const Position& before = path_of(items[i - 1]);
        const Position& p = path_of(items[i]);
        if (!(before < p) || lies_below(p, before)) return false;
    }
    return true;
}

// True when `p` lies below one of `above`, which are disjoint and in walk order.
bool lies_below_one(const Position& p, const std::vector<Position>& above);

// How the files write positions and the fillings found at them: "KEY T T ..." for a path, and
// "fillings F" followed by F times "filling PATH", "cells V V ...", "trials T T ...".
void append_path(std::string& text, const char* key, const Position& p);
void append_fillings(std::string& text, const std::vector<PositionFilling>& fillings);
// Reads a path of at most `cells` trials, each from 0.
bool read_path(FieldReader& r, const char* key, int32_t cells, Position& p);
// Reads the fillings of a box of `cells` cells, each lying below one of `above`, in walk order.
bool read_fillings(FieldReader& r, int32_t cells, const std::vector<Position>& above,
                   std::vector<PositionFilling>& fillings);
