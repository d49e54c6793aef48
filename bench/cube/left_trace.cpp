// How well the progress line's time left holds over a whole search. Two modes:
//
//   vevuvedu-left-trace SIZE [THREADS] > TRACE
//       searches the cube SIZE (N, or AxBxC) as `vevuvedu` does in a terminal (the guessing
//       pass beside the threads, default 2) and writes what its time left is made of: every
//       event's guess, every finished event with its calls and the second it was handed on,
//       every progress report with the calls made so far and the range the line showed;
//   vevuvedu-left-trace --calls SIZE DEPTH ROUNDS > TRACE
//       the same for the events below DEPTH segments guessed by ROUNDS dives each, on one
//       thread, with the calls made for the clock (a thousand calls a second, a report after
//       every event), so that a trace is the same on every machine;
//   vevuvedu-left-trace --replay TRACE [PERCENT...]
//       feeds the recorded events and reports to this build's estimate again, as the line would
//       have shown them on that very run, and prints at each PERCENT of the run's wall time
//       (default 5 20 50 80) the true time left beside the range, recorded and replayed.
//
// The replay takes the run's own order and timing, so an estimate can be judged on a long run
// (N = 6, about 35 minutes) without running it again.
#include "cube.hpp"
#include "estimate_left.hpp"
#include "progress.hpp"
#include "search.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct EventRecord {
    double seconds = 0;
    int64_t event = 0;
    uint64_t calls = 0;
};

struct ReportRecord {
    double seconds = 0;
    uint64_t calls = 0;
    double low = -1, high = -1;  // the calls left the line showed; -1: not known yet
};

struct Trace {
    std::vector<EventGuess> guesses;
    std::vector<EventRecord> events;
    std::vector<ReportRecord> reports;
    double end_seconds = 0;
};

struct Recorder {
    Clock::time_point started = Clock::now();
    LeftWatch watch;
    std::mutex lock;
    Trace trace;

    double now() const { return std::chrono::duration<double>(Clock::now() - started).count(); }
};

void on_event(int64_t event, uint64_t calls, void* context) {
    auto& r = *static_cast<Recorder*>(context);
    note_finished(r.watch, event, calls);
    std::lock_guard<std::mutex> hold(r.lock);  // taken in order: the times only grow
    r.trace.events.push_back({r.now(), event, calls});
}

void on_report(const ProgressReport& now, void* context) {
    auto& r = *static_cast<Recorder*>(context);
    ReportRecord report{0, now.calls, -1, -1};
    {
        std::lock_guard<std::mutex> hold(r.watch.lock);
        if (r.watch.ready) {
            const CallsLeft left =
                calls_left(r.watch.tally,
                           {std::max(0.0, r.watch.wanted.calls - r.watch.tally.guessed),
                            std::max(0.0, r.watch.wanted.variance - r.watch.tally.guess_variance)},
                           std::max(0.0, static_cast<double>(now.calls) - r.watch.finished_calls));
            if (left.known) report.low = left.low, report.high = left.high;
        }
    }
    std::lock_guard<std::mutex> hold(r.lock);
    report.seconds = r.now();
    r.trace.reports.push_back(report);
}

bool make_box(const char* size, Cube& kostka, Cube& started) {
    int32_t e[3] = {0, 0, 0};
    const int read = std::sscanf(size, "%dx%dx%d", &e[0], &e[1], &e[2]);
    if (read == 1) e[1] = e[2] = e[0];
    if ((read == 1 || read == 3) && make_cube(kostka, e[0], e[1], e[2]) &&
        copy_cube(started, kostka))
        return true;
    std::fprintf(stderr, "vevuvedu-left-trace: no such cube\n");
    return false;
}

void write_trace(const char* size, int threads, const BoxSearch& result, const Trace& trace) {
    std::printf("vevuvedu-left-trace 1 %s threads %d fillings %d calls %llu seconds %.6f\n", size,
                threads, result.count, static_cast<unsigned long long>(result.stats.calls),
                trace.end_seconds);
    for (const EventGuess& g : trace.guesses)
        std::printf("g %.17g %.17g\n", g.calls, g.variance);
    for (const EventRecord& x : trace.events)
        std::printf("e %.6f %lld %llu\n", x.seconds, static_cast<long long>(x.event),
                    static_cast<unsigned long long>(x.calls));
    for (const ReportRecord& x : trace.reports)
        std::printf("r %.6f %llu %.17g %.17g\n", x.seconds,
                    static_cast<unsigned long long>(x.calls), x.low, x.high);
}

int record(const char* size, int threads) {
    Cube kostka, started;
    if (!make_box(size, kostka, started)) return 2;
    Recorder r;
    SearchOptions options;
    options.threads = threads;
    options.progress = {on_report, on_event, &r};
    start_guessing(r.watch, started, take_start(started), options, nullptr, nullptr);
    const BoxSearch result = search_box(kostka, options);
    r.trace.end_seconds = r.now();
    {
        std::lock_guard<std::mutex> hold(r.watch.lock);
        r.trace.guesses = r.watch.guesses;
    }
    write_trace(size, threads, result, r.trace);
    return 0;
}

// The clock of a trace by calls: every event adds its calls, a thousand to the second.
void on_event_by_calls(int64_t event, uint64_t calls, void* context) {
    auto& t = *static_cast<Trace*>(context);
    t.end_seconds += static_cast<double>(calls) / 1e3;
    t.events.push_back({t.end_seconds, event, calls});
    t.reports.push_back({t.end_seconds, static_cast<uint64_t>(t.end_seconds * 1e3), -1, -1});
}

int record_by_calls(const char* size, int32_t depth, int32_t rounds) {
    Cube kostka, started;
    if (!make_box(size, kostka, started) || depth < 1 || rounds < 1) return 2;
    Trace t;
    const std::atomic<bool> stop{false};
    t.guesses = guess_event_sizes(started, take_start(started), depth, {rounds, 1e9}, stop, 1);
    SearchOptions options;
    options.split_depth = depth;
    options.progress = {nullptr, on_event_by_calls, &t};
    const BoxSearch result = search_box(kostka, options);
    write_trace(size, 1, result, t);
    return 0;
}

bool load(const char* name, Trace& t) {
    std::FILE* f = std::fopen(name, "r");
    if (f == nullptr) return false;
    char line[256];
    bool header = false;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        double a = 0, b = 0, c = 0;
        long long id = 0;
        unsigned long long calls = 0;
        if (std::strncmp(line, "vevuvedu-left-trace 1 ", 22) == 0) {
            const char* s = std::strstr(line, " seconds ");
            header = s != nullptr && std::sscanf(s, " seconds %lf", &t.end_seconds) == 1;
        } else if (std::sscanf(line, "g %lf %lf", &a, &b) == 2) {
            t.guesses.push_back({a, b});
        } else if (std::sscanf(line, "e %lf %lld %llu", &a, &id, &calls) == 3) {
            t.events.push_back({a, id, calls});
        } else if (std::sscanf(line, "r %lf %llu %lf %lf", &a, &calls, &b, &c) == 4) {
            t.reports.push_back({a, calls, b, c});
        }
    }
    std::fclose(f);
    return header && !t.reports.empty();
}

std::string range_text(double low, double high, double per_second) {
    if (low < 0) return "zatím neznámo";
    return duration_text(low / per_second) + " až " + duration_text(high / per_second);
}

int replay(const char* name, std::vector<double> percents) {
    Trace t;
    if (!load(name, t)) {
        std::fprintf(stderr, "vevuvedu-left-trace: %s is no trace\n", name);
        return 2;
    }
    if (percents.empty()) percents = {5, 20, 50, 80};
    GuessAhead wanted;
    for (const EventGuess& g : t.guesses)
        wanted.calls += g.calls, wanted.variance += g.variance;
    LeftTally tally;
    tally.block_size = block_share * wanted.calls;
    double finished = 0;
    std::size_t next_event = 0, next_percent = 0;
    std::printf("%% of the run  true time left  recorded range  replayed range\n");
    // Invariant: the tally holds exactly the events handed on before the report at hand, as
    // the line's own tally did when that report was drawn.
    for (const ReportRecord& r : t.reports) {
        while (next_event < t.events.size() && t.events[next_event].seconds <= r.seconds) {
            const EventRecord& x = t.events[next_event++];
            finished += static_cast<double>(x.calls);
            if (x.event >= 0 && static_cast<std::size_t>(x.event) < t.guesses.size())
                add_finished(tally, t.guesses[static_cast<std::size_t>(x.event)],
                             static_cast<double>(x.calls));
        }
        if (next_percent == percents.size()) break;
        if (r.seconds < percents[next_percent] / 100 * t.end_seconds) continue;
        const CallsLeft left = calls_left(tally,
                                          {std::max(0.0, wanted.calls - tally.guessed),
                                           std::max(0.0, wanted.variance - tally.guess_variance)},
                                          std::max(0.0, static_cast<double>(r.calls) - finished));
        const double per_second = static_cast<double>(r.calls) / r.seconds;
        std::printf("%5.1f  %s  %s  %s\n", 100 * r.seconds / t.end_seconds,
                    duration_text(t.end_seconds - r.seconds).c_str(),
                    range_text(r.low, r.high, per_second).c_str(),
                    range_text(left.known ? left.low : -1, left.high, per_second).c_str());
        ++next_percent;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--replay") == 0) {
        std::vector<double> percents;
        for (int i = 3; i < argc; ++i)
            percents.push_back(std::atof(argv[i]));
        return replay(argv[2], percents);
    }
    if (argc == 5 && std::strcmp(argv[1], "--calls") == 0)
        return record_by_calls(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: vevuvedu-left-trace SIZE [THREADS] > TRACE\n"
                             "       vevuvedu-left-trace --calls SIZE DEPTH ROUNDS > TRACE\n"
                             "       vevuvedu-left-trace --replay TRACE [PERCENT...]\n");
        return 2;
    }
    return record(argv[1], argc > 2 ? std::atoi(argv[2]) : 2);
}
