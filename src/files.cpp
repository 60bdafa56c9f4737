#include "duver/files.h"

/* Interface stubs; the module follows. */
int FILE_set_name(const char *) { return 0; }
int FILE_set_filename(const char *) { return 0; }
int FILE_save_name_conv() { return 0; }
int FILE_restore_name_conv() { return 0; }
int FILE_set_key(int, const char *) { return 0; }
int FILE_set_min_size(long) { return 0; }
int FILE_set_def_hours(int) { return 0; }
int FILE_set_time(const Date *) { return 0; }
int FILE_get_time(Date *date) { return DATE_init(date); }
int FILE_reset_time() { return 0; }
int FILE_set_date(const Date *, char *out_file) {
  if (out_file) out_file[0] = 0;
  return 0;
}
int FILE_set_file(const char *, char *out_file) {
  if (out_file) out_file[0] = 0;
  return 0;
}
int64_t FILE_set_current(const char *, char *out_file) {
  if (out_file) out_file[0] = 0;
  return 0;
}
int FILE_get_file_only(const char *, char *out_file) {
  if (out_file) out_file[0] = 0;
  return 0;
}
int FILE_get_date(Date *date) { return DATE_init(date); }
int FILE_list_file() { return 0; }
int FILE_first(const Date *) { return 0; }
int FILE_get_next(char *) { return 0; }
int FILE_overwrite(const char *, int) { return 1; }
FILE *FILE_open(const char *name, const char *access) { return fopen(name, access); }
int FILE_close(FILE *file) { return file ? fclose(file) : 0; }
int FILE_exist(const char *) { return 0; }
int FILE_is_stdio(const char *) { return 0; }
int FILE_fullpath(const char *) { return 0; }
int FILE_add_path(const char *, const char *, char *dst) {
  if (dst) dst[0] = 0;
  return 0;
}
int FILE_add_path_delim(char *, size_t) { return 0; }
int FILE_add_user_path(const char *, char *dst) {
  if (dst) dst[0] = 0;
  return 0;
}
int FILE_make_dir(const char *, int) { return 0; }
void FILE_reset() {}
