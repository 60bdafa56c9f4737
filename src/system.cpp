#include "duver/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/string.h"

namespace {
constexpr int NAME_MAX_LEN = 19; /* letters of a resource name in "set" */
constexpr int REPLY_MAX_LEN = 79; /* characters kept of a prompt reply */

bool is_blank(char c) { return c == ' ' || c == '\t'; }

/* Reads one line of standard input, keeps at most REPLY_MAX_LEN characters
 * of it (the rest of a longer line is discarded, not left for the next
 * prompt) and drops line ends and trailing blanks. false at end of input. */
bool read_reply(char (&buf)[REPLY_MAX_LEN + 1]) {
  int n = 0, c;
  while ((c = getchar()) != EOF && c != '\n')
    if (n < REPLY_MAX_LEN) buf[n++] = static_cast<char>(c);
  buf[n] = '\0';
  if (c == EOF && n == 0) return false;
  wstrim_string(buf);
  return true;
}

void show_prompt(const char *prompt) {
  if (prompt != nullptr) MESS_print(M_PRINT, "%s", prompt);
  fflush(stdout);
}
}  // namespace

void ZEL_exit(int status) { std::exit(status); }

/* "set name=value", "set name value", "set name" (empty value) or "set"
 * alone (lists the resources). A name longer than NAME_MAX_LEN letters is
 * cut; the rest of it is dropped with the "=" and blanks after it. */
int ZEL_set_command(const char *line) {
  if (line == nullptr) return 0;
  if (strnicmp(line, "set", 3) == 0) {
    const char *p = line + 3;
    while (is_blank(*p)) p++;
    char name[NAME_MAX_LEN + 1];
    int n = 0;
    for (; *p != '\0' && *p != '=' && !is_blank(*p); p++)
      if (n < NAME_MAX_LEN) name[n++] = *p;
    name[n] = '\0';
    if (n == 0) {
      MESS_print(M_MESSD, "Set resources\n");
      RES_list();
      MESS_print(M_MESSD, "\n");
      return 1;
    }
    while (*p == '=' || is_blank(*p)) p++;
    RES_put(name, p);
    return 1;
  }
  if (strnicmp(line, "exit", 4) == 0) ZEL_exit(0);
  return 0;
}

/* Asks again after a "set" command or a reply that gives no word; an empty
 * reply (or the end of input) returns str unchanged. */
char *ZEL_prompts(const char *prompt, char *str, int length) {
  if (length < 2) length = 2;
  if (str == nullptr) {
    str = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    if (str == nullptr) return nullptr;
    str[0] = '\0';
  }
  char fmt[24];
  snprintf(fmt, sizeof fmt, "%%%ds", length - 1);
  char reply[REPLY_MAX_LEN + 1];
  int count;
  do {
    show_prompt(prompt);
    if (!read_reply(reply)) return str;
    if (ZEL_set_command(reply)) {
      count = 0;
      continue;
    }
    count = sscanf(reply, fmt, str);
  } while (count == 0);
  return str;
}

float ZEL_promptf(const char *prompt) {
  float value;
  char reply[REPLY_MAX_LEN + 1];
  int count;
  do {
    value = 0;
    show_prompt(prompt);
    if (!read_reply(reply)) return 0;
    if (ZEL_set_command(reply)) {
      count = 0;
      continue;
    }
    count = sscanf(reply, "%f", &value);
  } while (count == 0);
  return count == 1 ? value : 0;
}

int ZEL_sleep(float secs) {
  if (!(secs > 0)) return -1;
  long long us = static_cast<long long>(static_cast<double>(secs) * 1e6);
  struct timespec ts = {static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
  return 0;
}
