#include "duver/mqueue.h"

int MQ_open(int) { return MQ_NO_QUEUE; }
int MQ_connect(int) { return -1; }
int MQ_put(int, int, const char *, ...) { return -1; }
int MQ_get(int, int, char *text) {
  if (text) text[0] = '\0';
  return -1;
}
int MQ_clear(int, int) { return -1; }
int MQ_enable_alarm() { return 0; }
int MQ_disable_alarm() { return 0; }
int MQ_set_timeout(int) { return MQ_TIMEOUT; }
int MQ_set_to_func(void (*)(int)) { return 0; }
int MQ_set_offset(int) { return 0; }
int MQ_res_link(const char *, const RES_defobj *) { return 0; }
int MQ_res_set(const char *, const char *) { return 0; }
int MQ_res_quit() { return 0; }
int MQ_res_linked() { return 0; }
void MQ_reset() {}
