// SPDX-License-Identifier: MIT
// The speed of each block kit as ratios to glibc's strlen over the same record
// (one pass over its bytes), to libcsv parsing it, and to the straightforward
// reference. Every kit the processor runs is timed on the same records through
// the internal routines, which the TAB_ exports call with the best kit. Every
// ratio comes from one run, side by side; the table at the end has a block per
// kit and says which targets hold: the best kit's against their limits, the
// AVX2 kit's within 1.5 times of the best kit's. --assert makes a missed
// target, or a kit that answers otherwise than the reference, the exit status.
#include "internal.h"
#include "kits.h"
#include "oracle/oracle.h"
#include "records.h"
#include "scanner.h"

#include <benchmark/benchmark.h>
#include <csv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t records_per_shape = BENCH_RECORDS; // a power of two

// A set of records of one shape; each iteration takes the next, so that no
// branch pattern of a single record is learnt.
struct Shape {
    std::string name, column; // in the benchmarks' names; in the ratio table
    std::vector<std::string> recs;
    int fields;
};

// The records of records.c, which the timing program times too, under the
// benchmarks' names.
std::vector<Shape> shapes() {
    static const char *const names[BENCH_SHAPES][2] = {
        {"20 fields", "20 fields"},   {"5 short fields", "5 short"},
        {"200 fields", "200 fields"}, {"one long quoted field", "long quoted"},
        {"10 reals", "10 reals"},
    };
    BenchShape made[BENCH_SHAPES];
    if (bench_shapes_make(made) != 0) {
        std::fputs("colvane_bench: out of memory\n", stderr);
        std::exit(2);
    }
    std::vector<Shape> all;
    for (int k = 0; k < BENCH_SHAPES; ++k)
        all.push_back({names[k][0], names[k][1],
                       std::vector<std::string>(std::begin(made[k].recs), std::end(made[k].recs)),
                       made[k].fields});
    bench_shapes_free(made);
    return all;
}

struct Sink {
    std::vector<char> out;
    std::size_t fields = 0;
};

void csv_field(void *s, std::size_t len, void *data) {
    Sink *sink = static_cast<Sink *>(data);
    std::memcpy(sink->out.data(), s, len);
    sink->out[len] = '\0';
    ++sink->fields;
}

void csv_row(int, void *) {}

template <class F>
void each_record(benchmark::State &state, const Shape &shape, F f) {
    const char *recs[records_per_shape];
    for (std::size_t k = 0; k < records_per_shape; ++k) recs[k] = shape.recs[k].c_str();
    std::size_t i = 0;
    for (auto _ : state) {
        f(recs[i]);
        i = (i + 1) & (records_per_shape - 1);
    }
}

std::string kit_prefix(const colvane::Kit &k) { return kit_name(k) + " kit/"; }

// Once per shape: strlen, libcsv and the reference; per kit that runs here: the
// internal routines with that kit, which is what the TAB_ exports call with the
// best one.
void register_shape(const Shape &s) {
    const Shape *sh = &s;
    int mid = (s.fields + 1) / 2, fields = s.fields;
    auto add = [&](const std::string &what, auto f) {
        benchmark::RegisterBenchmark((s.name + "/" + what).c_str(),
                                     [sh, f](benchmark::State &st) { each_record(st, *sh, f); });
    };
    static char out[1 << 16];
    add("strlen", [](const char *r) { benchmark::DoNotOptimize(std::strlen(r)); });
    // The floor of a number's conversion: the C library's on the text of field
    // 1 alone, unquoted and without its thousands commas, as the field reads.
    static std::deque<Shape> texts;
    Shape &t = texts.emplace_back(s);
    for (std::string &r : t.recs) {
        std::vector<char> text(r.size() + 1);
        oracle::DLM_sget(r.c_str(), text.data(), 1, '\t');
        oracle::num_check(text.data());
        r = text.data();
    }
    auto add_text = [&](const std::string &what, auto f) {
        const Shape *ts = &t;
        benchmark::RegisterBenchmark((s.name + "/" + what).c_str(),
                                     [ts, f](benchmark::State &st) { each_record(st, *ts, f); });
    };
    add_text("strtol field 1",
             [](const char *r) { benchmark::DoNotOptimize(std::strtol(r, nullptr, 10)); });
    add_text("strtod field 1",
             [](const char *r) { benchmark::DoNotOptimize(std::strtod(r, nullptr)); });
    add("libcsv all fields", [](const char *r) {
        static csv_parser p;
        static bool ready = (csv_init(&p, 0), csv_set_delim(&p, CSV_TAB), true);
        static Sink sink{std::vector<char>(1 << 16), 0};
        (void)ready;
        csv_parse(&p, r, std::strlen(r), csv_field, csv_row, &sink);
        csv_fini(&p, csv_field, csv_row, &sink);
        benchmark::DoNotOptimize(sink.fields);
        benchmark::ClobberMemory();
    });
    add("reference count", [](const char *r) {
        benchmark::DoNotOptimize(oracle::narrow(oracle::DLM_count(r, '\t')));
    });
    add("reference sget middle", [mid](const char *r) {
        benchmark::DoNotOptimize(oracle::DLM_sget(r, out, mid, '\t'));
        benchmark::ClobberMemory();
    });
    add("reference iget field 1", [](const char *r) {
        int v;
        benchmark::DoNotOptimize(oracle::DLM_iget(r, &v, 1, '\t'));
        benchmark::DoNotOptimize(v);
    });
    add("reference dget field 1", [](const char *r) {
        double v;
        benchmark::DoNotOptimize(oracle::DLM_dget(r, &v, 1, '\t'));
        benchmark::DoNotOptimize(v);
    });
    for (const colvane::Kit *kp : kits_here()) {
        const colvane::Kit &k = *kp;
        const std::string kit = kit_prefix(k);
        add(kit + "count",
            [&k](const char *r) { benchmark::DoNotOptimize(colvane::DLM_count(r, '\t', k)); });
        add(kit + "sget middle", [mid, &k](const char *r) {
            benchmark::DoNotOptimize(colvane::DLM_sget(r, out, mid, '\t', k));
            benchmark::ClobberMemory();
        });
        add(kit + "sget all fields", [fields, &k](const char *r) {
            for (int n = 1; n <= fields; ++n)
                benchmark::DoNotOptimize(colvane::DLM_sget(r, out, n, '\t', k));
            benchmark::ClobberMemory();
        });
        add(kit + "iget field 1", [&k](const char *r) {
            int v;
            benchmark::DoNotOptimize(colvane::DLM_iget(r, &v, 1, '\t', k));
            benchmark::DoNotOptimize(v);
        });
        add(kit + "dget field 1", [&k](const char *r) {
            double v;
            benchmark::DoNotOptimize(colvane::DLM_dget(r, &v, 1, '\t', k));
            benchmark::DoNotOptimize(v);
        });
    }
}

// Figures of a kit that gives other answers than the reference measure the
// wrong work: every timed call is checked once on every record before the run.
int disagreements(const std::vector<Shape> &all) {
    static char got[1 << 16], want[1 << 16];
    int bad = 0;
    auto differ = [&](const Shape &s, std::size_t i, const colvane::Kit &k, const char *what) {
        std::fprintf(stderr, "%s kit disagrees with the reference: %s, record %zu, %s\n",
                     kit_name(k).c_str(), s.name.c_str(), i, what);
        ++bad;
    };
    for (const Shape &s : all)
        for (std::size_t i = 0; i < s.recs.size(); ++i) {
            const char *r = s.recs[i].c_str();
            for (const colvane::Kit *kp : kits_here()) {
                const colvane::Kit &k = *kp;
                if (colvane::DLM_count(r, '\t', k) != oracle::DLM_count(r, '\t'))
                    differ(s, i, k, "count");
                for (int n = 1; n <= s.fields; ++n)
                    if (colvane::DLM_sget(r, got, n, '\t', k) !=
                            oracle::DLM_sget(r, want, n, '\t') ||
                        std::strcmp(got, want) != 0)
                        differ(s, i, k, ("sget field " + std::to_string(n)).c_str());
                int gi = 0, wi = 0;
                if (colvane::DLM_iget(r, &gi, 1, '\t', k) != oracle::DLM_iget(r, &wi, 1, '\t') ||
                    gi != wi)
                    differ(s, i, k, "iget field 1");
                double gd = 0, wd = 0;
                if (colvane::DLM_dget(r, &gd, 1, '\t', k) != oracle::DLM_dget(r, &wd, 1, '\t') ||
                    std::memcmp(&gd, &wd, sizeof gd) != 0)
                    differ(s, i, k, "dget field 1");
            }
        }
    return bad;
}

// Keeps the time per iteration of every benchmark beside the usual console
// output: the median of repetitions when there are some, else the fastest run.
class Collector : public benchmark::ConsoleReporter {
  public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> fastest, median;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            double t =
                r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") median[name] = t;
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            auto [it, fresh] = fastest.emplace(name, t);
            if (!fresh && t < it->second) it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const double *ns(const std::string &name) const {
        auto m = median.find(name);
        if (m != median.end()) return &m->second;
        auto f = fastest.find(name);
        return f != fastest.end() ? &f->second : nullptr;
    }
};

// A row of a kit's block: the kit's measure (num) over a figure of the shape
// (den); kit_num / kit_den say which of the two is the kit's own.
struct Row {
    const char *what, *num, *den;
    bool kit_num, kit_den;
};
const Row rows[] = {
    {"count / strlen", "count", "strlen", true, false},
    {"sget middle / strlen", "sget middle", "strlen", true, false},
    {"sget every field / libcsv", "sget all fields", "libcsv all fields", true, false},
    {"reference / iget field 1", "reference iget field 1", "iget field 1", false, true},
    {"reference / dget field 1", "reference dget field 1", "dget field 1", false, true},
    {"reference / count", "reference count", "count", false, true},
    {"reference / sget middle", "reference sget middle", "sget middle", false, true},
    {"iget field 1 / strtol", "iget field 1", "strtol field 1", true, false},
    {"dget field 1 / strtod", "dget field 1", "strtod field 1", true, false},
};

// A target: the ratio of rows[row] on shape number shape, at most or at least
// limit for the best kit. The AVX2 kit's time for the same measure stays within
// avx2_slack times the best kit's.
struct Target {
    std::size_t row, shape;
    double limit;
    bool at_most;
};
constexpr std::size_t lines_shape = 0, quoted_shape = 3, reals_shape = 4;
const Target targets[] = {
    {0, lines_shape, 1.5, true}, {1, lines_shape, 2, true},   {2, lines_shape, 0.5, true},
    {1, quoted_shape, 6, true},  {3, lines_shape, 20, false}, {3, reals_shape, 20, false},
    {4, lines_shape, 20, false}, {4, reals_shape, 20, false}, {7, lines_shape, 1, true},
    {7, reals_shape, 1, true},   {8, lines_shape, 1, true},   {8, reals_shape, 1, true},
};
constexpr double avx2_slack = 1.5;

struct Table {
    const std::vector<Shape> &all;
    const Collector &c;

    const double *figure(const Shape &s, const colvane::Kit &k, const char *what, bool kits) const {
        return c.ns(s.name + "/" + (kits ? kit_prefix(k) : "") + what);
    }
    // The ratio of row r for kit k on shape s, or nothing when a figure is missing.
    bool ratio(const Row &r, const Shape &s, const colvane::Kit &k, double *out) const {
        const double *a = figure(s, k, r.num, r.kit_num), *b = figure(s, k, r.den, r.kit_den);
        if (!a || !b || *b <= 0) return false;
        *out = *a / *b;
        return true;
    }
    // The kit's own time of row r on shape s.
    const double *kit_time(const Row &r, const Shape &s, const colvane::Kit &k) const {
        return r.kit_num ? figure(s, k, r.num, true) : figure(s, k, r.den, true);
    }
};

// Prints the block of kit k with the verdicts its role asks for (the best kit:
// the targets; the AVX2 kit when it is not the best: its time beside the best
// kit's) and returns the number of missed targets. A target whose figures were
// not run (--benchmark_filter) is not judged.
int print_block(const Table &t, const colvane::Kit &k) {
    const colvane::Kit &best = colvane::kit_best();
    const bool is_best = &k == &best, is_avx2 = kit_name(k) == "AVX2";
    std::string head = kit_name(k) + " kit";
    if (is_best)
        head += " (best here: targets)";
    else if (is_avx2)
        head += " (<= 1.5 x best)";
    if (!k.runs()) {
        std::printf("\n%s: (not run)\n", head.c_str());
        return 0;
    }
    std::printf("\n%-30s", head.c_str());
    for (const Shape &s : t.all) std::printf(" %12s", s.column.c_str());
    std::printf("  target\n");
    int missed = 0;
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        std::printf("%-30s", rows[r].what);
        for (const Shape &s : t.all) {
            double v;
            if (t.ratio(rows[r], s, k, &v))
                std::printf(" %12.2f", v);
            else
                std::printf(" %12s", "(not run)");
        }
        std::string verdicts;
        for (const Target &g : targets) {
            if (g.row != r || !(is_best || is_avx2)) continue;
            const Shape &s = t.all[g.shape];
            char buf[96];
            if (is_best) {
                double v;
                if (t.ratio(rows[r], s, k, &v)) {
                    const bool ok = g.at_most ? v <= g.limit : v >= g.limit;
                    std::snprintf(buf, sizeof buf, "%s %s %g: %s", s.column.c_str(),
                                  g.at_most ? "<=" : ">=", g.limit, ok ? "PASS" : "FAIL");
                    missed += !ok;
                } else {
                    std::snprintf(buf, sizeof buf, "%s: (not run)", s.column.c_str());
                }
            } else {
                const double *mine = t.kit_time(rows[r], s, k), *top = t.kit_time(rows[r], s, best);
                if (mine && top && *top > 0) {
                    const bool ok = *mine <= avx2_slack * *top;
                    std::snprintf(buf, sizeof buf, "%s %.2f x best: %s", s.column.c_str(),
                                  *mine / *top, ok ? "PASS" : "FAIL");
                    missed += !ok;
                } else {
                    std::snprintf(buf, sizeof buf, "%s: (not run)", s.column.c_str());
                }
            }
            verdicts += (verdicts.empty() ? "" : "; ") + std::string(buf);
        }
        std::printf("  %s\n", verdicts.empty() ? "-" : verdicts.c_str());
    }
    if (is_best && is_avx2)
        std::printf("(the AVX2 kit is the best kit here, so it is within 1.5 x of it)\n");
    return missed;
}

} // namespace

int main(int argc, char **argv) {
    bool assert_targets = false;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--assert") == 0)
            assert_targets = true;
        else
            args.push_back(argv[i]);
    }
    int nargs = int(args.size());
    benchmark::Initialize(&nargs, args.data());
    std::vector<Shape> all = shapes();
    int wrong = disagreements(all);
    for (const Shape &s : all) register_shape(s);
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);
    benchmark::Shutdown();

    std::printf("\nRatios of times per call on the same records, tab-separated; the targets "
                "hold for the best kit (%s)\n",
                kit_name(colvane::kit_best()).c_str());
    const Table t{all, c};
    int missed = 0;
    for (const colvane::Kit *k : colvane::kits_built()) missed += print_block(t, *k);
    std::printf("\nrecord sizes:");
    for (const Shape &s : all) std::printf(" %s %zu bytes;", s.name.c_str(), s.recs[0].size());
    std::printf("\n%d target(s) missed", missed);
    if (wrong) std::printf("; %d answer(s) differ from the reference", wrong);
    std::printf("\n");
    return assert_targets && (missed || wrong) ? 1 : 0;
}
