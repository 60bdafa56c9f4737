#ifndef DUVER_DATIM_H
#define DUVER_DATIM_H
/*
 * The run's decoding date as configured: the requested date of the file
 * names and the resource "decode_hour" turned into the decoding date and
 * report window of date.h, the window test with its trace, and printing a
 * date. Operations return 0 unless stated.
 */
#include "duver/date.h"
#include "duver/mess.h"

int DATE_print(M_type level, const Date *date);
/* Sets the decoding date (null: the one set before), applying the
 * requested date and the resource "decode_hour", which may move the hour,
 * the minute and the window; says so at level 0xF00. */
int DATE_set_datim(const Date *date);
/* 1 when hhmm lies in the window (DATE_in_range), traced at 0x40000000. */
int DATE_chk_range(int hhmm);

#endif
