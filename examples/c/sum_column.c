/* SPDX-License-Identifier: MIT */
/* Reads a CSV file line by line, sums one column and adds up the bytes of
   another column's texts:

       sum_column FILE NUMBER_COLUMN TEXT_COLUMN

   prints "LINES lines, column N sums to SUM (EMPTY empty), column T holds BYTES
   bytes". Every status is checked: an empty number field (ST_NODATA) is
   counted and adds nothing; any other failure stops the program with the line
   number and the status.

   A record is one whole line. fgets into a fixed buffer, say char line[256],
   cuts a longer line in two, and each piece would then be read as a record of
   its own, its fields silently wrong. So read_line below grows its buffer until
   the line's LF is in it (POSIX getline does the same). */
#include <colvane.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reads the next line, its LF included, into *line (of *size bytes), growing
   it as needed. Returns the line's length, 0 at the end of the file, or -1
   when there is no memory or the file cannot be read. A NUL byte in a line
   ends the record there, as it does for every C string. */
static long read_line(FILE *in, char **line, size_t *size) {
    size_t used = 0;
    for (;;) {
        if (*size - used < 2) {
            size_t grown = *size ? 2 * *size : 256;
            char *p = realloc(*line, grown);
            if (!p || grown > LONG_MAX) return -1;
            *line = p;
            *size = grown;
        }
        size_t room = *size - used;
        if (room > INT_MAX) room = INT_MAX;
        if (!fgets(*line + used, (int)room, in)) return ferror(in) ? -1 : (long)used;
        used += strlen(*line + used);
        if (used > 0 && (*line)[used - 1] == '\n') return (long)used;
    }
}

static int fail(long number, int column, int status) {
    fprintf(stderr, "line %ld, column %d: %s: %s\n", number, column, colvane_status_name(status),
            colvane_status_meaning(status));
    return 1;
}

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: sum_column FILE NUMBER_COLUMN TEXT_COLUMN\n");
        return 2;
    }
    int number_column = atoi(argv[2]), text_column = atoi(argv[3]);
    /* Binary mode, so that every platform reads the same bytes; a CR before
       the LF ends a CSV field as the LF does. */
    FILE *in = fopen(argv[1], "rb");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    char *line = NULL, *text = NULL;
    size_t size = 0, text_size = 0;
    long length, lines = 0, empty = 0;
    double sum = 0;
    unsigned long bytes = 0;
    int failed = 0;
    while (!failed && (length = read_line(in, &line, &size)) > 0) {
        lines++;
        double value;
        int status = CSV_dget(line, &value, number_column);
        if (status == ST_NODATA) {
            empty++;
        } else if (status != ST_OK) {
            failed = fail(lines, number_column, status);
            break;
        }
        sum += value; /* 0 when empty */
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
        status = CSV_sget(line, text, text_column);
        if (status != ST_OK)
            failed = fail(lines, text_column, status);
        else
            bytes += (unsigned long)strlen(text);
    }
    if (!failed && length < 0) {
        fprintf(stderr, "%s: out of memory, or the file cannot be read\n", argv[1]);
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
