// SPDX-License-Identifier: MIT
// Random records of the shapes that real files and their faults have: numbers
// of every form, quoted text, doubled and unbalanced quotes, both separators,
// CR and LF, two-line buffers, empty fields, bytes of 128 and above, from 0
// bytes to several KiB; and the field numbers, positions, lengths and decimals
// that sit at the edges.
#pragma once

#include "differ.h"

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace oracle {

// Every method draws from the one engine, so a seed repeats its records only while the calls and
// the draws inside them keep their order; a draw added anywhere changes all that follow it. A
// record is built from fields, and a field from number() or text(); queries() then needs the
// length and field count of the finished record.
class RecordMaker {
  public:
    explicit RecordMaker(std::uint64_t seed) : rng_(seed) {}

    // Both ends are included, and lo must not exceed hi, which the distribution requires.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::string number() {
        switch (pick(0, 9)) {
        case 0:
            return std::to_string(pick(INT_MIN, INT_MAX));
        case 1:
            // One past the largest 32-bit int, and 2^32 + 1, which wraps to 1 in 32 bits.
            return pick(0, 1) ? "2147483648" : "4294967297";
        case 2:
            return thousands();
        case 3:
            // The second run may be empty, which gives forms such as "12." with nothing after the
            // point.
            return digits(pick(1, 25)) + "." + digits(pick(0, 20));
        case 4:
            return (pick(0, 1) ? "-" : "") + digits(pick(1, 20)) + "e" +
                   std::to_string(pick(-400, 400));
        case 5:
            return "." + digits(pick(1, 30));
        case 6:
            // The negative exponent can bring a long run back into range: 400 digits with e-390 is
            // a value below 1e10.
            return digits(pick(1, 900)) + (pick(0, 1) ? "e-" + std::to_string(pick(0, 700)) : "");
        case 7: {
            const char *odd[] = {"-",
                                 ".",
                                 "e",
                                 "+",
                                 "--5",
                                 "5-3",
                                 "1 2",
                                 " 42 ",
                                 "1e",
                                 "1e+",
                                 "0.0",
                                 "-0",
                                 "1e400",
                                 "1e-50",
                                 "1e40",
                                 "12a",
                                 ",,",
                                 "1,5",
                                 "4.9406564584124654e-324",
                                 "2.2250738585072011e-308",
                                 "1.7976931348623157e308",
                                 "9007199254740993",
                                 "0.1",
                                 "1e23"};
            return odd[pick(0, int(sizeof odd / sizeof odd[0]) - 1)];
        }
        case 8:
            // The exponents reach past both ends of a double's range: 19 digits with e-350 stay
            // below 1e-331, which is under the smallest subnormal.
            return digits(pick(15, 19)) + "e" + std::to_string(pick(-350, 320));
        default:
            return std::to_string(pick(0, 99999)) + "." + digits(pick(1, 4));
        }
    }

    std::string text() {
        static const char alphabet[] = "abc XYZ,\t\"\r\n\x80\xFF.-19e";
        std::string t;
        int n = pick(0, pick(0, 4) == 0 ? 40 : 8);
        // The last index is sizeof - 2, which leaves out the terminating NUL; a NUL inside the
        // text would end the record early for a reader of C strings.
        for (int i = 0; i < n; ++i) t += alphabet[pick(0, int(sizeof alphabet) - 2)];
        return t;
    }

    std::string field(char sep) {
        std::string f;
        switch (pick(0, 7)) {
        case 0:
            return "";
        case 1:
            return "\"" + number() + "\"";
        case 2: {
            std::string t = text();
            std::string q = "\"";
            // Quotes inside are doubled, so a"b is written as "a""b"; one time in six the closing
            // quote is then left off.
            for (char c : t) q += c == '"' ? std::string("\"\"") : std::string(1, c);
            return q + (pick(0, 5) ? "\"" : "");
        }
        case 3:
            return text();
        case 4:
            // The separator stands here unquoted, so this one field reads as two. The field count
            // must therefore come from the finished record.
            return std::string(1, sep) == "," ? "a,b" : "a\tb";
        default:
            return number();
        }
    }

    std::string record() {
        std::string r;
        if (pick(0, 30) == 0) return r;
        char sep = pick(0, 1) ? ',' : '\t';
        int fields = pick(0, 6) == 0 ? pick(50, 400) : pick(1, 22);
        for (int i = 0; i < fields; ++i) {
            if (i > 0) r += pick(0, 9) == 0 ? (sep == ',' ? '\t' : ',') : sep;
            r += field(sep);
        }
        // The run joins the last field with no separator before it, making that field thousands of
        // bytes long.
        if (pick(0, 12) == 0)
            r += std::string(std::size_t(pick(1000, 6000)), pick(0, 1) ? 'x' : '7');
        const char *ends[] = {"", "\n", "\r\n", "\r", "\n\n"};
        r += ends[pick(0, 4)];
        // The nested call picks its own separator and may nest again; after an empty line end its
        // text continues the same line.
        if (pick(0, 6) == 0) r += record(); // a second line in the same buffer
        return r;
    }

    // Queries at the edges of rec (of len bytes, count fields by either separator).
    std::vector<Query> queries(std::size_t len, int count) {
        // The length must fit an int with room for the l + 2 below, and count must be at least -2
        // for pick(1, count + 3) to have a valid range.
        int l = int(len);
        const int ns[] = {0,       1,         2,         count - 1,
                          count,   count + 1, count + 2, pick(1, count + 3),
                          INT_MAX, INT_MIN,   -1};
        const int poss[] = {1, pick(1, l + 2), l, l + 1, INT_MAX, 0, -1, INT_MIN};
        std::vector<Query> qs;
        for (int k = 0; k < 4; ++k) {
            Query q;
            q.n = ns[pick(0, int(sizeof ns / sizeof ns[0]) - 1)];
            q.pos = poss[pick(0, int(sizeof poss / sizeof poss[0]) - 1)];
            // Bytes from pos to the end of the record: with l 10 and pos 4, room is 7. Testing pos
            // first also keeps l - pos from overflowing at INT_MIN.
            int room = q.pos >= 1 && q.pos <= l ? l - q.pos + 1 : 1;
            const int lens[] = {1, pick(1, room + 1), room, room + 1, INT_MAX, 0, -1, INT_MIN};
            q.len = lens[pick(0, int(sizeof lens / sizeof lens[0]) - 1)];
            // INT_MAX + 1 would overflow a signed int, so the largest length stands for itself.
            int above = q.len == INT_MAX ? INT_MAX : q.len + 1;
            const int decs[] = {0, 1, q.len, above, pick(0, 30), -1, INT_MAX, INT_MIN};
            q.decimals = decs[pick(0, int(sizeof decs / sizeof decs[0]) - 1)];
            qs.push_back(q);
        }
        return qs;
    }

  private:
    // Leading zeros may occur, and n of 0 gives an empty string.
    std::string digits(int n) {
        std::string d;
        for (int i = 0; i < n; ++i) d += char('0' + pick(0, 9));
        return d;
    }
    // One to three digits, then up to four groups of three: 12 with two groups gives the form
    // 12,345,678. One in four also gets a decimal part.
    std::string thousands() {
        std::string t = std::to_string(pick(1, 999));
        for (int g = pick(0, 4); g > 0; --g) t += "," + digits(3);
        return pick(0, 3) ? t : t + "." + digits(pick(1, 3));
    }

    std::mt19937_64 rng_;
};

} // namespace oracle
