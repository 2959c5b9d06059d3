// The exports' speed as ratios to glibc's strlen over the same record (one pass
// over its bytes), to libcsv parsing it, and to the straightforward reference.
// Every ratio comes from one run, side by side; the table at the end says which
// targets hold. --assert makes a missed target the exit status.
#include "colvane.h"
#include "oracle/oracle.h"

#include <benchmark/benchmark.h>
#include <csv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t records_per_shape = 16; // a power of two

// A set of records of one shape; each iteration takes the next, so that no
// branch pattern of a single record is learnt.
struct Shape {
    std::string name;
    std::vector<std::string> recs;
    int fields;
};

std::string digits(std::mt19937 &rng, int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += char('0' + rng() % 10);
    if (d.size() > 1 && d[0] == '0') d[0] = '1';
    return d;
}

std::string word(std::mt19937 &rng, int n) {
    std::string w;
    for (int i = 0; i < n; ++i) w += char('a' + rng() % 26);
    return w;
}

// Like a line of a real data file: an id, then a mix of integers, thousands-comma
// numbers, reals, quoted and plain text; about 270 bytes, 20 tab-separated fields.
std::string data_line(std::mt19937 &rng) {
    std::string r = digits(rng, 5);
    for (int f = 2; f <= 20; ++f) {
        r += '\t';
        switch (f % 6) {
        case 0:
            r += digits(rng, 1 + int(rng() % 6));
            break;
        case 1:
            r += "\"" + digits(rng, 1 + int(rng() % 3)) + "," + digits(rng, 3) + "\"";
            break;
        case 2:
            r += digits(rng, 1 + int(rng() % 4)) + "." + digits(rng, 2 + int(rng() % 4));
            break;
        case 3:
            r += "\"" + word(rng, 6) + " " + word(rng, 8) + ", " + word(rng, 7) + "\"";
            break;
        case 4:
            r += word(rng, 4 + int(rng() % 10)) + " " + word(rng, 5);
            break;
        default:
            r += "-" + digits(rng, 2) + "." + digits(rng, 3) + "e" + digits(rng, 1);
            break;
        }
    }
    return r + "\r\n";
}

std::vector<Shape> shapes() {
    std::mt19937 rng(93);
    Shape lines{"20 fields", {}, 20}, small{"5 short fields", {}, 5};
    Shape wide{"200 fields", {}, 200}, quoted{"one long quoted field", {}, 1};
    for (std::size_t i = 0; i < records_per_shape; ++i) {
        lines.recs.push_back(data_line(rng));
        small.recs.push_back(digits(rng, 3) + "\t" + word(rng, 4) + "\t" + digits(rng, 2) + "." +
                             digits(rng, 1) + "\t\t" + word(rng, 3) + "\n");
        std::string w = digits(rng, 4);
        for (int f = 2; f <= 200; ++f) w += "\t" + (f % 3 ? digits(rng, 4) : word(rng, 5));
        wide.recs.push_back(w + "\n");
        std::string q = "\"";
        for (int k = 0; k < 60; ++k) q += word(rng, 60) + (k % 7 ? " " : "\t\"\" ");
        quoted.recs.push_back(q + "\"\n");
    }
    return {lines, small, wide, quoted};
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

void register_shape(const Shape &s) {
    const Shape *sh = &s;
    int mid = (s.fields + 1) / 2;
    auto add = [&](const std::string &what, auto f) {
        benchmark::RegisterBenchmark((s.name + "/" + what).c_str(),
                                     [sh, f](benchmark::State &st) { each_record(st, *sh, f); });
    };
    static char out[1 << 16];
    add("strlen", [](const char *r) { benchmark::DoNotOptimize(std::strlen(r)); });
    add("TAB_count", [](const char *r) { benchmark::DoNotOptimize(TAB_count(r)); });
    add("reference count", [](const char *r) {
        benchmark::DoNotOptimize(oracle::narrow(oracle::DLM_count(r, '\t')));
    });
    add("TAB_sget middle", [mid](const char *r) {
        benchmark::DoNotOptimize(TAB_sget(r, out, mid));
        benchmark::ClobberMemory();
    });
    add("reference sget middle", [mid](const char *r) {
        benchmark::DoNotOptimize(oracle::DLM_sget(r, out, mid, '\t'));
        benchmark::ClobberMemory();
    });
    int fields = s.fields;
    add("TAB_sget all fields", [fields](const char *r) {
        for (int n = 1; n <= fields; ++n) benchmark::DoNotOptimize(TAB_sget(r, out, n));
        benchmark::ClobberMemory();
    });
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
    add("TAB_iget field 1", [](const char *r) {
        int v;
        benchmark::DoNotOptimize(TAB_iget(r, &v, 1));
        benchmark::DoNotOptimize(v);
    });
    add("reference iget field 1", [](const char *r) {
        int v;
        benchmark::DoNotOptimize(oracle::DLM_iget(r, &v, 1, '\t'));
        benchmark::DoNotOptimize(v);
    });
    add("TAB_dget field 1", [](const char *r) {
        double v;
        benchmark::DoNotOptimize(TAB_dget(r, &v, 1));
        benchmark::DoNotOptimize(v);
    });
    add("reference dget field 1", [](const char *r) {
        double v;
        benchmark::DoNotOptimize(oracle::DLM_dget(r, &v, 1, '\t'));
        benchmark::DoNotOptimize(v);
    });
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
    for (const Shape &s : all) register_shape(s);
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);
    benchmark::Shutdown();

    struct Target {
        const char *what, *num, *den;
        double limit;
        bool at_most; // ratio <= limit; otherwise ratio >= limit
    };
    const Target targets[] = {
        {"TAB_count / strlen", "TAB_count", "strlen", 3, true},
        {"TAB_sget middle / strlen", "TAB_sget middle", "strlen", 3, true},
        {"20 x TAB_sget / libcsv", "TAB_sget all fields", "libcsv all fields", 0.5, true},
        {"reference / TAB_iget field 1", "reference iget field 1", "TAB_iget field 1", 20, false},
        {"reference / TAB_dget field 1", "reference dget field 1", "TAB_dget field 1", 20, false},
        {"reference / TAB_count", "reference count", "TAB_count", 0, false},
        {"reference / TAB_sget middle", "reference sget middle", "TAB_sget middle", 0, false},
    };
    bool missed = false;
    std::printf("\n%-30s", "ratio");
    for (const Shape &s : all) std::printf(" %22s", s.name.c_str());
    std::printf("  target\n");
    for (const Target &t : targets) {
        std::printf("%-30s", t.what);
        std::string verdict = "-";
        for (std::size_t k = 0; k < all.size(); ++k) {
            const double *a = c.ns(all[k].name + "/" + t.num), *b = c.ns(all[k].name + "/" + t.den);
            if (!a || !b || *b <= 0) {
                std::printf(" %22s", "(not run)");
                continue;
            }
            double r = *a / *b;
            std::printf(" %22.2f", r);
            if (k == 0 && t.limit > 0) { // the targets hold for the data-file lines
                bool ok = t.at_most ? r <= t.limit : r >= t.limit;
                missed |= !ok;
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s %g: %s", t.at_most ? "<=" : ">=", t.limit,
                              ok ? "PASS" : "FAIL");
                verdict = buf;
            }
        }
        std::printf("  %s\n", verdict.c_str());
    }
    std::printf("\nrecord sizes:");
    for (const Shape &s : all) std::printf(" %s %zu bytes;", s.name.c_str(), s.recs[0].size());
    std::printf("\n");
    return assert_targets && missed ? 1 : 0;
}
