/* SPDX-License-Identifier: MIT */
/* sum_column: reads a CSV file line by line, sums one column and adds up the
   bytes of another column's texts.

       sum_column [--skip N] FILE NUMBER_COLUMN TEXT_COLUMN

   prints "LINES lines, column N sums to SUM (EMPTY empty), column T holds BYTES
   bytes", LINES counting the lines after the N skipped ones (header lines).
   Columns count from 1. An empty number field (ST_NODATA) is counted and adds
   nothing. Any other failure stops the program with exit status 1 and a
   message that names the line, the column, the status and the field's text;
   wrong arguments stop it with exit status 2 and the usage.

   What a line is, and what stops it:
   - A record is one whole line, its line end (LF or CR LF) included. fgets
     into a fixed buffer, say char line[256], cuts a longer line in two, and
     each piece would be read as a record of its own, its fields silently
     wrong: read_line below grows its buffer until it holds the whole line.
   - A line that holds a NUL byte is an error. The library reads a record up
     to its first NUL, so the rest of such a line would be lost without a
     word; fgets cannot even tell that a NUL was read (POSIX getline can, but
     the Windows C runtime has none), so read_line reads byte by byte and
     knows the line's length.
   - A line with fewer fields than a column asks for is an error (the library
     would give an empty field for the first one missing).
   - A double quote opens a quoted field, and a quote that is never closed
     hides every comma after it up to the line's end: the rest of the line is
     one field, taken as text as it stands. So a line such as 7,"3,4 has two
     fields, and a column after the open quote is missing: an error, as above.
     A quoted field cannot span lines. */
#include <colvane.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char usage[] =
    "usage: sum_column [--skip N] FILE NUMBER_COLUMN TEXT_COLUMN\n"
    "  Sums column NUMBER_COLUMN of the CSV file FILE and counts the bytes of\n"
    "  column TEXT_COLUMN's texts; columns count from 1. --skip N skips the first\n"
    "  N lines (a header). A quote that is never closed makes the rest of its\n"
    "  line one field; a line with a NUL byte or too few fields is an error.\n";

/* Reads the next line, its LF included, into *line (of *size bytes, grown as
   needed) and ends it with a NUL. Returns the line's length in bytes, 0 at
   the end of the file, or -1 when there is no memory or the file cannot be
   read. *nul is the position of the first NUL byte in the line, or -1. */
static long read_line(FILE *in, char **line, size_t *size, long *nul) {
    size_t used = 0;
    int c;
    *nul = -1;
    while ((c = getc(in)) != EOF) {
        if (*size - used < 2) {
            size_t grown = *size ? 2 * *size : 256;
            char *p = grown > LONG_MAX ? NULL : realloc(*line, grown);
            if (!p) return -1;
            *line = p;
            *size = grown;
        }
        if (c == '\0' && *nul < 0) *nul = (long)used;
        (*line)[used++] = (char)c;
        if (c == '\n') break;
    }
    if (ferror(in)) return -1;
    if (used > 0) (*line)[used] = '\0';
    return (long)used;
}

/* Whether the line holds an odd number of double quotes: one is not closed. */
static int odd_quotes(const char *line) {
    int odd = 0;
    for (; *line; line++)
        if (*line == '"') odd = !odd;
    return odd;
}

/* A command-line number from min to INT_MAX, or -1 when the argument is not
   one. */
static int whole_number(const char *text, int min) {
    char *end;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < min || value > INT_MAX) return -1;
    return (int)value;
}

/* The field's text as a C string literal, cut after 60 bytes: bytes other
   than printable ASCII as \xHH, so that a CR or a tab shows. */
static void print_text(const char *text) {
    size_t length = strlen(text);
    fputc('"', stderr);
    for (size_t i = 0; i < length && i < 60; i++) {
        unsigned char c = (unsigned char)text[i];
        if (c == '"' || c == '\\')
            fprintf(stderr, "\\%c", c);
        else if (c >= 32 && c < 127)
            fputc(c, stderr);
        else
            fprintf(stderr, "\\x%02X", c);
    }
    fprintf(stderr, length > 60 ? "\"... (%lu bytes)" : "\"", (unsigned long)length);
}

/* Reports a failure on line number of file, column, with the status and the
   field's text (text may be NULL when there is none to show). */
static int fail(const char *file, long number, int column, int status, const char *text) {
    fprintf(stderr, "sum_column: %s, line %ld, column %d: %s (%s)", file, number, column,
            colvane_status_name(status), colvane_status_meaning(status));
    if (text) {
        fprintf(stderr, ", field text ");
        print_text(text);
    }
    fputc('\n', stderr);
    return 1;
}

int main(int argc, char **argv) {
    int first = 1, skip = 0;
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(usage, stdout);
        return 0;
    }
    if (argc > 2 && strcmp(argv[1], "--skip") == 0) {
        skip = whole_number(argv[2], 0);
        if (skip < 0) {
            fprintf(stderr, "sum_column: --skip takes a number of lines, 0 or more, not \"%s\"\n%s",
                    argv[2], usage);
            return 2;
        }
        first = 3;
    }
    if (argc - first != 3) {
        fputs(usage, stderr);
        return 2;
    }
    const char *file = argv[first];
    int number_column = whole_number(argv[first + 1], 1);
    int text_column = whole_number(argv[first + 2], 1);
    if (number_column < 0 || text_column < 0) {
        fprintf(stderr, "sum_column: a column is a number from 1 up, not \"%s\"\n%s",
                argv[number_column < 0 ? first + 1 : first + 2], usage);
        return 2;
    }
    /* Binary mode, so that every platform reads the same bytes; a CR before
       the LF ends a CSV field as the LF does. */
    FILE *in = fopen(file, "rb");
    if (!in) {
        perror(file);
        return 1;
    }
    char *line = NULL, *text = NULL;
    size_t size = 0, text_size = 0;
    long length, number = 0, lines = 0, empty = 0, nul;
    double sum = 0;
    unsigned long bytes = 0;
    int failed = 0;
    while (!failed && (length = read_line(in, &line, &size, &nul)) > 0) {
        if (++number <= skip) continue;
        lines++;
        if (nul >= 0) {
            fprintf(stderr,
                    "sum_column: %s, line %ld: a NUL byte at byte %ld; a record ends at its "
                    "first NUL, so the line cannot be read\n",
                    file, number, nul + 1);
            failed = 1;
            break;
        }
        /* The text output needs the line's length plus one byte. */
        if (text_size < (size_t)length + 1) {
            char *p = realloc(text, size);
            if (!p) {
                length = -1;
                break;
            }
            text = p;
            text_size = size;
        }
        int count = CSV_count(line);
        int wanted = number_column > text_column ? number_column : text_column;
        if (count < 0) {
            failed = fail(file, number, wanted, count, NULL);
            break;
        }
        if (count < wanted) {
            fprintf(stderr,
                    "sum_column: %s, line %ld: the line has %d fields, column %d asked for%s\n",
                    file, number, count, wanted,
                    odd_quotes(line) ? " (a quote that is not closed makes the rest of the line "
                                       "one field)"
                                     : "");
            failed = 1;
            break;
        }
        double value;
        int status = CSV_dget(line, &value, number_column);
        if (status == ST_NODATA) {
            empty++;
        } else if (status != ST_OK) {
            CSV_sget(line, text, number_column);
            failed = fail(file, number, number_column, status, text);
            break;
        }
        sum += value; /* 0 when empty */
        status = CSV_sget(line, text, text_column);
        if (status != ST_OK)
            failed = fail(file, number, text_column, status, NULL);
        else
            bytes += (unsigned long)strlen(text);
    }
    if (!failed && length < 0) {
        fprintf(stderr, "sum_column: %s: out of memory, or the file cannot be read\n", file);
        failed = 1;
    }
    if (!failed)
        printf("%ld lines, column %d sums to %.17g (%ld empty), column %d holds %lu bytes\n", lines,
               number_column, sum, empty, text_column, bytes);
    free(line);
    free(text);
    fclose(in);
    return failed;
}
