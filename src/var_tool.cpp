#include "duver/var_tool.h"

namespace {
VAR_data vars[VAR_MAX];
}

int VAR_setup(const char *, const char *) { return 0; }
int VAR_open_file(const char *) { return 0; }
VAR_data *VAR_get_vars() { return vars; }
int VAR_get_num() { return 0; }
int VAR_init() { return 0; }
int VAR_data_init(VAR_data *) { return 0; }
int VAR_lookup(const char *, char *str, size_t size) {
  if (str && size) str[0] = '\0';
  return 0;
}
int VAR_read_varfile() { return 0; }
int VAR_dec_type(const char *) { return -1; }
const char *VAR_print_type(int) { return "----"; }
int VAR_print(M_type, const VAR_data *) { return 0; }
int VAR_param_decode() { return 0; }
int VAR_get_label_type() { return 0; }
int VAR_process(const char *) { return 0; }
int VAR_process_var(const char *, int) { return 0; }
int VAR_dec_time(const char *, int *, char *) { return 0; }
int VAR_dec_level(const char *, int *, int *, char *) { return 0; }
int VAR_dec_var(const char *, VAR_data *) { return 1; }
void VAR_reset() {}
