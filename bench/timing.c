/* timing: the speed of the exports in nanoseconds per call, through the public
   header and the shared library alone, in plain C, so that it builds and runs
   wherever the library does: natively on Linux, and as timing.exe beside
   Colvane.dll under Wine, where Google Benchmark is not built. wine_ratios.sh
   runs it on every build and prints the Windows figures as ratios to Linux.

   The records are those of colvane_bench (bench.cpp), made by a generator of
   our own with a fixed seed, so that every platform times byte-identical
   records; the "# records" line carries their checksum to show it. Each measure
   runs a loop over all records of its shape several times and keeps the
   fastest loop, which is the figure least disturbed by the rest of the machine.

   Output, one line per measure: name TAB ns per call TAB a hash of the results
   (the same on every platform when the library gives the same results).
   Other lines start with '#'. */
#if !defined(_WIN32) && !defined(_POSIX_C_SOURCE)
#define _POSIX_C_SOURCE 200809L
#endif

#include "colvane.h"

#include <inttypes.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <time.h>
#endif

/* Nanoseconds from an arbitrary origin, from the highest-resolution clock. */
static double now_ns(void) {
#ifdef _WIN32
    LARGE_INTEGER count, freq;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&freq);
    return (double)count.QuadPart * 1e9 / (double)freq.QuadPart;
#else
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
#endif
}

/* splitmix64: the same sequence on every platform and C runtime, unlike rand(). */
typedef struct {
    uint64_t state;
} Rng;

static uint64_t rng_next(Rng *rng) {
    uint64_t z = (rng->state += UINT64_C(0x9E3779B97F4A7C15));
    z = (z ^ (z >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94D049BB133111EB);
    return z ^ (z >> 31);
}

/* A number in [0, n). */
static int below(Rng *rng, int n) { return (int)((rng_next(rng) >> 33) % (uint64_t)n); }

/* A growing text buffer; the program stops if memory runs out. */
typedef struct {
    char *p;
    size_t n, cap;
} Buf;

static void put(Buf *b, const char *s, size_t len) {
    if (b->n + len + 1 > b->cap) {
        size_t cap = b->cap ? b->cap : 4096;
        while (b->n + len + 1 > cap) cap *= 2;
        char *p = realloc(b->p, cap);
        if (!p) {
            fputs("timing: out of memory\n", stderr);
            exit(2);
        }
        b->p = p;
        b->cap = cap;
    }
    memcpy(b->p + b->n, s, len);
    b->n += len;
    b->p[b->n] = '\0';
}

static void puts_(Buf *b, const char *s) { put(b, s, strlen(s)); }

static void putc_(Buf *b, char c) { put(b, &c, 1); }

/* n decimal digits, the first not 0 when there are several. */
static void digits(Buf *b, Rng *rng, int n) {
    for (int i = 0; i < n; ++i) {
        char d = (char)('0' + below(rng, 10));
        if (i == 0 && n > 1 && d == '0') d = '1';
        putc_(b, d);
    }
}

static void word(Buf *b, Rng *rng, int n) {
    for (int i = 0; i < n; ++i) putc_(b, (char)('a' + below(rng, 26)));
}

/* Like a line of a real data file: an id, then a mix of integers, thousands-comma
   numbers, reals, quoted and plain text; about 270 bytes, 20 tab-separated fields. */
static void data_line(Buf *b, Rng *rng) {
    digits(b, rng, 5);
    for (int f = 2; f <= 20; ++f) {
        putc_(b, '\t');
        switch (f % 6) {
        case 0:
            digits(b, rng, 1 + below(rng, 6));
            break;
        case 1:
            putc_(b, '"');
            digits(b, rng, 1 + below(rng, 3));
            putc_(b, ',');
            digits(b, rng, 3);
            putc_(b, '"');
            break;
        case 2:
            digits(b, rng, 1 + below(rng, 4));
            putc_(b, '.');
            digits(b, rng, 2 + below(rng, 4));
            break;
        case 3:
            putc_(b, '"');
            word(b, rng, 6);
            putc_(b, ' ');
            word(b, rng, 8);
            puts_(b, ", ");
            word(b, rng, 7);
            putc_(b, '"');
            break;
        case 4:
            word(b, rng, 4 + below(rng, 10));
            putc_(b, ' ');
            word(b, rng, 5);
            break;
        default:
            putc_(b, '-');
            digits(b, rng, 2);
            putc_(b, '.');
            digits(b, rng, 3);
            putc_(b, 'e');
            digits(b, rng, 1);
            break;
        }
    }
    puts_(b, "\r\n");
}

static void short_line(Buf *b, Rng *rng) {
    digits(b, rng, 3);
    putc_(b, '\t');
    word(b, rng, 4);
    putc_(b, '\t');
    digits(b, rng, 2);
    putc_(b, '.');
    digits(b, rng, 1);
    puts_(b, "\t\t");
    word(b, rng, 3);
    putc_(b, '\n');
}

static void wide_line(Buf *b, Rng *rng) {
    digits(b, rng, 4);
    for (int f = 2; f <= 200; ++f) {
        putc_(b, '\t');
        if (f % 3)
            digits(b, rng, 4);
        else
            word(b, rng, 5);
    }
    putc_(b, '\n');
}

/* One quoted field of about 3.7 KB with doubled quotes and tabs inside. */
static void quoted_line(Buf *b, Rng *rng) {
    putc_(b, '"');
    for (int k = 0; k < 60; ++k) {
        word(b, rng, 60);
        puts_(b, k % 7 ? " " : "\t\"\" ");
    }
    puts_(b, "\"\n");
}

/* 20 reals of the forms data files hold: 123.456, -12.5e3, 1,234.50, 0.001. */
static void reals_line(Buf *b, Rng *rng) {
    for (int f = 1; f <= 20; ++f) {
        if (f > 1) putc_(b, '\t');
        switch (below(rng, 4)) {
        case 0:
            digits(b, rng, 1 + below(rng, 4));
            putc_(b, '.');
            digits(b, rng, 1 + below(rng, 4));
            break;
        case 1:
            putc_(b, '-');
            digits(b, rng, 1 + below(rng, 2));
            putc_(b, '.');
            digits(b, rng, 1);
            putc_(b, 'e');
            digits(b, rng, 1);
            break;
        case 2:
            digits(b, rng, 1 + below(rng, 3));
            putc_(b, ',');
            digits(b, rng, 3);
            putc_(b, '.');
            digits(b, rng, 2);
            break;
        default:
            puts_(b, "0.00");
            digits(b, rng, 1 + below(rng, 3));
            break;
        }
    }
    putc_(b, '\n');
}

/* The records of one shape, one after the other in one block, each with its NUL. */
typedef struct {
    const char *name;
    int fields;
    int count;
    Buf text;
    const char **recs;
} Shape;

typedef void (*Maker)(Buf *, Rng *);

static void make(Shape *s, Rng *rng, Maker maker) {
    size_t *starts = malloc((size_t)s->count * sizeof *starts);
    s->recs = malloc((size_t)s->count * sizeof *s->recs);
    if (!starts || !s->recs) {
        fputs("timing: out of memory\n", stderr);
        exit(2);
    }
    for (int i = 0; i < s->count; ++i) {
        starts[i] = s->text.n;
        maker(&s->text, rng);
        putc_(&s->text, '\0');
    }
    for (int i = 0; i < s->count; ++i) s->recs[i] = s->text.p + starts[i];
    free(starts);
}

/* FNV-1a over bytes, for the records' checksum and the results' hash. */
static uint64_t fnv(uint64_t h, const void *p, size_t n) {
    const unsigned char *b = p;
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * UINT64_C(0x100000001B3);
    return h;
}

/* The measures: each makes one call (one record's worth for every-field) per
   record of the shape and returns a hash of what the calls gave. The hash is a
   cheap sum inside the loop; out is large enough for any record. */
typedef uint64_t (*Measure)(const Shape *, char *out, int arg);

static uint64_t m_strlen(const Shape *s, char *out, int arg) {
    (void)out, (void)arg;
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) h += strlen(s->recs[i]);
    return h;
}

static uint64_t m_count(const Shape *s, char *out, int arg) {
    (void)out, (void)arg;
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) h += (uint64_t)(int64_t)TAB_count(s->recs[i]);
    return h;
}

static uint64_t m_sget(const Shape *s, char *out, int n) {
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) {
        int st = TAB_sget(s->recs[i], out, n);
        h = h * 3 + (uint64_t)(int64_t)st + (unsigned char)out[0];
    }
    return h;
}

static uint64_t m_sget_all(const Shape *s, char *out, int fields) {
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i)
        for (int n = 1; n <= fields; ++n) {
            int st = TAB_sget(s->recs[i], out, n);
            h = h * 3 + (uint64_t)(int64_t)st + (unsigned char)out[0];
        }
    return h;
}

static uint64_t m_iget(const Shape *s, char *out, int n) {
    (void)out;
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) {
        int v;
        int st = TAB_iget(s->recs[i], &v, n);
        h = h * 3 + (uint64_t)(int64_t)st + (uint32_t)v;
    }
    return h;
}

static uint64_t m_dget(const Shape *s, char *out, int n) {
    (void)out;
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) {
        double v;
        uint64_t bits;
        int st = TAB_dget(s->recs[i], &v, n);
        memcpy(&bits, &v, sizeof bits);
        h = h * 3 + (uint64_t)(int64_t)st + bits;
    }
    return h;
}

typedef struct {
    double min_time_ns;
    int min_reps;
    const char *only; /* run only the measures whose names hold this text */
} Options;

/* Runs one measure: one loop untimed to warm the caches, then timed loops until
   both the repetitions and the time are reached; prints the fastest loop's time
   per call. */
static void run(const Options *o, const Shape *s, const char *what, Measure m, int arg, char *out) {
    char name[96];
    snprintf(name, sizeof name, "%s/%s", s->name, what);
    if (o->only && !strstr(name, o->only)) return;
    uint64_t hash = m(s, out, arg), again = hash;
    double best = 0, total = 0;
    for (int reps = 0; reps < o->min_reps || total < o->min_time_ns; ++reps) {
        double t0 = now_ns();
        uint64_t h = m(s, out, arg);
        double t = now_ns() - t0;
        if (h != hash) again = h;
        if (reps == 0 || t < best) best = t;
        total += t;
    }
    /* The same calls on the same records must give the same results each time. */
    printf("%s\t%.2f\t%016" PRIx64 "%s\n", name, best / s->count, hash,
           again != hash ? "\tunstable" : "");
    fflush(stdout);
}

static int usage(void) {
    fputs("usage: timing [--min-time SECONDS] [--reps N] [--only TEXT]\n"
          "  --min-time  timed loops per measure run for at least this long (default 0.5)\n"
          "  --reps      and at least this many times (default 5)\n"
          "  --only      run only the measures whose names contain TEXT\n",
          stderr);
    return 2;
}

int main(int argc, char **argv) {
    Options o = {0.5e9, 5, NULL};
    for (int i = 1; i < argc; ++i) {
        char *end = NULL;
        if (strcmp(argv[i], "--min-time") == 0 && i + 1 < argc) {
            double s = strtod(argv[++i], &end);
            if (*end || !(s >= 0)) return usage();
            o.min_time_ns = s * 1e9;
        } else if (strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
            long n = strtol(argv[++i], &end, 10);
            if (*end || n < 1 || n > 1000000) return usage();
            o.min_reps = (int)n;
        } else if (strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            o.only = argv[++i];
        } else {
            return usage();
        }
    }

    /* Each shape's records come to at most about 1 MB, so that a loop over them
       stays in the caches and times the routines rather than the memory. */
    Shape shapes[] = {
        {"lines", 20, 4096, {0}, NULL}, {"short", 5, 4096, {0}, NULL},
        {"wide", 200, 1024, {0}, NULL}, {"reals", 20, 4096, {0}, NULL},
        {"quoted", 1, 256, {0}, NULL},
    };
    const Maker makers[] = {data_line, short_line, wide_line, reals_line, quoted_line};
    enum { nshapes = sizeof shapes / sizeof shapes[0] };
    Rng rng = {93};
    uint64_t sum = UINT64_C(0xCBF29CE484222325);
    size_t longest = 0;
    for (int k = 0; k < nshapes; ++k) {
        make(&shapes[k], &rng, makers[k]);
        sum = fnv(sum, shapes[k].text.p, shapes[k].text.n);
        for (int i = 0; i < shapes[k].count; ++i) {
            size_t len = strlen(shapes[k].recs[i]);
            if (len > longest) longest = len;
        }
    }
    char *out = malloc(longest + 1);
    if (!out) return 2;

#if defined(_WIN64)
    const char *platform = "windows-x64";
#elif defined(_WIN32)
    const char *platform = "windows-x86";
#elif defined(__x86_64__)
    const char *platform = "linux-x86_64";
#else
    const char *platform = "other";
#endif
    printf("# platform\t%s\n# records\t%016" PRIx64 "\n", platform, sum);
    printf("# ns per call; every_field: ns per record for all of its fields\n");
    for (int k = 0; k < nshapes; ++k) {
        const Shape *s = &shapes[k];
        printf("# shape\t%s\t%d records\t%d fields\t%" PRIu64 " bytes in all\n", s->name, s->count,
               s->fields, (uint64_t)(s->text.n - (size_t)s->count));
    }
    fflush(stdout);

    for (int k = 0; k < nshapes; ++k) {
        const Shape *s = &shapes[k];
        run(&o, s, "strlen", m_strlen, 0, out);
        run(&o, s, "TAB_count", m_count, 0, out);
        if (s->fields == 1) {
            run(&o, s, "TAB_sget_1", m_sget, 1, out);
            continue;
        }
        char what[32];
        snprintf(what, sizeof what, "TAB_sget_%d", (s->fields + 1) / 2);
        run(&o, s, what, m_sget, (s->fields + 1) / 2, out);
        run(&o, s, "TAB_sget_every_field", m_sget_all, s->fields, out);
        run(&o, s, "TAB_iget_1", m_iget, 1, out);
        run(&o, s, "TAB_dget_1", m_dget, 1, out);
    }

    free(out);
    for (int k = 0; k < nshapes; ++k) {
        free(shapes[k].text.p);
        free((void *)shapes[k].recs);
    }
    return 0;
}
