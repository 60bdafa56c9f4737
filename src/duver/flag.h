#ifndef DUVER_FLAG_H
#define DUVER_FLAG_H
/*
 * Run flags: 30 numbered long-integer slots that modules use to pass
 * settings to each other (all -9999, unset, at start-up), and 13 plot
 * component switches (all 1 at start-up). FLAG_reset(-9999) and
 * FLAG_resetplot(1) bring back the start-up state.
 */

constexpr int FLAG_COUNT = 30;
/* Slots this program touches. */
constexpr int FLAG_DEVICE = 2;
constexpr int FLAG_REGION = 5;
constexpr int FLAG_FCST_TIME = 6;
constexpr int FLAG_LEVEL_TYPE = 7;
constexpr int FLAG_LEVEL = 8;
constexpr int FLAG_PLOT_TYPE = 11;
constexpr int FLAG_FILE_PARAM = 15; /* 1 overwrite, 2 append, 3 use existing */
constexpr int FLAG_FILE_TYPE = 17;
constexpr int FLAG_BATCH = 19;
constexpr int FLAG_HELP = 20;

/* Plot component switches. Slot 0 is the sum of the text slots 1..6, slot
 * 12 the sum of slots 0..11. */
constexpr int PLOT_TEXT = 0;
constexpr int PLOT_TEXT_UL = 1, PLOT_TEXT_UC = 2, PLOT_TEXT_UR = 3;
constexpr int PLOT_TEXT_LL = 4, PLOT_TEXT_LC = 5, PLOT_TEXT_LR = 6;
constexpr int PLOT_DATA = 7, PLOT_MAP = 8, PLOT_GRID = 9, PLOT_SUM = 10, PLOT_BORD = 11;
constexpr int PLOT_ALL = 12;
constexpr int PLOT_COUNT = 13;

/* Slot value; 0 for an index outside 0..29. */
int FLAG_get(int flag);
long FLAG_getl(int flag);
/* 0, or -1 (nothing stored) for an index outside 0..29. */
int FLAG_set(int flag, int value);
int FLAG_setl(int flag, long value);
/* Stores value in all 30 slots. */
int FLAG_reset(int value);
int FLAG_resetl(long value);
/* 1 when slot 19 (20) is positive. */
int FLAG_batch();
int FLAG_set_batch(int value);
int FLAG_help();

/* Sets switch type (0 = all text slots, 12 = everything) and recomputes the
 * sums. 0, or -1 (nothing changed) for an index outside 0..12. */
int FLAG_setplot(int type, int value);
/* The switch's value; 0 outside 0..12. */
int FLAG_getplot(int type);
int FLAG_resetplot(int value);

#endif
