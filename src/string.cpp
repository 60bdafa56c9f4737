#include "duver/string.h"

int stricmp(const char *, const char *) { return 1; }
int strnicmp(const char *, const char *, int) { return 1; }
int strmcat(char *, const char *, int) { return 0; }
int fill_string(char *, char, char) { return 0; }
int strip_string(char *, char) { return 0; }
int trim_string(char *) { return 0; }
int trim_cr_string(char *) { return 0; }
int strip_escape(char *) { return 0; }
int wstrim_string(char *) { return 1; }
int low_string(char *) { return 0; }
int clean_line(char *) { return 0; }
int parse_string(const char *, char, int *argc, char ***argv) {
  *argc = 0;
  *argv = nullptr;
  return -1;
}
int free_parsed_array(int, char **) { return 0; }
