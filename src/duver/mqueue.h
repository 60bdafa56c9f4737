#ifndef DUVER_MQUEUE_H
#define DUVER_MQUEUE_H
/*
 * Link to a running display program over its System V message queue: the
 * program attaches to an existing queue, asks for a connection number and
 * then exchanges short texts with it.
 *
 * Framing: every message is sent and received with 120 bytes of text. The
 * program sends with mtype 1 and reads replies of its connection number's
 * type. The first text byte is a code character: the connection number +
 * '0' from the program ('/' for the connection request), the reply code +
 * '0' to the program. The rest is a NUL-terminated text.
 *
 * Every send and receive is bounded by an alarm of MQ timeout seconds
 * (20); by default a queue that does not answer ends the program with
 * status 7.
 *
 * State: the queue id, the time-out and its handler, the key offset, and
 * the resource link of start-up (MQ_res_*).
 */
#include <cstddef>

#include "duver/mess.h"

struct RES_defobj;

constexpr int MQ_TEXT_LEN = 124;  /* mtext bytes of a message buffer */
constexpr int MQ_MSG_SIZE = 120;  /* bytes sent and received per message */
constexpr int MQ_TIMEOUT = 20;    /* seconds, default time-out */
constexpr int MQ_EXIT_STATUS = 7; /* status of a program whose queue is silent */
constexpr M_type MQ_TRACE = M_DEBUGD;

/* MQ_open results other than a queue id. */
constexpr int MQ_NO_QUEUE = -1;   /* no queue with that key */
constexpr int MQ_NO_ACCESS = -2;  /* the queue exists but cannot be attached */

struct mqueuebuf {
  long mtype;
  char mtext[MQ_TEXT_LEN];
};

/* Attaches the existing queue with key offset + num (never creates one)
 * and installs the time-out handler. Its id (0 or more), MQ_NO_QUEUE or
 * MQ_NO_ACCESS. */
int MQ_open(int num);
/* Handshake; the connection number, or -1. */
int MQ_connect(int msgqid);
/* Sends the code character conn + '0' and the formatted text (cut to fit).
 * 0, or -1 when it cannot be sent. */
int MQ_put(int msgqid, int conn, const char *format, ...) DUVER_PRINTF(3, 4);
/* Waits for a message of type conn. The reply code (code character - '0')
 * with the rest of the text copied into text (MQ_TEXT_LEN bytes, always
 * terminated); -1 with text empty on a receive error. */
int MQ_get(int msgqid, int conn, char *text);
/* Removes every waiting message of type without waiting. -1. */
int MQ_clear(int msgqid, int type);

/* Arms / disarms the time-out. 0. */
int MQ_enable_alarm();
int MQ_disable_alarm();
/* Time-out in seconds (values below 1 are taken as 1). The previous one. */
int MQ_set_timeout(int secs);
/* Replacement time-out handler (null: the default, which ends the program
 * with MQ_EXIT_STATUS). It is called by the send or receive that timed
 * out, not from the signal handler, and that call then fails. */
int MQ_set_to_func(void (*func)(int));
/* Added to the queue number to make the key. 0. */
int MQ_set_offset(int offset);

/*
 * The resource exchange of start-up. MQ_res_link opens the queue named by
 * a defaults search-list element "#num", connects, queries every
 * definition of table, takes the display program's values and sends the
 * program's own values where the display program has none; 1 when linked,
 * 0 not. While linked, MQ_res_set forwards one resource given on the
 * command line and waits for its reply (1 sent, 0 not linked), and
 * MQ_res_quit ends the link (1 ended, 0 not linked).
 */
int MQ_res_link(const char *element, const RES_defobj *table);
int MQ_res_set(const char *name, const char *value);
int MQ_res_quit();
/* 1 while a resource link is open. */
int MQ_res_linked();

/* Back to the start-up state: time-out, handler, offset, link (tests). */
void MQ_reset();

#endif
