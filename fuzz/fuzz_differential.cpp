// SPDX-License-Identifier: MIT
// The library against the straightforward reference on arbitrary records.
// Input: 16 bytes of field number, position, length and decimals (32-bit, the
// machine's byte order), then the record; a NUL in it ends the record there.
#include "kits.h"
#include "oracle/differ.h"
#include "oracle/oracle.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// On every block kit that this processor runs.
void expect_same(const std::string &rec, const oracle::Query &q) {
    std::string d;
    for (const colvane::Kit *k : kits_here())
        if (d.empty()) d = oracle::differences(rec.c_str(), q, *k);
    if (d.empty()) return;
    std::fprintf(stderr, "%s (n=%d pos=%d len=%d decimals=%d)\n", d.c_str(), q.n, q.pos, q.len,
                 q.decimals);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    oracle::Query q{1, 1, 1, 0};
    if (size >= sizeof q) {
        std::memcpy(&q, data, sizeof q);
        data += sizeof q;
        size -= sizeof q;
    }
    std::string rec(reinterpret_cast<const char *>(data), size);
    rec = rec.c_str();
    expect_same(rec, q);
    // The field numbers at the edges of the count.
    int count = int(oracle::DLM_count(rec.c_str(), q.n % 2 ? ',' : '\t'));
    for (int n : {1, count - 1, count, count + 1, count + 2}) expect_same(rec, {n, 1, 1, 0});
    return 0;
}
