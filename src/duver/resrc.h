#ifndef DUVER_RESRC_H
#define DUVER_RESRC_H
/*
 * Resources: every setting of the program is a named text value.
 *
 * Values are collected once at start-up (RES_init) from, in rising
 * precedence, the defaults files of the search list, the environment and
 * the command line, then converted into run flags, the message level and
 * the requested date. Afterwards any module reads a resource by name; a
 * resource that no source set is absent (RES_get returns null) and the
 * reader applies its own default.
 *
 * The module owns every name and value text. Lists returned by
 * RES_getvals belong to the caller (free them with free_parsed_array).
 *
 * Returns: 1/0 for done / not done, 0/-1 for success / failure, or a count,
 * as noted on each function.
 */
#include <cstddef>

/* How a resource value is converted (RES_conv_data). */
enum DEF_convert {
  CV_none = 0,
  CV_bool = 1,        /* true/false, on/off, yes/no into an int */
  CV_int = 2,         /* decimal, or hexadecimal with 0x, into an int */
  CV_short = 3,       /* decimal into a 16-bit integer */
  CV_long = 4,        /* decimal into a long */
  CV_float = 5,       /* decimal into a float */
  CV_string = 6,      /* pointer to the value text (const char *) */
  CV_strcpy = 7,      /* value copied into a buffer of RES_STRCPY_LEN chars */
  CV_path = 8,        /* malloc'd copy with a trailing "/" (char *, caller frees) */
  CV_mess = 9,        /* message level specification */
  CV_draw = 10,       /* plot component switches */
  CV_current = 11,    /* read later by the file-name module */
  CV_hour = 12,       /* requested date and hour of the data */
  CV_region = 13,     /* region specification into a Domain */
  CV_name = 14,       /* read later by the file-name module */
  CV_ingestor = 15,   /* no conversion */
  CV_file_param = 16, /* output-file policy into run flag 15 */
  CV_device = 17,     /* output device into run flag 2 */
  CV_plot_type = 18,  /* plot type into run flag 11 */
  CV_color = 19,      /* colour number into a long */
  CV_domain = 20,     /* region specification into a Domain */
  CV_strings = 21,    /* list split at newlines (char **, as parse_string) */
  CV_batch = 22,      /* batch mode, run flag 19 */
  CV_help = 23        /* help request, run flag 20 */
};

/* Resource keys of the package's shared vocabulary. Lists of keys end
 * with RES_null. */
enum res_type {
  RES_null = 0, RES_age, RES_background, RES_batch, RES_bin_path, RES_bull_file,
  RES_city_file, RES_color_cgrid, RES_color_clabel, RES_color_cloud, RES_color_cmap,
  RES_color_cont, RES_color_conts, RES_color_data, RES_color_echo, RES_color_fill,
  RES_color_front, RES_color_grid, RES_color_hodo, RES_color_hodtxt, RES_color_label,
  RES_color_labels, RES_color_line, RES_color_map, RES_color_pop, RES_color_rep,
  RES_color_sound, RES_color_table, RES_color_text, RES_color_therm, RES_color_thrmtxt,
  RES_color_wind, RES_color_wx, RES_command, RES_commands, RES_con_base, RES_con_bases,
  RES_con_interval, RES_con_intervals, RES_con_path, RES_current, RES_data_path,
  RES_data_src, RES_default, RES_draw, RES_decode_hour, RES_device, RES_file_param,
  RES_file_path, RES_filename, RES_filenames, RES_font_list, RES_forecast, RES_geometry,
  RES_grid_num, RES_grid_path, RES_grid_type, RES_help, RES_hour, RES_icon,
  RES_identifier, RES_identifiers, RES_identifierp, RES_image_path, RES_in_file,
  RES_in_files, RES_ingest_port, RES_ingestor, RES_input, RES_label, RES_labels,
  RES_level, RES_map_file, RES_message, RES_model, RES_name, RES_name_conv,
  RES_num_grid, RES_num_hour, RES_object_param, RES_out_file, RES_out_files, RES_output,
  RES_parameter, RES_plot_domain, RES_plot_format, RES_plot_param, RES_plot_range,
  RES_plot_scale, RES_plot_type, RES_plot_types, RES_position, RES_product, RES_program,
  RES_raw_path, RES_read_conf, RES_region, RES_save_param, RES_stat_prior, RES_state,
  RES_table, RES_time, RES_title, RES_unit, RES_values, RES_variable, RES_watch_path,
  RES_window_num, RES_color_watch, RES_log_file, RES_grid_domain, RES_inputg,
  RES_text_path, RES_model_path, RES_sat_path
};

/* Positional numbers of a definition: 1..9 the n-th positional argument,
 * RES_POS_ALL every positional argument; 0 for a keyed option. */
constexpr int RES_POS_ALL = 10;

/* One known resource. A table of definitions ends with a null def; an
 * entry whose def is "" is skipped everywhere. */
struct RES_defobj {
  const char *def; /* resource name: defaults files and long option */
  const char *env; /* its own environment variable, "" for none */
  const char *cmd; /* short option name, null for a positional resource */
  int pos;         /* 0 keyed, 1..9 n-th positional, RES_POS_ALL every */
  DEF_convert cvt; /* conversion at the end of decoding */
  void *out;       /* where the converted value goes, or null */
  int *num;        /* CV_strings: where the item count goes, or null */
};

/* Limits of decoding; environment values are cut to DEF_VAL_LEN - 1. */
constexpr int RES_MAX_DEFS = 75;      /* definitions per program table */
constexpr size_t RES_OPT_LEN = 49;    /* characters of an option name */
constexpr size_t RES_STRCPY_LEN = 200; /* buffer size for CV_strcpy */
constexpr size_t RES_PROG_LEN = 256;  /* buffer size for RES_get_progname */
constexpr int RES_FREE = -9999;       /* index of a resource without definition */

/* Start-up and decoding. */
int RES_init(int argc, char **argv, const res_type *res_key, const res_type *res_pos); /* 1 */
int RES_decode(const char *progname, const char *cls, int argc, char **argv,
               RES_defobj *def_table); /* 0 */
int RES_reset(); /* forgets every resource and the saved arguments (tests) */
/* Number of values that could not be used (an hour value that is no
 * hour); each was reported. The program should not run on them. */
int RES_bad_values();

/* Setting. 0, or -1 when no node could be made. */
int RES_new(int index, const char *name, const char *data, DEF_convert cvt);
int RES_append(int index, const char *name, const char *data, DEF_convert cvt);
int RES_put(const char *name, const char *value);

/* Reading. RES_get: the value, "" for a resource without value, null when
 * absent. RES_getval: 1 when converted, 0 when absent or out is null.
 * RES_getvals: number of items (0 when absent or empty). */
const char *RES_get(const char *name);
int RES_getval(const char *name, void *out, DEF_convert cvt);
int RES_getvals(const char *name, int *paramc, char ***paramv);
int RES_list(); /* prints every resource at level 0x8; 0 */

/* One conversion; 1 on success, 0 for a null value (or a null out where
 * the conversion stores). */
int RES_conv_data(const char *data, void *out, DEF_convert cvt);
/* The conversion of CV_region and CV_domain values into the Domain at
 * domain; the region module sets it. Until then such values are left
 * unconverted. */
void RES_set_domain_conv(int (*conv)(const char *str, void *domain));
int RES_set_device(const char *str);

/* The program's own arguments. */
int RES_setCL(int argc, char **argv); /* 1; argv must outlive the run */
const char *RES_get_prog();           /* argv[0], or null before RES_setCL */
/* The command line, its words joined by blanks, into buf (size bytes,
 * always terminated, cut to fit); "" before RES_setCL. Its length. */
size_t RES_get_cmdline(char *buf, size_t size);
/* Last path component of the program's path, copied into buf (at most
 * size - 1 characters, always terminated) and returned. With a null buf
 * (size ignored) the name is kept in a module buffer of RES_PROG_LEN
 * characters, valid until the next call. "ZEL" before RES_setCL. */
char *RES_get_progname(char *buf, size_t size);

/* Resource table and help texts. */
int RES_enter(RES_defobj *obj, res_type key); /* 1 */
int RES_fill_obj(RES_defobj *obj, const char *def, const char *env, const char *cmd,
                 DEF_convert cvt, void *out, int *num); /* 1 */
int RES_fill_pos(RES_defobj *obj, const char *def, const char *env, int pos,
                 DEF_convert cvt, void *out, int *num); /* 1 */
int RES_help_item(res_type key);                                /* 1 */
int RES_help_print(const char *name, const res_type *res_key, const res_type *res_pos); /* 1 */

#endif
