/* SPDX-License-Identifier: MIT */
/* timing: the speed of the library, in plain C, so that it builds and runs
   wherever the library does: natively on Linux, and as timing.exe beside
   Colvane.dll under Wine (bench/wine_ratios.sh compares the builds).

   What it times, side by side in one process:
     library   the TAB_ exports of the library this program is linked with,
               which call the kit the library chose for this processor;
     each kit  the same internal routines on every kit this processor runs
               (kit_shim.cpp), so that the kits are timed against each other;
     old       with --against OLD, the exports of another build of the library,
               loaded at run time (dlopen; LoadLibrary on Windows);
   beside strlen (one pass over the bytes, the floor) and, where the build found
   it, libcsv's full parse of the record.

   The records are the two sets of records.c (fixed seeds, byte-identical on
   every platform; the "# records" line carries their checksum): "columns",
   each column one kind, and "varied", each field's kind drawn at random.

   The clock and the timed loop are here and nowhere else. A measure is a lap:
   one call (one record's worth, for every field) on each of its records in
   turn. A timed sample is as many laps as take about 0.1 ms; the
   measures of a shape take turns, sample after sample, until each has both
   its repetitions and its time, and each keeps its fastest sample, the figure
   least disturbed by the rest of the machine. Every lap folds the calls'
   results into a hash, in any order the same, which must be the same on
   every lap, on every kit, in the old build and on every platform.

   The order of the records. A file's lines arrive once each, one after the
   other in memory, in an order no branch predictor has seen. The varied
   records are timed so (fresh_order): for each sample they are copied one
   after the other into a buffer of their own, in an order drawn anew, and
   the sample is one lap over that copy. The same records in the same order
   lap after lap, as the other shapes are timed, let the predictor learn
   their branches' outcomes as long as little else runs between two samples;
   the varied records' measures in that order are kept too, as ".../learned",
   to show how much it learns. --disturb runs every field's sget of the
   records between two samples, as a program that does more than one thing
   would, which undoes that learning and leaves the fresh order's figures as
   they are.

   Output: a table for each record set of the ratios the library is judged by
   (below), then with --against every measure's new/old ratio. With --tsv, one
   line per measure instead: name TAB ns per call TAB the results' hash, and a
   note where the results were unstable or differ from the library's; other
   lines start with '#'. */
#if !defined(_WIN32) && !defined(_GNU_SOURCE)
#define _GNU_SOURCE /* dladdr */
#endif

#include "colvane.h"
#include "kit_shim.h"
#include "records.h"

#if defined(COLVANE_TIMING_LIBCSV)
#include <csv.h>
#endif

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
#include <dlfcn.h>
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

static void die(const char *what, const char *detail) {
    fprintf(stderr, "timing: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    exit(2);
}

static void *need(void *p) {
    if (!p) die("out of memory", NULL);
    return p;
}

/* FNV-1a over bytes, for the records' checksum. */
static uint64_t fnv(uint64_t h, const void *p, size_t n) {
    const unsigned char *b = p;
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * UINT64_C(0x100000001B3);
    return h;
}

/* ---- What is timed: the sides ---- */

typedef int(COLVANE_CALL *CountFn)(const char *);
typedef int(COLVANE_CALL *SgetFn)(const char *, char *, int);
typedef int(COLVANE_CALL *IgetFn)(const char *, int *, int);
typedef int(COLVANE_CALL *DgetFn)(const char *, double *, int);

typedef struct {
    char name[48]; /* "library", "old", "<kit> kit": the measures' prefix */
    int kit;       /* for timing_kit_use, or -1 */
    CountFn count;
    SgetFn sget;
    IgetFn iget;
    DgetFn dget;
} Side;

enum { LIBRARY = 0, MAX_SIDES = 16 };

/* Loads another build of the library for --against. */
static Side load_old(const char *path) {
    Side s = {"old", -1, NULL, NULL, NULL, NULL};
    static const char *const names[4] = {"TAB_count", "TAB_sget", "TAB_iget", "TAB_dget"};
    void *got[4];
#ifdef _WIN32
    HMODULE lib = LoadLibraryA(path);
    if (!lib) die("cannot load", path);
    for (int i = 0; i < 4; ++i) {
        FARPROC p = GetProcAddress(lib, names[i]);
        if (!p) die("no such export in the old build", names[i]);
        memcpy(&got[i], &p, sizeof got[i]);
    }
#else
    void *lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) die("cannot load", dlerror());
    for (int i = 0; i < 4; ++i)
        if (!(got[i] = dlsym(lib, names[i]))) die("no such export in the old build", names[i]);
#endif
    memcpy(&s.count, &got[0], sizeof s.count);
    memcpy(&s.sget, &got[1], sizeof s.sget);
    memcpy(&s.iget, &got[2], sizeof s.iget);
    memcpy(&s.dget, &got[3], sizeof s.dget);
    if (s.count == TAB_count)
        die("the old build is the library this program is linked with (copy it elsewhere to "
            "time it against itself)",
            path);
    return s;
}

/* The file that holds the exports timed as "library", where the system says. */
static const char *library_file(void) {
#ifdef _WIN32
    static char path[MAX_PATH];
    HMODULE m = GetModuleHandleA("Colvane.dll");
    if (m && GetModuleFileNameA(m, path, sizeof path)) return path;
    return "this program (a static build)";
#else
    Dl_info info;
    void *f;
    CountFn count = TAB_count;
    memcpy(&f, &count, sizeof f);
    if (dladdr(f, &info) && info.dli_fname) return info.dli_fname;
    return "(unknown)";
#endif
}

/* ---- The loops: which records, which field ---- */

typedef struct {
    const char *rec;
    int n;
} Call;

/* The calls of one lap, and how many units (calls, or records for every field)
   its time is divided by. */
typedef struct {
    Call *calls;
    int count, per;
} Loop;

enum { L_RECORD, L_MIDDLE, L_EVERY, L_INTEGERS, L_NUMBERS, LOOPS };

/* A shape's records in a fresh order, drawn anew for each sample, read as a
   file is: in pieces of about PIECE_BYTES, each copied into one buffer just
   before its calls are timed, so that its records are in the caches as a line
   just read is. The records follow one another in the buffer, each one-block
   record on a 64-byte boundary of its own. order[p]: the record at place p;
   at[p]: its offset in the buffer; piece[k]: the first place of piece k
   (piece[pieces] = the records); cut[l][k]: the first of piece k's calls in
   loops[l], which are the calls of loop l in the order of the places;
   first[l][i]: the first of record i's calls in the shape's loop l. */
enum { PIECE_BYTES = 64 * 1024 };

typedef struct {
    char *text;
    int *order, *piece, pieces;
    size_t *at;
    int *first[LOOPS], *cut[LOOPS];
    Loop loops[LOOPS];
} FreshOrder;

typedef struct {
    const BenchShape *shape;
    int middle; /* the field that sget of the middle takes */
    Loop loops[LOOPS];
    int shuffled; /* whether the records are timed in a fresh order too */
    FreshOrder fresh;
} Shape;

/* Records enough that an order of them drawn at random is one that the
   branch predictor cannot have seen before: the varied shapes'. */
enum { FRESH_RECORDS = 256 };

static int is_integer(char kind) { return kind == BENCH_INTEGER || kind == BENCH_GROUPED; }

static int is_number(char kind) { return is_integer(kind) || kind == BENCH_REAL; }

/* Whether loop l calls field f (of that kind) of a record. */
static int takes(int l, int f, char kind) {
    switch (l) {
    case L_EVERY:
        return 1;
    case L_INTEGERS:
        return is_integer(kind);
    case L_NUMBERS:
        return is_number(kind);
    default:
        return f == 1;
    }
}

/* The room a record takes in a fresh order's copy: its bytes and its NUL, or
   a block for a one-block record. */
static size_t room(const BenchShape *b, int i) {
    return b->role == BENCH_ONE_BLOCK ? 64 : strlen(b->recs[i]) + 1;
}

static void make_fresh_order(Shape *s) {
    const BenchShape *b = s->shape;
    FreshOrder *fo = &s->fresh;
    const size_t records = (size_t)b->records;
    size_t largest = 0;
    for (int i = 0; i < b->records; ++i)
        if (room(b, i) > largest) largest = room(b, i);
    fo->text = need(malloc(PIECE_BYTES + largest + 64));
    fo->order = need(malloc(records * sizeof *fo->order));
    fo->piece = need(malloc((records + 1) * sizeof *fo->piece));
    fo->at = need(malloc(records * sizeof *fo->at));
    for (int l = 0; l < LOOPS; ++l) {
        const Loop *loop = &s->loops[l];
        int *first = fo->first[l] = need(malloc((records + 1) * sizeof *first));
        for (int i = 0, c = 0; i <= b->records; ++i) {
            first[i] = c;
            while (i < b->records && c < loop->count && loop->calls[c].rec == b->recs[i]) ++c;
        }
        fo->cut[l] = need(malloc((records + 1) * sizeof *fo->cut[l]));
        fo->loops[l] = *loop;
        fo->loops[l].calls = need(malloc((size_t)(loop->count ? loop->count : 1) * sizeof(Call)));
    }
}

static void free_fresh_order(Shape *s) {
    if (!s->shuffled) return;
    FreshOrder *fo = &s->fresh;
    free(fo->text);
    free(fo->order);
    free(fo->piece);
    free(fo->at);
    for (int l = 0; l < LOOPS; ++l) {
        free(fo->first[l]);
        free(fo->cut[l]);
        free(fo->loops[l].calls);
    }
}

static char *fresh_text(const FreshOrder *fo) {
    return fo->text + (64 - (uintptr_t)fo->text % 64) % 64;
}

/* Draws the order of a sample from its seed (the n-th sample of every measure
   takes the same order) and cuts it into pieces, with the calls on the
   buffer. */
static void draw_fresh_order(Shape *s, uint64_t seed) {
    const BenchShape *b = s->shape;
    FreshOrder *fo = &s->fresh;
    uint64_t state = seed;
    for (int i = 0; i < b->records; ++i) fo->order[i] = i;
    for (int i = b->records - 1; i > 0; --i) { /* Fisher and Yates */
        const int k = (int)(bench_random(&state) % (uint64_t)(i + 1)), t = fo->order[i];
        fo->order[i] = fo->order[k];
        fo->order[k] = t;
    }
    char *text = fresh_text(fo);
    int calls[LOOPS] = {0};
    size_t at = 0;
    fo->pieces = 0;
    for (int p = 0; p <= b->records; ++p) {
        const int i = p < b->records ? fo->order[p] : 0;
        if (p == b->records || p == 0 || at + room(b, i) > PIECE_BYTES) {
            fo->piece[fo->pieces] = p;
            for (int l = 0; l < LOOPS; ++l) fo->cut[l][fo->pieces] = calls[l];
            if (p == b->records) break;
            ++fo->pieces;
            at = 0;
        }
        fo->at[p] = at;
        for (int l = 0; l < LOOPS; ++l)
            for (int c = fo->first[l][i]; c < fo->first[l][i + 1]; ++c) {
                Call *to = &fo->loops[l].calls[calls[l]++];
                to->rec = text + at;
                to->n = s->loops[l].calls[c].n;
            }
        at += room(b, i);
    }
}

static void make_loops(Shape *s, const BenchShape *b) {
    s->shape = b;
    s->middle = b->fields > 1 && b->role != BENCH_ONE_BLOCK ? (b->fields + 1) / 2 : 1;
    for (int l = 0; l < LOOPS; ++l) {
        Loop *loop = &s->loops[l];
        int n = 0;
        for (int i = 0; i < b->records; ++i)
            for (int f = 1; b->kinds[i][f - 1]; ++f) n += takes(l, f, b->kinds[i][f - 1]);
        loop->calls = need(malloc((size_t)(n ? n : 1) * sizeof *loop->calls));
        loop->count = 0;
        loop->per = l == L_EVERY ? b->records : n;
        for (int i = 0; i < b->records; ++i)
            for (int f = 1; b->kinds[i][f - 1]; ++f) {
                if (!takes(l, f, b->kinds[i][f - 1])) continue;
                Call *c = &loop->calls[loop->count++];
                c->rec = b->recs[i];
                c->n = l == L_MIDDLE ? s->middle : l == L_RECORD ? 0 : f;
            }
    }
    s->shuffled = b->records >= FRESH_RECORDS;
    if (s->shuffled) make_fresh_order(s);
}

/* Holds the records to what records.h says of them, by the library's own
   answers, so that a measure never times other work than its name says: each
   record has as many fields as kinds; an integer reads as an integer, a real as
   a double, text as no number, an empty field as empty; a one-block record is
   one block on a 64-byte boundary. Returns the number of faults, each named. */
static int field_is(const char *rec, int f, char kind, char *out) {
    int v;
    double d;
    const int len = TAB_sget(rec, out, f) == ST_OK ? (int)strlen(out) : -1;
    switch (kind) {
    case BENCH_INTEGER:
    case BENCH_GROUPED:
        return TAB_iget(rec, &v, f) == ST_OK && (kind == BENCH_GROUPED) == !!strchr(out, ',');
    case BENCH_REAL:
        return TAB_dget(rec, &d, f) == ST_OK;
    case BENCH_EMPTY:
        return len == 0;
    default:
        return len > 0 && TAB_dget(rec, &d, f) == ST_NOTNUM;
    }
}

static int check_records(const BenchShape *b, char *out) {
    int faults = 0;
    for (int i = 0; i < b->records; ++i) {
        const char *rec = b->recs[i], *kinds = b->kinds[i];
        const int fields = (int)strlen(kinds);
        const char *fault = NULL;
        int f = 1;
        if (TAB_count(rec) != fields || (b->fields && b->fields != fields))
            fault = "has not the fields it should";
        else if (b->role == BENCH_ONE_BLOCK && ((uintptr_t)rec % 64 || strlen(rec) >= 64))
            fault = "is not one block";
        else
            for (; f <= fields && !fault; ++f)
                if (!field_is(rec, f, kinds[f - 1], out)) fault = "has a field of another kind";
        if (fault) {
            fprintf(stderr, "timing: %s record %d %s (kinds %s, field %d)\n", b->name, i, fault,
                    kinds, f - 1);
            ++faults;
        }
    }
    return faults;
}

/* ---- The measures: one lap of calls, the results folded into a hash ---- */

enum { M_STRLEN, M_LIBCSV, M_COUNT, M_SGET, M_IGET, M_DGET };

#if defined(COLVANE_TIMING_LIBCSV)
typedef struct {
    struct csv_parser parser;
    char *out;
    uint64_t h;
} Csv;

/* Every field copied out, as a caller of the parser would. */
static void csv_field(void *s, size_t len, void *data) {
    Csv *c = data;
    memcpy(c->out, s, len);
    c->out[len] = '\0';
    c->h = c->h * 3 + (uint64_t)len + (unsigned char)c->out[0];
}

static void csv_row(int end, void *data) {
    Csv *c = data;
    c->h += (uint64_t)(int64_t)end;
}
static Csv csv;
#endif

/* A call's result, mixed so that the sum of the mixes is a hash of a lap that
   the order of its calls does not change: its high half folded into the low
   by one 32-bit multiplication, then one more between shifts. Two 32-bit
   multiplications cost 32-bit code what two 64-bit ones cost 64-bit code;
   64-bit ones, three each in 32-bit code, put 13 to 15% on the x86 DLL's
   count and sget under Wine, which its ratios to Linux counted against the
   library. */
static uint64_t mix(uint64_t x) {
    uint32_t a = (uint32_t)x ^ (uint32_t)(x >> 32) * UINT32_C(0x9E3779B9);
    a = (a ^ (a >> 16)) * UINT32_C(0x7FEB352D);
    return a ^ (a >> 15);
}

static uint64_t lap(int measure, const Side *side, const Loop *loop, char *out) {
    uint64_t h = 0;
    const Call *c = loop->calls, *end = c + loop->count;
    switch (measure) {
    case M_STRLEN:
        for (; c < end; ++c) h += strlen(c->rec);
        break;
    case M_LIBCSV:
#if defined(COLVANE_TIMING_LIBCSV)
        csv.out = out;
        for (; c < end; ++c) {
            csv.h = 0;
            csv_parse(&csv.parser, c->rec, strlen(c->rec), csv_field, csv_row, &csv);
            csv_fini(&csv.parser, csv_field, csv_row, &csv);
            h += mix(csv.h);
        }
#endif
        break;
    case M_COUNT: {
        const CountFn f = side->count;
        for (; c < end; ++c) h += mix((uint64_t)(int64_t)f(c->rec));
        break;
    }
    case M_SGET: {
        const SgetFn f = side->sget;
        for (; c < end; ++c) {
            int st = f(c->rec, out, c->n);
            h += mix((uint64_t)(int64_t)st * 256 + (unsigned char)out[0]);
        }
        break;
    }
    case M_IGET: {
        const IgetFn f = side->iget;
        for (; c < end; ++c) {
            int v = 0;
            int st = f(c->rec, &v, c->n);
            h += mix((uint64_t)(int64_t)st << 32 ^ (uint32_t)v);
        }
        break;
    }
    default: {
        const DgetFn f = side->dget;
        for (; c < end; ++c) {
            double v = 0;
            uint64_t bits;
            int st = f(c->rec, &v, c->n);
            memcpy(&bits, &v, sizeof bits);
            h += mix((uint64_t)(int64_t)st ^ bits);
        }
        break;
    }
    }
    return h;
}

/* ---- Jobs: a measure on a loop of a shape by a side, and its figures ---- */

typedef struct {
    char name[128];  /* [side/]shape/measure[/learned] */
    int shape, side; /* side -1: strlen, libcsv */
    int measure, loop;
    int fresh; /* timed in a fresh order of the records each sample */
    int laps, reps;
    double best_ns, total_ns; /* of a sample */
    uint64_t hash;
    int unstable;
} Job;

typedef struct {
    double min_time_ns;
    int min_reps;
    const char *only; /* time only the measures whose names hold this text */
    const char *against;
    const char *kit; /* --kit: the one kit timed, held to the old build */
    int kits, tsv, disturb;
} Options;

#if defined(COLVANE_TIMING_LIBCSV)
static const int have_libcsv = 1;
#else
static const int have_libcsv = 0;
#endif

static Side sides[MAX_SIDES];
static int nsides, old_side = -1, new_side = LIBRARY;
static Shape shapes[BENCH_SHAPES];

static void use(const Job *j) {
    if (j->side >= 0 && sides[j->side].kit >= 0) timing_kit_use(sides[j->side].kit);
}

/* One lap in the order drawn last, piece by piece: each piece's copy is
   untimed, its calls timed. Returns the lap's hash, its time in *ns. */
static uint64_t fresh_lap(const Job *j, const Shape *s, char *out, double *ns) {
    const FreshOrder *fo = &s->fresh;
    const Side *side = j->side >= 0 ? &sides[j->side] : NULL;
    const Loop *all = &fo->loops[j->loop];
    const int *cut = fo->cut[j->loop];
    char *text = fresh_text(fo);
    uint64_t h = 0;
    *ns = 0;
    use(j);
    for (int k = 0; k < fo->pieces; ++k) {
        for (int p = fo->piece[k]; p < fo->piece[k + 1]; ++p) {
            const char *rec = s->shape->recs[fo->order[p]];
            memcpy(text + fo->at[p], rec, strlen(rec) + 1);
        }
        const Loop piece = {all->calls + cut[k], cut[k + 1] - cut[k], all->per};
        const double t0 = now_ns();
        h += lap(j->measure, side, &piece, out);
        *ns += now_ns() - t0;
    }
    return h;
}

/* The one timed loop: a sample of j->laps laps, or one lap in a fresh order
   drawn for it; first every field's sget of the records, untimed, where
   --disturb says so. */
static double sample(const Options *o, Job *j, Shape *s, char *out) {
    const Side *side = j->side >= 0 ? &sides[j->side] : NULL;
    if (o->disturb) lap(M_SGET, &sides[LIBRARY], &s->loops[L_EVERY], out);
    if (j->fresh) {
        double t;
        draw_fresh_order(s, (uint64_t)j->reps + 1);
        if (fresh_lap(j, s, out, &t) != j->hash) j->unstable = 1;
        return t;
    }
    const Loop *loop = &s->loops[j->loop];
    use(j);
    const double t0 = now_ns();
    for (int k = 0; k < j->laps; ++k)
        if (lap(j->measure, side, loop, out) != j->hash) j->unstable = 1;
    return now_ns() - t0;
}

/* Times the jobs of one shape in one order (fresh or not) in turns: first two
   laps untimed, which warm the caches and set the laps of a sample (about 0.1
   ms; one lap in a fresh order, which a second lap would repeat), then a
   sample of each unfinished job in turn until all have their repetitions and
   their time. The orders are timed apart, so that between two samples in the
   order as the records lie only that order runs, as it did before the fresh
   one was timed. */
static void run_shape(const Options *o, Job *jobs, int njobs, Shape *s, int fresh, char *out) {
    enum { sample_ns = 100000 };
    for (int i = 0; i < njobs; ++i) {
        Job *j = &jobs[i];
        if (j->fresh != fresh) continue;
        const Side *side = j->side >= 0 ? &sides[j->side] : NULL;
        const Loop *loop = &s->loops[j->loop];
        double t;
        if (j->fresh) {
            draw_fresh_order(s, 0);
            j->hash = fresh_lap(j, s, out, &t);
            if (fresh_lap(j, s, out, &t) != j->hash) j->unstable = 1;
        } else {
            use(j);
            j->hash = lap(j->measure, side, loop, out);
            const double t0 = now_ns();
            if (lap(j->measure, side, loop, out) != j->hash) j->unstable = 1;
            t = now_ns() - t0;
        }
        j->laps = j->fresh || t >= sample_ns ? 1 : t > 0 ? (int)(sample_ns / t) + 1 : 1000;
    }
    for (int busy = njobs; busy > 0;) {
        busy = 0;
        for (int i = 0; i < njobs; ++i) {
            Job *j = &jobs[i];
            if (j->fresh != fresh || (j->reps >= o->min_reps && j->total_ns >= o->min_time_ns))
                continue;
            const double t = sample(o, j, s, out);
            if (j->reps == 0 || t < j->best_ns) j->best_ns = t;
            j->total_ns += t;
            ++j->reps;
            ++busy;
        }
    }
}

/* The measures of a shape, by its role: their names and loops. */
typedef struct {
    int measure, loop;
    const char *name; /* %d: the middle field */
    int roles;        /* 1 << role */
} MeasureDef;

#define ROLE(r) (1 << (r))
#define NUMBER_ROLES (ROLE(BENCH_LINES) | ROLE(BENCH_OTHER))
static const MeasureDef measure_defs[] = {
    {M_STRLEN, L_RECORD, "strlen", ~0},
    {M_LIBCSV, L_RECORD, "libcsv", NUMBER_ROLES},
    {M_COUNT, L_RECORD, "TAB_count", ~0},
    {M_SGET, L_MIDDLE, "TAB_sget_%d", ~0},
    {M_SGET, L_EVERY, "TAB_sget_every_field", NUMBER_ROLES},
    {M_IGET, L_INTEGERS, "TAB_iget_integers", NUMBER_ROLES},
    {M_DGET, L_NUMBERS, "TAB_dget_numbers", NUMBER_ROLES},
};
enum { MEASURE_DEFS = sizeof measure_defs / sizeof *measure_defs };

static int add_jobs(const Options *o, Job *jobs, int k, const Shape *s) {
    int n = 0;
    for (int d = 0; d < MEASURE_DEFS; ++d) {
        const MeasureDef *m = &measure_defs[d];
        if (!(m->roles & ROLE(s->shape->role)) || s->loops[m->loop].count == 0) continue;
#if !defined(COLVANE_TIMING_LIBCSV)
        if (m->measure == M_LIBCSV) continue;
#endif
        const int baseline = m->measure == M_STRLEN || m->measure == M_LIBCSV;
        for (int fresh = s->shuffled; fresh >= 0; --fresh)
            for (int side = baseline ? -1 : 0; side < (baseline ? 0 : nsides); ++side) {
                Job *j = &jobs[n];
                char what[48];
                snprintf(what, sizeof what, m->name, s->middle);
                snprintf(j->name, sizeof j->name, "%s%s%s/%s%s",
                         side > LIBRARY ? sides[side].name : "", side > LIBRARY ? "/" : "",
                         s->shape->name, what, s->shuffled && !fresh ? "/learned" : "");
                if (o->only && !strstr(j->name, o->only)) continue;
                j->shape = k;
                j->side = side;
                j->measure = m->measure;
                j->loop = m->loop;
                j->fresh = fresh;
                j->laps = j->reps = j->unstable = 0;
                j->best_ns = j->total_ns = 0;
                ++n;
            }
    }
    return n;
}

/* ns per unit of a job's fastest sample. */
static double ns_of(const Job *j) {
    const Loop *loop = &shapes[j->shape].loops[j->loop];
    return j->best_ns / ((double)j->laps * (double)(loop->per ? loop->per : 1));
}

static const Job *find(const Job *jobs, int njobs, int shape, int side, int measure, int loop,
                       int fresh) {
    for (int i = 0; i < njobs; ++i)
        if (jobs[i].shape == shape && jobs[i].side == side && jobs[i].measure == measure &&
            jobs[i].loop == loop && jobs[i].fresh == fresh)
            return &jobs[i];
    return NULL;
}

/* Where a side's results differ from the library's on the same calls. */
static int differs(const Job *jobs, int njobs, const Job *j) {
    if (j->side < 0 || j->side == LIBRARY) return 0;
    const Job *lib = find(jobs, njobs, j->shape, LIBRARY, j->measure, j->loop, j->fresh);
    return lib && lib->hash != j->hash;
}

/* ---- The tables ---- */

/* A row: a measure on the shape of the set that has the role, over a
   baseline's figure on the same shape (M_STRLEN...), or in ns a call (-1);
   the most that the library's ratio may be, where the row has a target (the
   speed targets live here, never in the tests). */
typedef struct {
    const char *what; /* %d: the middle field, or the fields */
    int role, measure, loop, over;
    double target;
} Row;

static const Row rows[] = {
    {"count / strlen", BENCH_LINES, M_COUNT, L_RECORD, M_STRLEN, 2.0},
    {"sget %d / strlen", BENCH_LINES, M_SGET, L_MIDDLE, M_STRLEN, 2.6},
    {"%d sget / libcsv", BENCH_LINES, M_SGET, L_EVERY, M_LIBCSV, 0.45},
    {"long quoted sget / strlen", BENCH_LONG_QUOTED, M_SGET, L_MIDDLE, M_STRLEN, 7.5},
    {"1-block count / strlen", BENCH_ONE_BLOCK, M_COUNT, L_RECORD, M_STRLEN, 0},
    {"1-block sget 1 / strlen", BENCH_ONE_BLOCK, M_SGET, L_MIDDLE, M_STRLEN, 0},
    {"iget ns a call", BENCH_LINES, M_IGET, L_INTEGERS, -1, 0},
    {"dget ns a call", BENCH_LINES, M_DGET, L_NUMBERS, -1, 0},
};

static int shape_of(const Shape *shapes, const char *set, int role) {
    for (int k = 0; k < BENCH_SHAPES; ++k)
        if (strcmp(shapes[k].shape->set, set) == 0 && shapes[k].shape->role == role) return k;
    return -1;
}

/* A cell of the table: the row's figure for a side, in a fresh order of the
   records or as they lie, or 0 when not run. */
static double cell(const Row *r, const Job *jobs, int njobs, int shape, int side, int fresh,
                   int *bad) {
    const Job *j = find(jobs, njobs, shape, side, r->measure, r->loop, fresh);
    *bad = 0;
    if (!j || j->reps == 0) return 0;
    *bad = differs(jobs, njobs, j) || j->unstable;
    if (r->over < 0) return ns_of(j);
    const Job *d = find(jobs, njobs, shape, -1, r->over, L_RECORD, fresh);
    if (!d || d->reps == 0) return 0;
    return ns_of(j) / ns_of(d);
}

static void print_set(const Options *o, const Job *jobs, int njobs, const char *set) {
    const int lines = shape_of(shapes, set, BENCH_LINES);
    const int one = shape_of(shapes, set, BENCH_ONE_BLOCK);
    const int quoted = shape_of(shapes, set, BENCH_LONG_QUOTED);
    const BenchShape *b = shapes[lines].shape;
    printf("\nrecords \"%s\": %d records of %d fields, %.0f bytes on average; one-block "
           "records of %.0f bytes; a long quoted field of %.0f bytes\n\n",
           set, b->records, b->fields, (double)b->bytes / b->records,
           (double)shapes[one].shape->bytes / shapes[one].shape->records,
           (double)shapes[quoted].shape->bytes / shapes[quoted].shape->records);
    const int best = timing_kit_best();
    printf("| measure |");
    for (int side = 0; side < nsides; ++side)
        printf(" %s%s |",
               sides[side].kit >= 0 ? timing_kit_name(sides[side].kit) : sides[side].name,
               sides[side].kit >= 0 && sides[side].kit == best ? " (best)" : "");
    if (o->against) printf(" new/old |");
    printf(" target |\n|---|");
    for (int side = 0; side < nsides + (o->against != NULL); ++side) printf("---:|");
    printf("---|");
    printf("\n");
    int marked = 0;
    /* The rows in the order the records are timed in, a fresh one where they
       are shuffled; then those rows again in the order as the records lie. */
    enum { ROWS = sizeof rows / sizeof *rows };
    for (size_t r = 0; r < 2 * ROWS; ++r) {
        const Row *row = &rows[r % ROWS];
        const int k = shape_of(shapes, set, row->role), learned = r >= ROWS;
        if (learned && !shapes[k].shuffled) continue;
        const int fresh = shapes[k].shuffled && !learned;
        char what[64];
        snprintf(what, sizeof what, row->what, row->loop == L_EVERY ? b->fields : shapes[k].middle);
        printf("| %s%s |", what, learned ? ", learned order" : "");
        double lib = 0, old = 0;
        for (int side = 0; side < nsides; ++side) {
            int bad = 0;
            const double v = cell(row, jobs, njobs, k, side, fresh, &bad);
            if (side == LIBRARY) lib = v;
            if (side == old_side) old = v;
            if (v > 0)
                printf(row->over < 0 ? " %.1f%s |" : " %.2f%s |", v, bad ? " !" : "");
            else
                printf(" - |");
            marked |= bad;
        }
        if (o->against) {
            if (lib > 0 && old > 0)
                printf(" %.3f |", lib / old);
            else
                printf(" - |");
        }
        if (row->target > 0 && lib > 0 && !learned)
            printf(" <= %.2g: %s |\n", row->target, lib <= row->target ? "met" : "missed");
        else if (row->target > 0 && !learned)
            printf(" <= %.2g |\n", row->target);
        else
            printf(" |\n");
    }
    double floor_ns[3] = {0, 0, 0}, csv_ns = 0;
    const int ks[3] = {lines, one, quoted};
    for (int i = 0; i < 3; ++i) {
        const Job *j = find(jobs, njobs, ks[i], -1, M_STRLEN, L_RECORD, shapes[ks[i]].shuffled);
        if (j && j->reps) floor_ns[i] = ns_of(j);
    }
    const Job *c = find(jobs, njobs, lines, -1, M_LIBCSV, L_RECORD, shapes[lines].shuffled);
    if (c && c->reps) csv_ns = ns_of(c);
    printf("\nstrlen (the C runtime's): %.1f ns a record, %.1f ns one-block, %.1f ns the long "
           "quoted field; ",
           floor_ns[0], floor_ns[1], floor_ns[2]);
    if (csv_ns > 0)
        printf("libcsv: %.0f ns a record\n", csv_ns);
    else
        printf("libcsv: not timed%s\n", have_libcsv ? "" : " (this build has none)");
    if (marked) printf("!: the results were unstable, or differ from the library's (see --tsv)\n");
}

/* --against: every measure of the library, or of the kit that --kit names,
   beside the old build's. */
static void print_against(const Job *jobs, int njobs, const char *against) {
    printf("\n%s (new) against %s (old), ns a call (every field: a record)\n\n",
           new_side == LIBRARY ? "the library" : sides[new_side].name, against);
    printf("| measure | new ns | old ns | new/old |\n|---|---:|---:|---:|\n");
    for (int i = 0; i < njobs; ++i) {
        const Job *n = &jobs[i];
        if (n->side != new_side || n->reps == 0) continue;
        const Job *old = find(jobs, njobs, n->shape, old_side, n->measure, n->loop, n->fresh);
        if (!old || old->reps == 0) continue;
        const double a = ns_of(n), b = ns_of(old);
        printf("| %s | %.2f | %.2f | %.3f%s |\n", n->name, a, b, a / b,
               old->hash != n->hash ? " (results differ)" : "");
    }
}

static int usage(void) {
    fputs("usage: timing [--min-time SECONDS] [--reps N] [--only TEXT] [--against OLD]\n"
          "              [--no-kits] [--kit NAME] [--tsv] [--disturb]\n"
          "  --min-time  each measure is timed for at least this long (default 0.1)\n"
          "  --reps      and at least this many samples (default 5)\n"
          "  --only      time only the measures whose names contain TEXT\n"
          "  --against   time another build of the library beside this one (a path\n"
          "              to its libcolvane.so or Colvane.dll) and print new/old\n"
          "  --no-kits   the library's exports alone, not every kit\n"
          "  --kit       of the kits, only the one of this name (as the tables name\n"
          "              it, e.g. AVX2), which --against then holds to the old build\n"
          "  --tsv       one line per measure (name, ns, results' hash) for scripts\n"
          "  --disturb   every field's sget of a shape's records between two samples\n"
          "              of its measures (untimed), as a program that does more\n"
          "              would: the branch predictor forgets what it learned\n",
          stderr);
    return 2;
}

int main(int argc, char **argv) {
    Options o = {0.1e9, 5, NULL, NULL, NULL, 1, 0, 0};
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
        } else if (strcmp(argv[i], "--against") == 0 && i + 1 < argc) {
            o.against = argv[++i];
        } else if (strcmp(argv[i], "--kit") == 0 && i + 1 < argc) {
            o.kit = argv[++i];
        } else if (strcmp(argv[i], "--no-kits") == 0) {
            o.kits = 0;
        } else if (strcmp(argv[i], "--tsv") == 0) {
            o.tsv = 1;
        } else if (strcmp(argv[i], "--disturb") == 0) {
            o.disturb = 1;
        } else {
            return usage();
        }
    }

    /* The sides: the library, every kit this processor runs, best first, and
       the old build. */
    sides[nsides++] = (Side){"library", -1, TAB_count, TAB_sget, TAB_iget, TAB_dget};
    for (int kit = timing_kits() - 1; o.kits && kit >= 0 && nsides < MAX_SIDES - 1; --kit) {
        if (!timing_kit_runs(kit) || (o.kit && strcmp(o.kit, timing_kit_name(kit)) != 0)) continue;
        if (o.kit) new_side = nsides;
        Side *s = &sides[nsides++];
        snprintf(s->name, sizeof s->name, "%s kit", timing_kit_name(kit));
        s->kit = kit;
        s->count = timing_count, s->sget = timing_sget;
        s->iget = timing_iget, s->dget = timing_dget;
    }
    if (o.kit && new_side == LIBRARY) die("no such kit, or this processor does not run it", o.kit);
    if (o.against) {
        old_side = nsides;
        sides[nsides++] = load_old(o.against);
    }

    BenchShape made[BENCH_SHAPES];
    if (bench_shapes_make(made) != 0) die("out of memory", NULL);
    uint64_t sum = UINT64_C(0xCBF29CE484222325);
    size_t longest = 0;
    for (int k = 0; k < BENCH_SHAPES; ++k) {
        make_loops(&shapes[k], &made[k]);
        for (int i = 0; i < made[k].records; ++i) {
            const size_t len = strlen(made[k].recs[i]);
            sum = fnv(sum, made[k].recs[i], len + 1);
            if (len > longest) longest = len;
        }
    }
    /* The output on a 64-byte boundary too, as on every platform. */
    char *out_memory = need(malloc(longest + 64)), *out = out_memory;
    out += (64 - (uintptr_t)out % 64) % 64;
    int faults = 0;
    for (int k = 0; k < BENCH_SHAPES; ++k) faults += check_records(&made[k], out);
    if (faults) die("the records are not what records.h says", NULL);
#if defined(COLVANE_TIMING_LIBCSV)
    if (csv_init(&csv.parser, 0) != 0) die("libcsv", "csv_init failed");
    csv_set_delim(&csv.parser, CSV_TAB);
#endif

#if defined(_WIN64)
    const char *platform = "windows-x64";
#elif defined(_WIN32)
    const char *platform = "windows-x86";
#elif defined(__x86_64__)
    const char *platform = "linux-x86_64";
#elif defined(__i386__)
    const char *platform = "linux-x86";
#elif defined(__aarch64__)
    const char *platform = "linux-aarch64";
#else
    const char *platform = "other";
#endif
    char processor[160] = "";
    FILE *cpu = fopen("/proc/cpuinfo", "r");
    if (cpu) {
        char line[256], family[16] = "?", model[16] = "?";
        while (fgets(line, sizeof line, cpu)) {
            char *colon = strchr(line, ':');
            if (!colon) continue;
            char *v = colon + 2;
            v[strcspn(v, "\n")] = '\0';
            if (!processor[0] && strncmp(line, "model name", 10) == 0)
                snprintf(processor, sizeof processor, "%s", v);
            else if (family[0] == '?' && strncmp(line, "cpu family", 10) == 0)
                snprintf(family, sizeof family, "%s", v);
            else if (model[0] == '?' && strncmp(line, "model\t", 6) == 0)
                snprintf(model, sizeof model, "%s", v);
        }
        fclose(cpu);
        const size_t len = strlen(processor);
        snprintf(processor + len, sizeof processor - len, " (family %s model %s)", family, model);
    } else if (getenv("PROCESSOR_IDENTIFIER")) {
        snprintf(processor, sizeof processor, "%s", getenv("PROCESSOR_IDENTIFIER"));
    }
    const int best = timing_kit_best();
    printf("# platform\t%s\n# records\t%016" PRIx64 "\n", platform, sum);
    printf("# processor\t%s\n# library\t%s\n# best kit\t%s\n", processor[0] ? processor : "?",
           library_file(), best >= 0 ? timing_kit_name(best) : "?");
    if (o.against) printf("# old\t%s\n", o.against);
    if (o.tsv) {
        printf("# ns per call; every_field: ns per record for all of its fields; "
               "libcsv: ns per record\n");
        for (int k = 0; k < BENCH_SHAPES; ++k)
            printf("# shape\t%s\t%s\t%d records\t%d fields%s\t%" PRIu64 " bytes in all\n",
                   made[k].name, made[k].set, made[k].records, made[k].fields,
                   made[k].fields ? "" : " (as many as fit)", (uint64_t)made[k].bytes);
    }
    fflush(stdout);

    /* Each measure on each side, in two orders where a shape is shuffled. */
    Job *jobs =
        need(calloc((size_t)BENCH_SHAPES * MEASURE_DEFS * 2 * (size_t)nsides, sizeof *jobs));
    int njobs = 0;
    for (int k = 0; k < BENCH_SHAPES; ++k) {
        Job *first = &jobs[njobs];
        const int n = add_jobs(&o, first, k, &shapes[k]);
        for (int fresh = shapes[k].shuffled; fresh >= 0; --fresh)
            run_shape(&o, first, n, &shapes[k], fresh, out);
        njobs += n;
        for (int i = 0; o.tsv && i < n; ++i) {
            const Job *j = &first[i];
            printf("%s\t%.2f\t%016" PRIx64 "%s%s\n", j->name, ns_of(j), j->hash,
                   j->unstable ? "\tunstable" : "", differs(jobs, njobs, j) ? "\tdiffers" : "");
        }
        fflush(stdout);
    }
    if (!o.tsv) {
        printf("\nratios of times on the same records in this run, tab-separated; "
               "library: the exports, on the kit the library chose\n");
        print_set(&o, jobs, njobs, "columns");
        print_set(&o, jobs, njobs, "varied");
        if (o.against) print_against(jobs, njobs, o.against);
    }

    /* Results that change from lap to lap, or a kit's that differ from the
       library's, make the figures meaningless: they are the exit status (the
       old build's may differ, when the change was one of behaviour). */
    int bad = 0;
    for (int i = 0; i < njobs; ++i)
        bad |= jobs[i].unstable || (jobs[i].side != old_side && differs(jobs, njobs, &jobs[i]));
    if (bad) fputs("timing: results unstable, or a kit's differ from the library's\n", stderr);

#if defined(COLVANE_TIMING_LIBCSV)
    csv_free(&csv.parser);
#endif
    free(jobs);
    free(out_memory);
    for (int k = 0; k < BENCH_SHAPES; ++k) {
        free_fresh_order(&shapes[k]);
        for (int l = 0; l < LOOPS; ++l) free(shapes[k].loops[l].calls);
    }
    bench_shapes_free(made);
    return bad ? 1 : 0;
}
