/*
 * Client side of the display program's message queue: attachment,
 * handshake, framing, polling receive under an alarm, and the resource
 * exchange run at start-up.
 */
#include "duver/mqueue.h"

#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "duver/resrc.h"
#include "duver/string.h"
#include "duver/system.h"

namespace {

constexpr long TO_DISPLAY = 1;      /* mtype of everything the program sends */
constexpr long HANDSHAKE_TYPE = 2;  /* mtype and code of the handshake reply */
constexpr int CONNECT_CODE = -1;    /* code of the connection request ('/') */
constexpr int CLOSED_CODE = -3;     /* '-': the display program is going away */
/* Connection numbers are message types of replies: 1 is the program's own
 * sending type and 0 or less would select other clients' messages; the
 * code character conn + '0' has to fit a byte. */
constexpr int MIN_CONN = 2;
constexpr int MAX_CONN = UCHAR_MAX - '0';

struct LinkState {
  int msgqid = -1;
  int timeout = MQ_TIMEOUT;        /* seconds */
  void (*to_func)(int) = nullptr;  /* replacement alarm handler */
  int offset = 0;                  /* added to the queue number */
  /* the resource link of start-up */
  bool linked = false;
  int link_qid = -1;
  int link_conn = -1;
};
LinkState Q;

/* Set by the alarm, and all the alarm does: the wait it interrupts (a send
 * that blocks, a polling receive) sees it and gives up. */
volatile sig_atomic_t alarm_fired = 0;

void on_alarm(int) { alarm_fired = 1; }

/* A wait the alarm ended: the replacement handler hears of it, or the
 * program ends as one whose queue is silent. Called from the waiting
 * code, never from the signal handler. */
void timed_out() {
  if (Q.to_func != nullptr) {
    Q.to_func(SIGALRM);
    return;
  }
  MESS_print(M_WARN, "Queue not responding!!\n");
  ZEL_exit(MQ_EXIT_STATUS);
}

void install_handler() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_alarm;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGALRM, &sa, nullptr);
}

/* Seconds to wait after an empty poll: none after the first two tries,
 * then a tenth of a second up to try 200, then a second. */
float poll_pause(int tries) {
  if (tries <= 2) return 0.0f;
  if (tries <= 200) return 0.1f;
  return 1.0f;
}

}  // namespace

int MQ_open(int num) {
  install_handler();
  long key = static_cast<long>(Q.offset) + num;
  if (key == IPC_PRIVATE || key < INT_MIN || key > INT_MAX) return MQ_NO_QUEUE; /* never a new queue */
  int id = msgget(static_cast<key_t>(key), 0);
  if (id < 0) return errno == ENOENT ? MQ_NO_QUEUE : MQ_NO_ACCESS;
  Q.msgqid = id;
  return id;
}

int MQ_connect(int msgqid) {
  MQ_clear(msgqid, static_cast<int>(HANDSHAKE_TYPE));
  MQ_put(msgqid, CONNECT_CODE, "%d", static_cast<int>(getuid()));
  char text[MQ_TEXT_LEN];
  int conn = -1;
  if (MQ_get(msgqid, static_cast<int>(HANDSHAKE_TYPE), text) == HANDSHAKE_TYPE) {
    char *end = nullptr;
    long v = strtol(text, &end, 10);
    if (end != text && v >= MIN_CONN && v <= MAX_CONN) conn = static_cast<int>(v);
  }
  if (conn > 0) MQ_clear(msgqid, conn);
  return conn;
}

int MQ_put(int msgqid, int conn, const char *format, ...) {
  mqueuebuf buf;
  memset(&buf, 0, sizeof buf);
  buf.mtype = TO_DISPLAY;
  buf.mtext[0] = static_cast<char>(conn + '0');
  va_list ap;
  va_start(ap, format);
  /* the text, NUL included, fits the MQ_MSG_SIZE bytes sent */
  vsnprintf(buf.mtext + 1, MQ_MSG_SIZE - 1, format, ap);
  va_end(ap);
  if (MESS_check(MQ_TRACE)) MESS_print(MQ_TRACE, "PUT:%d:%s\n", conn, buf.mtext);
  MQ_enable_alarm();
  int rc = msgsnd(msgqid, &buf, MQ_MSG_SIZE, 0);
  MQ_disable_alarm();
  if (rc < 0 && alarm_fired) timed_out();
  return rc < 0 ? -1 : 0;
}

int MQ_get(int msgqid, int conn, char *text) {
  mqueuebuf buf;
  memset(&buf, 0, sizeof buf);
  MQ_enable_alarm();
  ssize_t got;
  int tries = 0;
  for (;;) {
    got = msgrcv(msgqid, &buf, MQ_MSG_SIZE, conn, IPC_NOWAIT | MSG_NOERROR);
    int err = got < 0 ? errno : 0;
    if (MESS_check(MQ_TRACE))
      MESS_print(MQ_TRACE, "GET-MSG:%d %d %d %d\n", conn, static_cast<int>(got), err, tries);
    if (got >= 0 || err != ENOMSG || alarm_fired) break;
    tries++;
    float pause = poll_pause(tries);
    if (pause > 0) ZEL_sleep(pause);
  }
  MQ_disable_alarm();
  if (got < 0 && alarm_fired) timed_out();
  /* what came may be a full MQ_MSG_SIZE bytes without a terminator */
  buf.mtext[got > 0 ? got : 0] = '\0';
  if (MESS_check(MQ_TRACE)) MESS_print(MQ_TRACE, "GET:%s\n", buf.mtext);
  if (got < 0) {
    if (text != nullptr) text[0] = '\0';
    return -1;
  }
  if (text != nullptr) str_copy(text, MQ_TEXT_LEN, buf.mtext[0] != '\0' ? buf.mtext + 1 : "");
  return buf.mtext[0] - '0';
}

int MQ_clear(int msgqid, int type) {
  mqueuebuf buf;
  while (msgrcv(msgqid, &buf, MQ_MSG_SIZE, type, IPC_NOWAIT | MSG_NOERROR) >= 0) {
  }
  return -1;
}

int MQ_enable_alarm() {
  install_handler();
  alarm_fired = 0;
  alarm(static_cast<unsigned>(Q.timeout));
  return 0;
}

int MQ_disable_alarm() {
  alarm(0);
  return 0;
}

int MQ_set_timeout(int secs) {
  int old = Q.timeout;
  Q.timeout = secs < 1 ? 1 : secs;
  return old;
}

int MQ_set_to_func(void (*func)(int)) {
  Q.to_func = func;
  return 0;
}

int MQ_set_offset(int offset) {
  Q.offset = offset;
  return 0;
}

/* ---- the resource exchange of start-up --------------------------------- */

int MQ_res_link(const char *element, const RES_defobj *table) {
  const char *num_text = element != nullptr && element[0] == '#' ? element + 1 : "";
  char *end = nullptr;
  long num = strtol(num_text, &end, 10);
  int qid = MQ_NO_QUEUE;
  if (end != num_text && num >= INT_MIN && num <= INT_MAX) qid = MQ_open(static_cast<int>(num));
  if (qid == MQ_NO_QUEUE) {
    MESS_print(M_WARN, "ZIRurud window: %s not running or no message queue exists\n", num_text);
    return 0;
  }
  int conn = qid >= 0 ? MQ_connect(qid) : -1;
  if (conn < 0) {
    MESS_print(M_WARN, "ZIRurud window: %s unable to connect\n", num_text);
    return 0;
  }
  Q.linked = true;
  Q.link_qid = qid;
  Q.link_conn = conn;
  if (table == nullptr) return 1;

  auto usable = [](const RES_defobj &d) { return d.def[0] != '\0'; };
  for (int i = 0; table[i].def != nullptr; i++)
    if (usable(table[i])) MQ_put(qid, conn, "query res %s", table[i].def);

  /* Per resource, code-0 replies carry values (a text ending in a line
   * end, or "!" / empty for none) until a reply with another code. */
  int sets = 0;
  char text[MQ_TEXT_LEN];
  for (int i = 0; table[i].def != nullptr; i++) {
    if (!usable(table[i])) continue;
    bool got = false;
    int code;
    while ((code = MQ_get(qid, conn, text)) == 0) {
      if (text[0] == '\0' || text[0] == '!' || text[0] == '\n') continue;
      text[strlen(text) - 1] = '\0';
      RES_new(i, table[i].def, text, table[i].cvt);
      got = true;
    }
    const char *own = got ? nullptr : RES_get(table[i].def);
    if (own != nullptr) {
      MQ_put(qid, conn, "set res %s %s", table[i].def, own);
      sets++;
    }
    if (code == CLOSED_CODE) MESS_print(M_WARN, "ZIRurud not running!\n");
  }
  for (int k = 0; k < sets; k++)
    while (MQ_get(qid, conn, text) == 0) {
    }
  return 1;
}

int MQ_res_set(const char *name, const char *value) {
  if (!Q.linked || name == nullptr) return 0;
  MQ_put(Q.link_qid, Q.link_conn, "set res %s %s", name, value != nullptr ? value : "");
  char text[MQ_TEXT_LEN];
  MQ_get(Q.link_qid, Q.link_conn, text);
  return 1;
}

int MQ_res_quit() {
  if (!Q.linked) return 0;
  MQ_put(Q.link_qid, Q.link_conn, "quit");
  char text[MQ_TEXT_LEN];
  MQ_get(Q.link_qid, Q.link_conn, text);
  Q.linked = false;
  return 1;
}

int MQ_res_linked() { return Q.linked ? 1 : 0; }

void MQ_reset() {
  alarm(0);
  Q = LinkState{};
  alarm_fired = 0;
}
