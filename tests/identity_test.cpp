// SPDX-License-Identifier: MIT
// The same results on every platform: many calls of every export of the
// built library (the shared library, the DLL or the static archive) on
// generated records, folded into one hash that is compared with a constant
// kept here. Every target, 32- or 64-bit, either byte order, Linux or Windows,
// must give the same constant; where one does not, the test names the exports
// whose part of the hash differs.
//
// Nothing here may depend on the platform: the records come from a generator
// of fixed integer arithmetic, drawn one statement at a time (the order in
// which the operands of one expression are evaluated is the compiler's
// choice), and each result is folded as bytes in a fixed order (integers and
// the bits of reals least significant byte first).
//
// A change of the library's behaviour changes the constants; the test then
// prints the table as it should read.
// The load entry is folded too, as an export like any other.
#define COLVANE_DLLMAIN
#include "colvane.h"

#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// splitmix64: the same numbers from the same seed everywhere.
struct Numbers {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1 (n >= 1).
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool one_in(int n) { return below(n) == 0; }
    char of(const char *set) { return set[below(static_cast<int>(std::strlen(set)))]; }
};

// One field's text, of the shapes that the exports tell apart.
std::string field(Numbers &g) {
    std::string f;
    auto digits = [&](int n) {
        for (int i = 0; i < n; ++i) f += static_cast<char>('0' + g.below(10));
    };
    // Numbers come up more often than the rest: integers and reals three times
    // each, spaces about a number twice.
    switch (g.below(16)) {
    case 0: // empty
        break;
    case 1: // an integer, now and then past 32 bits
    case 11:
    case 12:
        if (g.one_in(3)) f += g.of("+-");
        digits(1 + g.below(g.one_in(4) ? 14 : 6));
        break;
    case 2: // a real, its exponent anywhere from the smallest to past the largest
    case 13:
    case 14:
        if (g.one_in(3)) f += '-';
        digits(g.below(6));
        f += '.';
        digits(g.below(12));
        if (!g.one_in(3)) {
            f += g.of("eE");
            f += std::to_string(g.below(700) - 350);
        }
        break;
    case 3: // thousands commas, quoted for the comma-separated layout
        f = "\"";
        digits(1 + g.below(3));
        for (int k = g.below(4); k > 0; --k) {
            f += ',';
            digits(3);
        }
        if (g.one_in(2)) {
            f += '.';
            digits(1 + g.below(3));
        }
        f += "\"";
        break;
    case 4: // plain text
        for (int k = g.below(12); k > 0; --k) f += g.of("abcxyzABC 019.-+eE");
        break;
    case 5: // quoted, with separators and doubled quotes inside
        f = "\"";
        for (int k = g.below(30); k > 0; --k)
            f += g.one_in(6) ? std::string("\"\"") : std::string(1, g.of("ab ,\t;12.e-"));
        f += "\"";
        break;
    case 6: // any byte but a NUL: lone quotes, CRs, LFs, bytes of 128 and above
        for (int k = g.below(10); k > 0; --k) f += static_cast<char>(1 + g.below(255));
        break;
    case 7: // long runs of digits with a full stop
        digits(20 + g.below(60));
        f.insert(static_cast<std::size_t>(g.below(static_cast<int>(f.size()))), ".");
        break;
    case 8: // spaces about a number
    case 15:
        f = std::string(static_cast<std::size_t>(g.below(3)), ' ');
        digits(1 + g.below(5));
        f += std::string(static_cast<std::size_t>(g.below(3)), ' ');
        break;
    case 9: // a quoted field as long as several blocks
        f = "\"";
        for (int k = 60 + g.below(200); k > 0; --k) f += g.of("abc,\t 9");
        f += "\"";
        break;
    default: // single characters of meaning
        f = std::string(1, g.of("-.e+\",\t\r\n "));
        break;
    }
    return f;
}

// A record: fields between separators of either layout, and a line end, a
// second line, or neither. One record in eight is long.
std::string record(Numbers &g) {
    std::string r;
    const int fields = g.one_in(8) ? 40 + g.below(200) : g.below(12);
    for (int i = 0; i < fields; ++i) {
        if (i) r += g.one_in(4) ? g.of(",\t") : (g.one_in(2) ? ',' : '\t');
        r += field(g);
    }
    switch (g.below(5)) {
    case 0:
        r += "\n";
        break;
    case 1:
        r += "\r\n";
        break;
    case 2:
        r += "\n" + field(g);
        r += "," + field(g);
        r += "\t" + field(g) + "\n";
        break;
    default:
        break;
    }
    return r;
}

// FNV-1a over bytes.
struct Hash {
    std::uint64_t h = 0xCBF29CE484222325u;
    void byte(unsigned char b) { h = (h ^ b) * 0x100000001B3u; }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void real(float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        u32(b);
    }
    void real(double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        u64(b);
    }
    void text(const char *s) {
        const std::size_t n = std::strlen(s);
        u32(static_cast<std::uint32_t>(n));
        for (std::size_t i = 0; i < n; ++i) byte(static_cast<unsigned char>(s[i]));
    }
};

// The exports in the order of their numbers; each one's calls go to its part.
enum Export {
    csv_sget,
    tab_sget,
    csv_len,
    tab_len,
    csv_iget,
    tab_iget,
    csv_lget,
    tab_lget,
    csv_fget,
    tab_fget,
    csv_dget,
    tab_dget,
    csv_count,
    tab_count,
    dll_main,
    csv_version,
    fl_sget,
    fl_iget,
    fl_lget,
    fl_fget,
    fl_dget,
    export_count
};

struct Part {
    const char *name;
    std::uint64_t hash;
};

// The parts as every platform gives them, and the hash of all of them.
constexpr std::array<Part, export_count> want_parts = {{
    {"CSV_sget", 0xE4E3D8668E8AD1F5u},  {"TAB_sget", 0xC53E95EA6A42A734u},
    {"CSV_len", 0xB5027B5318434A8Fu},   {"TAB_len", 0x97C7408914C7903Fu},
    {"CSV_iget", 0x32416FF571EB3EA2u},  {"TAB_iget", 0x3F7C7AF9A877AAC9u},
    {"CSV_lget", 0x32416FF571EB3EA2u},  {"TAB_lget", 0x3F7C7AF9A877AAC9u},
    {"CSV_fget", 0x92FC8ABE0B348858u},  {"TAB_fget", 0x51B98385D8FD429Au},
    {"CSV_dget", 0x2B6B77EDE82A4D1Du},  {"TAB_dget", 0xFAC0713F51614205u},
    {"CSV_count", 0x2DC1FF732B85AC14u}, {"TAB_count", 0x6268C84AEB506AEAu},
    {"DllMain", 0x29C7DD317360AC35u},   {"CSV_version", 0x2B6B3D33913A36F8u},
    {"FL_sget", 0x7F38C75291DCC991u},   {"FL_iget", 0x54E8B4B20AF08A4Eu},
    {"FL_lget", 0x54E8B4B20AF08A4Eu},   {"FL_fget", 0xBDC38F54512C6D8Du},
    {"FL_dget", 0xFC15DEE0F7E7EF07u},
}};
constexpr std::uint64_t want_all = 0x96479BE5EA82EFEAu;
constexpr long long want_calls = 1825385;

struct Folded {
    std::array<Hash, export_count> parts;
    long long calls = 0;
};

// The delimited exports of one layout on field n.
void delimited(Folded &f, const char *r, char *out, int n, bool csv) {
    int i = 0;
    float x = 0;
    double d = 0;
    Hash *p = f.parts.data();
    p[csv ? csv_sget : tab_sget].i32((csv ? CSV_sget : TAB_sget)(r, out, n));
    p[csv ? csv_sget : tab_sget].text(out);
    p[csv ? csv_len : tab_len].i32((csv ? CSV_len : TAB_len)(r, n));
    p[csv ? csv_iget : tab_iget].i32((csv ? CSV_iget : TAB_iget)(r, &i, n));
    p[csv ? csv_iget : tab_iget].i32(i);
    p[csv ? csv_lget : tab_lget].i32((csv ? CSV_lget : TAB_lget)(r, &i, n));
    p[csv ? csv_lget : tab_lget].i32(i);
    p[csv ? csv_fget : tab_fget].i32((csv ? CSV_fget : TAB_fget)(r, &x, n));
    p[csv ? csv_fget : tab_fget].real(x);
    p[csv ? csv_dget : tab_dget].i32((csv ? CSV_dget : TAB_dget)(r, &d, n));
    p[csv ? csv_dget : tab_dget].real(d);
    f.calls += 6;
}

// The fixed-position exports on one field.
void fixed(Folded &f, const char *r, char *out, int pos, int len, int dec) {
    int i = 0;
    float x = 0;
    double d = 0;
    Hash *p = f.parts.data();
    p[fl_sget].i32(FL_sget(r, out, pos, len));
    p[fl_sget].text(out);
    p[fl_iget].i32(FL_iget(r, &i, pos, len));
    p[fl_iget].i32(i);
    p[fl_lget].i32(FL_lget(r, &i, pos, len));
    p[fl_lget].i32(i);
    p[fl_fget].i32(FL_fget(r, &x, pos, len, dec));
    p[fl_fget].real(x);
    p[fl_dget].i32(FL_dget(r, &d, pos, len, dec));
    p[fl_dget].real(d);
    f.calls += 5;
}

// Every export on each record, the records placed at every offset from a
// 64-byte boundary in turn: field numbers from 0 to two past the count, and
// fixed fields at random and at the record's edges.
Folded fold(int records) {
    Numbers g{20261220};
    Folded f;
    std::vector<char> room, out;
    for (int k = 0; k < records; ++k) {
        const std::string rec = record(g);
        room.assign(rec.size() + 128, '\0');
        const auto base = reinterpret_cast<std::uintptr_t>(room.data());
        char *r = room.data() + (64 - base % 64) + static_cast<std::uintptr_t>(k % 64);
        std::memcpy(r, rec.c_str(), rec.size() + 1);
        out.assign(rec.size() + 1, 'x');
        const int size = static_cast<int>(rec.size());

        f.parts[csv_count].i32(CSV_count(r));
        f.parts[tab_count].i32(TAB_count(r));
        f.calls += 2;
        for (bool csv : {true, false}) {
            const int count = csv ? CSV_count(r) : TAB_count(r);
            const int last = count > 0 ? count + 2 : 2;
            const int step = last > 30 ? last / 15 : 1;
            for (int n = 0; n <= last; n += step) delimited(f, r, out.data(), n, csv);
            delimited(f, r, out.data(), last, csv);
            delimited(f, r, out.data(), g.one_in(2) ? INT_MIN : INT_MAX, csv);
        }
        for (int q = 0; q < 12; ++q) {
            const int pos = q < 2 ? q : (q == 2 ? size : 1 + g.below(size + 2));
            const int len = q == 3 ? size - pos + 1 : (g.one_in(8) ? INT_MAX : g.below(24));
            // Decimals mostly within the length, now and then just outside it.
            int dec = g.below(6);
            if (g.one_in(6)) {
                dec = len < INT_MAX && g.one_in(2) ? len : 0;
                dec += g.below(3) - 1;
            }
            fixed(f, r, out.data(), pos, len, dec);
        }
    }
    f.parts[dll_main].i32(DllMain(nullptr, 1, nullptr));
    f.parts[dll_main].i32(DllMain(nullptr, 0, nullptr));
    f.parts[csv_version].i32(CSV_version());
    f.calls += 3;
    return f;
}

std::string hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016" PRIX64 "u", v);
    return buf;
}

TEST(Identity, EveryExportFoldsToTheSameHashOnEveryPlatform) {
    const Folded f = fold(10000);
    Hash all;
    for (const Hash &p : f.parts) all.u64(p.h);

    for (std::size_t e = 0; e < want_parts.size(); ++e)
        EXPECT_EQ(hex(f.parts[e].h), hex(want_parts[e].hash))
            << want_parts[e].name << "'s part of the hash differs";
    EXPECT_EQ(f.calls, want_calls);
    EXPECT_EQ(hex(all.h), hex(want_all));
    if (testing::Test::HasFailure()) {
        std::printf("the table as this build gives it:\n");
        for (std::size_t e = 0; e < want_parts.size(); ++e)
            std::printf("    {\"%s\", %s},\n", want_parts[e].name, hex(f.parts[e].h).c_str());
        std::printf("constexpr std::uint64_t want_all = %s;\n", hex(all.h).c_str());
        std::printf("constexpr long long want_calls = %lld;\n", f.calls);
    }
    std::printf("identity: %lld calls, hash %s\n", f.calls, hex(all.h).c_str());
}

} // namespace
