/* SPDX-License-Identifier: MIT */
/* colvane.hpp -- a header-only C++17 wrapper over the library (link with
   -lcolvane or Colvane::Colvane, as for colvane.h)

  Each function calls one export and gives its result as a std::optional, empty
  when the export returns a failure status: csv_text, csv_len, csv_int,
  csv_float, csv_double, csv_count, the same for tab_, and fixed_text,
  fixed_int, fixed_float, fixed_double (lget is iget; DllMain and CSV_version
  have none).

  The record may be a const char * (a NUL-terminated string), a std::string or
  a std::string_view. The library reads a record up to its first NUL: a
  std::string or a const char * is passed as it stands, while a
  std::string_view, which need not end in a NUL, is first copied into a
  std::string of its own, so that nothing past its end is read. A text result
  takes as many bytes as the field holds: csv_text and tab_text ask csv_len or
  tab_len first.

    std::optional<std::string> name = colvane::csv_text(line, 2);
    std::optional<int> qty = colvane::csv_int(line, 3);

  For the status itself, call the C functions of colvane.h; status_name and
  status_meaning turn it into text.
*/

#ifndef COLVANE_HPP
#define COLVANE_HPP

// Below C++17 only the #error is read, so that it is the one message.
#if !defined(__cplusplus) ||                                                                       \
    (__cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#error "colvane.hpp needs C++17 or later (-std=c++17, /std:c++17); C++ before it can use colvane.h"
#else

#include <colvane.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace colvane {

namespace detail {

// The record as the library reads it, a NUL-terminated string, handed to f.
// A std::string_view need not end in a NUL: its bytes are copied first.
template <class F>
auto with_record(const char *record, F f) {
    return f(record);
}
template <class F>
auto with_record(const std::string &record, F f) {
    return f(record.c_str());
}
template <class F>
auto with_record(std::string_view record, F f) {
    return f(std::string(record).c_str());
}

// Text of at most size bytes, written by get with its NUL into a string of that
// size (a std::string holds one byte more, for the NUL, at data()[size]).
template <class Get, class... Where>
std::optional<std::string> text_of(std::size_t size, Get get, const char *record, Where... where) {
    std::string out(size, '\0');
    if (get(record, out.data(), where...) != ST_OK) return std::nullopt;
    out.resize(std::strlen(out.c_str()));
    return out;
}

// A delimited field as text: its length first, then a string of that length.
template <class Record, class Len, class Get>
std::optional<std::string> delimited_text(const Record &record, Len len, Get get, int n) {
    return with_record(record, [&](const char *r) -> std::optional<std::string> {
        int length = len(r, n);
        if (length < 0) return std::nullopt;
        return text_of(static_cast<std::size_t>(length), get, r, n);
    });
}

// The numeric exports.
template <class T, class Record, class Get, class... Where>
std::optional<T> number(const Record &record, Get get, Where... where) {
    return with_record(record, [&](const char *r) -> std::optional<T> {
        T value{};
        if (get(r, &value, where...) != ST_OK) return std::nullopt;
        return value;
    });
}

// len and count: a length or count, or a negative status.
inline std::optional<int> size(int result) {
    if (result < 0) return std::nullopt;
    return result;
}

} // namespace detail

// Record below is const char *, std::string or std::string_view (see above).

// Comma-separated records: field n, counted from 1.
template <class Record>
std::optional<std::string> csv_text(const Record &record, int n) {
    return detail::delimited_text(record, CSV_len, CSV_sget, n);
}
template <class Record>
std::optional<int> csv_len(const Record &record, int n) {
    return detail::with_record(record, [&](const char *r) { return detail::size(CSV_len(r, n)); });
}
template <class Record>
std::optional<int> csv_int(const Record &record, int n) {
    return detail::number<int>(record, CSV_iget, n);
}
template <class Record>
std::optional<float> csv_float(const Record &record, int n) {
    return detail::number<float>(record, CSV_fget, n);
}
template <class Record>
std::optional<double> csv_double(const Record &record, int n) {
    return detail::number<double>(record, CSV_dget, n);
}
template <class Record>
std::optional<int> csv_count(const Record &record) {
    return detail::with_record(record, [](const char *r) { return detail::size(CSV_count(r)); });
}

// Tab-separated records.
template <class Record>
std::optional<std::string> tab_text(const Record &record, int n) {
    return detail::delimited_text(record, TAB_len, TAB_sget, n);
}
template <class Record>
std::optional<int> tab_len(const Record &record, int n) {
    return detail::with_record(record, [&](const char *r) { return detail::size(TAB_len(r, n)); });
}
template <class Record>
std::optional<int> tab_int(const Record &record, int n) {
    return detail::number<int>(record, TAB_iget, n);
}
template <class Record>
std::optional<float> tab_float(const Record &record, int n) {
    return detail::number<float>(record, TAB_fget, n);
}
template <class Record>
std::optional<double> tab_double(const Record &record, int n) {
    return detail::number<double>(record, TAB_dget, n);
}
template <class Record>
std::optional<int> tab_count(const Record &record) {
    return detail::with_record(record, [](const char *r) { return detail::size(TAB_count(r)); });
}

// Fixed-position records: len bytes from position pos (counted from 1); the
// reals divided by 10 to the power decimals. The text takes at most len bytes,
// and never more than the record holds (a field past its end is a failure).
template <class Record>
std::optional<std::string> fixed_text(const Record &record, int pos, int len) {
    return detail::with_record(record, [&](const char *r) {
        std::size_t size =
            len > 0 && r ? std::min(static_cast<std::size_t>(len), std::strlen(r)) : 0;
        return detail::text_of(size, FL_sget, r, pos, len);
    });
}
template <class Record>
std::optional<int> fixed_int(const Record &record, int pos, int len) {
    return detail::number<int>(record, FL_iget, pos, len);
}
template <class Record>
std::optional<float> fixed_float(const Record &record, int pos, int len, int decimals = 0) {
    return detail::number<float>(record, FL_fget, pos, len, decimals);
}
template <class Record>
std::optional<double> fixed_double(const Record &record, int pos, int len, int decimals = 0) {
    return detail::number<double>(record, FL_dget, pos, len, decimals);
}

// A status's name ("ST_NOFIELD") and one-line meaning, as colvane_status_name
// and colvane_status_meaning of colvane.h give them.
inline std::string_view status_name(int status) { return colvane_status_name(status); }
inline std::string_view status_meaning(int status) { return colvane_status_meaning(status); }

} // namespace colvane

#endif /* C++17 */
#endif /* COLVANE_HPP */
