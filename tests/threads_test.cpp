// SPDX-License-Identifier: MIT
// Many threads calling every export at once on shared records, each with its
// own outputs, must get exactly what one thread gets.
#include "colvane.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int thread_count = 16;

// Rounds over every call per thread. Under valgrind, which runs one thread at
// a time and looks for memory faults rather than races, one round is enough:
// tests/valgrind.sh sets COLVANE_THREAD_ROUNDS=1. Under qemu-user, whose
// threads are the host's with the host's memory order, the test presets set 4.
int rounds_to_run() {
    const char *env = std::getenv("COLVANE_THREAD_ROUNDS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 40;
}

// The status and the output of one call, the output as text or as bits.
struct Outcome {
    int status;
    std::string value;
    bool operator==(const Outcome &) const = default;
};

std::string bits(float v) { return std::to_string(std::bit_cast<std::uint32_t>(v)); }
std::string bits(double v) { return std::to_string(std::bit_cast<std::uint64_t>(v)); }

// A call takes the calling thread's own output buffer.
using Call = std::function<Outcome(char *out)>;

// Records shared by every thread: quoting, line ends, numbers of every kind,
// bad bytes, and one too long for any on-stack scratch buffer.
std::vector<std::string> shared_records() {
    std::vector<std::string> recs = {
        "",
        "a,b,c\n",
        "7\t12\t\"Tokyo, Station\"\t3\t0\t-5\t\"1,000\"\t1.5\t22.75\r\n",
        "\"he said \"\"hi\"\"\",\"1,234\",5,-0,1e400,1e-50,.5,12a,\t\n",
        "2147483648,4294967297,  42  ,--5,5-3,1 2,1e3,+7,,,\n",
        "0123-125 12.5\r\n",
        "a\"b,c\td\r\nz,9\t8",
        "\x80\xff,3\t4",
    };
    std::string long_rec;
    for (int i = 0; long_rec.size() < 5000; ++i)
        long_rec += std::to_string(i * 7919) + (i % 3 ? "," : ".25\t");
    recs.push_back(long_rec + "\n");
    return recs;
}

// Every export, with field numbers, positions and lengths from below the
// valid range to past it.
std::vector<Call> every_call(const std::vector<std::string> &recs) {
    std::vector<Call> calls;
    for (const std::string &s : recs) {
        const char *r = s.c_str();
        int fields = CSV_count(r) > TAB_count(r) ? CSV_count(r) : TAB_count(r);
        if (fields < 1) fields = 1;
        calls.push_back([r](char *) { return Outcome{CSV_count(r), ""}; });
        calls.push_back([r](char *) { return Outcome{TAB_count(r), ""}; });
        std::vector<int> ns = {INT_MIN, 0, INT_MAX};
        const int every = fields > 40 ? fields / 20 : 1;
        for (int n = 1; n <= fields + 2; n += every) ns.push_back(n);
        for (int n = fields; n <= fields + 2; ++n) ns.push_back(n);
        for (int n : ns) {
            for (auto get : {CSV_sget, TAB_sget})
                calls.push_back([r, n, get](char *out) {
                    int st = get(r, out, n);
                    return Outcome{st, out};
                });
            for (auto len : {CSV_len, TAB_len})
                calls.push_back([r, n, len](char *) { return Outcome{len(r, n), ""}; });
            for (auto get : {CSV_iget, TAB_iget, CSV_lget, TAB_lget})
                calls.push_back([r, n, get](char *) {
                    int v = 77;
                    int st = get(r, &v, n);
                    return Outcome{st, std::to_string(v)};
                });
            for (auto get : {CSV_fget, TAB_fget})
                calls.push_back([r, n, get](char *) {
                    float v = 77;
                    int st = get(r, &v, n);
                    return Outcome{st, bits(v)};
                });
            for (auto get : {CSV_dget, TAB_dget})
                calls.push_back([r, n, get](char *) {
                    double v = 77;
                    int st = get(r, &v, n);
                    return Outcome{st, bits(v)};
                });
        }
        // Fixed positions: every start, a few lengths (one of them the whole
        // record), and decimals inside and outside the length.
        const int size = static_cast<int>(s.size());
        const int step = size > 200 ? 97 : 1;
        for (int pos = 0; pos <= size + 1; pos += step) {
            for (int len : {0, 1, 3, 8, size, INT_MAX}) {
                calls.push_back([r, pos, len](char *out) {
                    int st = FL_sget(r, out, pos, len);
                    return Outcome{st, out};
                });
                for (auto get : {FL_iget, FL_lget})
                    calls.push_back([r, pos, len, get](char *) {
                        int v = 77;
                        int st = get(r, &v, pos, len);
                        return Outcome{st, std::to_string(v)};
                    });
                for (int dec : {-1, 0, 2, len == INT_MAX ? INT_MIN : len + 1}) {
                    calls.push_back([r, pos, len, dec](char *) {
                        float v = 77;
                        int st = FL_fget(r, &v, pos, len, dec);
                        return Outcome{st, bits(v)};
                    });
                    calls.push_back([r, pos, len, dec](char *) {
                        double v = 77;
                        int st = FL_dget(r, &v, pos, len, dec);
                        return Outcome{st, bits(v)};
                    });
                }
            }
        }
    }
    calls.push_back([](char *) { return Outcome{CSV_version(), ""}; });
    calls.push_back([](char *) { return Outcome{DllMain(nullptr, 1, nullptr), ""}; });
    return calls;
}

TEST(Threads, EveryExportGivesTheSingleThreadedResult) {
    const std::vector<std::string> recs = shared_records();
    const std::vector<Call> calls = every_call(recs);
    const int rounds = rounds_to_run();
    std::size_t longest = 0;
    for (const std::string &s : recs) longest = s.size() > longest ? s.size() : longest;

    std::vector<Outcome> want;
    std::vector<char> out(longest + 1);
    for (const Call &c : calls) want.push_back(c(out.data()));

    // Each thread keeps its own tallies, summed once all have joined: no
    // 64-bit atomics, which some 32-bit processors (ARMv5) have only through
    // libatomic. A tally fills a cache line of its own.
    struct alignas(64) Tally {
        long long done = 0, wrong = 0;
        std::size_t first_wrong = SIZE_MAX;
    };
    std::vector<Tally> tallies(thread_count);
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    for (int t = 0; t < thread_count; ++t) {
        pool.emplace_back([&, t] {
            std::vector<char> own(longest + 1);
            Tally &mine = tallies[static_cast<std::size_t>(t)];
            while (!go.load()) std::this_thread::yield();
            // Each thread walks the calls from its own starting point, so that
            // different exports overlap on the same record.
            const std::size_t start = calls.size() * static_cast<std::size_t>(t) / thread_count;
            for (int round = 0; round < rounds; ++round) {
                for (std::size_t k = 0; k < calls.size(); ++k) {
                    std::size_t i = (start + k) % calls.size();
                    if (!(calls[i](own.data()) == want[i])) {
                        ++mine.wrong;
                        if (i < mine.first_wrong) mine.first_wrong = i;
                    }
                    ++mine.done;
                }
            }
        });
    }
    go = true;
    for (std::thread &t : pool) t.join();
    Tally all;
    for (const Tally &t : tallies) {
        all.done += t.done;
        all.wrong += t.wrong;
        if (t.first_wrong < all.first_wrong) all.first_wrong = t.first_wrong;
    }

    EXPECT_EQ(all.wrong, 0) << "first differing call: " << all.first_wrong;
    EXPECT_EQ(all.done, static_cast<long long>(calls.size()) * rounds * thread_count);
    const std::string figures =
        std::to_string(thread_count) + " threads, " + std::to_string(all.done) + " calls (" +
        std::to_string(calls.size()) + " distinct, " + std::to_string(rounds) + " rounds each)";
    std::printf("threads: %s\n", figures.c_str());
}

} // namespace
