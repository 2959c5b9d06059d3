// SPDX-License-Identifier: MIT
// The library against the straightforward reference, on many generated records.
#include "kits.h"
#include "oracle/differ.h"
#include "oracle/oracle.h"
#include "oracle/records.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The number of records. In a slow run, where a record takes tens of times as
// long as on the processor itself (under qemu-user, a sanitizer or valgrind),
// the test presets set COLVANE_SLOW_RUN=1 and the first fifth of the same
// records is taken: the kits and the sanitizers meet the same shapes of
// record, and the default build runs them all.
int records_to_run() {
    constexpr int all = 20000;
    const char *env = std::getenv("COLVANE_SLOW_RUN");
    const int n = env && *env && std::strcmp(env, "0") != 0 ? all / 5 : all;
    std::printf("records: %d of %d\n", n, all);
    return n;
}

// The records take turns on the block kits that this processor runs, so that
// each kit meets every shape of record.
TEST(Differential, EveryExportAgreesWithTheReference) {
    oracle::RecordMaker make(20240611);
    const std::vector<const colvane::Kit *> kits = kits_here();
    print_kits_run(kits);
    const int records = records_to_run();
    for (int i = 0; i < records; ++i) {
        const colvane::Kit &k = *kits[std::size_t(i) % kits.size()];
        std::string rec = make.record();
        int count = int(oracle::DLM_count(rec.c_str(), i % 2 ? ',' : '\t'));
        for (const oracle::Query &q : make.queries(rec.size(), count)) {
            std::string d = oracle::differences(rec.c_str(), q, k);
            ASSERT_EQ(d, "") << kit_name(k) << " " << shown(rec) << " n=" << q.n << " pos=" << q.pos
                             << " len=" << q.len << " decimals=" << q.decimals;
        }
    }
}

TEST(Differential, NumbersAgreeWithTheReference) {
    oracle::RecordMaker make(7);
    for (int i = 0; i < 200000; ++i) {
        std::string t = make.number();
        if (make.pick(0, 3) == 0) t = " " + t;
        ASSERT_EQ(oracle::number_differences(t.c_str()), "") << shown(t);
    }
}

} // namespace
