/* Text routines: comparison, bounded append, in-place trimming and
 * replacement, line cleaning and list splitting. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "duver/string.h"

namespace {

// stricmp returns a byte difference such as -'c', so results are reduced to -1, 0 or 1 before
// comparing.
int sign(int v) { return (v > 0) - (v < 0); }

// A negative n selects stricmp; any other n is passed to strnicmp.
struct CmpCase {
  const char *a, *b;
  int n;    /* -1: stricmp, else strnicmp with this n */
  int sign; /* expected sign of the result */
};

TEST(String, CaseBlindComparison) {
  const CmpCase cases[] = {
      {"METAR", "metar", -1, 0},   {"ab", "abc", -1, -1},     {"abc", "ab", -1, 1},
      {"", "", -1, 0},             {"a", "B", -1, -1},        {"SPECI", "speci", -1, 0},
      {"SAUS70", "saus", 4, 0},    {"SAUS70", "saus", 5, 1},  {"SAUS70", "sAUS71", 6, -1},
      {"SAUS70", "sAUS71", 5, 0},  {"abc", "xyz", 0, -1},     {"abc", "ayz", 0, 0},
      {"abc", "ayz", 1, 0},        {"abc", "ayz", 2, -1},     {"", "x", 3, -1},
      {"set title", "SET", 3, 0},  {"se", "set", 3, -1},      {"exitnow", "EXIT", 4, 0},
  };
  for (const CmpCase &c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b + " n=" + std::to_string(c.n));
    int r = c.n < 0 ? stricmp(c.a, c.b) : strnicmp(c.a, c.b, c.n);
    EXPECT_EQ(sign(r), c.sign);
  }
  // The shorter string ends at its terminator, so the result is 0 - 'c'. A null on either side
  // returns 1, not a sign from comparing.
  EXPECT_EQ(stricmp("ab", "abc"), -'c');
  EXPECT_EQ(stricmp(nullptr, "x"), 1);
  EXPECT_EQ(stricmp("x", nullptr), 1);
  EXPECT_EQ(strnicmp(nullptr, "x", 3), 1);
}

// The third argument caps the length of the result. Here 248 'x' plus "12345" is cut to 250 and
// still returns 1. A string already at the cap returns 0 and stays as it is.
TEST(String, BoundedAppend) {
  char buf[251];
  memset(buf, 'x', 248);
  buf[248] = '\0';
  EXPECT_EQ(strmcat(buf, "12345", 250), 1);
  EXPECT_EQ(strlen(buf), 250u);
  EXPECT_EQ(std::string(buf + 248), "12");
  EXPECT_EQ(strmcat(buf, "z", 250), 0); /* full */
  EXPECT_EQ(strlen(buf), 250u);

  char small[8] = "ab";
  // Any append that fits or is cut short returns 1, including an empty one; for example, "abcd" +
  // "efghij" with cap 7 gives "abcdefg". A null argument or a cap of zero or less returns 0.
  EXPECT_EQ(strmcat(small, "cd", 7), 1);
  EXPECT_STREQ(small, "abcd");
  EXPECT_EQ(strmcat(small, "", 7), 1);
  EXPECT_STREQ(small, "abcd");
  EXPECT_EQ(strmcat(small, "efghij", 7), 1);
  EXPECT_STREQ(small, "abcdefg");
  EXPECT_EQ(strmcat(nullptr, "a", 7), 0);
  EXPECT_EQ(strmcat(small, nullptr, 7), 0);
  EXPECT_EQ(strmcat(small, "a", 0), 0);
  EXPECT_EQ(strmcat(small, "a", -3), 0);

  /* An unterminated first argument is never read beyond m bytes. */
  char raw[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(strmcat(raw, "x", 4), 0);
}

/* One in-place transformation of a string. */
struct EditCase {
  const char *name;
  const char *in;
  const char *out;
  int result;
};

// Copies the input, with its terminator, into an exactly sized writable buffer so each function
// edits in place. Both the return value and the resulting text are then checked.
void run_edits(const std::vector<EditCase> &cases, int (*fn)(char *)) {
  for (const EditCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> buf(c.in, c.in + strlen(c.in) + 1);
    EXPECT_EQ(fn(buf.data()), c.result);
    EXPECT_STREQ(buf.data(), c.out);
  }
}

// Return values differ by function: trim_string and strip_escape give 0, wstrim_string gives 1
// even for null, and low_string gives 1 unless the string is empty or null. trim_cr_string drops
// CRs only when they end the string. wstrim_string removes every CR and LF, wherever it is, plus
// trailing blanks. strip_escape drops each backslash and keeps the character after it.
TEST(String, TrimFamilies) {
  run_edits({{"blanks", "KDEN   ", "KDEN", 0},
             {"only blanks", "   ", "", 0},
             {"inner kept", " a b ", " a b", 0},
             {"tab kept", "a\t", "a\t", 0},
             {"empty", "", "", 0}},
            trim_string);
  run_edits({{"crs", "line\r\r", "line", 0},
             {"cr then blank", "line\r ", "line\r ", 0},
             {"inner cr", "a\rb", "a\rb", 0}},
            trim_cr_string);
  run_edits({{"cr lf blanks", "text  \r\n", "text", 1},
             {"cr then blanks", "text\r   ", "text", 1},
             {"inner line ends", "a\rb\nc", "abc", 1},
             {"only line ends", "\r\n\n", "", 1},
             {"empty", "", "", 1}},
            wstrim_string);
  run_edits({{"escaped comma", "a\\,b", "a,b", 0},
             {"doubled", "a\\\\b", "a\\b", 0},
             {"trailing", "ab\\", "ab", 0},
             {"tripled", "\\\\\\x", "\\x", 0},
             {"none", "plain", "plain", 0}},
            strip_escape);
  run_edits({{"mixed", "KDEN Metar 12Z", "kden metar 12z", 1},
             {"high bytes kept", "A\xC4Z", "a\xC4z", 1},
             {"empty", "", "", 0}},
            low_string);
  EXPECT_EQ(trim_string(nullptr), 0);
  EXPECT_EQ(wstrim_string(nullptr), 1);
  EXPECT_EQ(low_string(nullptr), 0);
}

// fill_string replaces every occurrence of one character; strip_string removes every occurrence.
// Both return 0, and both do so for null too.
TEST(String, FillAndStrip) {
  char a[] = "A_B__C";
  EXPECT_EQ(fill_string(a, '_', ' '), 0);
  EXPECT_STREQ(a, "A B  C");
  char b[] = "12/34//";
  EXPECT_EQ(strip_string(b, '/'), 0);
  EXPECT_STREQ(b, "1234");
  char c[] = "///";
  strip_string(c, '/');
  EXPECT_STREQ(c, "");
  char d[] = "abc";
  strip_string(d, '\0'); /* the terminator is not a character to strip */
  EXPECT_STREQ(d, "abc");
  EXPECT_EQ(fill_string(nullptr, 'a', 'b'), 0);
  EXPECT_EQ(strip_string(nullptr, 'a'), 0);
}

// Control characters at the end are removed. Tabs, control characters inside the line and high
// bytes become blanks; for example, "ab\xA0\r\n" keeps its high byte as a trailing blank. A
// non-empty line returns 1; an empty or null line returns 0.
TEST(String, CleanLine) {
  run_edits({{"crlf", "KDEN 121756Z\r\n", "KDEN 121756Z", 1},
             {"tab inside", "a\tb", "a b", 1},
             {"high byte inside", "a\x85" "b", "a b", 1},
             {"high byte last", "ab\xA0\r\n", "ab ", 1},
             {"controls only", "\r\n\x01", "", 1},
             {"leading control", "\x03KDEN", " KDEN", 1},
             {"printable", "SAUS70 KWBC 121800", "SAUS70 KWBC 121800", 1},
             {"empty", "", "", 0}},
            clean_line);
  EXPECT_EQ(clean_line(nullptr), 0);
}

struct SplitCase {
  const char *in;
  char delim;
  int rc;
  std::vector<std::string> items;
};

// Trailing empty items are dropped ("a,b,," gives two items), but leading and inner empty items
// are kept. ",,," gives one empty item. A '\0' delimiter leaves the whole string as one item.
// Empty or null input returns -1 with argc 0 and argv null.
TEST(String, ParseString) {
  const SplitCase cases[] = {
      {"x", ',', 0, {"x"}},
      {"a,b,c", ',', 0, {"a", "b", "c"}},
      {"a,,b", ',', 0, {"a", "", "b"}},
      {"a,b,,", ',', 0, {"a", "b"}},
      {",a", ',', 0, {"", "a"}},
      {",,,", ',', 0, {""}},
      {"warn,+out3,fi=/tmp/run.log", ',', 0, {"warn", "+out3", "fi=/tmp/run.log"}},
      {".:/home/zel/etc:/usr/local/zel/etc", ':', 0, {".", "/home/zel/etc", "/usr/local/zel/etc"}},
      {"a b", ',', 0, {"a b"}},
      {"a,b", '\0', 0, {"a,b"}},
      {"", ',', -1, {}},
  };
  for (const SplitCase &c : cases) {
    SCOPED_TRACE(c.in);
    // argc and argv start as garbage, so the test shows parse_string overwrites both, even when it
    // fails.
    int argc = 99;
    char **argv = reinterpret_cast<char **>(&argc);
    EXPECT_EQ(parse_string(c.in, c.delim, &argc, &argv), c.rc);
    ASSERT_EQ(argc, static_cast<int>(c.items.size()));
    if (c.rc != 0) {
      EXPECT_EQ(argv, nullptr);
    }
    for (int i = 0; i < argc; i++) EXPECT_EQ(argv[i], c.items[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(free_parsed_array(argc, argv), 0);
  }
  int argc = 5;
  char **argv = nullptr;
  EXPECT_EQ(parse_string(nullptr, ',', &argc, &argv), -1);
  EXPECT_EQ(argc, 0);
  EXPECT_EQ(argv, nullptr);
  EXPECT_EQ(free_parsed_array(0, nullptr), 0);
  EXPECT_EQ(free_parsed_array(3, nullptr), 0);
}

// The items sit in one allocation: "ab,cd,ef" puts the items at offsets 0, 3 and 6, each item
// being 2 characters plus a terminator. This is why one free_parsed_array call releases them all.
TEST(String, ParsedItemsShareOneBuffer) {
  int argc;
  char **argv;
  ASSERT_EQ(parse_string("ab,cd,ef", ',', &argc, &argv), 0);
  ASSERT_EQ(argc, 3);
  EXPECT_EQ(argv[1], argv[0] + 3);
  EXPECT_EQ(argv[2], argv[0] + 6);
  free_parsed_array(argc, argv);
}

}  // namespace
