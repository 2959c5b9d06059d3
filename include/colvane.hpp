/* SPDX-License-Identifier: MIT */
/* colvane.hpp -- a header-only C++17 wrapper over the library (link with
   -lcolvane or Colvane::Colvane, as for colvane.h)

  Each function calls one export and gives its result as a std::optional, empty
  when the export returns a failure status: csv_text, csv_len, csv_int,
  csv_float, csv_double, csv_count, the same for tab_, and fixed_text,
  fixed_int, fixed_float, fixed_double (lget is iget; DllMain and CSV_version
  have none). The record must not hold a NUL byte before its end: the library
  reads it up to the first NUL, as it does for C.

    std::optional<std::string> name = colvane::csv_text(line, 2);
    std::optional<int> qty = colvane::csv_int(line, 3);

  For the status itself, call the C functions of colvane.h; status_name and
  status_meaning turn it into text.
*/

#ifndef COLVANE_HPP
#define COLVANE_HPP

#include <colvane.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace colvane {

namespace detail {

// The text exports: a field is never longer than its record, so record.size() + 1
// bytes hold it.
template <class Get, class... Where>
std::optional<std::string> text(Get get, const std::string &record, Where... where) {
    std::string out(record.size() + 1, '\0');
    if (get(record.c_str(), out.data(), where...) != ST_OK) return std::nullopt;
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The numeric exports.
template <class T, class Get, class... Where>
std::optional<T> number(Get get, const std::string &record, Where... where) {
    T value{};
    if (get(record.c_str(), &value, where...) != ST_OK) return std::nullopt;
    return value;
}

// len and count: a length or count, or a negative status.
inline std::optional<int> size(int result) {
    if (result < 0) return std::nullopt;
    return result;
}

} // namespace detail

// Comma-separated records: field n, counted from 1.
inline std::optional<std::string> csv_text(const std::string &record, int n) {
    return detail::text(CSV_sget, record, n);
}
inline std::optional<int> csv_len(const std::string &record, int n) {
    return detail::size(CSV_len(record.c_str(), n));
}
inline std::optional<int> csv_int(const std::string &record, int n) {
    return detail::number<int>(CSV_iget, record, n);
}
inline std::optional<float> csv_float(const std::string &record, int n) {
    return detail::number<float>(CSV_fget, record, n);
}
inline std::optional<double> csv_double(const std::string &record, int n) {
    return detail::number<double>(CSV_dget, record, n);
}
inline std::optional<int> csv_count(const std::string &record) {
    return detail::size(CSV_count(record.c_str()));
}

// Tab-separated records.
inline std::optional<std::string> tab_text(const std::string &record, int n) {
    return detail::text(TAB_sget, record, n);
}
inline std::optional<int> tab_len(const std::string &record, int n) {
    return detail::size(TAB_len(record.c_str(), n));
}
inline std::optional<int> tab_int(const std::string &record, int n) {
    return detail::number<int>(TAB_iget, record, n);
}
inline std::optional<float> tab_float(const std::string &record, int n) {
    return detail::number<float>(TAB_fget, record, n);
}
inline std::optional<double> tab_double(const std::string &record, int n) {
    return detail::number<double>(TAB_dget, record, n);
}
inline std::optional<int> tab_count(const std::string &record) {
    return detail::size(TAB_count(record.c_str()));
}

// Fixed-position records: len bytes from position pos (counted from 1); the
// reals divided by 10 to the power decimals.
inline std::optional<std::string> fixed_text(const std::string &record, int pos, int len) {
    return detail::text(FL_sget, record, pos, len);
}
inline std::optional<int> fixed_int(const std::string &record, int pos, int len) {
    return detail::number<int>(FL_iget, record, pos, len);
}
inline std::optional<float> fixed_float(const std::string &record, int pos, int len,
                                        int decimals = 0) {
    return detail::number<float>(FL_fget, record, pos, len, decimals);
}
inline std::optional<double> fixed_double(const std::string &record, int pos, int len,
                                          int decimals = 0) {
    return detail::number<double>(FL_dget, record, pos, len, decimals);
}

// A status's name ("ST_NOFIELD") and one-line meaning, as colvane_status_name
// and colvane_status_meaning of colvane.h give them.
inline std::string_view status_name(int status) { return colvane_status_name(status); }
inline std::string_view status_meaning(int status) { return colvane_status_meaning(status); }

} // namespace colvane

#endif /* COLVANE_HPP */
