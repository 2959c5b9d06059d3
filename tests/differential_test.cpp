// SPDX-License-Identifier: MIT
// The library against the straightforward reference, on many generated records.
#include "kits.h"
#include "oracle/differ.h"
#include "oracle/oracle.h"
#include "oracle/records.h"
#include "rows.h"

#include <gtest/gtest.h>

namespace {

// The records take turns on the block kits that this processor runs, so that
// each kit meets every shape of record.
TEST(Differential, EveryExportAgreesWithTheReference) {
    oracle::RecordMaker make(20240611);
    const std::vector<const colvane::Kit *> kits = kits_here();
    print_kits_run(kits);
    const int records = cases_to_run("records", 20000);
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
    const int numbers = cases_to_run("numbers", 200000);
    for (int i = 0; i < numbers; ++i) {
        std::string t = make.number();
        if (make.pick(0, 3) == 0) t = " " + t;
        ASSERT_EQ(oracle::number_differences(t.c_str()), "") << shown(t);
    }
}

} // namespace
