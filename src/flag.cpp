/*
 * Keeps one process-wide table of long flags, each -9999 at start, and a set of plot switches,
 * each 1 at start. Getters return 0 for an index outside the table, and setters return -1.
 * FLAG_batch and FLAG_help read the table directly. Among the plot switches, PLOT_TEXT and
 * PLOT_ALL are kept as sums of the entries they cover.
 */
#include "duver/flag.h"

namespace {
struct FlagState {
  long flags[FLAG_COUNT];
  int plot_it[PLOT_COUNT];
  FlagState() {
    for (long &f : flags) f = -9999;
    for (int &p : plot_it) p = 1;
  }
};
FlagState S;

bool in_range(int flag) { return flag >= 0 && flag < FLAG_COUNT; }
}  // namespace

int FLAG_get(int flag) { return in_range(flag) ? static_cast<int>(S.flags[flag]) : 0; }
long FLAG_getl(int flag) { return in_range(flag) ? S.flags[flag] : 0; }

int FLAG_set(int flag, int value) { return FLAG_setl(flag, value); }
int FLAG_setl(int flag, long value) {
  if (!in_range(flag)) return -1;
  S.flags[flag] = value;
  return 0;
}

int FLAG_reset(int value) { return FLAG_resetl(value); }
int FLAG_resetl(long value) {
  for (long &f : S.flags) f = value;
  return 0;
}

int FLAG_batch() { return S.flags[FLAG_BATCH] > 0; }
int FLAG_set_batch(int value) { return FLAG_setl(FLAG_BATCH, value); }
int FLAG_help() { return S.flags[FLAG_HELP] > 0; }

int FLAG_setplot(int type, int value) {
  if (type < 0 || type >= PLOT_COUNT) return -1;
  int *p = S.plot_it;
  p[type] = value;
  // Setting PLOT_ALL or PLOT_TEXT first copies the value to the entries it covers. Both aggregates
  // are then rebuilt as sums, so a value written to an aggregate itself is replaced by that sum.
  if (type == PLOT_ALL)
    for (int i = 0; i < PLOT_ALL; i++) p[i] = value;
  else if (type == PLOT_TEXT)
    for (int i = PLOT_TEXT; i <= PLOT_TEXT_LR; i++) p[i] = value;
  p[PLOT_TEXT] = 0;
  for (int i = PLOT_TEXT_UL; i <= PLOT_TEXT_LR; i++) p[PLOT_TEXT] += p[i];
  p[PLOT_ALL] = 0;
  for (int i = PLOT_TEXT; i < PLOT_ALL; i++) p[PLOT_ALL] += p[i];
  return 0;
}

int FLAG_getplot(int type) { return type >= 0 && type < PLOT_COUNT ? S.plot_it[type] : 0; }

int FLAG_resetplot(int value) {
  for (int &p : S.plot_it) p = value;
  return 0;
}
