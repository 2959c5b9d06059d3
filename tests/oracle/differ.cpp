#include "differ.h"

#include "oracle.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace oracle {

namespace {

using colvane::comma;
using colvane::tab;

constexpr char guard = '\x5A';

std::string sep_name(char sep) { return sep == comma ? "CSV" : "TAB"; }

template <class T>
bool same(T a, T b) {
    if constexpr (sizeof(T) == 8 && !std::is_integral_v<T>)
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    else if constexpr (sizeof(T) == 4 && !std::is_integral_v<T>)
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    else
        return a == b;
}

// Text outputs: the same status and text, and no byte written past the
// record's length plus one.
struct TextOut {
    std::vector<char> buf;
    explicit TextOut(std::size_t len) : buf(len + 1 + 16, guard) {}
    bool guarded(std::size_t len) const {
        for (std::size_t i = len + 1; i < buf.size(); ++i)
            if (buf[i] != guard) return false;
        return true;
    }
};

std::string compare_text(const char *what, std::size_t len, int st, const TextOut &got, int want_st,
                         const TextOut &want) {
    if (st != want_st)
        return std::string(what) + ": status " + std::to_string(st) + ", want " +
               std::to_string(want_st);
    if (std::strcmp(got.buf.data(), want.buf.data()) != 0)
        return std::string(what) + ": text differs";
    if (!got.guarded(len)) return std::string(what) + ": wrote past the record's length + 1";
    return {};
}

template <class T>
std::string compare_number(const char *what, int st, T got, int want_st, T want) {
    if (st != want_st)
        return std::string(what) + ": status " + std::to_string(st) + ", want " +
               std::to_string(want_st);
    if (!same(got, want)) return std::string(what) + ": value differs";
    return {};
}

std::string delimited(const char *rec, std::size_t len, int n, char sep) {
    const bool csv = sep == comma;
    std::string d, name = sep_name(sep);
    auto check = [&](std::string r) {
        if (d.empty() && !r.empty()) d = r;
    };
    if (colvane::DLM_count(rec, sep) != DLM_count(rec, sep)) check(name + " DLM_count");
    if ((csv ? CSV_count(rec) : TAB_count(rec)) != narrow(DLM_count(rec, sep)))
        check(name + "_count");
    if (colvane::DLM_seppos(rec, n, sep) != DLM_seppos(rec, n, sep)) check(name + " DLM_seppos");

    TextOut got(len), want(len);
    int st = (csv ? CSV_sget : TAB_sget)(rec, got.buf.data(), n);
    int want_st = DLM_sget(rec, want.buf.data(), n, sep);
    check(compare_text((name + "_sget").c_str(), len, st, got, want_st, want));
    if ((csv ? CSV_len : TAB_len)(rec, n) != narrow(DLM_len(rec, n, sep))) check(name + "_len");

    int i = 7, wi = 7;
    st = (csv ? CSV_iget : TAB_iget)(rec, &i, n);
    {
        int ws = DLM_iget(rec, &wi, n, sep);
        check(compare_number((name + "_iget").c_str(), st, i, ws, wi));
    }
    i = 7, wi = 7;
    st = (csv ? CSV_lget : TAB_lget)(rec, &i, n);
    {
        int ws = DLM_lget(rec, &wi, n, sep);
        check(compare_number((name + "_lget").c_str(), st, i, ws, wi));
    }
    float f = 7, wf = 7;
    st = (csv ? CSV_fget : TAB_fget)(rec, &f, n);
    {
        int ws = DLM_fget(rec, &wf, n, sep);
        check(compare_number((name + "_fget").c_str(), st, f, ws, wf));
    }
    double v = 7, wv = 7;
    st = (csv ? CSV_dget : TAB_dget)(rec, &v, n);
    {
        int ws = DLM_dget(rec, &wv, n, sep);
        check(compare_number((name + "_dget").c_str(), st, v, ws, wv));
    }
    return d;
}

std::string fixed(const char *rec, std::size_t len, const Query &q) {
    std::string d;
    auto check = [&](std::string r) {
        if (d.empty() && !r.empty()) d = r;
    };
    TextOut got(len), want(len);
    int st = FL_sget(rec, got.buf.data(), q.pos, q.len);
    check(compare_text("FL_sget", len, st, got, oracle::FL_sget(rec, want.buf.data(), q.pos, q.len),
                       want));
    int i = 7, wi = 7;
    st = ::FL_iget(rec, &i, q.pos, q.len);
    {
        int ws = oracle::FL_iget(rec, &wi, q.pos, q.len);
        check(compare_number("FL_iget", st, i, ws, wi));
    }
    i = 7, wi = 7;
    st = ::FL_lget(rec, &i, q.pos, q.len);
    {
        int ws = oracle::FL_lget(rec, &wi, q.pos, q.len);
        check(compare_number("FL_lget", st, i, ws, wi));
    }
    float f = 7, wf = 7;
    st = ::FL_fget(rec, &f, q.pos, q.len, q.decimals);
    int wfs = oracle::FL_fget(rec, &wf, q.pos, q.len, q.decimals);
    check(compare_number("FL_fget", st, f, wfs, wf));
    double v = 7, wv = 7;
    st = ::FL_dget(rec, &v, q.pos, q.len, q.decimals);
    int wvs = oracle::FL_dget(rec, &wv, q.pos, q.len, q.decimals);
    check(compare_number("FL_dget", st, v, wvs, wv));
    // The checked copier on the same span.
    std::ptrdiff_t first = std::ptrdiff_t{q.pos} - 1, last = first + q.len - 1;
    TextOut g(len), w(len);
    int s = colvane::span_copy(rec, g.buf.data(), first, last);
    check(compare_text("span_copy", len, s, g, span_copy(rec, w.buf.data(), first, last), w));
    return d;
}

} // namespace

std::string number_differences(const char *text) {
    if (colvane::num_int(text) != num_int(text)) return "num_int";
    if (!same(colvane::num_real(text), num_real(text))) return "num_real";
    std::string a = text, b = text;
    if (colvane::num_check(a.data()) != num_check(b.data()) || a != b) return "num_check";
    return {};
}

std::string differences(const char *rec, const Query &q) {
    std::size_t len = std::strlen(rec);
    std::string d = delimited(rec, len, q.n, comma);
    if (d.empty()) d = delimited(rec, len, q.n, tab);
    if (d.empty()) d = fixed(rec, len, q);
    if (d.empty()) d = number_differences(rec);
    return d;
}

} // namespace oracle
