// SPDX-License-Identifier: MIT
// The number in a field's span. Its text is read where it stands when the span
// holds nothing that unquoting would drop (the usual field, a quoted one such
// as "1,234" between its quotes); otherwise the span is unquoted into a buffer
// first. Either way the text is read once into its parsed form (parse.h), which
// the conversion takes while the text still stands.
#include "numbers.h"

#include "parse.h"
#include "real.h"
#include "scratch.h"

namespace colvane {

namespace {

// A field of up to 4 KiB is unquoted on the stack, a longer one into a scratch
// buffer.
inline constexpr std::size_t stack_text = 4096 + 1;

// The road of a span with bytes to drop: its text unquoted into a buffer of
// its own, then read and converted.
template <class Convert>
[[gnu::noinline]] int unquoted_first(const char *src, const Span &s, const Kit &k,
                                     Convert convert) {
    const std::size_t size = static_cast<std::size_t>(s.last - s.first) + 2;
    char stack[stack_text];
    char *text = size <= sizeof stack ? stack : scratch_take(size);
    if (!text) return ST_NOMEM;
    const char *end = text + k.unquote(src, s, text);
    ParsedNumber n;
    const int st = parse_number<Text::unquoted>(text, end, &n);
    if (st == ST_OK) convert(n);
    if (text != stack) scratch_drop(text);
    return st;
}

// The bytes a span's number is read from where it stands: the span, or for a
// quoted field that the walk did not find plain the bytes between its quotes,
// unless they hold a quote or an LF, which the reading finds.
COLVANE_INLINE void in_place(const char *src, const Span &s, const char **p, const char **end) {
    *p = src + s.first;
    *end = src + s.last + 1;
    if (!s.plain && *end - *p >= 2 && **p == '"' && (*end)[-1] == '"') ++*p, --*end;
}

// The road of a span's text that is not the usual number (parse_usual): read
// where it stands by the whole grammar, unless it must be unquoted first.
template <class Convert>
[[gnu::noinline]] int unusual(const char *src, const Span &s, const Kit &k, Convert convert) {
    const char *p, *end;
    in_place(src, s, &p, &end);
    ParsedNumber n;
    const int st = parse_any<Text::raw>(p, end, &n);
    if (st == needs_unquoting) return unquoted_first(src, s, k, convert);
    if (st == ST_OK) convert(n);
    return st;
}

// Whether a quoted field's integer is first read sixteen bytes at once
// (parse_grouped), where the machine's words are 64 bits. A number with
// thousands commas is quoted in a comma-separated line, and a plain span,
// which such a column's numbers below 1,000 are, goes to the byte loop
// without the try. The text must end sixteen bytes or more into the record.
inline constexpr bool grouped_in_words = sizeof(void *) >= 8;

// The number of a field's span, read where it stands unless it must be
// unquoted first, and converted from its parsed form by convert. A span longer
// than the stack's buffer that the walk did not find plain is unquoted first
// without a look, so that its need for memory comes first, as it always has.
// The usual number's form, which goes nowhere but to convert, can stay in
// registers: a conversion reads none of its digits again. convert (a lambda
// holding the output pointer) is passed by value, so that the other roads are
// tail calls. The usual number's digits are summed in W (parse_usual).
template <class W, class Convert>
COLVANE_INLINE int number(const char *src, const Span &s, const Kit &k, Convert convert) {
    if (s.first > s.last) return ST_NODATA;
    if (!s.plain && static_cast<std::size_t>(s.last - s.first) + 1 >= stack_text)
        return unquoted_first(src, s, k, convert);
    const char *p, *end;
    in_place(src, s, &p, &end);
    ParsedNumber n;
    if (!(grouped_in_words && !s.plain && end - src >= 16 && parse_grouped<W>(p, end, &n)) &&
        !parse_usual<W>(p, end, &n))
        return unusual(src, s, k, convert);
    convert(n);
    return ST_OK;
}

} // namespace

int span_int(const char *src, const Span &s, std::int32_t *out, const Kit &k) {
    return number<std::uint32_t>(src, s, k, [out](const ParsedNumber &n) { *out = int_of(n); });
}

int span_real(const char *src, const Span &s, double *out, const Kit &k) {
    return number<std::uint64_t>(src, s, k, [out](const ParsedNumber &n) { *out = real_of(n); });
}

} // namespace colvane
