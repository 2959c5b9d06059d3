// Internal routines of Colvane, shared by the exports and the tests.
//
// The road of a request: an export binds its separator and calls a DLM_ routine
// (extract.cpp for text, numbers.cpp for numbers) or a fixed-position routine
// (fixed.cpp). That routine asks the scanner for the field's span, then copies
// it unquoted (extract.cpp) or vets and converts it (numbers.cpp).
//
// Every routine that reads the record takes the block kit last; it defaults to
// the fastest kit this processor runs, and the tests pass each kit in turn.
#pragma once

#include "colvane.h"
#include "kit.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace colvane {

inline constexpr char comma = 44;
inline constexpr char tab = 9;
inline constexpr char quote = 34;

// scanner.cpp: the block kits, ordered so that each runs where a later one does.
enum class Kit : unsigned char { portable, sse2, avx2, avx512 };
Kit kit_best();
bool kit_runs(Kit k);

// The bytes src[first..last] of a field (first > last for an empty field).
// plain: they hold no quote and no LF, so the field's text is those bytes as
// they stand.
struct Span {
    std::ptrdiff_t first, last;
    bool plain = false;
};

// The separator is never a quote, CR, LF or NUL.
std::ptrdiff_t DLM_count(const char *rec, char sep, Kit k = kit_best());
std::ptrdiff_t DLM_seppos(const char *rec, std::ptrdiff_t n, char sep, Kit k = kit_best());
// The span of field n: ST_OK, ST_BADARG, ST_NODATA or ST_NOFIELD.
int DLM_field(const char *rec, int n, char sep, Span *f, Kit k = kit_best());
// The record's length, or limit when it has at least limit bytes.
std::size_t length_within(const char *rec, std::size_t limit, Kit k = kit_best());
// The first quote or LF of p..end - 1, or end.
const char *next_stop(const char *p, const char *end, Kit k = kit_best());

// extract.cpp
int span_copy(const char *src, char *dst, std::ptrdiff_t first, std::ptrdiff_t last,
              Kit k = kit_best());
// span_copy without its checks, for 0 <= first <= last <= strlen(src): writes
// the text and a NUL and returns the text's length.
std::size_t unquote(const char *src, const Span &s, char *dst, Kit k = kit_best());
// The length of the text that unquote writes, without writing it.
std::size_t unquoted_length(const char *src, const Span &s, Kit k = kit_best());
int DLM_sget(const char *rec, char *out, int n, char sep, Kit k = kit_best());
std::ptrdiff_t DLM_len(const char *rec, int n, char sep, Kit k = kit_best());

// numbers.cpp
int num_check(char *text);
std::int32_t num_int(const char *text);
double num_real(const char *text);
// The number in the span of a field (first > last: the empty field), vetted as
// num_check vets its text: ST_OK with *out set, ST_NODATA, ST_NOTNUM or
// ST_NOMEM, leaving *out as it was on failure.
int span_int(const char *src, const Span &s, std::int32_t *out, Kit k = kit_best());
int span_real(const char *src, const Span &s, double *out, Kit k = kit_best());
int DLM_iget(const char *rec, int *out, int n, char sep, Kit k = kit_best());
int DLM_lget(const char *rec, int *out, int n, char sep, Kit k = kit_best());
int DLM_fget(const char *rec, float *out, int n, char sep, Kit k = kit_best());
int DLM_dget(const char *rec, double *out, int n, char sep, Kit k = kit_best());

// fixed.cpp: the fixed-position routines, which the FL_ exports call.
int fixed_sget(const char *rec, char *out, int pos, int len, Kit k = kit_best());
int fixed_iget(const char *rec, int *out, int pos, int len, Kit k = kit_best());
int fixed_fget(const char *rec, float *out, int pos, int len, int decimals, Kit k = kit_best());
int fixed_dget(const char *rec, double *out, int pos, int len, int decimals, Kit k = kit_best());

// scratch.cpp: the buffer that a long field is copied into before it is
// converted. scratch_take returns null when no memory is left.
char *scratch_take(std::size_t size);
void scratch_drop(char *buf);

} // namespace colvane
