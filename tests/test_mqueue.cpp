// The display program's queue link, against a real System V message queue
// that each test creates and removes, and a stand-in display program run
// in a thread of the test.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "duver/mess.h"
#include "duver/mqueue.h"
#include "resutil.h"

namespace {

/* A private queue under a fresh key, removed however the test ends. */
class TestQueue {
 public:
  TestQueue() {
    for (int k = 0; k < 1000 && id_ < 0; k++) {
      key_ = 0x4d510000 + ((static_cast<int>(getpid()) * 37 + k) & 0xffff);
      id_ = msgget(key_, IPC_CREAT | IPC_EXCL | 0600);
    }
  }
  ~TestQueue() { remove(); }
  TestQueue(const TestQueue &) = delete;
  TestQueue &operator=(const TestQueue &) = delete;
  void remove() {
    if (id_ >= 0) msgctl(id_, IPC_RMID, nullptr);
    id_ = -1;
  }
  int key() const { return key_; }
  int id() const { return id_; }
  /* Raw send of size bytes of text under type. */
  void send(long type, const std::string &text, size_t size = MQ_MSG_SIZE) const {
    std::vector<char> buf(sizeof(long) + std::max(size, text.size() + 1), '\0');
    memcpy(buf.data(), &type, sizeof type);
    memcpy(buf.data() + sizeof(long), text.data(), text.size());
    ASSERT_EQ(msgsnd(id_, buf.data(), size, IPC_NOWAIT), 0);
  }
  /* Raw receive of one waiting message of type; its size in *size. */
  std::string take(long type, ssize_t *size = nullptr) const {
    mqueuebuf buf;
    memset(&buf, 0, sizeof buf);
    ssize_t n = msgrcv(id_, &buf, MQ_MSG_SIZE, type, IPC_NOWAIT);
    if (size) *size = n;
    return n < 0 ? "(none)" : std::string(buf.mtext, strnlen(buf.mtext, static_cast<size_t>(n)));
  }
  int waiting() const {
    msqid_ds ds;
    return msgctl(id_, IPC_STAT, &ds) == 0 ? static_cast<int>(ds.msg_qnum) : -1;
  }

 private:
  int key_ = 0;
  int id_ = -1;
};

/* The stand-in display program: answers the handshake with a connection
 * number, each "query res" with the value it holds (code 0, the value and
 * a line end, then code 1), "!" for a resource it does not hold, or "-"
 * for one listed as closing; "set res" and "quit" with code 1. It records
 * every text it receives and stops after "quit". */
class Display {
 public:
  explicit Display(const TestQueue &q, std::string handshake = "23") : q_(q), hs_(handshake) {}
  ~Display() { stop(); }
  std::map<std::string, std::string> values;
  std::set<std::string> closing;
  bool silent_after_handshake = false;

  void start() { thread_ = std::thread([this] { serve(); }); }
  void stop() {
    if (!thread_.joinable()) return;
    long t = 1;
    char buf[sizeof(long) + MQ_MSG_SIZE] = {};
    memcpy(buf, &t, sizeof t);
    strcpy(buf + sizeof(long), "STOP");
    msgsnd(q_.id(), buf, MQ_MSG_SIZE, IPC_NOWAIT);
    thread_.join();
  }
  std::vector<std::string> received() {
    std::lock_guard<std::mutex> g(mu_);
    return got_;
  }

 private:
  void reply(long type, const std::string &text) {
    mqueuebuf b;
    memset(&b, 0, sizeof b);
    b.mtype = type;
    strncpy(b.mtext, text.c_str(), MQ_MSG_SIZE - 1);
    msgsnd(q_.id(), &b, MQ_MSG_SIZE, 0);
  }
  void serve() {
    sigset_t set;  // the alarm belongs to the program under test
    sigemptyset(&set);
    sigaddset(&set, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    long conn = hs_.size() > 1 ? std::atol(hs_.c_str() + 1) : 0;
    for (;;) {
      mqueuebuf b;
      memset(&b, 0, sizeof b);
      if (msgrcv(q_.id(), &b, MQ_MSG_SIZE, 1, 0) < 0) return;
      std::string text(b.mtext, strnlen(b.mtext, MQ_MSG_SIZE));
      if (text == "STOP") return;
      {
        std::lock_guard<std::mutex> g(mu_);
        got_.push_back(text);
      }
      if (text[0] == '/') {
        reply(2, hs_);
        continue;
      }
      if (silent_after_handshake) continue;
      std::string body = text.substr(1);
      if (body.rfind("query res ", 0) == 0) {
        std::string name = body.substr(10);
        if (closing.count(name)) {
          reply(conn, "-");
          continue;
        }
        auto it = values.find(name);
        reply(conn, it != values.end() ? "0" + it->second + "\n" : "0!");
        reply(conn, "1");
      } else {
        reply(conn, "1");
        if (body == "quit") return;
      }
    }
  }
  const TestQueue &q_;
  std::string hs_;
  std::thread thread_;
  std::mutex mu_;
  std::vector<std::string> got_;
};

class MqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(q.id(), 0) << "no message queue could be created";
    MQ_reset();
    MQ_set_timeout(2);
  }
  void TearDown() override { MQ_reset(); }
  TestQueue q;
};

TEST_F(MqTest, FramingOfSendAndReceive) {
  ASSERT_EQ(MQ_open(q.key()), q.id());
  EXPECT_EQ(MQ_put(q.id(), 3, "query res %s", "region"), 0);
  ssize_t size = 0;
  EXPECT_EQ(q.take(1, &size), "3query res region");
  EXPECT_EQ(size, MQ_MSG_SIZE);

  // replies are read from the connection's type only; the code is the
  // first character minus '0'
  q.send(4, "0other");
  q.send(3, "0abc\n");
  char text[MQ_TEXT_LEN];
  EXPECT_EQ(MQ_get(q.id(), 3, text), 0);
  EXPECT_STREQ(text, "abc\n");
  EXPECT_EQ(q.waiting(), 1);
  const struct {
    const char *msg;
    int code;
    const char *text;
  } codes[] = {{"2", 2, ""}, {"-", -3, ""}, {"1done", 1, "done"}, {"", -48, ""}};
  for (const auto &c : codes) {
    q.send(3, c.msg);
    EXPECT_EQ(MQ_get(q.id(), 3, text), c.code) << c.msg;
    EXPECT_STREQ(text, c.text);
  }
  EXPECT_EQ(MQ_clear(q.id(), 4), -1);
  EXPECT_EQ(q.waiting(), 0);
}

TEST_F(MqTest, OverlongTextsAreCutToTheFrame) {
  ASSERT_EQ(MQ_open(q.key()), q.id());
  EXPECT_EQ(MQ_put(q.id(), 5, "set res x %s", std::string(500, 'v').c_str()), 0);
  std::string sent = q.take(1);
  EXPECT_EQ(sent.size(), static_cast<size_t>(MQ_MSG_SIZE - 1));
  EXPECT_EQ(sent.substr(0, 11), "5set res x ");

  // a reply of 300 bytes without a terminator is cut to the frame
  q.send(5, std::string("0") + std::string(299, 'r'), 300);
  char text[MQ_TEXT_LEN + 8];
  memset(text, '#', sizeof text);
  EXPECT_EQ(MQ_get(q.id(), 5, text), 0);
  EXPECT_EQ(std::string(text), std::string(MQ_MSG_SIZE - 1, 'r'));
  EXPECT_EQ(text[MQ_TEXT_LEN], '#');
}

TEST_F(MqTest, OpenFindsOnlyExistingQueues) {
  int key = q.key();
  q.remove();
  EXPECT_EQ(MQ_open(key), MQ_NO_QUEUE);
  EXPECT_EQ(MQ_open(0), MQ_NO_QUEUE);  // never a private, new queue
}

TEST_F(MqTest, HandshakeClearsStaleRepliesAndTakesTheConnectionNumber) {
  ASSERT_EQ(MQ_open(q.key()), q.id());
  q.send(2, "27");  // a reply left over from an earlier client
  Display disp(q);
  disp.start();
  EXPECT_EQ(MQ_connect(q.id()), 3);
  disp.stop();
  auto got = disp.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::string("/") + std::to_string(getuid()));
}

TEST_F(MqTest, HandshakeRefusesUnusableConnectionNumbers) {
  const struct {
    const char *reply;
    int conn;
  } cases[] = {{"24", 4}, {"2200", 200}, {"21", -1}, {"20", -1}, {"2-3", -1},
               {"2abc", -1}, {"34", -1}, {"2999", -1}};
  ASSERT_EQ(MQ_open(q.key()), q.id());
  for (const auto &c : cases) {
    Display disp(q, c.reply);
    disp.start();
    EXPECT_EQ(MQ_connect(q.id()), c.conn) << c.reply;
    disp.stop();
  }
}

TEST_F(MqTest, SilentQueueEndsTheProgramWithStatus7) {
  int id = q.id();
  EXPECT_EXIT(
      {
        MQ_set_timeout(1);
        MQ_connect(id);
      },
      ::testing::ExitedWithCode(MQ_EXIT_STATUS), "Queue not responding!!");
}

int alarms = 0;
void count_alarm(int) { alarms++; }

TEST_F(MqTest, ReplacementHandlerEndsTheWaitWithAnError) {
  MQ_set_timeout(1);
  MQ_set_to_func(count_alarm);
  ASSERT_EQ(MQ_open(q.key()), q.id());
  alarms = 0;
  char text[MQ_TEXT_LEN] = "junk";
  EXPECT_EQ(MQ_get(q.id(), 3, text), -1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(alarms, 1);
}

/* The alarm only marks the time-out; the send it interrupts hears of it,
 * ends the program by default, or fails after the replacement handler. */
TEST_F(MqTest, SendToAFullQueueTimesOut) {
  ASSERT_EQ(MQ_open(q.key()), q.id());
  mqueuebuf buf{};
  buf.mtype = 5;
  while (msgsnd(q.id(), &buf, MQ_MSG_SIZE, IPC_NOWAIT) == 0) {
  }
  ASSERT_EQ(errno, EAGAIN);
  MQ_set_timeout(1);
  EXPECT_EXIT(MQ_put(q.id(), 3, "lost"), ::testing::ExitedWithCode(MQ_EXIT_STATUS),
              "Queue not responding!!");
  MQ_set_to_func(count_alarm);
  alarms = 0;
  EXPECT_EQ(MQ_put(q.id(), 3, "lost"), -1);
  EXPECT_EQ(alarms, 1);
}

/* ---- the exchange at start-up ------------------------------------------ */

class MqExchange : public resutil::ResTest {
 protected:
  void SetUp() override {
    resutil::ResTest::SetUp();
    ASSERT_GE(q.id(), 0);
    MQ_reset();
    MQ_set_timeout(3);
  }
  void TearDown() override {
    MQ_reset();
    resutil::ResTest::TearDown();
  }
  std::string element() const { return std::string("#") + std::to_string(q.key()); }
  TestQueue q;
};

TEST_F(MqExchange, QueriesTakesValuesSendsOwnAndForwardsTheCommandLine) {
  write("a.cfg", "*city_file: mine.cty\n*file_path: /files/\n*stat_prior: 3\n");
  Display disp(q);
  disp.values = {{"file_path", "/display/"}, {"hour", "12"}};
  disp.closing = {"current"};
  disp.start();
  testing::internal::CaptureStderr();
  init({"-df", file("a.cfg") + ":" + element(), "-message", "warn", "-ba"});
  std::string err = testing::internal::GetCapturedStderr();
  disp.stop();

  EXPECT_EQ(err, "ZIRurud not running!\n");
  EXPECT_EQ(get("file_path"), "/display/");  // the display's value replaces the file's
  EXPECT_EQ(get("hour"), "12");
  EXPECT_EQ(get("city_file"), "mine.cty");
  EXPECT_FALSE(MQ_res_linked());

  auto got = disp.received();
  ASSERT_GT(got.size(), 3u);
  EXPECT_EQ(got[0], std::string("/") + std::to_string(getuid()));
  size_t queries = 0;
  std::vector<std::string> rest;
  for (size_t i = 1; i < got.size(); i++) {
    EXPECT_EQ(got[i][0], '3') << got[i];  // every text carries connection number 3
    if (got[i].rfind("3query res ", 0) == 0)
      queries++;
    else
      rest.push_back(got[i]);
  }
  EXPECT_EQ(queries, 28u);  // every definition of the program's table
  EXPECT_EQ(got[1], "3query res help");
  // own values are offered only where the display has none, then the
  // command line is forwarded and the link ends
  const std::vector<std::string> want = {"3set res city_file mine.cty", "3set res stat_prior 3",
                                         "3set res message warn", "3set res batch ", "3quit"};
  EXPECT_EQ(rest, want);
}

TEST_F(MqExchange, DisplayWithoutAnswersAfterHandshakeEndsTheProgram) {
  EXPECT_EXIT(
      {
        Display disp(q);
        disp.silent_after_handshake = true;
        disp.start();
        MQ_set_timeout(1);
        init({"-df", element()});
      },
      ::testing::ExitedWithCode(MQ_EXIT_STATUS), "Queue not responding!!");
}

TEST_F(MqExchange, RefusedHandshakeWarnsAndDecodingGoesOn) {
  write("a.cfg", "*file_path: /a/\n");
  Display disp(q, "5");
  disp.start();
  testing::internal::CaptureStderr();
  init({"-df", element() + ":" + file("a.cfg")});
  std::string err = testing::internal::GetCapturedStderr();
  disp.stop();
  EXPECT_EQ(err, "ZIRurud window: " + std::to_string(q.key()) + " unable to connect\n");
  EXPECT_EQ(get("file_path"), "/a/");
  EXPECT_FALSE(MQ_res_linked());
}

}  // namespace
