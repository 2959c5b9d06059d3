/* SPDX-License-Identifier: MIT */
/* A user of the installed library: reads two fields and checks them. */
#include <colvane.h>
#include <stdio.h>
#include <string.h>

/* Returns 0 only when a quoted text, a number with a thousands comma and the version number all
   come back as expected; the first mismatch is reported on stderr and returns 1. */
int main(void) {
    /* The tab inside the quotes is text, so 1,000 is field 3, not 4. */
    const char *line = "7\t\"Tokyo\tStation\"\t1,000\r\n";
    char name[32];
    int qty = 0;
    if (TAB_sget(line, name, 2) != ST_OK || strcmp(name, "Tokyo\tStation") != 0) {
        fprintf(stderr, "consumer: field 2 is [%s], not [Tokyo\\tStation]\n", name);
        return 1;
    }
    if (TAB_iget(line, &qty, 3) != ST_OK || qty != 1000) {
        fprintf(stderr, "consumer: field 3 is %d, not 1000\n", qty);
        return 1;
    }
    if (CSV_version() != COLVANE_CSV_VERSION) {
        fprintf(stderr, "consumer: CSV_version() is %d\n", CSV_version());
        return 1;
    }
    printf("consumer: Colvane %s, field 3 = %d\n", COLVANE_VERSION, qty);
    return 0;
}
