/* SPDX-License-Identifier: MIT */
/* Reads the fields of a few records: comma-separated, tab-separated and
   fixed-position. */
#include <colvane.h>
#include <stdio.h>
#include <string.h>

static void delimited(void) {
    const char *line = "7,\"Tokyo, Station\",\"1,000\",22.75\n";
    char name[64]; /* at least strlen(line) + 1 */
    int qty;
    double rate;
    if (CSV_sget(line, name, 2) == ST_OK && CSV_iget(line, &qty, 3) == ST_OK &&
        CSV_dget(line, &rate, 4) == ST_OK)
        printf("%s: %d at %.2f, %d fields\n", name, qty, rate, CSV_count(line));

    /* A missing field is a status, and the output holds 0. */
    int status = CSV_iget(line, &qty, 9);
    printf("field 9: status %d, value %d\n", status, qty);
}

static void tabbed(void) {
    const char *line = "id\tqty\t\"a \"\"quoted\"\" name\"\r\n";
    char text[64];
    for (int n = 1; n <= TAB_count(line); n++)
        if (TAB_sget(line, text, n) == ST_OK) printf("tab field %d: [%s]\n", n, text);
}

static void fixed(void) {
    /* Positions 1-4: a code, 5-12: an amount with two implied decimals. */
    const char *line = "AB12 0012345\n";
    char code[16];
    double amount;
    if (FL_sget(line, code, 1, 4) == ST_OK && FL_dget(line, &amount, 5, 8, 2) == ST_OK)
        printf("code %s, amount %.2f\n", code, amount);
}

int main(void) {
    delimited();
    tabbed();
    fixed();
    return 0;
}
