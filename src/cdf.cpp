#include "duver/cdf.h"

int CDF_set_fd(int) { return 0; }
int CDF_print_errors(int) { return 0; }
int CDF_open(const char *, int) { return -1; }
int CDF_def_dim(const char *, long) { return -1; }
int CDF_end_def() { return 0; }
int CDF_close() { return 0; }
int CDF_get_dim(const char *) { return -1; }
int CDF_get_var(const char *) { return -1; }
long CDF_get_dim_size(int) { return -1; }
int CDF_set_shape(int, int, int, int, int) { return 0; }
int CDF_def_float_var(const char *) { return -1; }
int CDF_def_byte_var(const char *) { return -1; }
int CDF_def_char_var(const char *) { return -1; }
int CDF_put_glob_att(const char *, const char *) { return 0; }
int CDF_get_glob_att(const char *, char *value, int size) {
  if (size > 0) value[0] = '\0';
  return -1;
}
int CDF_put_base_att(int, const char *, const char *) { return 0; }
int CDF_put_fill_att(int) { return 0; }
int CDF_set_pos(int, long, long, long, long) { return 0; }
int CDF_put_float(int, float) { return 0; }
int CDF_put_byte(int, int) { return 0; }
int CDF_put_char(int, char) { return 0; }
int CDF_put_str(int, const char *) { return 0; }
int CDF_get_errors() { return 0; }
