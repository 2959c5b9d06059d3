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

static uint64_t rng_next(Rng *rng) {
    uint64_t z = (rng->state += UINT64_C(0x9E3779B97F4A7C15));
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

static void put(Buf *b, const char *s, size_t len) {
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

static void nonzero_digit(Buf *b, Rng *rng) { putc_(b, (char)('1' + below(rng, 9))); }

static void data_line(Buf *b, Rng *rng, int record) {
    (void)record;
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

static void short_line(Buf *b, Rng *rng, int record) {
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
}

static void wide_line(Buf *b, Rng *rng, int record) {
    (void)record;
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

static void quoted_line(Buf *b, Rng *rng, int record) {
    (void)record;
    putc_(b, '"');
    for (int k = 0; k < 60; ++k) {
        word(b, rng, 60);
        puts_(b, k % 7 ? " " : "\t\"\" ");
    }
    puts_(b, "\"\n");
}

/* Field f of record r takes the form (r + f) % 4. */
static void reals_line(Buf *b, Rng *rng, int record) {
    for (int f = 0; f < 10; ++f) {
        if (f > 0) putc_(b, '\t');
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

typedef void (*Maker)(Buf *, Rng *, int record);

void bench_shapes_free(BenchShape shapes[BENCH_SHAPES]) {
    for (int k = 0; k < BENCH_SHAPES; ++k) {
        free(shapes[k].text);
        shapes[k].text = NULL;
    }
}

int bench_shapes_make(BenchShape shapes[BENCH_SHAPES]) {
    static const struct {
        const char *name;
        int fields;
        Maker maker;
    } kinds[BENCH_SHAPES] = {
        {"lines", 20, data_line},   {"short", 5, short_line},  {"wide", 200, wide_line},
        {"quoted", 1, quoted_line}, {"reals", 10, reals_line},
    };
    Rng rng = {93};
    for (int k = 0; k < BENCH_SHAPES; ++k) shapes[k].text = NULL;
    for (int k = 0; k < BENCH_SHAPES; ++k) {
        BenchShape *s = &shapes[k];
        Buf b = {NULL, 0, 0, 0};
        size_t starts[BENCH_RECORDS];
        for (int i = 0; i < BENCH_RECORDS; ++i) {
            starts[i] = b.n;
            kinds[k].maker(&b, &rng, i);
            putc_(&b, '\0');
        }
        s->text = b.p;
        if (b.failed) {
            bench_shapes_free(shapes);
            return -1;
        }
        s->name = kinds[k].name;
        s->fields = kinds[k].fields;
        s->bytes = b.n - BENCH_RECORDS;
        for (int i = 0; i < BENCH_RECORDS; ++i) s->recs[i] = b.p + starts[i];
    }
    return 0;
}
