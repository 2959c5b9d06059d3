/* SPDX-License-Identifier: MIT */
/* e2e_sum: what a user of the library sees. It writes a CSV file of about
   400,000 rows (28 MB) with a generator of our own and a fixed seed, then sums
   one of its numeric columns four ways, each reading the whole file:

     floor     fgets and strlen alone: the least any line-by-line reader pays;
     CSV_dget  fgets and CSV_dget of the column, through the shared library;
     libcsv    Debian's libcsv, fread in 64 KiB blocks into its callback parser,
               the field's thousands commas removed and strtod;
     Python    python3's csv.reader and float() of the field with its commas
               removed (e2e_sum.py), timed inside the interpreter.

   Each is run several times after one untimed pass that brings the file into
   the page cache, and the fastest run is kept. The four sums must be the same
   double, bit for bit: all add the column's values in the file's order, and
   every conversion is correctly rounded, so the same text gives the same sum.
   Column 3 (the quantity) holds integers whose total stays far below 2^53, so
   its sum is also exact and must equal the generator's own integer total;
   column 4 (the price) holds reals with two decimals, whose sum must be within
   a relative 1e-9 of the generator's total of cents. The program fails (exit
   status 1) when a sum differs, a row is missed, a field does not convert or
   the Python run fails; it prints the ratios and asserts nothing about speed.

   usage: e2e_sum [--rows N] [--runs N] [--column 3|4] [--file PATH]
                  [--python CMD | --no-python]
   --file keeps the generated file at PATH (otherwise a temporary file is used
   and removed). --python names the interpreter (default python3). */
#define _POSIX_C_SOURCE 200809L

#include "colvane.h"

#include <csv.h>

#include <inttypes.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#ifndef COLVANE_E2E_SCRIPT
#define COLVANE_E2E_SCRIPT "e2e_sum.py"
#endif

enum { line_max = 1 << 16 };

static double now_s(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static void die(const char *what) {
    fprintf(stderr, "e2e_sum: %s\n", what);
    exit(2);
}

static FILE *open_or_die(const char *path, const char *mode) {
    FILE *f = fopen(path, mode);
    if (!f) {
        fprintf(stderr, "e2e_sum: cannot open %s\n", path);
        exit(2);
    }
    return f;
}

/* splitmix64, the generator of timing.c: the same file on every run. */
static uint64_t rng_next(uint64_t *state) {
    uint64_t z = (*state += UINT64_C(0x9E3779B97F4A7C15));
    z = (z ^ (z >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94D049BB133111EB);
    return z ^ (z >> 31);
}

static unsigned below(uint64_t *state, unsigned n) {
    return (unsigned)((rng_next(state) >> 33) % n);
}

/* Writes v with a comma between each group of three digits: 1234567 -> 1,234,567. */
static void put_grouped(FILE *f, unsigned v) {
    if (v >= 1000) {
        put_grouped(f, v / 1000);
        fprintf(f, ",%03u", v % 1000);
    } else {
        fprintf(f, "%u", v);
    }
}

/* What the generator knows of the file: its totals, to check the sums with. */
typedef struct {
    uint64_t qty_total;   /* column 3, exact */
    uint64_t price_cents; /* column 4, in cents, exact */
    long rows;
    long bytes;
} Truth;

static const char *const places[] = {"Tokyo",  "Osaka",   "Lyon",   "Porto", "Quebec",
                                     "Bergen", "Leipzig", "Tarifa", "Cork",  "Split",
                                     "Turku",  "Graz",    "Nantes", "Bari",  "Ghent"};
static const char *const things[] = {"Station", "North Gate", "Harbour", "Old Town",
                                     "Depot",   "Market",     "Bridge",  "Airport"};
static const char *const nicks[] = {"Big", "The Annex", "Blue", "Number 9", "Corner"};

/* Rows of: id, name, qty, price, date, code, rate, flag. Names are quoted and
   hold a comma ("Lyon, Depot"), often also doubled quotes ("Cork, ""Blue"" Depot");
   a few are plain words. A quantity of 1,000 or more is written with thousands
   commas and therefore quoted ("12,345"), a smaller one bare. */
static Truth generate(const char *path, long rows) {
    FILE *f = open_or_die(path, "wb");
    uint64_t s = UINT64_C(20261220);
    Truth t = {0, 0, rows, 0};
    const unsigned np = sizeof places / sizeof *places, nt = sizeof things / sizeof *things,
                   nn = sizeof nicks / sizeof *nicks;
    fputs("id,name,qty,price,date,code,rate,flag\n", f);
    for (long i = 1; i <= rows; ++i) {
        fprintf(f, "%ld,", i);
        const char *place = places[below(&s, np)], *thing = things[below(&s, nt)];
        unsigned kind = below(&s, 10);
        if (kind < 2)
            fprintf(f, "%s %s,", place, thing);
        else if (kind < 6)
            fprintf(f, "\"%s, %s\",", place, thing);
        else
            fprintf(f, "\"%s, \"\"%s\"\" %s\",", place, nicks[below(&s, nn)], thing);

        unsigned qty = below(&s, 4) == 0 ? below(&s, 1000) : below(&s, 10000000);
        if (qty >= 1000) {
            fputc('"', f);
            put_grouped(f, qty);
            fputs("\",", f);
        } else {
            fprintf(f, "%u,", qty);
        }
        t.qty_total += qty;

        unsigned cents = 1 + below(&s, 99999);
        t.price_cents += cents;
        fprintf(f, "%u.%02u,2026-%02u-%02u,%c%c-%04u,0.%03u,%c\n", cents / 100, cents % 100,
                1 + below(&s, 12), 1 + below(&s, 28), 'A' + below(&s, 26), 'A' + below(&s, 26),
                below(&s, 10000), below(&s, 1000), below(&s, 2) ? 'Y' : 'N');
    }
    if (ferror(f)) die("write error");
    t.bytes = ftell(f);
    if (fclose(f) != 0) die("write error");
    return t;
}

/* The result of one pass over the file. */
typedef struct {
    double seconds;
    double sum;
    long rows;     /* data rows seen (the title line is not counted) */
    long bad;      /* fields that did not convert */
    uint64_t size; /* the floor: bytes of all lines, so that strlen is not optimised away */
} Pass;

static Pass floor_pass(const char *path) {
    static char line[line_max];
    Pass p = {0, 0, -1, 0, 0};
    FILE *f = open_or_die(path, "rb");
    double t0 = now_s();
    while (fgets(line, line_max, f)) {
        p.size += strlen(line);
        ++p.rows;
    }
    p.seconds = now_s() - t0;
    fclose(f);
    return p;
}

static Pass dget_pass(const char *path, int column) {
    static char line[line_max];
    Pass p = {0, 0, 0, 0, 0};
    FILE *f = open_or_die(path, "rb");
    double t0 = now_s();
    if (fgets(line, line_max, f)) {
        while (fgets(line, line_max, f)) {
            double v = 0;
            if (CSV_dget(line, &v, column) != ST_OK) ++p.bad;
            p.sum += v;
            ++p.rows;
        }
    }
    p.seconds = now_s() - t0;
    fclose(f);
    return p;
}

/* libcsv's callbacks: the field callback converts the column's field of every
   row but the first, the row callback counts the rows. */
typedef struct {
    int column, field;
    long row;
    double sum;
    long bad;
} CsvSum;

static void csv_on_field(void *s, size_t len, void *data) {
    CsvSum *c = data;
    if (++c->field != c->column || c->row == 0) return;
    char text[64];
    size_t n = 0;
    const char *src = s;
    for (size_t i = 0; i < len; ++i)
        if (src[i] != ',') {
            if (n + 1 >= sizeof text) {
                ++c->bad;
                return;
            }
            text[n++] = src[i];
        }
    text[n] = '\0';
    char *end;
    double v = strtod(text, &end);
    if (n == 0 || *end != '\0') ++c->bad;
    c->sum += v;
}

static void csv_on_row(int terminator, void *data) {
    (void)terminator;
    CsvSum *c = data;
    ++c->row;
    c->field = 0;
}

static Pass libcsv_pass(const char *path, int column) {
    static char block[1 << 16];
    struct csv_parser parser;
    CsvSum c = {column, 0, 0, 0, 0};
    if (csv_init(&parser, 0) != 0) die("csv_init failed");
    FILE *f = open_or_die(path, "rb");
    double t0 = now_s();
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        if (csv_parse(&parser, block, n, csv_on_field, csv_on_row, &c) != n) {
            fprintf(stderr, "e2e_sum: libcsv: %s\n", csv_strerror(csv_error(&parser)));
            exit(2);
        }
    csv_fini(&parser, csv_on_field, csv_on_row, &c);
    Pass p = {now_s() - t0, c.sum, c.row - 1, c.bad, 0};
    csv_free(&parser);
    fclose(f);
    return p;
}

/* Runs e2e_sum.py, which times its own runs and prints one line:
   best seconds, the sum's bits in hex, the rows, the fields that did not convert. */
static int python_pass(const char *python, const char *path, int column, int runs, Pass *p) {
    if (strchr(path, '\'') || strchr(COLVANE_E2E_SCRIPT, '\'')) die("a path holds a quote");
    const char *format = "%s '%s' '%s' %d %d";
    int len = snprintf(NULL, 0, format, python, COLVANE_E2E_SCRIPT, path, column, runs);
    char *cmd = len < 0 ? NULL : malloc((size_t)len + 1);
    if (!cmd) return -1;
    snprintf(cmd, (size_t)len + 1, format, python, COLVANE_E2E_SCRIPT, path, column, runs);
    FILE *out = popen(cmd, "r");
    free(cmd);
    if (!out) return -1;
    uint64_t bits = 0;
    int got = fscanf(out, "%lf %" SCNx64 " %ld %ld", &p->seconds, &bits, &p->rows, &p->bad);
    int rc = pclose(out);
    if (got != 4 || rc != 0) return -1;
    memcpy(&p->sum, &bits, sizeof bits);
    return 0;
}

static uint64_t bits_of(double d) {
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    return u;
}

static long arg_long(int argc, char **argv, int *i, long lo, long hi) {
    if (*i + 1 >= argc) die("an option needs a value");
    char *end;
    long v = strtol(argv[++*i], &end, 10);
    if (*end != '\0' || v < lo || v > hi) die("an option's value is out of range");
    return v;
}

int main(int argc, char **argv) {
    long rows = 400000;
    int runs = 5, column = 3;
    const char *file = NULL, *python = "python3";
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--rows"))
            rows = arg_long(argc, argv, &i, 1, 100000000);
        else if (!strcmp(argv[i], "--runs"))
            runs = (int)arg_long(argc, argv, &i, 1, 1000);
        else if (!strcmp(argv[i], "--column"))
            column = (int)arg_long(argc, argv, &i, 3, 4);
        else if (!strcmp(argv[i], "--file") && i + 1 < argc)
            file = argv[++i];
        else if (!strcmp(argv[i], "--python") && i + 1 < argc)
            python = argv[++i];
        else if (!strcmp(argv[i], "--no-python"))
            python = NULL;
        else {
            fputs("usage: e2e_sum [--rows N] [--runs N] [--column 3|4] [--file PATH] "
                  "[--python CMD | --no-python]\n",
                  stderr);
            return 2;
        }
    }

    char temp[4096];
    if (!file) {
        const char *dir = getenv("TMPDIR");
        snprintf(temp, sizeof temp, "%s/colvane-e2e.XXXXXX", dir && *dir ? dir : "/tmp");
        int fd = mkstemp(temp);
        if (fd < 0) die("cannot make a temporary file");
        close(fd);
    }
    const char *path = file ? file : temp;
    Truth truth = generate(path, rows);
    printf("file: %s, %ld data rows, %.1f MB, %.1f bytes a line\n", path, rows,
           (double)truth.bytes / 1e6, (double)truth.bytes / (double)(rows + 1));
    printf("column %d: %s; best of %d runs each, from the page cache\n\n", column,
           column == 3 ? "qty, integers, quoted with thousands commas from 1,000"
                       : "price, reals with two decimals",
           runs);

    floor_pass(path); /* into the page cache */
    Pass best[3] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (int r = 0; r < runs; ++r) {
        Pass p[3] = {floor_pass(path), dget_pass(path, column), libcsv_pass(path, column)};
        for (int k = 0; k < 3; ++k)
            if (r == 0 || p[k].seconds < best[k].seconds) best[k] = p[k];
    }
    Pass py = {0, 0, 0, 0, 0};
    int have_py = 0;
    if (python) {
        if (python_pass(python, path, column, runs, &py) == 0)
            have_py = 1;
        else
            fprintf(stderr, "e2e_sum: the Python run failed (%s)\n", python);
    }
    if (!file) remove(path);

    const char *names[4] = {"fgets + strlen (floor)", "fgets + CSV_dget", "libcsv (fread)",
                            "python3 csv.reader"};
    Pass all[4] = {best[0], best[1], best[2], py};
    printf("%-24s %9s %9s %24s %18s\n", "measure", "best s", "MB/s", "sum", "sum's bits");
    for (int k = 0; k < 4; ++k) {
        if (k == 3 && !have_py) {
            printf("%-24s %9s\n", names[k], "not run");
            continue;
        }
        printf("%-24s %9.4f %9.1f", names[k], all[k].seconds,
               (double)truth.bytes / 1e6 / all[k].seconds);
        if (k > 0) printf(" %24.6f %18.16" PRIx64, all[k].sum, bits_of(all[k].sum));
        printf("\n");
    }

    int ok = python == NULL || have_py;
    double expect = column == 3 ? (double)truth.qty_total : (double)truth.price_cents / 100.0;
    printf("\ngenerator's total: %.2f%s\n", expect,
           column == 3 ? " (exact; every sum must be this double)"
                       : " (every sum within 1e-9 of it, relative)");
    if (best[0].rows != rows || best[0].size != (uint64_t)truth.bytes) {
        printf("FAIL: the floor read %ld rows and %" PRIu64 " bytes\n", best[0].rows, best[0].size);
        ok = 0;
    }
    for (int k = 1; k < 4; ++k) {
        if (k == 3 && !have_py) continue;
        const Pass *p = &all[k];
        if (p->rows != rows || p->bad != 0) {
            printf("FAIL: %s: %ld rows, %ld fields that did not convert\n", names[k], p->rows,
                   p->bad);
            ok = 0;
        }
        if (bits_of(p->sum) != bits_of(all[1].sum)) {
            printf("FAIL: %s: the sum differs from CSV_dget's\n", names[k]);
            ok = 0;
        }
        double off = p->sum - expect;
        if (column == 3 ? p->sum != expect : off > 1e-9 * expect || -off > 1e-9 * expect) {
            printf("FAIL: %s: the sum is off the generator's total by %g\n", names[k], off);
            ok = 0;
        }
    }
    if (ok)
        printf("sums: the %d sums are the same double, bit for bit, and match the generator\n",
               have_py ? 3 : 2);

    double fl = best[0].seconds;
    printf("\nratios (seconds / seconds):\n");
    printf("  CSV_dget / floor   %6.2f   (target <= 1.6)\n", best[1].seconds / fl);
    printf("  libcsv / floor     %6.2f\n", best[2].seconds / fl);
    if (have_py) printf("  Python / floor     %6.2f\n", py.seconds / fl);
    printf("  CSV_dget / libcsv  %6.2f\n", best[1].seconds / best[2].seconds);
    return ok ? 0 : 1;
}
