// vevuvedu: the command line, read once into a record the frame hands down.
#include "arguments.hpp"

#include "box.hpp"
#include "number.hpp"
#include "store.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

namespace {

constexpr const char* usage =
    "\npoužití: vevuvedu N   (N je délka hrany krychle, celé číslo od 1 do 1290)";

constexpr const char* option_usage =
    "\npoužití: vevuvedu N | --box AxBxC [--taken SOUBOR]\n"
    "        vevuvedu --shard K/M --out SOUBOR [--split-depth D] [--time-limit SEKUNDY]\n"
    "                 [--progress SEKUNDY] (N | --box AxBxC [--taken SOUBOR])\n"
    "        vevuvedu --merge SOUBOR|SLOŽKA...\n"
    "        vevuvedu --verify SLOŽKA_A SLOŽKA_B";

// The most work units and the deepest split a run takes.
constexpr int64_t max_shards = 1000000000;
// Caps --split-depth, which is stored in an int32_t, so the cast when it is stored stays in range;
// max_shards caps both M of --shard and --units.
constexpr int64_t max_split_depth = 1000000;

// The edge is 0 whenever a failure is set: status 2 marks a malformed edge and status 3 one too
// large to count.
Read<int32_t> bad_edge(int status, std::string reason) {
    return {0, Failure{status, std::move(reason)}};
}

std::string quoted(std::string_view text) { return "„" + std::string(text) + "“"; }

// Every option-form mistake exits with status 2 and ends with the full option usage rather than
// the short one.
Failure bad_command(const std::string& what) { return {2, what + option_usage}; }

// A number of the command line, written as the program writes numbers, from `least` to `most`.
std::optional<int64_t> whole_number(std::string_view text, int64_t least, int64_t most) {
    // Any fault, whether out of range or not a number, becomes nullopt, so each caller writes its
    // own message naming the option and its range.
    const Number<int64_t> n = exact_number(text, least, most);
    if (n.fault != NumberFault::none) return std::nullopt;
    return n.value;
}

// The file name an option such as --out or --taken gives: not empty.
std::optional<Failure> read_file_name(std::string_view option, const char* value,
                                      std::string& into) {
    // Only an empty value is refused; the text is otherwise taken as it stands.
    if (*value == '\0')
        return bad_command("volba " + std::string(option) + " potřebuje jméno souboru");
    into = value;
    return std::nullopt;
}

// "K/M", or "/M" with K the batch engine's array index.
std::optional<Failure> read_shard(std::string_view text, const ArrayIndex& index, Request& r) {
    // A missing slash leaves M unset, so the form is refused. For example, "3/8" gives M 8 and K
    // "3", while "/8" takes K from the environment.
    const std::size_t slash = text.find('/');
    const std::optional<int64_t> m = slash == std::string_view::npos
                                         ? std::nullopt
                                         : whole_number(text.substr(slash + 1), 1, max_shards);
    if (!m)
        return bad_command(
            "--shard " + quoted(text) +
            " není tvaru K/M nebo /M (M počet dílů od 1, K číslo dílu od 0 do M - 1)");
    // M is stored before K is checked, so a failed K still leaves r.shards set; the caller only
    // looks at the failure.
    r.shards = *m;
    std::string_view k = text.substr(0, slash);
    std::string source = "--shard " + quoted(text);
    // SLURM_ARRAY_TASK_ID wins when both variables are set. `source` then names the variable, so a
    // bad value is reported where it came from.
    if (k.empty()) {
        if (index.slurm != nullptr) {
            k = index.slurm;
            source = "SLURM_ARRAY_TASK_ID=" + quoted(k);
        } else if (index.job_completion != nullptr) {
            k = index.job_completion;
            source = "JOB_COMPLETION_INDEX=" + quoted(k);
        } else {
            // This failure is built directly, not through bad_command, so no usage text follows
            // it.
            return Failure{2, "--shard " + quoted(text) +
                                  ": číslo dílu chybí, není nastavena proměnná SLURM_ARRAY_TASK_ID"
                                  " ani JOB_COMPLETION_INDEX"};
        }
    }
    // K is bounded by the M just read: with "8/8", K must lie from 0 to 7 and the message names 7.
    const std::optional<int64_t> shard = whole_number(k, 0, *m - 1);
    if (!shard)
        return Failure{2,
                       source + ": číslo dílu není celé číslo od 0 do " + std::to_string(*m - 1)};
    r.shard = *shard;
    return std::nullopt;
}

// The rest of --make-plan: a box or --from, and the units.
Read<Request> read_plan_making(const std::set<std::string_view>& given, bool have_box,
                               Read<Request>& read) {
    // The failure is stored in the caller's record, and a copy of that record is returned.
    auto fail = [&](const std::string& what) {
        read.failure = bad_command(what);
        return read;
    };
    // These options belong to running a search or a plan unit; --make-plan takes only a size or
    // --from, --units and --taken.
    for (const char* other :
         {"--shard", "--out", "--plan", "--split-depth", "--time-limit", "--budget", "--progress"})
        if (given.count(other) != 0)
            return fail("volba " + std::string(other) + " nepatří k --make-plan");
    if (given.count("--units") == 0) return fail("--make-plan potřebuje --units M");
    const bool from = given.count("--from") != 0;
    // Exactly one of a size and --from is needed: both or neither fails. Because --from swallows
    // the rest of the line, it is always last.
    if (have_box == from) return fail("--make-plan potřebuje buď N nebo --box, nebo --from");
    // --taken needs --box itself; a plain N does not count.
    if (!read.value.taken.empty() && given.count("--box") == 0)
        return fail("volba --taken patří k --box");
    return read;
}

// The rest of a unit of a plan: --shard and --out, and no box (the plan holds it).
Read<Request> read_plan_unit(const std::set<std::string_view>& given, Read<Request>& read) {
    auto fail = [&](const std::string& what) {
        read.failure = bad_command(what);
        return read;
    };
    // This is reached from read_request when --budget is given, so an empty plan means --budget
    // came without --plan.
    if (read.value.plan.empty()) return fail("volba --budget patří k --plan");
    for (const char* other : {"--box", "--taken", "--split-depth", "--units"})
        if (given.count(other) != 0)
            return fail("volba " + std::string(other) +
                        " nepatří k --plan: kvádr a rozdělení určuje plán");
    // N never enters `given`, so a nonzero nx is the only sign it was written.
    if (read.value.nx != 0) return fail("N nepatří k --plan: kvádr určuje plán");
    // An empty out can only mean --out was missing, since an empty value is refused when it is
    // read.
    if (given.count("--shard") == 0 || read.value.out.empty())
        return fail("volba --plan potřebuje --shard K/M a --out SOUBOR");
    // This is the only place plan_unit is chosen. It returns before the shard checks, so --shard
    // here does not turn the run into a plain shard.
    read.value.mode = Mode::plan_unit;
    return read;
}

}  // namespace

Read<int32_t> read_edge(int argc, char** argv) {
    if (argc < 2) return bad_edge(2, std::string("chybí délka hrany krychle") + usage);
    const char* text = argv[1];
    char* end = nullptr;
    errno = 0;
    // The value is read in base 10. An overflow of long sets ERANGE, which is checked below.
    const long value = std::strtol(text, &end, 10);  // leading blanks and a sign are accepted
    if (end == text) return bad_edge(2, "délka hrany " + quoted(text) + " není číslo" + usage);
    // Zero and every negative value fail here, before the range check.
    if (value < 1) return bad_edge(2, "délka hrany " + quoted(text) + " je menší než 1" + usage);
    // Status 3, unlike 2 elsewhere, tells a too-large edge apart from a malformed one.
    if (errno == ERANGE || value > max_edge)
        return bad_edge(3, "krychle o hraně " + quoted(text) +
                               " má víc polí, než kolik program spočítá (nejvýš 1290^3)");
    return {static_cast<int32_t>(value), std::nullopt};
}

Read<Request> read_request(int argc, char** argv, const ArrayIndex& index) {
    Read<Request> read;
    Request& r = read.value;
    auto fail = [&](Failure f) {
        read.failure = std::move(f);
        return read;
    };
    // The plain form reads only argv[1] as the edge; nothing after it is looked at.
    if (argc < 2 || std::strncmp(argv[1], "--", 2) != 0) {
        const Read<int32_t> edge = read_edge(argc, argv);
        if (edge.failure) return fail(*edge.failure);
        r.nx = r.ny = r.nz = edge.value;
        return read;
    }
    bool have_edge = false, have_box = false, have_shard = false, have_run_option = false;
    // The views point into argv, which outlives this call.
    std::set<std::string_view> given;  // every option once; a second --box says it is one box
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // These modes take every later word as an input and return at once, so they must come
        // first and cannot be mixed with other options.
        if (word == "--merge" || word == "--verify" || word == "--status") {
            if (i != 1) return fail(bad_command(std::string(word) + " musí být první volba"));
            r.mode = word == "--merge"    ? Mode::merge
                     : word == "--verify" ? Mode::verify
                                          : Mode::status;
            for (++i; i < argc; ++i)
                r.inputs.emplace_back(argv[i]);
            if (r.mode == Mode::merge && r.inputs.empty())
                return fail(bad_command("--merge potřebuje aspoň jeden soubor nebo složku"));
            if (r.mode == Mode::verify && r.inputs.size() != 2)
                return fail(bad_command("--verify potřebuje právě dvě složky"));
            if (r.mode == Mode::status && r.inputs.size() != 1)
                return fail(bad_command("--status potřebuje právě jednu složku"));
            return read;
        }
        if (word.substr(0, 2) != "--") {
            if (have_edge || have_box)
                return fail(
                    bad_command("krychle nebo kvádr je zadán víckrát (" + quoted(word) + ")"));
            // A bare word is N; wrapping it as argv[1] of a two-entry array lets read_edge read it
            // with its usual messages.
            char* edge_argv[] = {argv[0], argv[i], nullptr};
            const Read<int32_t> edge = read_edge(2, edge_argv);
            if (edge.failure) return fail(*edge.failure);
            r.nx = r.ny = r.nz = edge.value;
            have_edge = true;
            continue;
        }
        // Every later word becomes an input, so any option written after --from is taken as a file
        // name.
        if (word == "--from") {
            if (!given.insert(word).second)
                return fail(bad_command("volba --from je zadána dvakrát"));
            for (++i; i < argc; ++i)
                r.inputs.emplace_back(argv[i]);
            if (r.inputs.empty())
                return fail(bad_command("--from potřebuje aspoň jeden soubor nebo složku"));
            break;
        }
        // Every option past this check takes exactly one value, the next word.
        const bool known = word == "--box" || word == "--taken" || word == "--shard" ||
                           word == "--out" || word == "--split-depth" || word == "--time-limit" ||
                           word == "--progress" || word == "--make-plan" || word == "--plan" ||
                           word == "--units" || word == "--budget";
        if (!known) return fail(bad_command("neznámá volba " + quoted(word)));
        if (i + 1 >= argc)
            return fail(bad_command("volba " + std::string(word) + " potřebuje hodnotu"));
        const char* value = argv[++i];
        // A repeated --box passes here so that the sharper message below, that a size was given
        // twice, is the one shown.
        if (!given.insert(word).second && word != "--box")
            return fail(bad_command("volba " + std::string(word) + " je zadána dvakrát"));
        if (word == "--box") {
            if (have_edge || have_box)
                return fail(bad_command("krychle nebo kvádr je zadán víckrát (--box " +
                                        quoted(value) + ")"));
            const Read<BoxSize> size = read_box_size(value);
            if (size.failure) return fail(*size.failure);
            r.nx = size.value.nx;
            r.ny = size.value.ny;
            r.nz = size.value.nz;
            r.cube = false;
            have_box = true;
        } else if (word == "--taken") {
            if (auto f = read_file_name(word, value, r.taken)) return fail(*f);
        } else if (word == "--shard") {
            if (auto f = read_shard(value, index, r)) return fail(*f);
            have_shard = true;
        } else if (word == "--out") {
            if (auto f = read_file_name(word, value, r.out)) return fail(*f);
        } else if (word == "--make-plan" || word == "--plan") {
            // The value of --make-plan is the output file and goes into r.out, so --out given
            // beside it fails as a repeat.
            if (auto f = read_file_name(word, value, word == "--plan" ? r.plan : r.out))
                return fail(*f);
            if (word == "--make-plan") r.mode = Mode::make_plan;
        } else if (word == "--units") {
            const std::optional<int64_t> m = whole_number(value, 1, max_shards);
            if (!m)
                return fail(bad_command("--units " + quoted(value) +
                                        " není celé číslo od 1 do 1000000000"));
            r.units = *m;
        } else if (word == "--split-depth") {
            const std::optional<int64_t> d = whole_number(value, 1, max_split_depth);
            if (!d)
                return fail(bad_command("--split-depth " + quoted(value) +
                                        " není celé číslo od 1 do 1000000"));
            r.split_depth = static_cast<int32_t>(*d);
            have_run_option = true;
        } else {
            // Only --time-limit, --budget and --progress reach this branch, and all three share
            // the rule of seconds above zero.
            const std::optional<double> s = seconds(value, false);
            if (!s)
                return fail(bad_command(std::string(word) + " " + quoted(value) +
                                        " není počet sekund větší než 0"));
            (word == "--time-limit" ? r.time_limit
             : word == "--budget"   ? r.budget
                                    : r.progress_every) = *s;
            // --budget sets this too, but --budget is routed to read_plan_unit before
            // have_run_option is ever checked.
            have_run_option = true;
        }
    }
    // The order matters: --make-plan is settled first, then a plan unit, and only then a plain run
    // or shard.
    if (r.mode == Mode::make_plan) return read_plan_making(given, have_edge || have_box, read);
    if (!r.plan.empty() || given.count("--budget") != 0) return read_plan_unit(given, read);
    if (given.count("--units") != 0 || given.count("--from") != 0)
        return fail(bad_command("volby --units a --from patří k --make-plan"));
    // Only the plain and shard forms get this far, and both need a size.
    if (!have_edge && !have_box) return fail(bad_command("chybí N nebo --box AxBxC"));
    if (!r.taken.empty() && !have_box) return fail(bad_command("volba --taken patří k --box"));
    if (have_shard) {
        if (r.out.empty()) return fail(bad_command("volba --shard potřebuje --out SOUBOR"));
        r.mode = Mode::shard;
    } else if (!r.out.empty() || have_run_option) {
        return fail(bad_command("volby --out, --split-depth, --time-limit a --progress patří"
                                " k --shard"));
    }
    return read;
}
