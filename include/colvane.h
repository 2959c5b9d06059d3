/* SPDX-License-Identifier: MIT */
/* colvane.h -- read single fields out of one line of delimited or fixed-position text

  Colvane takes one record (a NUL-terminated line of 8-bit text, usually with its
  line ending) and returns one field of it: as text, as its length, as a 32-bit
  integer, a float or a double, or counts the record's fields.

  Layouts:
    CSV_  comma-separated (44), fields may be enclosed in double quotes
    TAB_  tab-separated (9), the same quoting
    FL_   fixed-position: a field is given by its 1-based position and its length

  Quoting: a separator inside double quotes does not split a field; a doubled
  quote inside a quoted field stands for one quote. Numbers may carry thousands
  commas, which are removed before the conversion. Conversions do not depend on
  the process locale.

  Line ends: a CSV_ or TAB_ field ends at the first CR or LF of the record, even
  inside quotes, so it holds neither. The one exception is field count + 1,
  which holds what follows the first line end: nothing after a single LF or
  CR LF, but on a buffer of several lines (or after CR CR LF) the rest of the
  buffer, its LFs dropped and its CRs kept. An FL_ field is the bytes it
  covers: LFs are dropped from its text, but a CR stays, so a field that
  reaches a CR LF line end keeps the CR as text and gives ST_NOTNUM as a
  number. Give FL_ a length that stops before the line end, or read the file
  in text mode where that reads CR LF as LF (Windows).

  Every call is complete in itself: the library keeps no state, reads only the
  record and writes only the output, so any number of threads may call it at
  once as long as they do not share an output.

  Text outputs have no size argument: the library writes the field and a NUL, and
  never more than the record's length plus one byte, so a buffer of that size
  always suffices. The output must not overlap the record (as with memcpy): the
  output is cleared before the record is read, so CSV_sget(line, line, 2) finds
  an empty record and gives ST_NODATA. After any failure a text output holds the
  empty string and a numeric output holds 0.

  Null pointers: a null record or a null output gives ST_BADARG; nothing is
  written through a null pointer, and a non-null output still receives the empty
  string or 0.

  Bad input. The whole list is kept here; the README and the reference in docs/
  point to it, and each manual page states the rules of its own exports. "0" is
  a numeric output, "" a text output; len returns the status where sget fails.
  - null record or null output: ST_BADARG, nothing written through the null
    pointer (every export but CSV_version and DllMain);
  - empty record: ST_NODATA, and count returns ST_NODATA;
  - field number below 1 (down to INT_MIN): ST_BADARG;
  - field number one above the count: sget and len give ST_OK and an empty
    field (on a buffer of several lines it may hold bytes from after the first
    line end), the numeric exports ST_NODATA;
  - field number two or more above the count (up to INT_MAX): ST_NOFIELD;
  - FL_ position or length below 1: ST_BADARG; a fixed field past the end of
    the record, position and length near INT_MAX included (the sum never
    wraps): ST_NODATA; decimals below 0 or above the length: ST_BADARG, once
    the field is found (else the field's status);
  - number text empty or only commas: ST_NODATA; a byte other than
    0-9 + , - . e E, space and LF (a letter, tab, CR, a byte of 128 or above):
    ST_NOTNUM;
  - allowed bytes that make no number ("-", ".", "e", "--5") or only a partial
    one ("5-3", "1 2", "1e3" as an integer): ST_OK with the leading number or 0;
  - an integer beyond 32 bits: ST_OK, wrapped around ("2147483648" gives
    -2147483648, "4294967297" gives 1); a real beyond the range ("1e400",
    "1e40" for a float) or below it ("1e-400"): ST_OK, infinity or zero with
    the sign;
  - unbalanced quote ("a,\"b,c"): ST_OK, every separator after it counts as
    quoted; a quote inside an unquoted field ("a\"b,c"): ST_OK, the quote is
    dropped and hides the separator after it (field 1 is "ab,c");
  - CR or LF inside the record: ST_OK, fields come from the first line, count
    counts the whole buffer; bytes after the terminating NUL never change a
    result (the block loads may read some of them, but only within the NUL's
    aligned 64-byte block, so never from another page);
  - no memory for a number field longer than 4 KiB: ST_NOMEM (numeric exports
    only: text and len never allocate);
  - a length or count above INT_MAX: ST_TOOLONG (len and count only).

  Limits: inside the library every index is as wide as a pointer, so a record
  of any length the address space holds is read exactly (on platforms with
  32-bit pointers, up to 2^31 - 1 bytes). Only the interface is 32 bits wide:
  - field numbers, positions and lengths are ints, so no delimited field past
    field INT_MAX and no fixed-position field starting past byte INT_MAX can be
    asked for; a fixed field may still end beyond it, and a position plus a
    length past the end of the record is ST_NODATA, never a wrapped index;
  - a length or a field count that does not fit in the int result (a field or
    line of more than INT_MAX bytes, a record of more than INT_MAX fields) is
    returned as ST_TOOLONG, never truncated. The other exports give the same
    results on such records as on short ones.
*/

#ifndef COLVANE_H
#define COLVANE_H

#define COLVANE_VERSION "1.2.0"
#define COLVANE_VERSION_MAJOR 1
#define COLVANE_VERSION_MINOR 2
#define COLVANE_VERSION_PATCH 0

/* The number that CSV_version() returns. */
#define COLVANE_CSV_VERSION 93

/* Statuses. Every export returns one of these; len and count return a
   non-negative length or count instead of ST_OK. */
#define ST_OK 0       /* success */
#define ST_BADARG -1  /* field, position or length below 1; decimals out of range; null pointer */
#define ST_NODATA -2  /* empty record; empty number text; fixed field runs past the record */
#define ST_NOFIELD -3 /* field number more than one above the record's field count */
#define ST_NOTNUM -4  /* the field holds a byte that may not appear in a number */
#define ST_NOMEM -5   /* numbers only: no buffer for a field longer than 4 KiB */
#define ST_TOOLONG -6 /* a length or count does not fit in the 32-bit result */

/* COLVANE_API marks the exports: dllimport for the DLL's users on Windows,
   default visibility on ELF platforms. The library's own build on Windows
   (COLVANE_BUILDING) marks nothing: its module-definition file alone says what
   the DLL exports. Define COLVANE_STATIC to use the static library or the
   sources without either mark. */
#if defined(COLVANE_STATIC)
#define COLVANE_API
#elif defined(_WIN32)
#if defined(COLVANE_BUILDING)
#define COLVANE_API
#else
#define COLVANE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define COLVANE_API __attribute__((visibility("default")))
#else
#define COLVANE_API
#endif

/* COLVANE_CALL is the calling convention of every export: the Windows API
   convention (__stdcall, the callee removes its arguments) on 32-bit Windows,
   the platform's C convention elsewhere. */
#if defined(_WIN32) && !defined(_WIN64)
#define COLVANE_CALL __stdcall
#else
#define COLVANE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Field numbers and positions count from 1. Every int is 32 bits wide. */

/* 1, 2. Field n of a comma- or tab-separated record as text into out, without
   its enclosing quotes and a doubled quote as one quote; the field ends at the
   first CR or LF. Field count + 1 is an empty field. out must not overlap the
   record.
   Returns ST_OK, ST_BADARG (n < 1, null record or out), ST_NODATA (empty
   record) or ST_NOFIELD (n more than count + 1). */
COLVANE_API int COLVANE_CALL CSV_sget(const char *record, char *out, int n);
COLVANE_API int COLVANE_CALL TAB_sget(const char *record, char *out, int n);

/* 3, 4. The length in bytes of the text that CSV_sget or TAB_sget gives.
   The field is measured where it stands, never copied, so no memory is taken.
   Returns the length (0 for an empty field), or ST_BADARG, ST_NODATA,
   ST_NOFIELD as the sget exports, or ST_TOOLONG (a length above INT_MAX). */
COLVANE_API int COLVANE_CALL CSV_len(const char *record, int n);
COLVANE_API int COLVANE_CALL TAB_len(const char *record, int n);

/* 5 to 8. Field n as a 32-bit integer: leading spaces skipped, one optional
   sign, then decimal digits up to the first other byte, wrapping around in 32
   bits. Thousands commas are removed first. lget is the same as iget.
   Returns ST_OK, ST_BADARG, ST_NODATA (also: the field is empty or only
   commas), ST_NOFIELD, ST_NOTNUM (a byte other than 0-9 + , - . e E space LF)
   or ST_NOMEM (a field longer than 4 KiB may be copied into a heap buffer
   before it is converted, and there was no memory for it); on every failure
   *out is 0. */
COLVANE_API int COLVANE_CALL CSV_iget(const char *record, int *out, int n);
COLVANE_API int COLVANE_CALL TAB_iget(const char *record, int *out, int n);
COLVANE_API int COLVANE_CALL CSV_lget(const char *record, int *out, int n);
COLVANE_API int COLVANE_CALL TAB_lget(const char *record, int *out, int n);

/* 9 to 12. Field n as a float or a double: leading spaces skipped, then the
   longest leading decimal constant (sign, digits, full stop, exponent),
   correctly rounded; beyond the range gives infinity, too small gives zero,
   both of the right sign. The float is the double rounded to single precision.
   Returns ST_OK, ST_BADARG, ST_NODATA, ST_NOFIELD, ST_NOTNUM or ST_NOMEM, as
   the iget exports; on every failure *out is 0. */
COLVANE_API int COLVANE_CALL CSV_fget(const char *record, float *out, int n);
COLVANE_API int COLVANE_CALL TAB_fget(const char *record, float *out, int n);
COLVANE_API int COLVANE_CALL CSV_dget(const char *record, double *out, int n);
COLVANE_API int COLVANE_CALL TAB_dget(const char *record, double *out, int n);

/* 13, 14. The number of fields: unquoted separators in the whole buffer plus 1
   (line ends are not looked at). Returns the count (at least 1), ST_BADARG
   (null record), ST_NODATA (empty record) or ST_TOOLONG. */
COLVANE_API int COLVANE_CALL CSV_count(const char *record);
COLVANE_API int COLVANE_CALL TAB_count(const char *record);

/* 15. The load entry. It is exported on every platform, so that the surface is
   the same everywhere; it does nothing and returns 1 for every reason. Only the
   loader calls it, so it is declared only for the library's own build
   (COLVANE_BUILDING) and for a caller that asks for it by defining
   COLVANE_DLLMAIN: a DLL of your own defines its own DllMain as it always does.
   COLVANE_NO_DLLMAIN leaves the declaration out in every case. */
#if (defined(COLVANE_BUILDING) || defined(COLVANE_DLLMAIN)) && !defined(COLVANE_NO_DLLMAIN)
COLVANE_API int COLVANE_CALL DllMain(void *module, unsigned long reason, void *reserved);
#endif

/* 16. Returns COLVANE_CSV_VERSION (93). */
COLVANE_API int COLVANE_CALL CSV_version(void);

/* 17. The field of len bytes from position pos as text, unquoted as the
   delimited fields are: a quote at its first or last byte and every line feed
   are dropped, and an interior quote is dropped while the byte after it is
   copied unchanged, so a doubled quote becomes one ("a""b" gives a"b, a"b
   gives ab). A CR stays. out must not overlap the record.
   Returns ST_OK, ST_BADARG (pos or len below 1, null record or out) or
   ST_NODATA (empty record, or the field runs past the end of the record). */
COLVANE_API int COLVANE_CALL FL_sget(const char *record, char *out, int pos, int len);

/* 18, 19. The fixed-position field as a 32-bit integer: its text unquoted as
   FL_sget gives it (a quote at its first or last byte dropped), then converted
   as CSV_iget converts; a CR in the field (a CR LF line end) gives ST_NOTNUM.
   Returns ST_OK, ST_BADARG, ST_NODATA (also: empty number text), ST_NOTNUM or
   ST_NOMEM; on every failure *out is 0. */
COLVANE_API int COLVANE_CALL FL_iget(const char *record, int *out, int pos, int len);
COLVANE_API int COLVANE_CALL FL_lget(const char *record, int *out, int pos, int len);

/* 20, 21. The fixed-position field as a float or a double: its text unquoted as
   FL_sget gives it, converted as CSV_dget converts (a CR in the field gives
   ST_NOTNUM), then divided by 10 to the power decimals (0 to len). FL_fget
   rounds to single precision before and after the division. Returns ST_OK,
   ST_BADARG (also: decimals below 0 or above len, checked once the field is
   found), ST_NODATA, ST_NOTNUM or ST_NOMEM; on every failure *out is 0. */
COLVANE_API int COLVANE_CALL FL_fget(const char *record, float *out, int pos, int len,
                                     int decimals);
COLVANE_API int COLVANE_CALL FL_dget(const char *record, double *out, int pos, int len,
                                     int decimals);

#ifdef __cplusplus
}
#endif

/* Statuses as text, for messages. These are inline functions of the header, not
   exports of the library: colvane_status_name gives the status's name ("ST_NOFIELD"),
   colvane_status_meaning a one-line meaning. A value of 0 or above (a length or
   count, too) gives "ST_OK" and "success"; a value that is no status gives "?" and
   "not a Colvane status". */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#define COLVANE_STATUS_INLINE static inline
#elif defined(__GNUC__) || defined(_MSC_VER)
#define COLVANE_STATUS_INLINE static __inline
#else
#define COLVANE_STATUS_INLINE static
#endif

COLVANE_STATUS_INLINE const char *colvane_status_name(int status) {
    switch (status < 0 ? status : ST_OK) {
    case ST_OK:
        return "ST_OK";
    case ST_BADARG:
        return "ST_BADARG";
    case ST_NODATA:
        return "ST_NODATA";
    case ST_NOFIELD:
        return "ST_NOFIELD";
    case ST_NOTNUM:
        return "ST_NOTNUM";
    case ST_NOMEM:
        return "ST_NOMEM";
    case ST_TOOLONG:
        return "ST_TOOLONG";
    default:
        return "?";
    }
}

COLVANE_STATUS_INLINE const char *colvane_status_meaning(int status) {
    switch (status < 0 ? status : ST_OK) {
    case ST_OK:
        return "success";
    case ST_BADARG:
        return "field number, position or length below 1, decimals out of range, or a null "
               "pointer";
    case ST_NODATA:
        return "empty record, empty number text, or a fixed field past the record";
    case ST_NOFIELD:
        return "field number more than one above the field count";
    case ST_NOTNUM:
        return "the field holds a byte that may not appear in a number";
    case ST_NOMEM:
        return "no memory to copy a number field longer than 4 KiB";
    case ST_TOOLONG:
        return "a length or count does not fit in the 32-bit result";
    default:
        return "not a Colvane status";
    }
}

#undef COLVANE_STATUS_INLINE

#endif /* COLVANE_H */
