// Field boundaries of delimited records. Quoting is decided by parity alone: a
// separator counts only while an even number of quotes has been seen.
//
// The record is read in blocks of 64 bytes (kit.h). Each block becomes bit
// masks of its separators, quotes, line ends and NULs; the quote parity at every
// byte is the prefix XOR of the quote mask, carried from block to block. The
// walk finds the terminating NUL in the same loads, so it reads the record once
// and takes no length first. Everything below is written once over a kit; the
// kit's walks are compiled once per kit, and the kit is chosen once.
#include "internal.h"
#include "kit_portable.h"

#if !defined(COLVANE_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#define COLVANE_HAS_SSE2 1
#include "kit_sse2.h"
#endif
#if !defined(COLVANE_PORTABLE) && defined(__x86_64__) && defined(__GNUC__)
#define COLVANE_HAS_AVX_KITS 1
#include "kit_avx512.h"
#endif

#include <array>
#include <bit>

namespace colvane {

namespace {

std::ptrdiff_t at(std::uintptr_t i) { return static_cast<std::ptrdiff_t>(i); }

// Where the walk is among a record's blocks, from the one that holds its first
// byte to the one that holds its NUL: the block's address, the record index of
// its bit 0 (below zero for a first block that starts before the record) and
// the bits that are bytes of the record, as far as its start tells.
struct Cursor {
    std::uintptr_t address;
    std::ptrdiff_t index;
    std::uint64_t keep;
};

template <class K>
COLVANE_INLINE Cursor first_block(const char *rec) {
    const auto r = reinterpret_cast<std::uintptr_t>(rec);
    const std::uintptr_t a = r & ~(K::align - 1);
    return Cursor{a, at(a - r), ~std::uint64_t{0} << (r - a)};
}

COLVANE_INLINE void next_block(Cursor &c) {
    c.address += block_size;
    c.index += static_cast<std::ptrdiff_t>(block_size);
    c.keep = ~std::uint64_t{0};
}

// The block at the cursor, its bits limited to the record's bytes: none before the
// record's start, none from the NUL on. The NUL keeps its bit in nul and, as
// the end of the last line, in eol.
template <class K, bool Lines>
COLVANE_INLINE Block block(const Cursor &c, char sep) {
    Block b = K::template load<Lines>(c.address, sep);
    // The count of trailing zeros is defined even where the bits above the NUL
    // are not (they may stand for bytes outside the record), and so is every
    // mask made from it below.
    std::uint64_t keep = c.keep;
    const auto n = static_cast<unsigned>(std::countr_zero(b.nul & keep));
    if (n < block_size) {
        keep &= low_bits(n);
        b.nul = std::uint64_t{1} << n;
    } else {
        b.nul = 0;
    }
    b.sep &= keep;
    b.quote &= keep;
    if (Lines) b.eol = (b.eol & keep) | b.nul;
    return b;
}

// The unquoted separators of a block. `inside` is all ones when the block
// starts within quotes, and is left so for the next block.
template <class K>
COLVANE_INLINE std::uint64_t unquoted(const Block &b, std::uint64_t &inside) {
    const std::uint64_t in = K::prefix_xor(b.quote) ^ inside;
    inside = 0 - (in >> 63);
    return b.sep & ~in;
}

template <class K>
COLVANE_INLINE std::ptrdiff_t count(const char *rec, char sep) {
    std::uint64_t inside = 0;
    std::ptrdiff_t seps = 0;
    for (Cursor c = first_block<K>(rec);; next_block(c)) {
        const Block b = block<K, false>(c, sep);
        seps += K::popcount(unquoted<K>(b, inside));
        if (b.nul) return seps + 1;
    }
}

} // namespace

// What one walk learns for field n >= 1 of a non-empty record: prev and end are
// the (n-1)-th and n-th unquoted separators of the first line, or its line end
// where it has fewer (prev is -1 for n = 1); seps counts the unquoted
// separators of the whole buffer, but only until it reaches n - 1; len is the
// record's length when the walk reached the NUL, and quote the index of the
// last quote before end (-1 when there is none).
struct Walk {
    std::ptrdiff_t prev, end, seps, len, quote;
};

namespace {

COLVANE_INLINE void note_quotes(std::uint64_t q, std::ptrdiff_t i, Walk &w) {
    if (q) w.quote = i + 63 - std::countl_zero(q);
}

// One block of the walk at record index i. Returns true once w is settled.
template <class K>
COLVANE_INLINE bool walk_block(const Block &b, std::ptrdiff_t i, std::ptrdiff_t n, Walk &w,
                               std::uint64_t &inside) {
    std::uint64_t seps = unquoted<K>(b, inside);
    if (w.end < 0 && !(seps | b.eol)) {
        // Within the first line, with no separator to count: often the inside
        // of a long quoted field.
        note_quotes(b.quote, i, w);
        return false;
    }
    if (w.end < 0) {
        // The separators of the first line are the first ones the count sees.
        const std::uint64_t before_end = b.eol ? (b.eol & (0 - b.eol)) - 1 : ~std::uint64_t{0};
        const std::uint64_t line = seps & before_end;
        const std::ptrdiff_t k = K::popcount(line);
        if (w.seps < n - 1 && w.seps + k >= n - 1) w.prev = i + K::select(line, n - 2 - w.seps);
        if (w.seps + k >= n) {
            const std::ptrdiff_t e = K::select(line, n - 1 - w.seps);
            note_quotes(b.quote & low_bits(static_cast<unsigned>(e)), i, w);
            w.end = i + e;
            w.seps = n;
            return true;
        }
        w.seps += k;
        note_quotes(b.quote & before_end, i, w);
        if (!b.eol) return false;
        w.end = i + std::countr_zero(b.eol);
        if (n > 1 && w.prev < 0) w.prev = w.end;
        seps &= ~before_end;
    }
    w.seps += K::popcount(seps);
    return w.seps >= n - 1;
}

template <class K>
COLVANE_INLINE Walk walk(const char *rec, std::ptrdiff_t n, char sep) {
    Walk w{-1, -1, 0, -1, -1};
    std::uint64_t inside = 0;
    for (Cursor c = first_block<K>(rec);; next_block(c)) {
        const Block b = block<K, true>(c, sep);
        if (b.nul) w.len = c.index + std::countr_zero(b.nul);
        if (walk_block<K>(b, c.index, n, w, inside) || b.nul) return w;
    }
}

// The record's length, or limit when it has at least limit bytes.
template <class K>
COLVANE_INLINE std::size_t length_within(const char *rec, std::size_t limit) {
    for (Cursor c = first_block<K>(rec);; next_block(c)) {
        if (c.index >= 0 && static_cast<std::size_t>(c.index) >= limit) return limit;
        const Block b = block<K, false>(c, '\0');
        if (b.nul) {
            const auto len = static_cast<std::size_t>(c.index + std::countr_zero(b.nul));
            return len < limit ? len : limit;
        }
    }
}

// The first quote or LF in p..end - 1, or end. Every byte there belongs to the
// record, so full blocks are loaded as they stand and the rest byte by byte.
template <class K>
COLVANE_INLINE const char *next_stop(const char *p, const char *end) {
    for (; end - p >= static_cast<std::ptrdiff_t>(block_size); p += block_size)
        if (std::uint64_t m = K::stops(p)) return p + std::countr_zero(m);
    while (p < end && *p != '"' && *p != '\n') ++p;
    return p;
}

// Each kit's routines have its block operations inlined into them, compiled
// for its instructions.
#if defined(__GNUC__)
#define COLVANE_FLATTEN __attribute__((flatten))
#else
#define COLVANE_FLATTEN
#endif

#define COLVANE_KIT(K, name, target)                                                               \
    target COLVANE_FLATTEN std::ptrdiff_t count_##K(const char *r, char s) {                       \
        return count<K>(r, s);                                                                     \
    }                                                                                              \
    target COLVANE_FLATTEN Walk walk_##K(const char *r, std::ptrdiff_t n, char s) {                \
        return walk<K>(r, n, s);                                                                   \
    }                                                                                              \
    target COLVANE_FLATTEN std::size_t length_within_##K(const char *r, std::size_t l) {           \
        return length_within<K>(r, l);                                                             \
    }                                                                                              \
    target COLVANE_FLATTEN const char *next_stop_##K(const char *p, const char *e) {               \
        return next_stop<K>(p, e);                                                                 \
    }                                                                                              \
    constexpr Kit kit_##K = {name, count_##K, walk_##K, length_within_##K, next_stop_##K};

COLVANE_KIT(Portable, "portable", )
#ifdef COLVANE_HAS_SSE2
COLVANE_KIT(Sse2, "SSE2", )
#endif
#ifdef COLVANE_HAS_AVX_KITS
COLVANE_KIT(Avx2, "AVX2", COLVANE_AVX2)
COLVANE_KIT(Avx512, COLVANE_AVX512_NAME, COLVANE_AVX512)
#endif

constexpr const Kit *built[] = {
    &kit_Portable,
#ifdef COLVANE_HAS_SSE2
    &kit_Sse2,
#endif
#ifdef COLVANE_HAS_AVX_KITS
    &kit_Avx2,
    &kit_Avx512,
#endif
};

// Whether the processor (and, through XGETBV, the operating system) runs the
// kit's instructions, as libgcc reads them. The AVX2 kit's bit operations
// need BMI1 (BLSR, TZCNT), POPCNT and PCLMUL besides AVX2.
bool runs(const Kit &k) {
#ifdef COLVANE_HAS_AVX_KITS
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("pclmul");
    if (&k == &kit_Avx2) return avx2;
    if (&k == &kit_Avx512) return avx2 && COLVANE_AVX512_CPU;
#endif
    (void)k;
    return true;
}

const Kit &choose() {
    const Kit *best = built[0];
    for (const Kit *k : built)
        if (runs(*k)) best = k;
    return *best;
}

// Chosen when the library is loaded, before any export can be called, and
// only read afterwards. A call from an initialiser that runs earlier (one of a
// program that links the library statically) chooses for itself.
const Kit *const chosen = &choose();

} // namespace

const Kit &kit_best() { return chosen ? *chosen : choose(); }

std::span<const Kit *const> kits_built() { return built; }

bool kit_runs(const Kit &k) { return runs(k); }

std::ptrdiff_t DLM_count(const char *rec, char sep, const Kit &k) {
    if (!rec) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    return k.count(rec, sep);
}

namespace {

// The bytes that end a plain first field, besides the separator, or show that
// it is not plain.
constexpr std::array<bool, 256> first_field_stops = [] {
    std::array<bool, 256> t{};
    for (char c : {'\0', '\r', '\n', quote}) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// Field 1 ends at the first separator or line end; when that comes within a
// few bytes and no quote before it, which is usual, a byte loop finds it
// sooner than a block walk. It reads no byte past the NUL.
COLVANE_INLINE bool short_first_field(const char *rec, char sep, Span *f) {
    for (std::ptrdiff_t e = 0; e < 16; ++e) {
        const char c = rec[e];
        if (c != sep && !first_field_stops[static_cast<unsigned char>(c)]) continue;
        if (c == quote) return false;
        *f = Span{0, e - 1, e > 0};
        return true;
    }
    return false;
}

} // namespace

int DLM_field(const char *rec, int n, char sep, Span *f, const Kit &k) {
    if (!rec || n < 1) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    if (n == 1 && short_first_field(rec, sep, f)) return ST_OK;
    const std::ptrdiff_t want = n;
    const Walk w = k.walk(rec, want, sep);
    if (w.seps < want - 2) return ST_NOFIELD; // count + 1 < n
    f->first = w.prev + 1;
    if (w.seps < want - 1) {
        // Field count + 1 runs from the end of the first line to the NUL.
        f->last = w.len;
        f->plain = false;
    } else {
        // A field of the first line holds no LF.
        f->last = w.end - 1;
        f->plain = w.quote < f->first && f->first <= f->last;
    }
    return ST_OK;
}

} // namespace colvane
