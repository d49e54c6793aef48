// vevuvedu: the generations of a planned run put together. Generation 0's plan splits the whole
// tree; every later plan splits exactly the remainders its parent generation's units left. So
// when every unit of every generation is complete and the last left nothing, the positions the
// results searched, with the fillings and calls of the plans' splitting, cover the tree exactly
// once: the merge checks that chain and refuses anything missing, doubled or foreign.
#pragma once

#include "failure.hpp"
#include "plan.hpp"
#include "plan_unit.hpp"
#include "records.hpp"

#include <string>
#include <vector>

// A plan and the complete results of all its units, by unit number.
struct Generation {
    Plan plan;
    std::string plan_name;
    std::vector<PlanUnitFile> units;
    std::vector<std::string> names;
};

// True when the inputs (files, or folders standing for their *.vvp and *.vvr files and those of
// the folders in them) hold a plan.
bool holds_plan(const std::vector<std::string>& inputs);

// Reads every plan and unit result the inputs name, and checks each plan's results: every unit
// there once and complete, none of a plan not given. In order of generation.
Read<std::vector<Generation>> read_generations(const std::vector<std::string>& inputs);

// Checks that the generations are one whole run: one plan for each generation from 0, each
// plan made from the remainders of the one before, and nothing left after the last.
std::optional<Failure> check_lineage(const std::vector<Generation>& generations);

// The remainders of a generation's units, in walk order.
std::vector<Position> remainders_of(const Generation& g);

// Writes the fillings of the whole run to the sink in the order of the plain run and counts
// them and the calls; the failure when the sink refused a filling (status 1).
BoxSearch merge_generations(const std::vector<Generation>& generations, const FillingSink& sink);
