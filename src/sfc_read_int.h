#ifndef DUVER_SFC_READ_INT_H
#define DUVER_SFC_READ_INT_H
/*
 * Inside the sfc_read module: what its source files share and the rest of
 * the program does not see. The block of netCDF records, the "cf" and
 * "csv" writers, and the observation time of a report.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "duver/date.h"
#include "duver/sfc_tool.h"
#include "duver/string.h"
#include "duver/tools.h"

/* netCDF records gathered column by column, one column a variable, and
 * written with one library call a variable and block, rather than one call
 * a value: the library's per-call work is what made netCDF output slow.
 * Rows are consecutive records from the record index of the first one. A
 * column of a variable the file lacks (id -1) is filled and never written,
 * so writers need not test for it. */
class SfcBlock {
 public:
  static constexpr long ROWS = 4096; /* records a block */

  /* Drops every column and row. */
  void clear();
  /* A column of per_rec values of size bytes each for variable var; every
   * new row starts as fill bytes. The slot to address the column with. */
  int add(int var, int size, long per_rec, unsigned char fill);
  /* Starts the row of record n, writing the rows held first when the block
   * is full or n does not follow the last row. 0, or -1 when that write
   * failed. */
  int begin(long n);
  /* Writes the rows held to the current netCDF file. 0 or -1. */
  int flush();
  long rows() const { return nrows_; }

  /* The current row of a column. */
  void *cell(int slot) { return &cols_[slot].data[(size_t)(nrows_ - 1) * cols_[slot].row_bytes]; }
  float *f(int slot) { return static_cast<float *>(cell(slot)); }
  double *d(int slot) { return static_cast<double *>(cell(slot)); }
  char *c(int slot) { return static_cast<char *>(cell(slot)); }
  signed char *b(int slot) { return static_cast<signed char *>(cell(slot)); }
  long width(int slot) const { return cols_[slot].per_rec; }
  /* Text into a char column's row, cut to the row; the rest keeps its fill. */
  void text(int slot, const char *s, size_t len);

 private:
  struct Column {
    int var;
    size_t row_bytes;
    long per_rec;
    unsigned char fill;
    std::vector<unsigned char> data;
  };
  std::vector<Column> cols_;
  long first_ = 0; /* record index of row 0 */
  long nrows_ = 0;
};

/* Seconds since 1970 of a report's observation: the date nearest the file's
 * hour (within 12 hours, a tie going to the earlier) whose hour and minute
 * are those of hhmm. 0, or -1 when hhmm or the file's date is missing or
 * out of range. */
int sfc_obs_time(const Date &file_date, int hhmm, int64_t *secs);

/* Report kind as text: "METAR", "SPECI", "SA", "SP", "RS", or "" when the
 * record does not tell. */
const char *sfc_report_kind(const SFC_report *r);

/* The weather text of a record for people: METAR groups as reported with
 * blanks between them ("-SHRA BR" for "!-SHRA_BR"), the other forms as
 * stored, blanks around dropped; into out (room bytes, terminated). Its
 * length. */
size_t sfc_weather_text(const SFC_report *r, char *out, size_t room);

/* A WMO number that names a station: 99999 and below 1 stand for none. */
inline bool sfc_wmo_known(int wmo) { return wmo > 0 && wmo < 99999; }

/* "cf": netCDF after the CF conventions for point observations. The file
 * is created and current; putinfo defines it, write adds record n, close
 * writes what is held. 0 or -1 each. */
int sfc_cf_putinfo(const char *history, const char *datim);
int sfc_cf_write(const SFC_report *r, long n, const Date &file_date, const char *text);
int sfc_cf_flush();

/* "csv": the header row, and one row a record into out (room bytes); the
 * row's length, or -1 when it does not fit. Lines end in CR LF. */
const char *sfc_csv_header();
int sfc_csv_row(char *out, size_t room, const SFC_report *r, const Date &file_date,
                const char *text);
constexpr size_t SFC_CSV_ROOM = 4096;

#endif
