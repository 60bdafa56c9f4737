/* The small pieces every module shares: the bounded copy, the prefix
 * tests, the character classes and the file owner. */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "duver/string.h"
#include "duver/tools.h"

namespace {

constexpr char GUARD = '#';

struct CopyCase {
  const char *src;
  size_t size;     /* room given to the copy */
  size_t len;      /* str_copy_n only: bytes of src looked at; 0: str_copy */
  const char *out; /* what dst holds afterwards (unchanged guard: "#") */
  bool cut;
};

TEST(Toolkit, BoundedCopy) {
  const CopyCase cases[] = {
      {"METAR", 6, 0, "METAR", false},  /* just fits */
      {"METAR", 5, 0, "META", true},    /* one byte short */
      {"METAR", 2, 0, "M", true},
      {"METAR", 1, 0, "", true},        /* only the terminator fits */
      {"", 1, 0, "", false},
      {"", 8, 0, "", false},
      {"METAR", 0, 0, "#", true},       /* no room: nothing written */
      {"", 0, 0, "#", false},
      {nullptr, 4, 0, "", false},       /* null source copies as "" */
      {"KXYZ 121756Z", 10, 4, "KXYZ", false}, /* a word inside a line */
      {"KXYZ 121756Z", 4, 4, "KXY", true},
      {"KXYZ 121756Z", 1, 4, "", true},
      {"KXYZ 121756Z", 0, 4, "#", true},
      {"AB", 10, 6, "AB", false},       /* the span ends early at a NUL */
      {"ABCDEF", 10, 0, "ABCDEF", false},
  };
  for (const CopyCase &c : cases) {
    SCOPED_TRACE(std::string(c.src ? c.src : "(null)") + " size=" + std::to_string(c.size) +
                 " len=" + std::to_string(c.len));
    char buf[16];
    memset(buf, GUARD, sizeof buf);
    bool cut = c.len == 0 ? str_copy(buf, c.size, c.src) : str_copy_n(buf, c.size, c.src, c.len);
    EXPECT_EQ(cut, c.cut);
    if (c.size == 0) {
      EXPECT_EQ(buf[0], GUARD);
    } else {
      EXPECT_STREQ(buf, c.out);
      /* never a byte beyond the room it was given */
      for (size_t i = c.size; i < sizeof buf; i++) EXPECT_EQ(buf[i], GUARD) << "byte " << i;
    }
  }
}

/* A fixed field that is full has no terminator of its own: a span copy
 * stops at the field's end. */
TEST(Toolkit, CopyOfAFullFieldStopsAtItsEnd) {
  const char field[4] = {'K', 'X', 'Y', 'Z'};
  char out[sizeof field + 1];
  EXPECT_FALSE(str_copy_n(out, sizeof out, field, sizeof field));
  EXPECT_STREQ(out, "KXYZ");
}

struct PrefixCase {
  const char *s, *prefix;
  bool exact, nocase;
};

TEST(Toolkit, PrefixTests) {
  const PrefixCase cases[] = {
      {"SACN31", "SACN", true, true},  {"sacn31", "SACN", false, true},
      {"SA", "SACN", false, false},    {"", "", true, true},
      {"METAR", "", true, true},       {"", "M", false, false},
      {"range=3", "range", true, true}, {"RANGE", "range", false, true},
      {"** 215", "** 21", true, true}, {"\xC9T\xC9", "\xC9T", true, true},
      {"\xE9t", "\xC9T", false, false}, /* no case folding beyond ASCII */
  };
  for (const PrefixCase &c : cases) {
    SCOPED_TRACE(std::string(c.s) + " | " + c.prefix);
    EXPECT_EQ(str_starts(c.s, c.prefix), c.exact);
    EXPECT_EQ(str_starts_nocase(c.s, c.prefix), c.nocase);
  }
  EXPECT_FALSE(str_starts(nullptr, "x"));
  EXPECT_FALSE(str_starts("x", nullptr));
  EXPECT_FALSE(str_starts_nocase(nullptr, ""));
}

/* Every byte value, as a (possibly negative) char and as unsigned char,
 * against the classes of the C locale written out. */
TEST(Toolkit, CharacterClassesCoverEveryByte) {
  for (int v = CHAR_MIN; v <= UCHAR_MAX; v++) {
    const int u = static_cast<unsigned char>(v);
    SCOPED_TRACE(v);
    const bool space = u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
    const bool digit = u >= '0' && u <= '9';
    const bool upper = u >= 'A' && u <= 'Z', lower = u >= 'a' && u <= 'z';
    EXPECT_EQ(c_isspace(v), space);
    EXPECT_EQ(c_isdigit(v), digit);
    EXPECT_EQ(c_isupper(v), upper);
    EXPECT_EQ(c_islower(v), lower);
    EXPECT_EQ(c_isalpha(v), upper || lower);
    EXPECT_EQ(c_isalnum(v), upper || lower || digit);
    EXPECT_EQ(static_cast<unsigned char>(c_toupper(v)), lower ? u - 'a' + 'A' : u);
    EXPECT_EQ(static_cast<unsigned char>(c_tolower(v)), upper ? u - 'A' + 'a' : u);
  }
  const char high = static_cast<char>(0xE9); /* negative where char is signed */
  EXPECT_FALSE(c_isalpha(high));
  EXPECT_EQ(c_toupper(high), high);
}

int closes = 0;
int counting_close(FILE *f) {
  closes++;
  return fclose(f);
}

TEST(Toolkit, FileHolderClosesOnceUnlessReleased) {
  closes = 0;
  {
    FileHolder<counting_close> f(tmpfile());
    ASSERT_TRUE(f);
    fputs("x", f.get());
  }
  EXPECT_EQ(closes, 1);
  {
    FileHolder<counting_close> none(nullptr); /* nothing to close */
  }
  EXPECT_EQ(closes, 1);
  FILE *kept = nullptr;
  {
    FileHolder<counting_close> f(tmpfile());
    kept = f.release();
  }
  EXPECT_EQ(closes, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(fclose(kept), 0);
  FileHolder<> plain(tmpfile()); /* closed with fclose at the end of the test */
  EXPECT_TRUE(plain);
}

}  // namespace
