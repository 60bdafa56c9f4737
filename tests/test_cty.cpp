/* Station file reading, the station table and its lookups and selection. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "duver/cty_read.h"
#include "duver/cty_tool.h"
#include "duver/files.h"
#include "duver/maptran.h"
#include "duver/resrc.h"
#include "duver/table.h"
#include "testutil.h"

using testutil::data_path;
using testutil::TempDir;
using testutil::write_file;

namespace {

// Resets resources, the station table and map state before and after each test, so a RES_put
// value, a loaded table or a domain setting does not carry into the next test.
class CtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RES_reset();
    CTY_reset();
    MAP_reset();
  }
  void TearDown() override {
    CTY_reset();
    MAP_reset();
    RES_reset();
  }
  static std::string fixture(const char *name) { return data_path(std::string("cty/") + name); }
  // -1 tells that no table exists, which is distinct from an empty one.
  static int loaded() {
    TAB_table *tab = CTY_get_table();
    return tab ? tab->num_entry : -1;
  }
  /* Identifiers of the kind-1 table in load order. */
  static std::vector<std::string> loaded_ids() {
    std::vector<std::string> ids;
    TAB_table *tab = CTY_get_table();
    if (!tab) return ids;
    TAB_first(tab);
    while (void *rec = TAB_next(tab)) ids.push_back(static_cast<CTY_data *>(rec)->id);
    return ids;
  }
};

/* Reads the first station of a one-line file. */
int read_one(const std::string &text, CTY_data *data) {
  TempDir dir;
  write_file(dir.file("one.cty"), text);
  // -2 marks a file that could not be opened, distinct from the -1 CTY_read gives when no station
  // is found.
  int fd = CTY_open(dir.file("one.cty").c_str(), 0, 0);
  if (fd < 0) return -2;
  // The return value counts the fields of the line that were filled before the first word that did
  // not fit.
  int n = CTY_read(fd, data);
  CTY_close(fd);
  return n;
}

// A star before the priority sets mos and a star after it sets ua: *2* sets both, *3 sets only
// mos, 0* sets only ua. A full line gives 10 fields. A word that fails to parse stops the count,
// so BADPRI stops at 4 and leaves the later values at their missing marks, with num at 0.
TEST_F(CtyTest, ReadsLineFieldsAndPriorityForms) {
  struct Case {
    const char *line;
    int fields;
    const char *id;
    int prior;
    char mos, ua;
    float el;
    int wmo, num;
  };
  const Case cases[] = {
      {"DENVER CO US KDEN *2* 39.83 -104.65 1656 72565 17\n", 10, "KDEN", 2, '*', '*', 1656, 72565, 17},
      {"DENVER CO US KDEN 1 39.83 -104.65 1656 72565 17\n", 10, "KDEN", 1, ' ', ' ', 1656, 72565, 17},
      {"DENVER CO US KDEN *3 39.83 -104.65 1656 72565 17\n", 10, "KDEN", 3, '*', ' ', 1656, 72565, 17},
      {"DENVER CO US KDEN 0* 39.83 -104.65 1656 72565 17\n", 10, "KDEN", 0, ' ', '*', 1656, 72565, 17},
      // elevation above 9000 is missing; 9000 itself is kept
      {"PEAK CO US KPEA 5 39.0 -105.0 9999 72000 1\n", 10, "KPEA", 5, ' ', ' ', -9999, 72000, 1},
      {"PEAK CO US KPEA 5 39.0 -105.0 9000 72000 1\n", 10, "KPEA", 5, ' ', ' ', 9000, 72000, 1},
      // short lines leave the rest missing
      {"NOSEQ CO US KNSQ 4 39.0 -105.0 1600 72001\n", 9, "KNSQ", 4, ' ', ' ', 1600, 72001, 0},
      {"NOPOS CO US KNPS 4\n", 5, "KNPS", 4, ' ', ' ', -9999, -9999, 0},
      // a word that does not fit its field ends the station there
      {"BADPRI CO US KBAD X 39.0 -105.0 1600 72001 1\n", 4, "KBAD", -9999, ' ', ' ', -9999, -9999, 0},
      {"BADLAT CO US KBAD 1 north -105.0 1600 72001 1\n", 5, "KBAD", 1, ' ', ' ', -9999, -9999, 0},
      {"BADWMO CO US KBAD 1 39.0 -105.0 1600 72x01 1\n", 8, "KBAD", 1, ' ', ' ', 1600, -9999, 0},
      {"NANLAT CO US KBAD 1 nan -105.0 1600 72001 1\n", 5, "KBAD", 1, ' ', ' ', -9999, -9999, 0},
      // extra words are ignored, CR LF line ends are blanks
      {"EXTRA CO US KEXT 2 39.0 -105.0 1600 72002 3 more words\r\n", 10, "KEXT", 2, ' ', ' ', 1600, 72002, 3},
      // over-long words are cut to their field
      {"A_NAME_OF_FAR_MORE_THAN_TWENTY COLO USA IDENTIFIER_TOO_LONG 7 1 2 3 4 5\n", 10, "IDENTIFIE", 7, ' ',
       ' ', 3, 4, 5},
      {"   \n\nLATE CO US KLAT 2 39.0 -105.0 1600 72003 4\n", 10, "KLAT", 2, ' ', ' ', 1600, 72003, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    CTY_data d;
    ASSERT_EQ(read_one(c.line, &d), c.fields);
    EXPECT_STREQ(d.id, c.id);
    EXPECT_EQ(d.prior, c.prior);
    EXPECT_EQ(d.mos, c.mos);
    EXPECT_EQ(d.ua, c.ua);
    EXPECT_FLOAT_EQ(d.el, c.el);
    EXPECT_EQ(d.wmo, c.wmo);
    EXPECT_EQ(d.num, c.num);
  }
  CTY_data d;
  // Over-long words are cut to their fields: the name to 20 characters, COLO and USA to CO and US.
  // With X as identifier, the numbers 1 2 3 become priority, latitude and longitude, giving seven
  // fields.
  ASSERT_EQ(read_one("A_NAME_OF_FAR_MORE_THAN_TWENTY COLO USA X 1 2 3\n", &d), 7);
  EXPECT_STREQ(d.name, "A_NAME_OF_FAR_MORE_T");
  EXPECT_STREQ(d.state, "CO");
  EXPECT_STREQ(d.region, "US");
  EXPECT_FLOAT_EQ(d.lat, 2);
  EXPECT_FLOAT_EQ(d.lon, 3);
  // A file of blank lines only, or of no lines, gives -1: no station.
  EXPECT_EQ(read_one("\n  \n", &d), -1);
  EXPECT_EQ(read_one("", &d), -1);
}

TEST_F(CtyTest, ReadNeedsTheOpenFile) {
  CTY_data d;
  // No file has been opened yet, so descriptor 3 is unknown to each of these calls.
  EXPECT_EQ(CTY_read(3, &d), -1);
  EXPECT_EQ(CTY_rewind(3), -1);
  EXPECT_EQ(CTY_close(3), -1);
  EXPECT_EQ(CTY_open(fixture("stations.cty").c_str(), 2, 0), -1);  // no such access
  int fd = CTY_open(fixture("stations.cty").c_str(), 0, 0);
  ASSERT_GE(fd, 0);
  // Only the returned descriptor is accepted; fd + 1 is refused.
  EXPECT_EQ(CTY_read(fd + 1, &d), -1);
  int count = 0;
  while (CTY_read(fd, &d) == CTY_FIELDS) count++;
  EXPECT_EQ(count, 9);
  // After the ninth station the end of file gives -1, and rewinding starts again at KDEN, the
  // first line.
  EXPECT_EQ(CTY_read(fd, &d), -1);
  EXPECT_EQ(CTY_rewind(fd), 0);
  ASSERT_EQ(CTY_read(fd, &d), CTY_FIELDS);
  EXPECT_STREQ(d.id, "KDEN");
  EXPECT_EQ(CTY_close(fd), 0);
  // A closed descriptor reads nothing.
  EXPECT_EQ(CTY_read(fd, &d), -1);
}

/* Short, garbled, over-long and NUL-laden lines neither spill into the
 * next station nor stop the load. */
TEST_F(CtyTest, BadLinesDoNotDisturbTheirNeighbours) {
  TempDir dir;
  std::string text = "FIRST -- XX AAAA 1 10.0 20.0 100 11111 1\n";
  // A line of two huge words has too few fields and is dropped, and its length does not spill into
  // the next line.
  text += std::string(5000, 'Z') + " " + std::string(3000, '9') + "\n";
  text += "short_line CO US SHRT 2 40.5 -105.5\n";
  // Built with an explicit length of 44 so that the NUL byte stays inside the text instead of
  // ending it.
  text += std::string("NUL\0BYTE -- XX NULB 1 11.0 21.0 100 22222 2\n", 44);
  text += "!!! garbage ###\n";
  text += "THIRD -- XX CCCC 1 12.0 22.0 100 33333 3";  // no final line feed
  write_file(dir.file("messy.cty"), text);
  ASSERT_GT(CTY_store(dir.file("messy.cty").c_str(), 1, nullptr, 10), 0);
  // The garbage and Z lines are left out, while SHRT, which stops after its longitude, is kept.
  EXPECT_EQ(loaded_ids(), (std::vector<std::string>{"AAAA", "SHRT", "CCCC"}));

  CTY_data d;
  ASSERT_EQ(CTY_search("SHRT", &d), 1);
  // The elevation and WMO number of the short line are missing, not read from the line that
  // follows.
  EXPECT_FLOAT_EQ(d.lon, -105.5f);
  EXPECT_FLOAT_EQ(d.el, -9999.0f);
  EXPECT_EQ(d.wmo, -9999);
  // A last line without a line feed still yields its station, found here by its WMO number.
  ASSERT_EQ(CTY_search("33333", &d), 1);
  EXPECT_STREQ(d.name, "THIRD");

  // The NUL splits the name into two words, so the line is out of step
  // and left out instead of being read past its terminator.
  EXPECT_EQ(CTY_search("NULB", &d), 0);
  EXPECT_EQ(CTY_search("22222", &d), 0);
}

TEST_F(CtyTest, SearchByIdentifierWmoNumberAndBuoyKey) {
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 1, nullptr, 10), 0);
  EXPECT_EQ(loaded(), 9);
  EXPECT_EQ(CTY_get_store(), 1);
  struct Case {
    const char *key;
    const char *id;  /* null: not found */
  };
  // The number 41001 alone finds nothing; the buoy is reached only through its b key. Lower-case
  // kden finds nothing either, so the table search is case-sensitive, unlike CTY_get further down.
  const Case cases[] = {
      {"KDEN", "KDEN"},   {"72565", "KDEN"},     {"b41001", "41001"}, {"41001", nullptr},
      {"72469", "W-72469"}, {"EN384", "ENGM"},  // letter, any, three digits -> WMO 01384
      {"kden", nullptr},  {"KXXX", nullptr},     {"", nullptr},
      {"99999", nullptr},  // the placeholder of stations without a number finds none of them
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    CTY_data d;
    // A failed search must leave the record as it was, which this marker checks.
    strcpy(d.id, "untouched");
    EXPECT_EQ(CTY_search(c.key, &d), c.id ? 1 : 0);
    EXPECT_STREQ(d.id, c.id ? c.id : "untouched");
  }
  CTY_data d;
  ASSERT_EQ(CTY_search("KDEN", &d), 1);
  EXPECT_STREQ(d.name, "DENVER_INTL");
  EXPECT_STREQ(d.state, "CO");
  EXPECT_STREQ(d.region, "US");
  EXPECT_EQ(d.prior, 2);
  EXPECT_EQ(d.mos, '*');
  EXPECT_EQ(d.ua, '*');
  EXPECT_FLOAT_EQ(d.lat, 39.83f);
  EXPECT_FLOAT_EQ(d.lon, -104.65f);
  EXPECT_FLOAT_EQ(d.el, 1656);
  EXPECT_EQ(d.num, 1);
  ASSERT_EQ(CTY_search("KLXV", &d), 1);
  // KLXV's elevation comes back as the missing mark -9999.
  EXPECT_FLOAT_EQ(d.el, -9999.0f);
}

TEST_F(CtyTest, PriorityLimit) {
  // At limit 1, KDEN (priority 2) is left out; at limit 0 only KCYS remains.
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 1, nullptr, 1), 0);
  EXPECT_EQ(loaded_ids(), (std::vector<std::string>{"KCYS", "CYYZ", "ENGM"}));
  // -9999 takes "stat_prior", default 10
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 1, nullptr, -9999), 0);
  EXPECT_EQ(loaded(), 9);
  // CTY_get_prior reads the resource back, so the next store with -9999 uses 0.
  RES_put("stat_prior", "0");
  EXPECT_EQ(CTY_get_prior(), 0);
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 1, nullptr, -9999), 0);
  EXPECT_EQ(loaded_ids(), std::vector<std::string>{"KCYS"});
}

TEST_F(CtyTest, SelectionListFromIdentifierResource) {
  struct Case {
    const char *identifier;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"all", {"KDEN", "KBDU", "KPUB", "KCYS", "CYYZ", "41001", "W-72469", "ENGM", "KLXV"}},
      {"ALL", {"KDEN", "KBDU", "KPUB", "KCYS", "CYYZ", "41001", "W-72469", "ENGM", "KLXV"}},
      {"KPUB,72564", {"KPUB", "KCYS"}},
      {"ST=CO:P<3", {"KDEN", "KPUB"}},
      {"RA<40:-105:100", {"KDEN", "KBDU", "W-72469"}},
      {"CN=CN,CN:NO", {"CYYZ", "ENGM"}},
      {"nothing", {}},
      /* identifiers in any case beside the other kinds of item */
      /* identifiers in any case beside the other kinds of item; short words
       * that are no identifier select nothing ("ST" and "CN" want a term) */
      {"kden,Cyyz,72564,ENG,LX,DENVER", {"KDEN", "KCYS", "CYYZ", "W-72469"}},
      {"ST,CN,P<3", {"KDEN", "KPUB", "KCYS", "CYYZ", "ENGM"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.identifier);
    // Each comma-separated item selects on its own, and terms joined by ':' within an item must
    // all hold. The table keeps file order whatever the list order: KPUB,72564 gives KPUB then
    // KCYS, the station of WMO 72564. Even a list that selects nothing, such as "nothing", still
    // gets a positive return from CTY_store.
    RES_put("identifier", c.identifier);
    ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 1, nullptr, 10), 0);
    EXPECT_EQ(loaded_ids(), c.ids);
  }
}

TEST_F(CtyTest, SelectionTerms) {
  CTY_data st{};
  strcpy(st.name, "DENVER_INTL");
  strcpy(st.state, "CO");
  strcpy(st.region, "US");
  strcpy(st.id, "KDEN");
  st.prior = 2;
  // KDEN at 39.83, -104.65 lies 0.17 degrees of latitude and 0.35 of longitude from 40,-105,
  // within RA's limit of 100. It lies 4.65 degrees of longitude from 40,-100, beyond that limit.
  // An RA term with only two numbers fails.
  st.lat = 39.83f;
  st.lon = -104.65f;
  st.el = 1656;
  st.wmo = 72565;
  struct Case {
    const char *text;
    bool holds;
  };
  // Comparisons with < and > include equality: with priority 2, both P<2 and P>2 hold, and
  // WMO<72565 holds for 72565. ST, CN and ID need the whole value in any case, while Name matches
  // the start of the name in any case. ST and CN also accept ':' before the value, and the empty
  // term in ST=CO::P<2 is skipped.
  const Case cases[] = {
      {"ST=CO", true},          {"st=co", true},          {"ST=WY", false},
      {"ST=CO_US", true},       {"ST=CO_CN", false},      {"ST=C", false},
      {"ST:CO", true},          {"ST:co_us", true},       {"ST:WY", false},
      {"ST", false},            {"CN=US", true},          {"CN=CN", false},
      {"CN:US", true},          {"CN", false},            {"ID=KDEN", true},
      {"id=kden", true},        {"ID=KDE", false},        {"Name=DEN", true},
      {"NAME=den", true},       {"Name=BOU", false},      {"RA<40:-105:100", true},
      {"RA<40:-100:100", false}, {"RA<40:-105", false},   {"RA<39.83:-104.65:1", true},
      {"P=2", true},            {"P=1", false},           {"P<2", true},
      {"P<1", false},           {"P>2", true},            {"P>3", false},
      {"P<x", false},           {"Lat>39", true},         {"Lat<39", false},
      {"Lat=39.83", true},      {"LON<-104", true},       {"Lon>-104", false},
      {"Elev>1600", true},      {"Elev<1000", false},     {"Elev=1656", true},
      {"WMO=72565", true},      {"WMO=7256", false},      {"WMO<72000", false},
      {"WMO>72000", true},      {"WMO<72565", true},      {"ST=CO:P<2", true},
      {"ST=CO:P<1", false},     {"P<1:ST=CO", false},     {"ST=CO::P<2", true},
      {"ST:CO:CN:US:P>0", true}, {"72565", true},         {"KDEN", true},
      {"kden", true},           {"DENVE", true},          {"DENV", false},
      {"XYZ", false},           {"", false},              {":", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const char *list[] = {c.text};
    // A bare word matches the WMO number or the identifier in any case. DENVE matches by the start
    // of the name but DENV does not, and an empty text or a lone colon matches nothing.
    EXPECT_EQ(CTY_data_cmp(1, list, &st), c.holds ? 0 : -1);
  }
  const char *list[] = {"KBOU", "ST=WY", "ST=CO", "KDEN"};
  // With several items, the result is the index of the first item that holds: KBOU and ST=WY fail,
  // so ST=CO at index 2 is returned.
  EXPECT_EQ(CTY_data_cmp(4, list, &st), 2);
  EXPECT_EQ(CTY_data_cmp(2, list, &st), -1);
  // An empty list, with or without a pointer, gives 1, distinct from the 0 returned when the first
  // item holds.
  EXPECT_EQ(CTY_data_cmp(0, list, &st), 1);
  EXPECT_EQ(CTY_data_cmp(0, nullptr, &st), 1);
}

TEST_F(CtyTest, DomainLimitedLoad) {
  // A latitude/longitude grid of 1-degree spacing over Colorado: 37..41 N,
  // 102..109 W, plus the margin of three spacings.
  Domain dom{};
  dom.proj = MAP_LATLON;
  dom.plat = -9999;
  dom.plon = -9999;
  dom.param[0] = -9999;
  dom.clat = 39;
  dom.clon = -105.5f;
  dom.dx = 1;
  dom.dy = 1;
  dom.nx = 8;
  dom.ny = 5;
  // With the margin, the box reaches 34 to 44 N and 112 to 99 W, so CYYZ at 79.6 W lies outside
  // and is dropped.
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 1, &dom, 10), 0);
  EXPECT_EQ(loaded_ids(),
            (std::vector<std::string>{"KDEN", "KBDU", "KPUB", "KCYS", "W-72469", "KLXV"}));
}

TEST_F(CtyTest, CompactKindsAndIdentifierRules) {
  CTY_locate loc;
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 2, nullptr, 10), 0);
  EXPECT_EQ(CTY_get_store(), 2);
  // Kind 2 keeps compact CTY_locate entries that hold the WMO number, priority, elevation and an
  // x, y position.
  ASSERT_EQ(CTY_search("KDEN", &loc), 1);
  EXPECT_EQ(loc.wmo, 72565);
  EXPECT_EQ(loc.pr, 2);
  EXPECT_FLOAT_EQ(loc.el, 1656);
  EXPECT_FLOAT_EQ(loc.x, 39.83f);  // no domain: the position itself
  EXPECT_FLOAT_EQ(loc.y, -104.65f);
  EXPECT_EQ(CTY_search("W-72469", &loc), 0);  // rule 0: the WMO key stands in
  ASSERT_EQ(CTY_search("72469", &loc), 1);
  EXPECT_STREQ(loc.id, "72469");

  struct Case {
    int rule;
    const char *search;
    const char *id;
  };
  const Case cases[] = {
      {1, "KBDU", "KBDU"},  {1, "72565", "72565"},  // rule 1: identifier only for 99999
      {2, "KDEN", "KDEN"},  {2, "72469", "K2469"},  // rule 2: wmo_to_id for no identifier
      {2, "b41001", "41001"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.search);
    CTY_set_id_type(c.rule);
    ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 2, nullptr, 10), 0);
    ASSERT_EQ(CTY_search(c.search, &loc), 1);
    EXPECT_STREQ(loc.id, c.id);
  }
  EXPECT_EQ(CTY_search("KDEN", &loc), 1);  // KDEN is its own key

  CTY_set_id_type(0);
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 3, nullptr, 10), 0);
  char pos[32];
  // Kind 3 is keyed by position text: latitude and longitude in tenths of degrees, printed five
  // and six characters wide, as rebuilt here for KDEN.
  snprintf(pos, sizeof pos, "%5.0f%6.0f", 39.83f * 10.0, -104.65f * 10.0);
  auto *found = static_cast<CTY_locate *>(TAB_search(CTY_get_table(), 3, pos));
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->id, "KDEN");
}

// Counts the calls and the nonzero bytes of each block before writing the first five bytes of the
// station's identifier into it.
int g_calls;
int g_dirty;
int fill_block(CTY_data *station, void *block) {
  g_calls++;
  const unsigned char *b = static_cast<const unsigned char *>(block);
  // g_dirty stays 0 only if every block arrives zeroed.
  for (int i = 0; i < 24; i++) g_dirty += b[i] != 0;
  memcpy(block, station->id, 5);
  return 0;
}

TEST_F(CtyTest, CallerBlockPerEntry) {
  g_calls = g_dirty = 0;
  // Each stored entry gets a caller block of 24 bytes, filled by fill_block. Priority limit 3
  // stores five stations, one call each.
  CTY_data_size(24);
  CTY_enter_func(fill_block);
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 1, nullptr, 3), 0);
  EXPECT_EQ(g_calls, loaded());
  EXPECT_EQ(g_calls, 5);
  EXPECT_EQ(g_dirty, 0);
  // Reloading frees the blocks of the old table (the sanitizer build checks).
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 2, nullptr, 10), 0);
  // The function stays registered across the reload, so the kind-2 load of all nine stations adds
  // nine calls.
  EXPECT_EQ(g_calls, 5 + 9);
}

/* A latitude, longitude or elevation no place on Earth has is missing; the
 * station stays and a warning names the line. The limits themselves and
 * the file's mark for an unknown elevation pass quietly. */
TEST_F(CtyTest, PositionsOffTheEarthAreMissing) {
  TempDir dir;
  write_file(dir.file("pos.cty"),
             "GOOD -- XX AAAA 1 -90 180 -500 11111 1\n"
             "HUGE -- XX BBBB 1 1e30 -3.4e38 100 22222 2\n"
             "EDGE -- XX CCCC 1 90.01 -180.5 100 33333 3\n"
             "DEEP -- XX DDDD 1 10 20 -20000 44444 4\n"
             "UNKNOWN -- XX EEEE 1 90 -180 9999 55555 5\n");
  testing::internal::CaptureStderr();
  ASSERT_GT(CTY_store(dir.file("pos.cty").c_str(), 1, nullptr, 10), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded_ids(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC", "DDDD", "EEEE"}));
  struct Case {
    const char *id;
    float lat, lon, el;
  };
  const Case cases[] = {{"AAAA", -90, 180, -500},       {"BBBB", -9999, -9999, 100},
                        {"CCCC", -9999, -9999, 100},    {"DDDD", 10, 20, -9999},
                        {"EEEE", 90, -180, -9999}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    CTY_data d;
    ASSERT_EQ(CTY_search(c.id, &d), 1);
    EXPECT_FLOAT_EQ(d.lat, c.lat);
    EXPECT_FLOAT_EQ(d.lon, c.lon);
    EXPECT_FLOAT_EQ(d.el, c.el);
  }
  EXPECT_EQ(err,
            "CTY_read: Position out of range taken as missing, line 2: HUGE -- XX BBBB 1 1e30 -3.4e38 100 22222 2\n"
            "CTY_read: Position out of range taken as missing, line 3: EDGE -- XX CCCC 1 90.01 -180.5 100 33333 3\n"
            "CTY_read: Position out of range taken as missing, line 4: DEEP -- XX DDDD 1 10 20 -20000 44444 4\n");
}

TEST_F(CtyTest, MissingFileGivesWarningAndEmptyTable) {
  TempDir dir;
  // A bare file name is looked up in the file_path directory, whose path the warning shows.
  RES_put("file_path", dir.path().c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(CTY_store("nosuch.cty", 1, nullptr, 10), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "CTY_open_file: Database file not found: " + dir.path() + "/nosuch.cty\n");
  EXPECT_EQ(CTY_get_table(), nullptr);
  CTY_data d;
  EXPECT_EQ(CTY_search("KDEN", &d), 0);
  EXPECT_EQ(CTY_get("nosuch.cty", "KDEN", &d), 0);

  // A table loaded before is gone after a failed load.
  ASSERT_GT(CTY_store(fixture("stations.cty").c_str(), 1, nullptr, 10), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(CTY_store("nosuch.cty", 1, nullptr, 10), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(CTY_search("KDEN", &d), 0);

  // A name too long for a file name is not opened under its cut form,
  // here the fixture's name.
  std::string path = data_path("cty");
  // Slashes pad the directory to FILE_NAME_LEN - 1 - 12 characters, 12 being the length of
  // stations.cty. The repeated slashes still name the same directory.
  path += std::string(FILE_NAME_LEN - 1 - strlen("stations.cty") - path.size(), '/');
  RES_put("file_path", path.c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(CTY_open_file("stations.cty.and.more", nullptr), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Database file not found"), std::string::npos);
  // The short name still fits and opens.
  EXPECT_GE(CTY_open_file("stations.cty", nullptr), 0);
}

TEST_F(CtyTest, CityFileResource) {
  CTY_data d;
  // NONE turns station loading off: store gives 0 and open_file gives -1, with nothing printed on
  // either stream.
  RES_put("city_file", "NONE");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(CTY_store(fixture("stations.cty").c_str(), 1, nullptr, 10), 0);
  EXPECT_EQ(CTY_open_file(nullptr, nullptr), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(CTY_search("KDEN", &d), 0);

  // The resource names the file, found in the "file_path" directory.
  RES_put("city_file", "stations.cty");
  RES_put("file_path", data_path("cty").c_str());
  int count = 0;
  // The name passed in is set aside for the file named by city_file, so the fixture opens although
  // other.cty does not exist.
  int fd = CTY_open_file("other.cty", &count);
  ASSERT_GE(fd, 0);
  // count is an estimate from the file size: 10.8 truncated to 10, one more than the nine
  // stations.
  EXPECT_EQ(count, 10);  // 639 bytes / 59
  CTY_close(fd);
  ASSERT_GT(CTY_store("other.cty", 1, nullptr, 10), 0);
  EXPECT_EQ(CTY_search("KDEN", &d), 1);
}

TEST_F(CtyTest, SingleStationSearchInFile) {
  const std::string file = fixture("stations.cty");
  struct Case {
    const char *key;
    const char *id;
  };
  const Case cases[] = {
      {"KPUB", "KPUB"}, {"kpub", "KPUB"}, {"pueblo", "KPUB"}, {"72464", "KPUB"},
      {"1384", nullptr}, {"01384", "ENGM"}, {"KXXX", nullptr},
  };
  // CTY_get reads the file itself. It matches identifiers and names in any case, and WMO numbers
  // written as five digits: 1384 finds nothing, while 01384 finds ENGM.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    CTY_data d;
    strcpy(d.id, "untouched");
    EXPECT_EQ(CTY_get(file.c_str(), c.key, &d), c.id ? 1 : 0);
    EXPECT_STREQ(d.id, c.id ? c.id : "untouched");
  }
  float lat = 0, lon = 0;
  ASSERT_EQ(CTY_get_loc(file.c_str(), "CYYZ", &lat, &lon), 1);
  EXPECT_FLOAT_EQ(lat, 43.67f);
  EXPECT_FLOAT_EQ(lon, -79.60f);
  // A failed lookup leaves lat and lon as they were.
  EXPECT_EQ(CTY_get_loc(file.c_str(), "KXXX", &lat, &lon), 0);
  EXPECT_FLOAT_EQ(lat, 43.67f);
}

/* The station file shipped with the program. */
TEST_F(CtyTest, ShippedStationFile) {
  const std::string file = std::string(DUVER_SOURCE_DIR) + "/etc/sao.cty";
  ASSERT_GT(CTY_store(file.c_str(), 1, nullptr, 10), 0);
  EXPECT_GT(loaded(), 19000);
  struct Case {
    const char *key, *id, *state, *region;
    float lat, lon, el;
    int wmo;
  };
  const Case cases[] = {
      {"KDEN", "KDEN", "CO", "US", 39.83f, -104.65f, 1656, 72565},
      {"72565", "KDEN", "CO", "US", 39.83f, -104.65f, 1656, 72565},
      {"CYYZ", "CYYZ", "ON", "CN", 43.67f, -79.60f, 173, 71624},
      {"EGLL", "EGLL", "--", "GB", 51.48f, -0.45f, 24, 3772},
      {"WPO", "WPO", "MB", "CN", 49.20f, -98.90f, 474, 71148},  // SA identifier of CWPO
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    CTY_data d;
    ASSERT_EQ(CTY_search(c.key, &d), 1);
    EXPECT_STREQ(d.id, c.id);
    EXPECT_STREQ(d.state, c.state);
    EXPECT_STREQ(d.region, c.region);
    EXPECT_NEAR(d.lat, c.lat, 0.01);
    EXPECT_NEAR(d.lon, c.lon, 0.01);
    EXPECT_FLOAT_EQ(d.el, c.el);
    EXPECT_EQ(d.wmo, c.wmo);
  }
  // The four automatic stations of the small Canadian SA bulletin.
  for (const char *id : {"WXL", "WZR", "XEL", "XPS"}) {
    CTY_data d;
    EXPECT_EQ(CTY_search(id, &d), 1) << id;
    EXPECT_STREQ(d.region, "CN") << id;
  }
  // Three-letter identifiers are Canadian only: ABH, a Canadian automatic
  // station in neither list, must not find KABH (Colorado).
  for (const char *id : {"ABH", "DEN"}) {
    CTY_data d;
    EXPECT_EQ(CTY_search(id, &d), 0) << id;
  }
}

}  // namespace
