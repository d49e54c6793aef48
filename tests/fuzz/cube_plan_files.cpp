// Fuzz target: vevuvedu's readers of plans and of the results of a plan's units, which come
// from other machines.
//
// Every input is read as a plan and as a unit's file of a fixed plan. Each must be refused with
// a message and status 2, or read into a record that writes back as exactly the input (the
// formats have one spelling for each record), without a sanitizer report. The input is read as
// it is, and once more with its last line replaced by the right checksum, so that the fuzzer
// reaches the fields behind the checksum test.
#include "checksum.hpp"
#include "plan.hpp"
#include "plan_unit.hpp"
#include "store.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A plan of three units for the 5 x 5 x 5 cube, as `vevuvedu --make-plan` makes it.
Plan fixed_plan() {
    Cube box;
    if (!make_cube(box, 5, 5, 5)) std::abort();
    PlanSettings settings;
    settings.units = 3;
    settings.measure_seconds = 0;
    Read<Plan> plan = make_plan(box, {Position{}}, 0, 0, settings);
    if (plan.failure) std::abort();
    format_plan(plan.value);
    return plan.value;
}

void refused_well(const std::optional<Failure>& failure) {
    if (failure->status != 2 || failure->reason.empty()) std::abort();
}

void check(std::string_view text) {
    static const Plan plan = fixed_plan();
    Read<Plan> read = parse_plan(text, "fuzz.vvp");
    if (read.failure)
        refused_well(read.failure);
    else if (format_plan(read.value) != text)
        std::abort();
    const Read<PlanUnitFile> unit = parse_plan_unit(text, "fuzz.vvr", plan);
    if (unit.failure)
        refused_well(unit.failure);
    else if (format_plan_unit(unit.value) != text)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text);
    check(with_right_checksum(text));
    return 0;
}
