// SPDX-License-Identifier: MIT
// What the fuzz targets share: splitting the input into 32-bit arguments and a
// record, buffers sized exactly so that the sanitizers see any access past
// them, and the invariants every export promises.
#pragma once

#include "colvane.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace fuzz {

// A failed invariant aborts, so that libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The input: `count` little-endian 32-bit arguments (missing bytes are 0),
// then the record's bytes up to the first NUL.
struct Input {
    int args[4] = {};
    std::unique_ptr<char[]> rec; // exactly size + 1 bytes
    std::size_t size = 0;
    Input(const std::uint8_t *data, std::size_t n, int count) {
        for (int k = 0; k < count; ++k) {
            std::uint32_t v = 0;
            for (int b = 0; b < 4 && n > 0; ++b, ++data, --n) v |= std::uint32_t{*data} << (8 * b);
            args[k] = static_cast<int>(v);
        }
        const void *nul = n ? std::memchr(data, 0, n) : nullptr;
        size = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t *>(nul) - data) : n;
        rec.reset(new char[size + 1]);
        if (size) std::memcpy(rec.get(), data, size);
        rec[size] = '\0';
    }
};

// A text output of the largest size the library may write: the record's
// length plus one byte, filled with a byte the library never leaves behind
// unterminated.
struct TextOut {
    std::unique_ptr<char[]> p;
    std::size_t cap;
    explicit TextOut(std::size_t record_size) : p(new char[record_size + 1]), cap(record_size + 1) {
        std::memset(p.get(), 0x5A, cap);
    }
    // The text is NUL-terminated inside the buffer.
    std::string_view text() const {
        const void *nul = std::memchr(p.get(), 0, cap);
        FUZZ_CHECK(nul != nullptr);
        return {p.get(), static_cast<std::size_t>(static_cast<const char *>(nul) - p.get())};
    }
};

inline bool one_of(int st, std::initializer_list<int> allowed) {
    for (int a : allowed)
        if (st == a) return true;
    return false;
}

// The status the numeric check gives a field's text: ST_NODATA when nothing
// but commas is left, ST_NOTNUM for any byte outside 0-9 + , - . e E space
// LF, ST_OK otherwise.
inline int number_status(std::string_view text) {
    bool any = false, bad = false;
    for (char c : text) {
        any |= c != ',';
        bad |= !((c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.' ||
                 c == 'e' || c == 'E' || c == ' ' || c == '\n');
    }
    return !any ? ST_NODATA : bad ? ST_NOTNUM : ST_OK;
}

// The statuses of a numeric getter, given what its text getter returned.
inline int number_status(int text_status, std::string_view text) {
    return text_status != ST_OK ? text_status : number_status(text);
}

inline std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A field number or position folded into [lo, lo + span), so that every run
// also tries the small arguments that reach real fields.
inline int fold(int v, int lo, std::size_t span) {
    return lo + static_cast<int>(static_cast<std::uint32_t>(v) % span);
}

} // namespace fuzz
