/* SPDX-License-Identifier: MIT */
/* colvane.h as a C90 program sees it: the inline helpers fall back to
   __inline or plain static functions. */
#include <colvane.h>
#include <stdio.h>

int header_c90_status(const char *record);

int header_c90_status(const char *record) {
    int qty;
    int status = CSV_iget(record, &qty, 1);
    return printf("%s: %s\n", colvane_status_name(status), colvane_status_meaning(status));
}
