/*
 * Blocks of netCDF records (see sfc_read_int.h), the observation time and
 * the report kind that the "cf" and "csv" writers share.
 */
#include <cstring>

#include "duver/cdf.h"
#include "sfc_read_int.h"

// Drops the columns and any rows gathered since the last flush without writing them, so call flush
// first if those rows are wanted.
void SfcBlock::clear() {
  cols_.clear();
  first_ = 0;
  nrows_ = 0;
}

int SfcBlock::add(int var, int size, long per_rec, unsigned char fill) {
  Column col;
  col.var = var;
  // A count below 1 is taken as 1, so a scalar variable still gets one element a row.
  col.per_rec = per_rec < 1 ? 1 : per_rec;
  col.row_bytes = (size_t)size * (size_t)col.per_rec;
  col.fill = fill;
  // The buffer holds ROWS rows, each byte set to fill; the slot returned below is the handle the
  // accessors and text() take.
  col.data.assign(col.row_bytes * ROWS, fill);
  cols_.push_back(std::move(col));
  return (int)cols_.size() - 1;
}

int SfcBlock::begin(long n) {
  int status = 0;
  // Writes the block out when it is full or when n does not follow on: holding records 10 to 12,
  // begin(13) adds a row, while begin(20) flushes and starts a new block at 20.
  if (nrows_ > 0 && (nrows_ == ROWS || n != first_ + nrows_)) status = flush();
  if (nrows_ == 0) first_ = n;
  ++nrows_; /* its row holds fill bytes: flush leaves them so */
  return status;
}

/* The rows written go back to fill bytes: one memset a column and block
 * rather than one a column and record. */
int SfcBlock::flush() {
  int status = 0;
  for (Column &col : cols_) {
    if (nrows_ == 0) break;
    // One call a column writes nrows_ rows from record first_; a failing column makes the result
    // -1 but the other columns are still written.
    if (CDF_put_block(col.var, first_, nrows_, col.data.data()) != 0) status = -1;
    memset(col.data.data(), col.fill, (size_t)nrows_ * col.row_bytes);
  }
  // Reset even after a failure, so rows that failed to write are dropped, not retried.
  nrows_ = 0;
  return status;
}

void SfcBlock::text(int slot, const char *s, size_t len) {
  // per_rec counts elements, which is bytes only for one-byte columns; longer text is cut and no
  // terminator is added.
  size_t room = (size_t)cols_[slot].per_rec;
  memcpy(c(slot), s, len < room ? len : room);
}

int sfc_obs_time(const Date &file_date, int hhmm, int64_t *secs) {
  // 2400 is accepted as the end of the day; minutes above 59 are refused.
  if (hhmm < 0 || hhmm > 2400 || hhmm % 100 > 59) return -1;
  if (file_date.year == DATE_MISSING || file_date.month == DATE_MISSING ||
      file_date.day == DATE_MISSING || file_date.hour == DATE_MISSING)
    return -1;
  Date d = file_date;
  d.min = 0;
  d.sec = 0;
  const int64_t hour = DATE_num_sec(&d);
  d = file_date;
  d.hour = 0;
  d.min = 0;
  d.sec = 0;
  // Midnight of the file's day plus hhmm, before it is moved to the nearest day.
  int64_t t = DATE_num_sec(&d) + (hhmm / 100) * 3600 + (hhmm % 100) * 60;
  // Moves t by whole days to within 12 hours of the file's hour: a file hour of 00 and hhmm 2350
  // give 23:50 the same day, 24 h ahead, which is moved back a day.
  constexpr int64_t HALF = 12 * 3600, DAY = 24 * 3600;
  while (t >= hour + HALF) t -= DAY;
  while (t < hour - HALF) t += DAY;
  *secs = t;
  return 0;
}

const char *sfc_report_kind(const SFC_report *r) {
  if (r->area[0] == 'M' && r->area[1] == 'E') return (r->type & SFC_SPECIAL) ? "SPECI" : "METAR";
  if (r->area[0] == 'S' && r->area[1] == 'A') return "SA";
  if (r->area[0] == 'S' && r->area[1] == 'P') return "SP";
  if (r->area[0] == 'R' && r->area[1] == 'S') return "RS";
  // Other areas give the empty string, and the writers then put no text.
  return "";
}

size_t sfc_weather_text(const SFC_report *r, char *out, size_t room) {
  if (room == 0) return 0;
  // weather need not end in a NUL, so its length is bounded by the array.
  size_t n = strnlen(r->weather, sizeof r->weather);
  size_t b = 0;
  // A leading '!' marks the METAR form: it is dropped, and only in that form do underscores become
  // spaces.
  const bool metar = n > 0 && r->weather[0] == '!';
  if (metar) b = 1;
  while (b < n && r->weather[b] == ' ') ++b;
  while (n > b && r->weather[n - 1] == ' ') --n;
  size_t len = 0;
  // len + 1 < room keeps a byte for the NUL: a room of 1 gives an empty string.
  for (size_t i = b; i < n && len + 1 < room; ++i)
    out[len++] = (metar && r->weather[i] == '_') ? ' ' : r->weather[i];
  out[len] = '\0';
  return len;
}
