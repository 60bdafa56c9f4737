/* Line reading, 16-bit byte order and the WMO number / identifier mapping. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "duver/tools.h"

namespace {

/* A read-only stream over text (binary-safe). */
struct MemFile {
  FILE *f;
  // Writes the text into a temporary file and rewinds it, so readers see it from the start. The
  // destructor closes it.
  explicit MemFile(const std::string &text) {
    f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    rewind(f);
  }
  ~MemFile() { fclose(f); }
};

/* The results of reading a stream to its end with fgetnline. */
struct Piece {
  int n;
  std::string text;
  // Pieces with a negative count are equal regardless of text, since nothing is read at end of
  // file.
  bool operator==(const Piece &o) const { return n == o.n && (n < 0 || text == o.text); }
};

// The buffer has len + 2 bytes filled with '#' and starts as "Q". The check at byte len + 1
// catches writes past len plus a terminator, and "Q" must survive the end-of-file call. guard caps
// a reader that never reaches end of file at 100 calls.
std::vector<Piece> read_all(const std::string &text, int len, int (*reader)(FILE *, char *, int)) {
  MemFile m(text);
  std::vector<Piece> out;
  for (int guard = 0; guard < 100; guard++) {
    /* len + 1 bytes for the reader, one more that must stay untouched */
    std::vector<char> buf(static_cast<size_t>(len) + 2, '#');
    buf[0] = 'Q';
    buf[1] = '\0';
    int n = reader(m.f, buf.data(), len);
    EXPECT_EQ(buf[static_cast<size_t>(len) + 1], '#') << "wrote past len + 1";
    out.push_back({n, n < 0 ? std::string() : std::string(buf.data())});
    if (n < 0) {
      EXPECT_STREQ(buf.data(), "Q") << "string changed at end of file";
      break;
    }
  }
  return out;
}

/* The scan-format reading the line reader is modelled on. */
int reference_fgetnline(FILE *file, char *str, int len) {
  char fmt[32];
  int n = 0;
  // Reads up to len characters that are not a newline; %n records how many were consumed.
  snprintf(fmt, sizeof fmt, "%%%d[^\n]%%n", len);
  int r = fscanf(file, fmt, str, &n);
  // No match means a newline comes next: it is skipped with %*c and reading starts again, and n -
  // 1 removes the skipped character from the count. If another newline follows, an empty line is
  // returned with 0. For "\n\nX", the first call returns 0 and the second returns 1 with "X".
  if (r == 0) {
    snprintf(fmt, sizeof fmt, "%%*c%%%d[^\n]%%n", len);
    r = fscanf(file, fmt, str, &n);
    if (r == 0) {
      str[0] = '\0';
      return 0;
    }
    if (r < 0) return r;
    return n - 1;
  }
  if (r < 0) return r;
  return n;
}

// A final newline makes no difference: both inputs give 2 "AB", 0 "", 2 "CD" and then a negative
// count.
TEST(Tools, FgetnlineThreeLines) {
  std::vector<Piece> want = {{2, "AB"}, {0, ""}, {2, "CD"}, {-1, ""}};
  EXPECT_EQ(read_all("AB\n\nCD", 80, fgetnline), want);
  EXPECT_EQ(read_all("AB\n\nCD\n", 80, fgetnline), want);
}

// With len 3, "ABCDEFG" comes back as ABC, DEF and G. The newline after G only ends that line, so
// no empty piece appears before "HI".
TEST(Tools, FgetnlineLongLineComesInPieces) {
  std::vector<Piece> want = {{3, "ABC"}, {3, "DEF"}, {1, "G"}, {2, "HI"}, {-1, ""}};
  EXPECT_EQ(read_all("ABCDEFG\nHI\n", 3, fgetnline), want);
}

TEST(Tools, FgetnlineMatchesScanFormat) {
  const char *texts[] = {"",         "\n",          "\n\n",       "\n\nX",       "AB",
                         "AB\n",     "\nAB",        "A\r\nB\r\n", "ABC\nDEF",    "ABCDEF\n\n\nGH",
                         "   \n  x", "12345678\n9", "\n\n\n\n",   "x\n\ny\n\n\n"};
  for (const char *t : texts)
    for (int len : {1, 2, 3, 8, 80}) {
      SCOPED_TRACE(std::string("text=") + t + " len=" + std::to_string(len));
      EXPECT_EQ(read_all(t, len, fgetnline), read_all(t, len, reference_fgetnline));
    }
}

// A null stream, a null buffer or a len of 0 each give a negative result, and the buffer is left
// as it was.
TEST(Tools, FgetnlineBadArguments) {
  MemFile m("AB\n");
  char buf[4] = "Q";
  EXPECT_LT(fgetnline(nullptr, buf, 3), 0);
  EXPECT_LT(fgetnline(m.f, nullptr, 3), 0);
  EXPECT_LT(fgetnline(m.f, buf, 0), 0);
  EXPECT_STREQ(buf, "Q");
}

// fgetstring gives 1 for a line with text and 0 for a blank line, where fgetnline gives the
// length.
TEST(Tools, FgetstringCountsItems) {
  std::vector<Piece> want = {{1, "AB"}, {0, ""}, {1, "CD"}, {-1, ""}};
  EXPECT_EQ(read_all("AB\n\nCD\n", 80, fgetstring), want);
}

// swap_setup(0) always swaps and swap_short returns 0. With -1 nothing is swapped and -1 is
// returned. With 1 or 2 the file order is big- or little-endian, and bytes are swapped only when
// the host differs. The setting persists between calls, so it is reset to 0 at the end.
TEST(Tools, ByteOrder) {
  const unsigned short one = 1;
  const bool little = *reinterpret_cast<const unsigned char *>(&one) != 0;
  unsigned char b[2] = {0x12, 0x34};

  swap_setup(0);
  EXPECT_EQ(swap_short(b), 0);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[1], 0x12);

  swap_setup(-1);
  EXPECT_EQ(swap_short(b), -1);
  EXPECT_EQ(b[0], 0x34);

  swap_setup(2); /* little-endian file */
  EXPECT_EQ(swap_short(b), little ? -1 : 0);
  swap_setup(1); /* big-endian file */
  EXPECT_EQ(swap_short(b), little ? 0 : -1);
  swap_setup(0);
}

// With little-endian records, 0x0102 is written as 02 01 and -2 as FE FF, whatever the host order.
// Each call returns 1.
TEST(Tools, FwriteShortSwapWritesFileOrder) {
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  swap_setup(2); /* records are little-endian */
  short v = 0x0102;
  EXPECT_EQ(fwrite_short_swap(&v, f), 1);
  short w = -2;
  EXPECT_EQ(fwrite_short_swap(&w, f), 1);
  rewind(f);
  unsigned char bytes[4] = {};
  ASSERT_EQ(fread(bytes, 1, 4, f), 4u);
  fclose(f);
  const unsigned char want[4] = {0x02, 0x01, 0xFE, 0xFF};
  EXPECT_EQ(memcmp(bytes, want, 4), 0);
  swap_setup(0);
}

struct WmoCase {
  int wmo;
  const char *id;
  // Numbers with no prefix row come back from their digits with rc -1; "-9999" is rejected, giving
  // 99999.
  int back; /* id_to_wmo of id */
  int rc;
};

// Numbers covered by a prefix row become letters plus trailing digits, as 72469 becomes "K2469".
// Other numbers are written as five zero-padded digits.
TEST(Tools, WmoToIdAndBack) {
  const WmoCase cases[] = {
      {1384, "EN384", 1384, 0},   {3772, "EG772", 3772, 0},   {72469, "K2469", 72469, 0},
      {74001, "K4001", 74001, 0}, {71123, "CY123", 71123, 0}, {40400, "OE400", 40400, 0},
      {41100, "OE100", 41100, 0}, {41170, "OE170", 41170, 0}, {31234, "X1234", 31234, 0},
      {51234, "Z1234", 51234, 0}, {61024, "DR024", 61024, 0}, {21234, "U1234", 21234, 0},
      {94123, "Y4123", 94123, 0}, {91701, "N1701", 91701, 0}, {47090, "RK090", 47090, 0},
      {99999, "99999", 99999, -1}, {5000, "05000", 5000, -1}, {-9999, "-9999", 99999, -1},
      {0, "00000", 0, -1},        {999, "00999", 999, -1},    {67754, "67754", 67754, -1},
  };
  for (const WmoCase &c : cases) {
    SCOPED_TRACE(c.wmo);
    char id[WMO_ID_SIZE];
    EXPECT_EQ(wmo_to_id(id, c.wmo), 0);
    EXPECT_STREQ(id, c.id);
    int back = 0;
    EXPECT_EQ(id_to_wmo(id, &back), c.rc);
    EXPECT_EQ(back, c.back);
  }
}

// Numbers outside 0..99999 still yield five characters. The byte at WMO_ID_SIZE stays untouched,
// so nothing is written beyond the identifier buffer.
TEST(Tools, WmoToIdStaysInsideSixBytes) {
  for (int wmo : {100000, 123456, -99999, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(wmo);
    char id[WMO_ID_SIZE + 4];
    memset(id, '#', sizeof id);
    wmo_to_id(id, wmo);
    EXPECT_EQ(strlen(id), 5u);
    EXPECT_EQ(id[WMO_ID_SIZE], '#');
  }
}

/* Every number that a row of the table covers comes back from its
 * identifier. */
TEST(Tools, WmoRoundTripOverAllNumbers) {
  int prefixed = 0;
  // Every number from 0 to 99999 must come back from its own identifier. Identifiers starting with
  // a digit return -1 but still carry the number. More than 60000 numbers must map to a prefix.
  for (int wmo = 0; wmo <= 99999; wmo++) {
    char id[WMO_ID_SIZE];
    wmo_to_id(id, wmo);
    int back = -1;
    int rc = id_to_wmo(id, &back);
    if (id[0] >= '0' && id[0] <= '9') {
      ASSERT_EQ(rc, -1) << wmo;
      ASSERT_EQ(back, wmo) << wmo;
    } else {
      prefixed++;
      ASSERT_EQ(rc, 0) << wmo << " " << id;
      ASSERT_EQ(back, wmo) << wmo << " " << id;
    }
  }
  EXPECT_GT(prefixed, 60000);
}

struct IdCase {
  const char *id;
  int rc;
  int wmo;
};

TEST(Tools, IdToWmo) {
  // Malformed identifiers give -1 and 99999. Prefixes with no row, including lower case and a
  // blank, still give 0 with only the three digits: "en384" gives 384, while "EN384" gives 1384.
  // The OE rows depend on the digits: OE300 gives 300, OE301 gives 40301, OE299 gives 41299.
  const IdCase cases[] = {
      {"KDEN", -1, 99999},  {"72469", -1, 72469}, {"QQ123", 0, 123},    {"OE300", 0, 300},
      {"OE301", 0, 40301},  {"OE299", 0, 41299},  {"UA123", 0, 20000},  {"XB999", 0, 30000},
      {"YZ100", 0, 90000},  {"Y5999", 0, 95999},  {"ZK123", 0, 47123},  {"ZM001", 0, 44001},
      {"ZQ123", 0, 123},    {"Z0012", 0, 50012},  {"HA123", 0, 63123},  {"FV780", 0, 67780},
      {"K1234", 0, 234},    {"EN38A", -1, 99999}, {"1EN38", -1, 99999}, {"EN3845", -1, 99999},
      {"", -1, 99999},      {"7246", -1, 99999},  {"en384", 0, 384},    {"E 384", 0, 384},
  };
  for (const IdCase &c : cases) {
    SCOPED_TRACE(c.id);
    int wmo = -5;
    EXPECT_EQ(id_to_wmo(c.id, &wmo), c.rc);
    EXPECT_EQ(wmo, c.wmo);
  }
  // A null identifier sets 99999 and returns -1; a null output pointer is allowed and only the
  // return code is given.
  int wmo = 0;
  EXPECT_EQ(id_to_wmo(nullptr, &wmo), -1);
  EXPECT_EQ(wmo, 99999);
  EXPECT_EQ(id_to_wmo("EN384", nullptr), 0);
}

}  // namespace
