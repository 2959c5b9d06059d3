/* SPDX-License-Identifier: MIT */
/* pemrick.c -- print the tab-separated file sample_t.txt as a table

  The first line of the file holds nine column titles; every further line is a
  row of nine columns: integers, except column 3 (text) and columns 8 and 9
  (reals). Each column is taken out of the line with Colvane, which leaves the
  empty string or 0 for a missing or malformed column, so no status is looked at.
  Column 3 is printed with "%.10s": at most its first ten bytes and, as intended,
  without padding, so a shorter text shifts the later columns of its row left.

  The file is read the same way on every platform: CR bytes are dropped wherever
  they stand, a Ctrl-Z byte ends the input, and a line longer than the line
  buffer is read in pieces, each printed as a row of its own.
*/

#include <colvane.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

#define FILE_NAME "sample_t.txt"
#define LINE_SIZE 500
#define CTRL_Z 26

struct input {
    FILE *file;
    int ended; /* a Ctrl-Z was read: nothing after it is input */
    int error; /* errno of a failed read, or 0 */
};

/* Reads at most size - 1 bytes into line, stopping after an LF, which is kept.
   Dropped CR bytes do not count. Returns line, or NULL when the input ended or
   failed before a byte was read. */
static char *read_line(struct input *in, char *line, int size) {
    int len = 0;
    while (!in->ended && len < size - 1) {
        int c = getc(in->file);
        if (c == EOF) {
            if (ferror(in->file)) in->error = errno;
            break;
        }
        if (c == CTRL_Z) {
            in->ended = 1;
            break;
        }
        if (c == '\r') continue;
        line[len++] = (char)c;
        if (c == '\n') break;
    }
    if (len == 0) return NULL;
    line[len] = '\0';
    return line;
}

static void print_titles(const char *line, char *title) {
    printf("\n");
    for (int n = 1; n <= 9; n++) {
        TAB_sget(line, title, n);
        printf("%6s  ", title);
    }
    printf("\n");
}

static void print_row(const char *line, char *text) {
    int value;
    float real;
    TAB_iget(line, &value, 1);
    printf("%6d  ", value);
    TAB_iget(line, &value, 2);
    printf("%6d  ", value);
    TAB_sget(line, text, 3);
    printf("%.10s", text);
    TAB_iget(line, &value, 4);
    printf("%6d", value);
    for (int n = 5; n <= 7; n++) {
        TAB_iget(line, &value, n);
        printf("%6d  ", value);
    }
    TAB_fget(line, &real, 8);
    printf("%6.3f  ", (double)real);
    TAB_fget(line, &real, 9);
    printf("%6.2f  ", (double)real);
    printf("\n");
}

static int fail(const char *what, int error) {
    if (error)
        fprintf(stderr, "Pemrick: %s: %s\n", what, strerror(error));
    else
        fprintf(stderr, "Pemrick: %s\n", what);
    return 1;
}

int main(void) {
    char line[LINE_SIZE];
    char text[LINE_SIZE]; /* holds any field of a line: titles and column 3 */
    struct input in = {fopen(FILE_NAME, "rb"), 0, 0};

    if (!in.file) return fail("cannot open " FILE_NAME, errno);
    if (!read_line(&in, line, LINE_SIZE)) {
        fclose(in.file);
        if (in.error) return fail("cannot read " FILE_NAME, in.error);
        return fail(FILE_NAME " is empty: there is no title line", 0);
    }
    print_titles(line, text);
    while (read_line(&in, line, LINE_SIZE)) print_row(line, text);
    fclose(in.file);

    if (in.error) return fail("cannot read " FILE_NAME, in.error);
    if (fflush(stdout) == EOF || ferror(stdout)) return fail("cannot write the table", errno);
    return 0;
}
