/*
 * The stored reports of the merge table by station and by time. A new
 * report can be merged only into a stored one of its own time or of none
 * (any other compares as another observation), so only those are looked
 * at, in the order they were stored; a report without a time looks at all
 * of its station's. This keeps merging close to linear however many
 * reports a station sends. The records themselves live in the driver's
 * merge table; the index holds pointers to them. Private to the driver.
 */
#ifndef DUVER_SFC_DEC_MERGE_H
#define DUVER_SFC_DEC_MERGE_H

#include <string>
#include <unordered_map>
#include <vector>

#include "duver/sfc_tool.h"

namespace sfc_dec_detail {

struct MergeSlot {
  long seq;         /* order of entry */
  SFC_report *rep;  /* the record in the merge table */
};

struct StationReports {
  std::vector<MergeSlot> all;     /* entry order */
  std::vector<MergeSlot> untimed; /* stored without a time, entry order */
  std::unordered_map<int, std::vector<MergeSlot>> by_time;
};

class MergeIndex {
 public:
  /* Forgets every station (a new merge table). */
  void clear();
  /* The stored reports of station id that rep may be merged into, in entry
   * order, in found(); the station's entry, or null for a station not seen. */
  StationReports *candidates(const char *id, const SFC_report *rep);
  const std::vector<MergeSlot> &found() const { return found_; }
  /* A stored record without a time took one from an update: it moves. */
  void retime(StationReports &st, const MergeSlot &slot);
  /* Enters stored, the record just added to the table for station id (st
   * its entry when candidates() found one). */
  void add(StationReports *st, const char *id, SFC_report *stored);

 private:
  std::unordered_map<std::string, StationReports> stations_;
  std::vector<MergeSlot> found_; /* the candidates of one report, reused */
  long seq_ = 0;
};

}  // namespace sfc_dec_detail

#endif
