// Internal routines of Colvane, shared by the exports and the tests.
#pragma once

#include "colvane.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#define COLVANE_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define COLVANE_INLINE __forceinline
#else
#define COLVANE_INLINE inline
#endif

namespace colvane {

inline constexpr char comma = 44;
inline constexpr char tab = 9;
inline constexpr char quote = 34;

// scanner.cpp. The separator is never a quote, CR, LF or NUL.
std::ptrdiff_t DLM_count(const char *rec, char sep);
std::ptrdiff_t DLM_seppos(const char *rec, std::ptrdiff_t n, char sep);

// What one walk of a non-empty record learns for field n >= 1: prev and end are
// DLM_seppos(n - 1) and DLM_seppos(n) as the first line gives them (prev is -1
// for n = 1), seps the number of unquoted separators of the whole buffer,
// counted only until it reaches n - 1, len the record's length (-1 when the
// walk settled before it had to take the length of a long record) and quote the
// index of the last quote before end (-1 when there is none).
struct Walk {
    std::ptrdiff_t prev, end, seps, len, quote;
};
Walk DLM_walk(const char *rec, std::ptrdiff_t n, char sep);

// The block routines the walks run on. kit_base (SSE2 or portable) runs
// everywhere; kit_best is the fastest that this processor supports. The _on
// forms take the kit, so that the tests can hold every kit to the same results.
enum Kit { kit_base, kit_avx2, kit_avx512 };
bool kit_supported(Kit k);
Kit kit_best();
std::ptrdiff_t DLM_count_on(Kit k, const char *rec, char sep);
Walk DLM_walk_on(Kit k, const char *rec, std::ptrdiff_t n, char sep);

// extract.cpp
int span_copy(const char *src, char *dst, std::ptrdiff_t first, std::ptrdiff_t last);
int DLM_sget(const char *rec, char *out, int n, char sep);
std::ptrdiff_t DLM_len(const char *rec, int n, char sep);

// The span src[first..last] that DLM_sget copies for field n (first > last for
// an empty field); plain when it holds no quote and no LF, so that it is copied
// as it stands. Returns ST_OK, ST_BADARG, ST_NODATA or ST_NOFIELD.
struct Span {
    std::ptrdiff_t first, last;
    bool plain = false;
};
int DLM_field(const char *rec, int n, char sep, Span *f);
// span_copy without its checks: 0 <= first <= last <= strlen(src). Writes the
// text and a NUL, and returns the text's length.
std::size_t unquote(const char *src, const Span &s, char *dst);
// The length of the text that unquote writes, without writing it.
std::size_t unquoted_length(const char *src, const Span &s);
// unquote and num_check in one go: writes the text without its commas and
// returns what num_check returns for the unquoted text. first > last is the
// empty field.
int number_text(const char *src, const Span &s, char *dst);

// numbers.cpp
int num_check(char *text);
std::int32_t num_int(const char *text);
double num_real(const char *text);
int DLM_iget(const char *rec, int *out, int n, char sep);
int DLM_lget(const char *rec, int *out, int n, char sep);
int DLM_fget(const char *rec, float *out, int n, char sep);
int DLM_dget(const char *rec, double *out, int n, char sep);

// scratch.cpp: the per-call buffer that a field is extracted into before it is
// measured or converted. scratch_take returns null when no memory is left.
char *scratch_take(std::size_t size);
void scratch_drop(char *buf);

// A field of a record of up to 4 KiB fits on the stack with its NUL; a longer
// one is copied into a scratch buffer.
inline constexpr std::size_t stack_text = 4096 + 1;

// Copies the span of a numeric field unquoted, vets it and stores convert(text)
// in *out, which the caller has set to 0.
template <class T, class Convert>
int span_number(const char *src, const Span &s, T *out, Convert convert) {
    std::size_t size = s.first > s.last ? 1 : static_cast<std::size_t>(s.last - s.first) + 2;
    char stack[stack_text];
    char *text = size <= sizeof stack ? stack : scratch_take(size);
    if (!text) return ST_NOMEM;
    int st = number_text(src, s, text);
    if (st == ST_OK) *out = convert(text);
    if (text != stack) scratch_drop(text);
    return st;
}

} // namespace colvane
