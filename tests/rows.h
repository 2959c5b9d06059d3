// SPDX-License-Identifier: MIT
// Helpers for the table-driven tests: each row is named by its record, shown
// with its control bytes escaped, and real results are compared bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

inline std::string shown(const char *s) {
    if (!s) return "(null)";
    std::string r = "\"";
    for (; *s; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (c == '\t')
            r += "\\t";
        else if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else if (c == '"')
            r += "\\\"";
        else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            r += buf;
        } else
            r += static_cast<char>(c);
    }
    return r + "\"";
}

inline std::string shown(const std::string &s) { return shown(s.c_str()); }

// How many of a test's `all` random cases to run, printed as "<what>: n of
// all". In a slow run, where a case takes tens of times as long as on the
// processor itself (qemu-user, a sanitizer, valgrind), the test presets and
// tests/valgrind.sh set COLVANE_SLOW_RUN=1 and a fifth of them is taken, of
// the same shapes; the native builds run them all.
inline int cases_to_run(const char *what, int all) {
    const char *env = std::getenv("COLVANE_SLOW_RUN");
    const int n = env && *env && std::strcmp(env, "0") != 0 ? all / 5 : all;
    std::printf("%s: %d of %d\n", what, n, all);
    return n;
}

// Bit for bit, so that -0.0 and 0.0 differ.
inline testing::AssertionResult same_bits(double want, double got) {
    if (std::bit_cast<std::uint64_t>(want) == std::bit_cast<std::uint64_t>(got))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "want " << want << ", got " << got;
}

inline testing::AssertionResult same_bits(float want, float got) {
    if (std::bit_cast<std::uint32_t>(want) == std::bit_cast<std::uint32_t>(got))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "want " << want << ", got " << got;
}
