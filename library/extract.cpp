// Fields as text: copying a span unquoted.
#include "internal.h"

namespace colvane {

namespace {

// Walks src[first..last] under the copy rules, handing each run of bytes that
// stays to keep(from, count). A quote at either end and every LF are dropped;
// an interior quote is dropped and makes the next interior byte stay as it is,
// so a doubled quote becomes one. The runs between the quotes and LFs are found
// a block at a time, so a long quoted field costs about a copy. The span may
// end at the record's NUL, which ends the text there.
template <class Keep>
COLVANE_INLINE void runs(const char *src, const Span &s, const Kit &k, Keep keep) {
    const char *p = src + s.first, *last = src + s.last;
    if (*p != quote && *p != '\n' && *p != '\0') keep(p, 1);
    if (p == last) return;
    const char *run = ++p;
    while (p < last) {
        const char *stop = k.next_stop(p, last);
        if (stop == last) break;
        keep(run, static_cast<std::size_t>(stop - run));
        p = run = stop + 1;
        if (*stop == quote && p < last) {
            // The byte after an interior quote stays, unless it is an LF.
            if (*p == '\n') run = p + 1;
            ++p;
        }
    }
    keep(run, static_cast<std::size_t>(last - run));
    if (*last != quote && *last != '\n' && *last != '\0') keep(last, 1);
}

} // namespace

std::size_t unquote(const char *src, const Span &s, char *dst, const Kit &k) {
    std::size_t w = 0;
    if (s.plain) {
        w = static_cast<std::size_t>(s.last - s.first) + 1;
        std::memcpy(dst, src + s.first, w);
    } else {
        runs(src, s, k, [&](const char *from, std::size_t n) {
            std::memcpy(dst + w, from, n);
            w += n;
        });
    }
    dst[w] = '\0';
    return w;
}

std::size_t unquoted_length(const char *src, const Span &s, const Kit &k) {
    if (s.plain) return static_cast<std::size_t>(s.last - s.first) + 1;
    std::size_t w = 0;
    runs(src, s, k, [&](const char *, std::size_t n) { w += n; });
    return w;
}

} // namespace colvane
