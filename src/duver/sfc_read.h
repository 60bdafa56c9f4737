#ifndef DUVER_SFC_READ_H
#define DUVER_SFC_READ_H
/*
 * Converted surface data files: type recognition, open (read, create,
 * append), header write and read-back, record writing in every layout, and
 * close.
 *
 * The module serves one open file at a time; its state is file-scope. The
 * descriptor that SFC_open returns is a token to hand back unchanged (the
 * stream's file number for stream types, the netCDF id for netCDF types).
 *
 * Failures are never silent: SFC_open prints a warning naming the file and
 * the reason when it returns -1; the first failed write of a file (disk
 * full, descriptor closed underneath) prints one warning, the write returns
 * -1, and SFC_close returns -1 when any write of the file failed, so that
 * the caller can end with a failure status.
 */
#include <cstdio>

#include "duver/date.h"
#include "duver/sfc_tool.h"

/* File types. */
constexpr int SFC_SHORT = 1;   /* "short": date line, short records */
constexpr int SFC_ZEL3 = 2;    /* "zel3": date line, zel3 records */
constexpr int SFC_ZEL4 = 3;    /* "zel4": magic and date line, zel4 records */
constexpr int SFC_ZEL = 4;     /* "zel": as zel4 with extra groups */
constexpr int SFC_CDF1 = 11;   /* "cdf1": netCDF, created empty */
constexpr int SFC_CDF2 = 12;   /* "cdf2", "cdf": netCDF, one report per record */
constexpr int SFC_CF = 13;     /* "cf": netCDF after the CF conventions, created only */
constexpr int SFC_QUORIX = 41; /* "quorix": 22-byte date, 64-byte records */
constexpr int SFC_XML = 51;    /* "xml": one element per report */
constexpr int SFC_CSV = 52;    /* "csv": header row, one row per report, created only */

/* The "cf" layout is written in the netCDF-4 format, classic data model,
 * compressed (1), rather than the classic format (0). */
constexpr int SFC_CF_NC4 = 1;

/* Access modes. */
constexpr int SFC_READ = 0;
constexpr int SFC_CREATE = 1; /* an existing file is replaced */
constexpr int SFC_APPEND = 2;

/* Sizes of the quorix layout, in bytes. */
constexpr int SFC_QUORIX_HEADER = 22;
constexpr int SFC_QUORIX_RECORD = 64;

/* Type of an existing file: 2 (date line first), 3 (magic line first),
 * 11 or 12 (netCDF with or without a "station" dimension); -1 when the file
 * cannot be opened, is empty or is of none of these. */
int SFC_chktype(const char *filename);

/* Opens filename with access 0, 1 or 2 as type *f_type (0: take the type of
 * the existing file). Append continues text files in their own type (so
 * "zel" goes on as 3, "short" as 2) and cdf2 files; xml and quorix files
 * cannot be appended to, cf and csv files can only be created. *f_type may
 * be changed. Descriptor, or -1. */
int SFC_open(const char *filename, int f_access, int *f_type);

/* Writes the header of a file just created: 0, or -1 for a type without a
 * header (cdf1 and unknown types) or a failed write. A null cmdline is set
 * to the default history text. Remembers info->date as the file's date. */
int SFC_putinfo(int cvt_fd, SFC_info *info);

/* Reads the header back: 0 when read, 1 for a text file opened for writing
 * (nothing read, info untouched), -1 otherwise. Fills datim, date and
 * num_stat (-9999 for text files; the records in the file for netCDF). */
int SFC_getinfo(int cvt_fd, SFC_info *info);

/* Writes one report in the layout of the open file. rep_type is not used;
 * *statnum is the record index of the netCDF layouts (the caller advances
 * it). 0 when written; -1 when no file is open, the type has no record
 * writer or the write failed. The netCDF layouts gather records and write
 * them a block at a time (and at close): a failed library write shows in
 * the write that starts the next block, or in SFC_close. */
int SFC_write(int cvt_fd, const SFC_report *report, int rep_type, int *statnum);

/* The raw text of the report written next, for the layouts that store it
 * ("cf", "csv"); the caller keeps it alive until that write. Null or ""
 * for none. */
void SFC_set_text(const char *text);

/* Closes the open file, writing the closing line of an xml file created in
 * this run. 0; -1 when no file was open or any write to it failed. */
int SFC_close(int cvt_fd);

/* After SFC_close of a file whose writing failed: how many of the sent
 * records the file holds whole (a record stays in the stream's buffer
 * until a flush, which may fail for it). Otherwise sent. netCDF records
 * count once the library took every value. */
long SFC_records_kept(long sent);

/* The hour this run converts (null: none). netCDF records are labelled
 * with the date nearest it that has the report's hour and minute; a text
 * file appended to whose label names another hour gets a warning. Set it
 * after SFC_open, which forgets it; without it the file's date serves. */
void SFC_set_data_date(const Date *date);
/* The name the open file is called by in messages (its final name while it
 * is written under a temporary one); given while no file is open, the name
 * of the next file SFC_open opens, its failure messages included. */
void SFC_set_shown_name(const char *name);

/* ---- Whole outputs (sfc_read_commit.cpp) ----
 *
 * A new output file is written under a temporary name beside its final
 * one (beside the target of a symbolic link) and renamed at a good end; a
 * failed or interrupted run removes it. An existing file appended to is
 * held under an exclusive flock for the run (a second run waits) and is
 * put back as it was when the run fails or is interrupted: its length and
 * its first bytes (where a netCDF header keeps its record count). SIGINT,
 * SIGTERM and SIGHUP clean up and end the program with 128 + the signal.
 * Standard output and pipe outputs are written directly. An output whose
 * target exists and is not a regular file is refused. */

/* Opens outfile as SFC_open does, through the steps above; date is the
 * hour converted (SFC_set_data_date). Descriptor, or -1 with a message. */
int SFC_out_open(const char *outfile, int f_access, int *f_type, const Date *date);
/* The run's first input, known before the output is opened: an output
 * that is this very file is refused before anything is written. */
void SFC_out_note_input(const char *inname);
/* 1 when the open input stream in is the output file itself (a message
 * naming both is printed), else 0. */
int SFC_out_is_input(FILE *in, const char *inname);
/* Ends the output after SFC_close: status 0 makes it final (rename, lock
 * released); any other status removes a created file or restores an
 * appended one. Returns the status, or 1 when making it final failed. */
int SFC_out_end(int status);

/* Number conversions of the text and XML record writers: byte for byte
 * what snprintf gives, without its cost. out needs SFC_NUM_ROOM bytes; no
 * terminator is written. The result is the length, or -1 for a request
 * outside the short forms (width or digits above 24, a negative prec, a
 * value that is not finite or whose text does not fit SFC_NUM_ROOM bytes),
 * which the caller hands to snprintf instead.
 *   SFC_num_int:   "%<width>.<digits>ld", or "%0<width>ld" when zero is set
 *                  (digits must then be 1)
 *   SFC_num_fixed: "%<width>.<prec>f" */
constexpr int SFC_NUM_ROOM = 48;
int SFC_num_int(char *out, long v, int width, int digits, bool zero);
int SFC_num_fixed(char *out, double v, int width, int prec);

#endif
