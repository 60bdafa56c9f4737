#ifndef DUVER_VAR_TOOL_H
#define DUVER_VAR_TOOL_H
/*
 * Variable specifications: a short text naming the quantities to show,
 * each with optional units, display type and numeric format, optionally
 * with a forecast time and a level, nested in functions "f(...)", groups
 * "g{...}" and vectors "v<...>":
 *
 *   temp:F:%6.1f,wspd[kt:%4.0f],12h:500mb:hght,grad(temp),wind<u,v>
 *
 * Items are separated by ",", the parts of an item by ":", and "\" makes
 * the next character ordinary. A name defined in the variable definition
 * file stands for its definition. The result is a list of at most
 * VAR_MAX entries (VAR_get_vars, VAR_get_num).
 *
 * State: the entry list, nesting depths, 10 saved contexts, the default
 * display type, the open definition file and the variable table.
 */
#include <cstddef>

#include "duver/mess.h"

constexpr int VAR_MAX = 60;          /* entries of a specification */
constexpr int VAR_MAX_BASE = 10;     /* saved contexts (nesting depth) */
constexpr int VAR_MAX_DESC = 750;    /* rows of the variable table */
constexpr int VAR_NAME_LEN = 20;
constexpr int VAR_UNITS_LEN = 15;
constexpr int VAR_FORMAT_LEN = 101;
constexpr int VAR_TUNITS_LEN = 5;
constexpr int VAR_NUMS = 5;          /* variable numbers per entry / row */
constexpr size_t VAR_DEF_LEN = 1000; /* characters of a definition text */

/* Display types. */
constexpr int VAR_T_DATA = 1, VAR_T_VALUE = 2, VAR_T_TEXT = 3, VAR_T_MARK = 4;
constexpr int VAR_T_INT = 5, VAR_T_MAP = 6, VAR_T_FRAME = 7, VAR_T_PANEL = 8;
constexpr int VAR_T_GRID = 10, VAR_T_WIND = 20, VAR_T_VECT = 21, VAR_T_STRM = 23;
constexpr int VAR_T_PLOT = 30, VAR_T_CONST = 40;

/* Nesting roles (VAR_data.flag modulo 10). */
constexpr int VAR_F_FUNC = 2, VAR_F_FRAME = 4, VAR_F_GROUP = 5, VAR_F_VECTOR = 6;
constexpr int VAR_F_SECOND = 8;

struct VAR_data {
  int type;                      /* display type; -9999 not set */
  char name[VAR_NAME_LEN];       /* variable name as written */
  char units[VAR_UNITS_LEN];     /* empty when not given */
  int var[VAR_NUMS];             /* variable-table numbers; -9999 none */
  int tstat;                     /* time decoder result */
  int time;                      /* encoded forecast time */
  char tunits[VAR_TUNITS_LEN];
  int lstat;                     /* level decoder result */
  int ltype;                     /* level type */
  int level;                     /* encoded level */
  char lunits[VAR_TUNITS_LEN];
  char format[VAR_FORMAT_LEN];   /* numeric format, empty when not given */
  int flag;                      /* 10 * function depth + role */
};

/* One row of the variable table "variable.lup". */
struct VAR_desc {
  int ind[VAR_NUMS];
  char name[50];
  char abbr[10];
};

/* Sets the list up from var_str ("fi:file:list" names a definition file).
 * 1 when at least one entry was made, else 0. */
int VAR_setup(const char *filename, const char *var_str);
/* Opens the definition file (null or empty: "<program>.var" in the
 * "file_path" directory), closing one opened before. 1, or 0. */
int VAR_open_file(const char *file);
VAR_data *VAR_get_vars();
int VAR_get_num();
int VAR_init();                      /* all VAR_MAX entries; 0 */
int VAR_data_init(VAR_data *data);   /* 0 */
/* Definition text of name from the definition file into str (size bytes,
 * always terminated). 1 found, else 0. */
int VAR_lookup(const char *name, char *str, size_t size);
/* Reads the variable table: 1, 0 when it cannot be opened, -1 when out of
 * memory. */
int VAR_read_varfile();
int VAR_dec_type(const char *str);   /* type code, -1 for no type word */
const char *VAR_print_type(int type); /* "----" for a code without a name */
int VAR_print(M_type level, const VAR_data *data); /* 0 */
int VAR_param_decode();              /* reads "plot_param"; 0 */
int VAR_get_label_type();

/* One nesting level of a specification, and one item of it. */
int VAR_process(const char *text);
int VAR_process_var(const char *item, int flag);
/* Forecast time of a part: non-zero when the text is a time. */
int VAR_dec_time(const char *str, int *time, char *tunits);
/* Level of a part: non-zero when the text is a level. */
int VAR_dec_level(const char *str, int *ltype, int *level, char *lunits);
/* Copies str into the entry's name and finds its table numbers. 1. */
int VAR_dec_var(const char *str, VAR_data *data);

/* Closes files, forgets the table and the list (tests). */
void VAR_reset();

#endif
