/* SPDX-License-Identifier: MIT */
/* The benchmark records (see records.h). */
#include "records.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* splitmix64: the same sequence on every platform and C runtime, unlike rand(). */
typedef struct {
    uint64_t state;
} Rng;

static uint64_t rng_next(Rng *rng) { return bench_random(&rng->state); }

uint64_t bench_random(uint64_t *state) {
    uint64_t z = (*state += UINT64_C(0x9E3779B97F4A7C15));
    z = (z ^ (z >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94D049BB133111EB);
    return z ^ (z >> 31);
}

/* A number in [0, n). */
static int below(Rng *rng, int n) { return (int)((rng_next(rng) >> 33) % (uint64_t)n); }

/* A growing text; once memory runs out it stays failed and takes no more. */
typedef struct {
    char *p;
    size_t n, cap;
    int failed;
} Buf;

static void put(Buf *b, const void *s, size_t len) {
    if (b->failed) return;
    if (b->n + len > b->cap) {
        size_t cap = b->cap ? b->cap : 4096;
        while (b->n + len > cap) cap *= 2;
        char *p = realloc(b->p, cap);
        if (!p) {
            b->failed = 1;
            return;
        }
        b->p = p;
        b->cap = cap;
    }
    memcpy(b->p + b->n, s, len);
    b->n += len;
}

static void puts_(Buf *b, const char *s) { put(b, s, strlen(s)); }

static void putc_(Buf *b, char c) { put(b, &c, 1); }

/* What a maker writes to: the record's text, and a letter for each field's kind. */
typedef struct {
    Buf text, kinds;
    Rng *rng;
} Out;

/* n decimal digits, the first not 0 when there are several. */
static void digits(Buf *b, Rng *rng, int n) {
    for (int i = 0; i < n; ++i) {
        char d = (char)('0' + below(rng, 10));
        if (i == 0 && n > 1 && d == '0') d = '1';
        putc_(b, d);
    }
}

/* n decimal digits, any of them 0. */
static void any_digits(Buf *b, Rng *rng, int n) {
    for (int i = 0; i < n; ++i) putc_(b, (char)('0' + below(rng, 10)));
}

static void word(Buf *b, Rng *rng, int n) {
    for (int i = 0; i < n; ++i) putc_(b, (char)('a' + below(rng, 26)));
}

static void nonzero_digit(Buf *b, Rng *rng) { putc_(b, (char)('1' + below(rng, 9))); }

/* The set "columns": every record of a shape has the same kind in each column. */

static void data_line(Out *o, int record) {
    Buf *b = &o->text;
    Rng *rng = o->rng;
    static const char kind_of[6] = {BENCH_INTEGER, BENCH_GROUPED, BENCH_REAL,
                                    BENCH_QUOTED,  BENCH_TEXT,    BENCH_REAL};
    (void)record;
    digits(b, rng, 5);
    putc_(&o->kinds, BENCH_INTEGER);
    for (int f = 2; f <= 20; ++f) {
        putc_(b, '\t');
        putc_(&o->kinds, kind_of[f % 6]);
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

static void short_line(Out *o, int record) {
    Buf *b = &o->text;
    Rng *rng = o->rng;
    (void)record;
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
    puts_(&o->kinds, "itret");
}

static void wide_line(Out *o, int record) {
    Buf *b = &o->text;
    Rng *rng = o->rng;
    (void)record;
    digits(b, rng, 4);
    putc_(&o->kinds, BENCH_INTEGER);
    for (int f = 2; f <= 200; ++f) {
        putc_(b, '\t');
        if (f % 3)
            digits(b, rng, 4);
        else
            word(b, rng, 5);
        putc_(&o->kinds, f % 3 ? BENCH_INTEGER : BENCH_TEXT);
    }
    putc_(b, '\n');
}

static void quoted_line(Out *o, int record) {
    Buf *b = &o->text;
    (void)record;
    putc_(b, '"');
    for (int k = 0; k < 60; ++k) {
        word(b, o->rng, 60);
        puts_(b, k % 7 ? " " : "\t\"\" ");
    }
    puts_(b, "\"\n");
    putc_(&o->kinds, BENCH_QUOTED);
}

/* Field f of record r takes the form (r + f) % 4. */
static void reals_line(Out *o, int record) {
    Buf *b = &o->text;
    Rng *rng = o->rng;
    for (int f = 0; f < 10; ++f) {
        if (f > 0) putc_(b, '\t');
        putc_(&o->kinds, BENCH_REAL);
        switch ((record + f) % 4) {
        case 0:
            digits(b, rng, 1 + below(rng, 4));
            putc_(b, '.');
            digits(b, rng, 1 + below(rng, 4));
            break;
        case 1:
            putc_(b, '-');
            digits(b, rng, 2);
            putc_(b, '.');
            digits(b, rng, 1);
            putc_(b, 'e');
            digits(b, rng, 1);
            break;
        case 2:
            nonzero_digit(b, rng);
            putc_(b, ',');
            digits(b, rng, 3);
            putc_(b, '.');
            digits(b, rng, 2);
            break;
        default:
            puts_(b, "0.00");
            nonzero_digit(b, rng);
            break;
        }
    }
    puts_(b, "\r\n");
}

/* The set "varied": each field takes one of five kinds at random. */

/* Writes one field of a kind drawn at random and returns its kind. */
static char varied_field(Buf *b, Rng *rng) {
    switch (below(rng, 5)) {
    case 0:
        if (below(rng, 4) == 0) putc_(b, '-');
        digits(b, rng, 1 + below(rng, 7));
        return BENCH_INTEGER;
    case 1: /* 1,234 to 999,999,999 */
        digits(b, rng, 1 + below(rng, 3));
        for (int groups = 1 + below(rng, 2); groups > 0; --groups) {
            putc_(b, ',');
            any_digits(b, rng, 3);
        }
        return BENCH_GROUPED;
    case 2:
        if (below(rng, 4) == 0) putc_(b, '-');
        digits(b, rng, 1 + below(rng, 4));
        putc_(b, '.');
        any_digits(b, rng, 1 + below(rng, 5));
        return BENCH_REAL;
    case 3:
        putc_(b, '"');
        word(b, rng, 4 + below(rng, 8));
        putc_(b, ' ');
        word(b, rng, 4 + below(rng, 8));
        puts_(b, ", ");
        word(b, rng, 4 + below(rng, 8));
        putc_(b, '"');
        return BENCH_QUOTED;
    default:
        word(b, rng, 4 + below(rng, 8));
        putc_(b, ' ');
        word(b, rng, 4 + below(rng, 8));
        return BENCH_TEXT;
    }
}

static void varied_line(Out *o, int record) {
    (void)record;
    for (int f = 1; f <= 20; ++f) {
        if (f > 1) putc_(&o->text, '\t');
        putc_(&o->kinds, varied_field(&o->text, o->rng));
    }
    putc_(&o->text, '\n');
}

/* Fields drawn as varied_line's are, as many as fit in 63 bytes with the LF:
   the first field that would not fit ends the record (and is thrown away). */
static void varied_short_line(Out *o, int record) {
    (void)record;
    size_t len = 0;
    for (int f = 1;; ++f) {
        Buf field = {NULL, 0, 0, 0};
        const char kind = varied_field(&field, o->rng);
        const size_t need = len + (f > 1) + field.n + 1;
        if (field.failed) o->text.failed = 1;
        if (need <= 63) {
            if (f > 1) putc_(&o->text, '\t');
            put(&o->text, field.p, field.n);
            putc_(&o->kinds, kind);
            len = need - 1;
        }
        free(field.p);
        if (need > 63 || field.failed) break;
    }
    putc_(&o->text, '\n');
}

/* A quoted field of 2,200 bytes: 2,138 bytes of words, separated by spaces and
   now and then a tab, with 30 doubled quotes put in at random places (two may
   meet, making a longer run), between its two quotes. */
static void varied_quoted_line(Out *o, int record) {
    enum { text_bytes = 2138, doubled = 30 };
    Rng *rng = o->rng;
    char text[text_bytes];
    int at[doubled];
    (void)record;
    for (int n = 0; n < text_bytes;) {
        int w = 3 + below(rng, 8);
        for (int i = 0; i < w && n < text_bytes; ++i) text[n++] = (char)('a' + below(rng, 26));
        if (n < text_bytes) text[n++] = below(rng, 12) ? ' ' : '\t';
    }
    for (int k = 0; k < doubled; ++k) at[k] = below(rng, text_bytes + 1);
    for (int k = 1; k < doubled; ++k) /* in order: an insertion sort */
        for (int j = k; j > 0 && at[j - 1] > at[j]; --j) {
            int t = at[j];
            at[j] = at[j - 1];
            at[j - 1] = t;
        }
    putc_(&o->text, '"');
    int from = 0;
    for (int k = 0; k < doubled; ++k) {
        put(&o->text, text + from, (size_t)(at[k] - from));
        puts_(&o->text, "\"\"");
        from = at[k];
    }
    put(&o->text, text + from, (size_t)(text_bytes - from));
    puts_(&o->text, "\"\n");
    putc_(&o->kinds, BENCH_QUOTED);
}

typedef void (*Maker)(Out *, int record);

void bench_shapes_free(BenchShape shapes[BENCH_SHAPES]) {
    for (int k = 0; k < BENCH_SHAPES; ++k) {
        free(shapes[k].memory);
        shapes[k].memory = NULL;
    }
}

/* Makes one shape's records with its maker: its text on a 64-byte boundary,
   each record on one of its own where one_block says so. Returns 0 or -1. */
static int make(BenchShape *s, Maker maker, Rng *rng) {
    Out o = {{NULL, 0, 0, 0}, {NULL, 0, 0, 0}, rng};
    const size_t records = (size_t)s->records;
    size_t *starts = malloc(records * 2 * sizeof *starts);
    int status = -1;
    if (!starts) return -1;
    s->bytes = 0;
    for (size_t i = 0; i < records; ++i) {
        if (s->role == BENCH_ONE_BLOCK)
            while (o.text.n % 64) putc_(&o.text, '\0');
        starts[2 * i] = o.text.n;
        starts[2 * i + 1] = o.kinds.n;
        maker(&o, (int)i);
        s->bytes += o.text.n - starts[2 * i];
        putc_(&o.text, '\0');
        putc_(&o.kinds, '\0');
    }
    /* One block of memory: the two tables of pointers, then the text on a
       64-byte boundary, then the kinds. */
    const size_t tables = 2 * records * sizeof(const char *);
    char *m = o.text.failed || o.kinds.failed ? NULL : malloc(tables + 64 + o.text.n + o.kinds.n);
    if (m) {
        char *text = m + tables + (64 - (uintptr_t)(m + tables) % 64) % 64;
        char *kinds = text + o.text.n;
        memcpy(text, o.text.p, o.text.n);
        memcpy(kinds, o.kinds.p, o.kinds.n);
        s->recs = (const char **)(void *)m;
        s->kinds = s->recs + records;
        for (size_t i = 0; i < records; ++i) {
            s->recs[i] = text + starts[2 * i];
            s->kinds[i] = kinds + starts[2 * i + 1];
        }
        s->memory = m;
        status = 0;
    }
    free(o.text.p);
    free(o.kinds.p);
    free(starts);
    return status;
}

int bench_shapes_make(BenchShape shapes[BENCH_SHAPES]) {
    static const struct {
        const char *set, *name;
        int role, fields, records;
        Maker maker;
    } kinds[BENCH_SHAPES] = {
        {"columns", "lines", BENCH_LINES, 20, 16, data_line},
        {"columns", "short", BENCH_ONE_BLOCK, 5, 16, short_line},
        {"columns", "wide", BENCH_OTHER, 200, 16, wide_line},
        {"columns", "quoted", BENCH_LONG_QUOTED, 1, 16, quoted_line},
        {"columns", "reals", BENCH_OTHER, 10, 16, reals_line},
        {"varied", "varied", BENCH_LINES, 20, 4096, varied_line},
        {"varied", "varied-short", BENCH_ONE_BLOCK, 0, 4096, varied_short_line},
        {"varied", "varied-quoted", BENCH_LONG_QUOTED, 1, 16, varied_quoted_line},
    };
    /* Each set from a seed of its own, so that the one does not move when the
       other changes. */
    Rng columns = {93}, varied = {271};
    for (int k = 0; k < BENCH_SHAPES; ++k) shapes[k].memory = NULL;
    for (int k = 0; k < BENCH_SHAPES; ++k) {
        BenchShape *s = &shapes[k];
        s->set = kinds[k].set;
        s->name = kinds[k].name;
        s->role = kinds[k].role;
        s->fields = kinds[k].fields;
        s->records = kinds[k].records;
        if (make(s, kinds[k].maker, strcmp(s->set, "varied") == 0 ? &varied : &columns) != 0) {
            bench_shapes_free(shapes);
            return -1;
        }
    }
    return 0;
}
