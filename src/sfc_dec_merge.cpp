/*
 * The merge table's index of stored reports by station and time.
 */
#include "sfc_dec_merge.h"

#include <algorithm>

namespace sfc_dec_detail {

namespace {
bool earlier(const MergeSlot &a, const MergeSlot &b) { return a.seq < b.seq; }
}  // namespace

// Assigning a fresh index also empties found_ and restarts the entry counter at zero.
void MergeIndex::clear() { *this = MergeIndex(); }

StationReports *MergeIndex::candidates(const char *id, const SFC_report *rep) {
  // Cleared first, so a station not seen leaves found() empty.
  found_.clear();
  auto it = stations_.find(std::string(id));
  if (it == stations_.end()) return nullptr;
  StationReports &st = it->second;
  if (is_missing(rep->time)) {
    found_ = st.all;
    return &st;
  }
  auto t = st.by_time.find(rep->time);
  if (t == st.by_time.end()) {
    found_ = st.untimed;
  } else {
    // Both lists are in entry order, so merging by seq keeps found() in entry order: timed seqs
    // 2,5 with untimed 3 give 2,3,5.
    found_.resize(t->second.size() + st.untimed.size());
    std::merge(t->second.begin(), t->second.end(), st.untimed.begin(), st.untimed.end(),
               found_.begin(), earlier);
  }
  return &st;
}

void MergeIndex::retime(StationReports &st, const MergeSlot &slot) {
  auto u = std::find_if(st.untimed.begin(), st.untimed.end(),
                        [&](const MergeSlot &s) { return s.seq == slot.seq; });
  if (u != st.untimed.end()) st.untimed.erase(u);
  std::vector<MergeSlot> &at = st.by_time[slot.rep->time];
  // A retimed slot can be older than slots already stored at that time, so it is inserted by seq
  // rather than appended.
  at.insert(std::upper_bound(at.begin(), at.end(), slot, earlier), slot);
}

void MergeIndex::add(StationReports *st, const char *id, SFC_report *stored) {
  // Pre-increment gives the first slot seq 1.
  MergeSlot slot{++seq_, stored};
  // Without a known entry, operator[] creates the station's entry.
  StationReports &own = st ? *st : stations_[std::string(id)];
  own.all.push_back(slot);
  if (is_missing(stored->time))
    own.untimed.push_back(slot);
  else
    own.by_time[stored->time].push_back(slot);
}

}  // namespace sfc_dec_detail
