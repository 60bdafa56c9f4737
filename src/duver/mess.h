#ifndef DUVER_MESS_H
#define DUVER_MESS_H
/*
 * Messages: one printer for every module, gated by a level mask.
 *
 * The 32 bits of a level form eight classes of four sub-levels (a, b, c, d,
 * lowest bit first). A message is printed when its mask shares a bit with
 * the current level. Errors and warnings go to stderr, the rest to stdout;
 * a log file may take a copy. Test the level (MESS_check) before doing any
 * work to build a message that will most likely not be shown.
 *
 * State: one level mask, an explicit-choice counter, an output mode, paging
 * and up to two log files, all process-wide. Results: 0 unless noted.
 */
#include <cstdint>

typedef uint32_t M_type;

/* Class masks. */
constexpr M_type M_NONE  = 0x00000000u;
constexpr M_type M_PRINT = 0x0000000Fu; /* help text, prompts, listings */
constexpr M_type M_ERROR = 0x00000030u;
constexpr M_type M_WARN  = 0x000000C0u;
constexpr M_type M_MESS  = 0x00000F00u; /* progress, banner */
constexpr M_type M_OUT1  = 0x0000F000u;
constexpr M_type M_OUT2  = 0x000F0000u;
constexpr M_type M_OUT3  = 0x00F00000u;
constexpr M_type M_OUT4  = 0x0F000000u;
constexpr M_type M_DEBUG = 0xF0000000u;
/* Sub-level masks. */
constexpr M_type M_SUB_A = 0x11111111u;
constexpr M_type M_SUB_B = 0x22222222u;
constexpr M_type M_SUB_C = 0x44444444u;
constexpr M_type M_SUB_D = 0x88888888u;

/* Level at start-up: print, error, warn, mess, out1 and out2. */
constexpr M_type M_DEFAULT_LEVEL = 0x000FFFFFu;

/* Operations of MESS_set. Strength 0 is an explicit choice (counted by
 * MESS_check_set), 10 a plain change, 20 a default that yields to an
 * explicit choice made earlier. */
constexpr int MESS_SET = 0, MESS_ADD = 1, MESS_REMOVE = -1;
constexpr int MESS_SET_QUIET = 10, MESS_ADD_QUIET = 11, MESS_REMOVE_QUIET = 9;
constexpr int MESS_SET_DEFAULT = 20, MESS_ADD_DEFAULT = 21, MESS_REMOVE_DEFAULT = 19;

/* Output modes of MESS_set_out. */
constexpr int MESS_OUT_STAMPED = -1; /* log with a time stamp, and the screen */
constexpr int MESS_OUT_LOG = 0;      /* log file only */
constexpr int MESS_OUT_BOTH = 1;     /* log file (if any) and the screen */
constexpr int MESS_OUT_REOPEN = 2;   /* log reopened per message, and the screen */

#define DUVER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace mess_detail {
/* The current level; read only through MESS_check, kept visible so that the
 * test inlines into hot callers. */
extern M_type level;
}  // namespace mess_detail

/* 1 if level shares a bit with the current level, else 0. */
inline int MESS_check(M_type level) { return (level & mess_detail::level) != 0; }

/* Formats and writes one message. 1 when it reached the screen, 0 when the
 * level suppressed it or it went to a log only. Costs one test when off. */
int MESS_print(M_type type, const char *format, ...) DUVER_PRINTF(2, 3);
int MESS_set(int oper, M_type level);
/* Comma-separated levels ("warn", "+out3", "-printa"), log options
 * ("fi=", "+fi=", "-fi=", "@fi=", "dfi="), "page", "nopage", "line=N". */
int MESS_set_str(const char *str);
M_type MESS_get();
int MESS_check_set();
/* Second log file: closes any open one, opens name with access. */
int MESS_file(const char *name, const char *access);
int MESS_file_close();
int MESS_set_out(int mode);
int MESS_set_page(int value);
int MESS_get_max_lines();
/* Pause prompt: prints text and waits for one character of stdin, unless
 * the level is off, output goes to the log only, batch mode, or no paging. */
int MESS_hold(M_type type, const char *text);
/* The banner "      title (Ver version)" at level M_MESS. */
int MESS_print_prog(const char *title);

/* Back to the start-up state: level, counters, mode, paging; closes the
 * log files. For tests. */
void MESS_reset();

/* Single sub-levels by name: the class, then the sub-level letter
 * (M_OUT3A is out3 a). Error and warning share one group: error has the
 * sub-levels a and b, warn c and d. */
constexpr M_type M_PRINTA = M_PRINT & M_SUB_A, M_PRINTB = M_PRINT & M_SUB_B;
constexpr M_type M_PRINTC = M_PRINT & M_SUB_C, M_PRINTD = M_PRINT & M_SUB_D;
constexpr M_type M_ERRORA = M_ERROR & M_SUB_A, M_ERRORB = M_ERROR & M_SUB_B;
constexpr M_type M_WARNC = M_WARN & M_SUB_C, M_WARND = M_WARN & M_SUB_D;
constexpr M_type M_MESSA = M_MESS & M_SUB_A, M_MESSB = M_MESS & M_SUB_B;
constexpr M_type M_MESSC = M_MESS & M_SUB_C, M_MESSD = M_MESS & M_SUB_D;
constexpr M_type M_OUT1A = M_OUT1 & M_SUB_A, M_OUT1B = M_OUT1 & M_SUB_B;
constexpr M_type M_OUT1C = M_OUT1 & M_SUB_C, M_OUT1D = M_OUT1 & M_SUB_D;
constexpr M_type M_OUT2A = M_OUT2 & M_SUB_A, M_OUT2B = M_OUT2 & M_SUB_B;
constexpr M_type M_OUT2C = M_OUT2 & M_SUB_C, M_OUT2D = M_OUT2 & M_SUB_D;
constexpr M_type M_OUT3A = M_OUT3 & M_SUB_A, M_OUT3B = M_OUT3 & M_SUB_B;
constexpr M_type M_OUT3C = M_OUT3 & M_SUB_C, M_OUT3D = M_OUT3 & M_SUB_D;
constexpr M_type M_OUT4A = M_OUT4 & M_SUB_A, M_OUT4B = M_OUT4 & M_SUB_B;
constexpr M_type M_OUT4C = M_OUT4 & M_SUB_C, M_OUT4D = M_OUT4 & M_SUB_D;
constexpr M_type M_DEBUGA = M_DEBUG & M_SUB_A, M_DEBUGB = M_DEBUG & M_SUB_B;
constexpr M_type M_DEBUGC = M_DEBUG & M_SUB_C, M_DEBUGD = M_DEBUG & M_SUB_D;

#endif
