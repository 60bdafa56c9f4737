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

#define DUVER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

int MESS_print(M_type type, const char *format, ...) DUVER_PRINTF(2, 3);
int MESS_check(M_type level);
int MESS_set(int oper, M_type level);
int MESS_set_str(const char *str);
M_type MESS_get();
int MESS_check_set();
int MESS_file(const char *name, const char *access);
int MESS_file_close();
int MESS_set_out(int mode);
int MESS_set_page(int value);
int MESS_get_max_lines();
int MESS_hold(M_type type, const char *text);
int MESS_print_prog(const char *title);

#endif
