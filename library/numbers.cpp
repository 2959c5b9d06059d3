// Numeric fields: vetting the text, then converting it without the C locale.
#include "internal.h"
#include "pow5.h"

#include <array>
#include <bit>

namespace colvane {

namespace {

// How the bytes of number text read. Digits, the signs, the comma, the full
// stop, e and E, the space and the LF may appear in a number; every other byte
// is `bad`. The comma is a thousands comma, removed before the conversion.
enum Class : unsigned char { bad, digit, thousands, blank, sign, other };

constexpr Class class_of(unsigned char c) {
    if (c >= '0' && c <= '9') return digit;
    if (c == ',') return thousands;
    if (c == ' ' || c == '\n') return blank;
    if (c == '+' || c == '-') return sign;
    if (c == '.' || c == 'e' || c == 'E') return other;
    return bad;
}

constexpr std::array<Class, 256> classes = [] {
    std::array<Class, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = class_of(static_cast<unsigned char>(c));
    return t;
}();

COLVANE_INLINE Class byte_class(char c) { return classes[static_cast<unsigned char>(c)]; }

constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char *skip_space(const char *s) {
    while (is_space(*s)) ++s;
    return s;
}

// Decimal to double by exact decimal arithmetic: the digits are shifted by
// powers of two until the value lies in [1/2, 1), then 53 bits are taken and
// rounded to nearest, ties to even. Integer operations only, so the result is
// the same on every platform and in every rounding mode. 800 digits are enough
// to decide any rounding; a digit dropped past them is remembered as `sticky`.
struct Decimal {
    static constexpr int cap = 800;
    unsigned char d[cap]; // digit values, most significant first, no leading zeros
    int nd = 0;           // digits held
    long long dp = 0;     // the value is 0.d[0]d[1]... times 10^dp
    bool sticky = false;  // a non-zero digit was dropped after d[nd - 1]
};

void trim(Decimal &a) {
    while (a.nd > 0 && a.d[a.nd - 1] == 0) --a.nd;
    if (a.nd == 0) a.dp = 0;
}

// The exponent that follows a mantissa ending at s (e or E, an optional sign,
// digits), or 0 when none follows. Magnitudes are capped: any of them is far
// past the range of a double.
long long exponent_at(const char *s) {
    if (*s != 'e' && *s != 'E') return 0;
    const char *e = s + 1;
    bool neg = *e == '-';
    if (*e == '-' || *e == '+') ++e;
    long long exp = 0;
    for (; is_digit(*e); ++e)
        if (exp < 100'000) exp = exp * 10 + (*e - '0');
    return neg ? -exp : exp;
}

// Parses digits, an optional full stop and an optional exponent. Returns false
// when there is no digit.
bool read_decimal(const char *s, Decimal &a) {
    bool dot = false, digits = false;
    for (;; ++s) {
        if (*s == '.' && !dot) {
            dot = true;
        } else if (is_digit(*s)) {
            digits = true;
            unsigned char v = static_cast<unsigned char>(*s - '0');
            if (a.nd == 0 && v == 0) {
                if (dot) --a.dp;
                continue;
            }
            if (!dot) ++a.dp;
            if (a.nd < Decimal::cap)
                a.d[a.nd++] = v;
            else if (v != 0)
                a.sticky = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    a.dp += exponent_at(s);
    trim(a);
    return true;
}

constexpr int max_shift = 60; // so that a digit shifted left still fits in 64 bits

// a = a * 2^k, 0 < k <= max_shift.
void shift_left(Decimal &a, int k) {
    unsigned char out[Decimal::cap + 20];
    int w = Decimal::cap + 20;
    std::uint64_t n = 0;
    for (int r = a.nd - 1; r >= 0; --r) {
        n += static_cast<std::uint64_t>(a.d[r]) << k;
        out[--w] = static_cast<unsigned char>(n % 10);
        n /= 10;
    }
    for (; n > 0; n /= 10) out[--w] = static_cast<unsigned char>(n % 10);
    int total = Decimal::cap + 20 - w;
    a.dp += total - a.nd;
    a.nd = total < Decimal::cap ? total : Decimal::cap;
    for (int i = a.nd; i < total; ++i)
        if (out[w + i] != 0) a.sticky = true;
    std::memcpy(a.d, out + w, static_cast<std::size_t>(a.nd));
    trim(a);
}

// a = a / 2^k, 0 < k <= max_shift.
void shift_right(Decimal &a, int k) {
    if (a.nd == 0) return;
    int r = 0, w = 0;
    std::uint64_t n = 0;
    for (; (n >> k) == 0; ++r) {
        if (r >= a.nd) {
            while ((n >> k) == 0) {
                n *= 10;
                ++r;
            }
            break;
        }
        n = n * 10 + a.d[r];
    }
    a.dp -= r - 1;
    const std::uint64_t mask = (std::uint64_t{1} << k) - 1;
    for (; r < a.nd; ++r) {
        a.d[w++] = static_cast<unsigned char>(n >> k);
        n = (n & mask) * 10 + a.d[r];
    }
    for (; n > 0; n = (n & mask) * 10) {
        if (w < Decimal::cap)
            a.d[w++] = static_cast<unsigned char>(n >> k);
        else if ((n >> k) != 0)
            a.sticky = true;
    }
    a.nd = w;
    trim(a);
}

void shift(Decimal &a, int k) {
    for (; k > max_shift; k -= max_shift) shift_left(a, max_shift);
    for (; k < -max_shift; k += max_shift) shift_right(a, max_shift);
    if (k > 0) shift_left(a, k);
    if (k < 0) shift_right(a, -k);
}

// The integer part of a, rounded to nearest with ties to even.
std::uint64_t rounded_integer(const Decimal &a) {
    std::uint64_t n = 0;
    int i = 0;
    for (; i < a.dp && i < a.nd; ++i) n = n * 10 + a.d[i];
    for (; i < a.dp; ++i) n *= 10;
    int cut = static_cast<int>(a.dp);
    if (cut >= 0 && cut < a.nd) {
        bool half = a.d[cut] == 5 && cut + 1 == a.nd && !a.sticky;
        if (half ? (cut > 0 && a.d[cut - 1] % 2 != 0) : a.d[cut] >= 5) ++n;
    }
    return n;
}

// Decimal digits that the shifts by 2^n below move across, for n = 0, 1, ...
constexpr int shift_for_digits[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};

double decimal_to_double(Decimal &a) {
    constexpr int mant_bits = 52, bias = -1023;
    constexpr std::uint64_t inf_bits = 0x7FFull << mant_bits;
    if (a.nd == 0) return 0.0;
    if (a.dp > 310) return std::bit_cast<double>(inf_bits);
    if (a.dp < -330) return 0.0;
    constexpr int steps = sizeof shift_for_digits / sizeof shift_for_digits[0];
    int exp = 0;
    while (a.dp > 0) {
        int n = a.dp >= steps ? 27 : shift_for_digits[static_cast<int>(a.dp)];
        shift(a, -n);
        exp += n;
    }
    while (a.dp < 0 || (a.dp == 0 && a.d[0] < 5)) {
        int n = -a.dp >= steps ? 27 : shift_for_digits[static_cast<int>(-a.dp)];
        shift(a, n);
        exp -= n;
    }
    --exp; // the value is now in [1/2, 1): as a binary fraction, in [1, 2) times 2^exp
    if (exp < bias + 1) {
        int n = bias + 1 - exp;
        shift(a, -n);
        exp += n;
    }
    if (exp - bias >= 0x7FF) return std::bit_cast<double>(inf_bits);
    shift(a, mant_bits + 1);
    std::uint64_t mant = rounded_integer(a);
    if (mant == std::uint64_t{2} << mant_bits) {
        mant >>= 1;
        if (++exp - bias >= 0x7FF) return std::bit_cast<double>(inf_bits);
    }
    if ((mant & (std::uint64_t{1} << mant_bits)) == 0) exp = bias; // subnormal
    std::uint64_t bits = (mant & ((std::uint64_t{1} << mant_bits) - 1)) |
                         (static_cast<std::uint64_t>(exp - bias) & 0x7FF) << mant_bits;
    return std::bit_cast<double>(bits);
}

// The high and low halves of a * b.
void mul64(std::uint64_t a, std::uint64_t b, std::uint64_t &hi, std::uint64_t &lo) {
#if defined(__SIZEOF_INT128__)
    unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    hi = static_cast<std::uint64_t>(p >> 64);
    lo = static_cast<std::uint64_t>(p);
#else
    std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
#endif
}

// The fast road for the usual numbers: at most 19 significant digits w and a
// decimal exponent q, so that the value is w * 10^q = w * 5^q * 2^q. The
// product of w with the 128-bit 5^q of the table is exact for q in [0, 55] and
// otherwise below the true product by less than 2^64, far under the bits that
// decide the rounding; when that error could still cross a rounding boundary,
// or the result would be subnormal or infinite, it gives up (false) and the
// exact decimal algorithm decides. Integer operations only.
bool fast_real(const char *s, std::uint64_t *bits) {
    // Digits with at most one full stop among them, as read_decimal takes them.
    // w may wrap around past 19 digits; such text goes the exact way.
    const char *p = s;
    while (*p == '0') ++p;
    const char *lead = p;
    std::uint64_t w = 0;
    for (; is_digit(*p); ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
    std::ptrdiff_t nd = p - lead;
    bool digits = p > s;
    long long q = 0;
    if (*p == '.') {
        const char *frac = ++p;
        if (w == 0)
            while (*p == '0') ++p;
        q = frac - p;
        const char *f = p;
        for (; is_digit(*p); ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
        nd += p - f;
        q -= p - f;
        digits |= p > frac;
    }
    if (!digits || nd > 19) return false;
    s = p;
    q += exponent_at(s);
    if (w == 0) {
        *bits = 0;
        return true;
    }
    // An integer below 2^53 is a double as it stands, in every rounding mode.
    constexpr std::uint64_t exact = std::uint64_t{1} << 53;
    std::uint64_t iw = w;
    long long iq = q;
    for (; iq > 0 && iw < exact / 10; --iq) iw *= 10;
    if (iq == 0 && iw < exact) {
        *bits = std::bit_cast<std::uint64_t>(static_cast<double>(iw));
        return true;
    }
    if (q < pow5_min || q > pow5_max) return false;
    const Pow5 &t = pow5[q - pow5_min];
    int lz = std::countl_zero(w);
    std::uint64_t wn = w << lz;
    // y2:y1:y0 = wn * (t.hi:t.lo), 192 bits with the leading one at bit 190 or 191.
    std::uint64_t a1, y0, b1, b0;
    mul64(wn, t.lo, a1, y0);
    mul64(wn, t.hi, b1, b0);
    std::uint64_t y1 = b0 + a1;
    std::uint64_t y2 = b1 + (y1 < b0);
    int top = static_cast<int>(y2 >> 63);
    int cut = 9 + top; // y2's bit `cut` is the first bit below the 53 of the mantissa
    std::uint64_t m = y2 >> (cut + 1);
    bool half = (y2 >> cut) & 1;
    std::uint64_t below = y2 & ((std::uint64_t{1} << cut) - 1);
    bool up;
    if (q >= 0 && q <= 55) {
        bool tie = half && below == 0 && y1 == 0 && y0 == 0;
        up = tie ? (m & 1) != 0 : half;
    } else {
        if (below == (std::uint64_t{1} << cut) - 1 && y1 == ~std::uint64_t{0} && y0 != 0)
            return false;
        up = half;
    }
    // The value is m * 2^e2, m in [2^52, 2^53).
    long long e2 = 138 + top + t.exp + q - lz;
    long long biased = e2 + 52 + 1023;
    if (biased < 1) return false;
    m += up;
    if (m == std::uint64_t{1} << 53) {
        m >>= 1;
        ++biased;
    }
    if (biased > 2046) return false;
    *bits = static_cast<std::uint64_t>(biased) << 52 | (m & ((std::uint64_t{1} << 52) - 1));
    return true;
}

} // namespace

int num_check(char *text) {
    if (*text == '\0') return ST_NODATA;
    int st = ST_OK;
    char *w = text;
    for (const char *p = text; *p; ++p) {
        if (byte_class(*p) == bad) st = ST_NOTNUM;
        if (*p != ',') *w++ = *p;
    }
    *w = '\0';
    return *text == '\0' ? ST_NODATA : st;
}

// Leading white space, one optional sign, then digits, wrapping around in 32
// bits. Text without digits gives 0.
std::int32_t num_int(const char *text) {
    const char *s = skip_space(text);
    bool neg = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    std::uint32_t v = 0;
    for (; is_digit(*s); ++s) v = v * 10u + static_cast<std::uint32_t>(*s - '0');
    return static_cast<std::int32_t>(neg ? 0u - v : v);
}

// The longest leading decimal constant, correctly rounded; beyond the double
// range gives infinity, below it zero, each with the sign of the text.
double num_real(const char *text) {
    const char *s = skip_space(text);
    bool neg = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    std::uint64_t bits;
    if (fast_real(s, &bits)) {
        double v = std::bit_cast<double>(bits);
        return neg ? -v : v;
    }
    Decimal a;
    if (!read_decimal(s, a)) return 0.0;
    double v = decimal_to_double(a);
    return neg ? -v : v;
}

namespace {

// num_check and num_int of the bytes p..end - 1 in one pass, where they stand:
// the commas are skipped rather than removed. The usual number, an optional
// sign and digits and perhaps a fraction, takes the short loops; anything else
// (leading blanks, commas, bad bytes) the general one.
int plain_int(const char *p, const char *end, std::int32_t *out) {
    const char *d = p + (p < end && (*p == '-' || *p == '+'));
    std::uint32_t v = 0;
    const char *q = d;
    for (; q < end && is_digit(*q); ++q) v = v * 10u + static_cast<std::uint32_t>(*q - '0');
    if (q > d) {
        // After the digits, bytes that may stand in a number but neither add
        // digits (a comma would join the next ones on) nor make it bad.
        const char *r = q;
        while (r < end && byte_class(*r) != bad && byte_class(*r) != thousands) ++r;
        if (r == end) {
            *out = static_cast<std::int32_t>(*p == '-' ? 0u - v : v);
            return ST_OK;
        }
    }
    enum { lead, digits, done } at = lead;
    bool any = false, neg = false;
    v = 0;
    for (; p < end; ++p) {
        const Class k = byte_class(*p);
        if (k == thousands) continue;
        if (k == bad) return ST_NOTNUM;
        any = true;
        if (at == lead) {
            if (k == blank) continue;
            at = digits;
            if (k == sign) {
                neg = *p == '-';
                continue;
            }
        }
        if (at == digits) {
            if (k == digit)
                v = v * 10u + static_cast<std::uint32_t>(*p - '0');
            else
                at = done;
        }
    }
    if (!any) return ST_NODATA;
    *out = static_cast<std::int32_t>(neg ? 0u - v : v);
    return ST_OK;
}

// num_check and num_real of the bytes p..end - 1, which end at a separator or a
// line end, when they hold no comma: then the conversion reads them where they
// stand. The byte after them is a tab, comma, CR, LF or NUL, none of which can
// continue a number, and where the bytes are all blanks the conversion is not
// run (it would skip the tab). Returns false when the text holds a comma.
bool plain_real(const char *p, const char *end, double *out, int *st) {
    unsigned seen = 0; // bit c set: a byte of class c was seen
    for (const char *q = p; q < end; ++q) seen |= 1u << byte_class(*q);
    if (seen & 1u << thousands) return false;
    *st = p == end ? ST_NODATA : seen & 1u << bad ? ST_NOTNUM : ST_OK;
    if (*st != ST_OK) return true;
    if (seen == 1u << digit && end - p <= 15) {
        // Digits alone, below 10^15 < 2^53: the integer is the double.
        std::uint64_t v = 0;
        for (; p < end; ++p) v = v * 10 + static_cast<std::uint64_t>(*p - '0');
        *out = static_cast<double>(v);
    } else {
        *out = seen == 1u << blank ? 0.0 : num_real(p);
    }
    return true;
}

// A field of up to 4 KiB is copied to the stack, a longer one into a scratch
// buffer; then it is vetted and converted as text.
inline constexpr std::size_t stack_text = 4096 + 1;

template <class T, class Convert>
int copied_number(const char *src, const Span &s, T *out, Kit k, Convert convert) {
    if (s.first > s.last) return ST_NODATA;
    const std::size_t size = static_cast<std::size_t>(s.last - s.first) + 2;
    char stack[stack_text];
    char *text = size <= sizeof stack ? stack : scratch_take(size);
    if (!text) return ST_NOMEM;
    unquote(src, s, text, k);
    const int st = num_check(text);
    if (st == ST_OK) *out = convert(text);
    if (text != stack) scratch_drop(text);
    return st;
}

} // namespace

int span_int(const char *src, const Span &s, std::int32_t *out, Kit k) {
    if (s.plain) return plain_int(src + s.first, src + s.last + 1, out);
    return copied_number(src, s, out, k, num_int);
}

int span_real(const char *src, const Span &s, double *out, Kit k) {
    int st;
    if (s.plain && plain_real(src + s.first, src + s.last + 1, out, &st)) return st;
    // Thousands commas or quotes: the text is copied, vetted and converted.
    return copied_number(src, s, out, k, num_real);
}

namespace {

template <class T, class Convert>
int field_number(const char *rec, T *out, int n, char sep, Kit k, Convert convert) {
    if (out) *out = T(0);
    if (!out) return ST_BADARG;
    Span s;
    const int st = DLM_field(rec, n, sep, &s, k);
    return st == ST_OK ? convert(rec, s, out, k) : st;
}

} // namespace

int DLM_iget(const char *rec, int *out, int n, char sep, Kit k) {
    return field_number(rec, out, n, sep, k, span_int);
}

int DLM_lget(const char *rec, int *out, int n, char sep, Kit k) {
    return DLM_iget(rec, out, n, sep, k);
}

int DLM_fget(const char *rec, float *out, int n, char sep, Kit k) {
    return field_number(rec, out, n, sep, k, [](const char *r, const Span &s, float *o, Kit kk) {
        double v;
        const int st = span_real(r, s, &v, kk);
        if (st == ST_OK) *o = static_cast<float>(v);
        return st;
    });
}

int DLM_dget(const char *rec, double *out, int n, char sep, Kit k) {
    return field_number(rec, out, n, sep, k, span_real);
}

} // namespace colvane
