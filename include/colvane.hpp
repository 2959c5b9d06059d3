/* SPDX-License-Identifier: MIT */
/* colvane.hpp -- a thin C++17 layer over colvane.h

  Each function calls one export and gives its result as a std::optional, empty
  when the export returns a failure status. The record must not hold a NUL byte
  before its end: the library reads it up to the first NUL, as it does for C.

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

template <class T>
using field_fn = int(COLVANE_CALL *)(const char *, T *, int);

// A field is never longer than its record, so record.size() + 1 bytes hold it.
inline std::optional<std::string> text(field_fn<char> get, const std::string &record, int n) {
    std::string out(record.size() + 1, '\0');
    if (get(record.c_str(), out.data(), n) != ST_OK) return std::nullopt;
    out.resize(std::strlen(out.c_str()));
    return out;
}

template <class T>
std::optional<T> number(field_fn<T> get, const std::string &record, int n) {
    T value{};
    if (get(record.c_str(), &value, n) != ST_OK) return std::nullopt;
    return value;
}

inline std::optional<int> count(int result) {
    if (result < 0) return std::nullopt;
    return result;
}

} // namespace detail

// Comma-separated records.
inline std::optional<std::string> csv_text(const std::string &record, int n) {
    return detail::text(CSV_sget, record, n);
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
    return detail::count(CSV_count(record.c_str()));
}

// Tab-separated records.
inline std::optional<std::string> tab_text(const std::string &record, int n) {
    return detail::text(TAB_sget, record, n);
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
    return detail::count(TAB_count(record.c_str()));
}

// Fixed-position records: len bytes from position pos (counted from 1).
inline std::optional<std::string> fixed_text(const std::string &record, int pos, int len) {
    std::string out(record.size() + 1, '\0');
    if (FL_sget(record.c_str(), out.data(), pos, len) != ST_OK) return std::nullopt;
    out.resize(std::strlen(out.c_str()));
    return out;
}
inline std::optional<int> fixed_int(const std::string &record, int pos, int len) {
    int value = 0;
    if (FL_iget(record.c_str(), &value, pos, len) != ST_OK) return std::nullopt;
    return value;
}
inline std::optional<double> fixed_double(const std::string &record, int pos, int len,
                                          int decimals = 0) {
    double value = 0;
    if (FL_dget(record.c_str(), &value, pos, len, decimals) != ST_OK) return std::nullopt;
    return value;
}

// A status's name ("ST_NOFIELD") and one-line meaning, as colvane_status_name
// and colvane_status_meaning of colvane.h give them.
inline std::string_view status_name(int status) { return colvane_status_name(status); }
inline std::string_view status_meaning(int status) { return colvane_status_meaning(status); }

} // namespace colvane

#endif /* COLVANE_HPP */
