// Variable specifications: items, parameter lists, functions, groups and
// vectors, escapes, definitions, the variable table, the limits of the
// entry list, and the listing's one-time set-up.
#include <gtest/gtest.h>

#include <string>

#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/sfc_tool.h"
#include "duver/var_tool.h"
#include "resutil.h"
#include "testutil.h"

namespace {

/* Each entry as name:units:format:T<type>:F<flag>, blank-separated. */
std::string summary() {
  // Returns an empty string when the list has no entries, which is what the cases that make
  // nothing expect. Empty fields show as adjacent colons, as in "wspd:kt::T2:F0".
  std::string out;
  const VAR_data *v = VAR_get_vars();
  for (int i = 0; i < VAR_get_num(); i++) {
    if (i > 0) out += ' ';
    out += std::string(v[i].name) + ":" + v[i].units + ":" + v[i].format + ":T" +
           std::to_string(v[i].type) + ":F" + std::to_string(v[i].flag);
  }
  return out;
}

class VarTest : public resutil::ResTest {
 protected:
  // VAR_reset runs after the base set-up and again before its tear-down, so no entries carry from
  // one test into the next.
  void SetUp() override {
    resutil::ResTest::SetUp();
    VAR_reset();
  }
  void TearDown() override {
    VAR_reset();
    resutil::ResTest::TearDown();
  }
  /* The fixtures' definition file and variable table. */
  static void use_fixtures() { RES_put("file_path", testutil::data_path("var").c_str()); }
};

// Holds the specification handed to VAR_setup, and the list as summary() renders it. An empty
// entries string means VAR_setup must return 0.
struct VarCase {
  const char *text;
  const char *entries;
};

// Makes failure messages show the specification text rather than the raw bytes of the struct.
void PrintTo(const VarCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

// Unbalanced brackets drop the rest of their level: in "a,b(c" only a survives, and "a[kt" yields
// nothing. A name found in defs.var, such as trio, is replaced by its entries in place.
const VarCase kVarCases[] = {
    // items: name, units, type word, format
    {"temp:F:%6.1f,wspd:kt,wdir", "temp:F:%6.1f:T2:F0 wspd:kt::T2:F0 wdir:::T2:F0"},
    {"temp:F:cont:%5.1f", "temp:F:%5.1f:T11:F0"},
    {"temp:F:%6.1f:extra", "temp:F:%6.1f:extra:T2:F0"},
    {"wind", "wind:::T20:F0"},
    {"+wind", "wind:::T2:F0"},
    {"#5", "#5:::T40:F0"},
    {"12:sfc", "12:sfc::T2:F0"},
    {"12h:500mb:hght:m", "hght:m::T2:F0"},
    // parameter lists
    {"wspd[kt:%4.0f]", "wspd:kt:%4.0f:T2:F0"},
    {"wspd[kt::%4.0f]", "wspd:kt::%4.0f:T2:F0"},
    {"wspd[kt:barb:%3.0f],t", "wspd:kt:%3.0f:T22:F0 t:::T2:F0"},
    // frame items
    {"map:cont:%d", "map::%d:T11:F4"},
    {"frame", "frame:::T7:F4"},
    // empty items and escapes
    {"a,,b", "a:::T2:F0 b:::T2:F0"},
    {",", ""},
    {"", ""},
    {"a\\,b,c", "a,b:::T2:F0 c:::T2:F0"},
    {"a\\[x],b\\", "a[x]:::T2:F0 b:::T2:F0"},
    // functions, groups, vectors
    {"grad(temp)", "grad:::T10:F2 grad:::T10:F8 temp:::T2:F10"},
    {"sum-3(a,b),c", "sum-3:::T10:F2 a:::T2:F10 b:::T2:F10 c:::T2:F0"},
    {"f(g(h(x)))", "f:::T2:F2 g:::T2:F12 h:::T2:F22 x:::T2:F30"},
    {"wind<u,v>", "wind:::T2:F6 u:::T2:F1 v:::T2:F1"},
    {"g{a,b},c", "g:::T2:F5 a:::T2:F1 b:::T2:F1 c:::T2:F0"},
    {"max(a[kt],b)", "max:::T10:F2 a:::T2:F10 b:::T2:F10"},
    // unbalanced brackets end the level
    {"a,b(c", "a:::T2:F0"},
    {"a[kt", ""},
    {"x,v<a", "x:::T2:F0"},
    // definitions
    {"trio", "temp:::T2:F0 dewp:::T2:F0 wspd:::T2:F0"},
    {"t2", "dewp:F:%5.1f:T2:F0"},
    {"long", "a:::T2:F0 b:::T2:F0 c:::T2:F0"},
    {"self", "self:::T2:F0 more:::T2:F0"},
    {"x,trio,y", "x:::T2:F0 temp:::T2:F0 dewp:::T2:F0 wspd:::T2:F0 y:::T2:F0"},
    {"empty", "empty:::T2:F0"},
};

class VarText : public VarTest, public ::testing::WithParamInterface<VarCase> {};

TEST_P(VarText, MakesTheEntries) {
  const VarCase &c = GetParam();
  use_fixtures();
  // The expected result is derived from the expected list: "," renders as "", so VAR_setup must
  // return 0; any non-empty list must return 1.
  EXPECT_EQ(VAR_setup("defs.var", c.text), c.entries[0] != '\0' ? 1 : 0);
  EXPECT_EQ(summary(), c.entries);
}

// Names each instance by its index, since specification texts hold characters that test names
// cannot carry.
INSTANTIATE_TEST_SUITE_P(Table, VarText, ::testing::ValuesIn(kVarCases),
                         [](const ::testing::TestParamInfo<VarCase> &info) {
                           return "case" + std::to_string(info.index);
                         });

// Time and level parts come before the name, so the name moves to the third part. An item without
// them takes no time or level of its own, and shows -9999.
TEST_F(VarTest, TimeAndLevelPartsMoveTheNameToTheThirdPart) {
  ASSERT_EQ(VAR_setup(nullptr, "12h:500mb:temp:C,h6:sfc:rh,dewp"), 1);
  const VAR_data *v = VAR_get_vars();
  ASSERT_EQ(VAR_get_num(), 3);
  EXPECT_STREQ(v[0].name, "temp");
  EXPECT_STREQ(v[0].units, "C");
  EXPECT_EQ(v[0].time, 12);
  EXPECT_EQ(v[0].ltype, 100);
  EXPECT_EQ(v[0].level, 500);
  EXPECT_EQ(v[1].time, 6);
  EXPECT_EQ(v[1].ltype, 1);
  EXPECT_EQ(v[2].time, -9999);  // the context's: none
  EXPECT_EQ(v[2].ltype, -9999);

  // Words with a recognised lead, such as 12, h6, d2, anal or INIT, decode as times. Upper-case
  // "H6", "hx", "inx", plain names and "" do not.
  const struct {
    const char *text;
    bool is_time;
  } times[] = {{"12", true},  {"12h-avg", true}, {"h6", true},  {"d2", true},
               {"e1", true},  {"anal", true},    {"INIT", true}, {"in-rng", true},
               {"miss", true}, {"H6", false},    {"hx", false}, {"inx", false},
               {"temp", false}, {"", false}};
  for (const auto &t : times) {
    int time;
    char tunits[VAR_TUNITS_LEN];
    EXPECT_EQ(VAR_dec_time(t.text, &time, tunits) != 0, t.is_time) << t.text;
  }
}

TEST_F(VarTest, FileNameInTheSpecification) {
  RES_put("file_path", testutil::data_path("var").c_str());
  // The "fi:" part names the definition file inside the specification itself, so trio expands
  // although the file argument is null.
  ASSERT_EQ(VAR_setup(nullptr, "fi:defs.var:trio,x"), 1);
  EXPECT_EQ(summary(), "temp:::T2:F0 dewp:::T2:F0 wspd:::T2:F0 x:::T2:F0");
}

TEST_F(VarTest, MissingFilesWarnAndTheSpecificationStillCounts) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(VAR_setup("nope.var", "trio,b"), 1);
  std::string err = testing::internal::GetCapturedStderr();
  // With no file to read, trio stays a literal name. Both open failures are reported on standard
  // error, in this order.
  EXPECT_EQ(summary(), "trio:::T2:F0 b:::T2:F0");
  EXPECT_EQ(err,
            "VAR_open_file: Unable to open var file: nope.var\n"
            "VAR_read_varfile: Unable to open file: variable.lup\n");
  // Starts as "junk" so the check shows that a failed lookup writes an empty string into the
  // buffer.
  char def[16] = "junk";
  EXPECT_EQ(VAR_lookup("trio", def, sizeof def), 0);
  EXPECT_STREQ(def, "");
}

TEST_F(VarTest, NumbersFromTheVariableTable) {
  use_fixtures();
  ASSERT_EQ(VAR_setup(nullptr, "temp,11,DEWP,wspd,lonely,99"), 1);
  const VAR_data *v = VAR_get_vars();
  // Pairs of var[0] and var[1] for each item in order. A numeric name is its own number (11, 99),
  // and a name missing from the table gets -9999 in both.
  const int want[][2] = {{11, 0}, {11, 0}, {17, -9999}, {32, 33}, {-9999, -9999}, {99, -9999}};
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(v[i].var[0], want[i][0]) << v[i].name;
    EXPECT_EQ(v[i].var[1], want[i][1]) << v[i].name;
  }
}

TEST_F(VarTest, DefinitionLookupAndContinuations) {
  use_fixtures();
  ASSERT_EQ(VAR_open_file("defs.var"), 1);
  char def[VAR_DEF_LEN + 1];
  EXPECT_EQ(VAR_lookup("long", def, sizeof def), 1);
  EXPECT_STREQ(def, "a,b,c");
  // Six bytes take five characters and a terminator, so "temp,dewp,wspd" comes back as "temp,".
  // The lookup still returns 1.
  char small[6];
  EXPECT_EQ(VAR_lookup("trio", small, sizeof small), 1);
  EXPECT_STREQ(small, "temp,");
  // Only a whole name matches: "tri" is a prefix of trio and is not found, and the empty name is
  // never found.
  EXPECT_EQ(VAR_lookup("tri", def, sizeof def), 0);
  EXPECT_EQ(VAR_lookup("", def, sizeof def), 0);
}

TEST_F(VarTest, ListAndFieldsNeverOverflow) {
  use_fixtures();
  std::string many;
  // A hundred items v0..v99 each make one entry. Finding v59 in the last slot shows that the first
  // VAR_MAX items are kept, in order, and the rest are dropped.
  for (int i = 0; i < 100; i++) many.append("v").append(std::to_string(i)).append(",");
  EXPECT_EQ(VAR_setup(nullptr, many.c_str()), 1);
  EXPECT_EQ(VAR_get_num(), VAR_MAX);
  EXPECT_STREQ(VAR_get_vars()[VAR_MAX - 1].name, "v59");

  // a function with more parts than slots left
  std::string nearly;
  // VAR_MAX - 1 entries leave one slot, fewer than grad(a,b) needs, yet the count still stops at
  // VAR_MAX.
  for (int i = 0; i < VAR_MAX - 1; i++) nearly += "v,";
  EXPECT_EQ(VAR_setup(nullptr, (nearly + "grad(a,b)").c_str()), 1);
  EXPECT_EQ(VAR_get_num(), VAR_MAX);

  // Each part is longer than its field, so each is cut to its field length minus one, leaving room
  // for the terminator.
  std::string item = std::string(50, 'n') + ":" + std::string(30, 'u') + ":" +
                     std::string(300, 'f');
  ASSERT_EQ(VAR_setup(nullptr, item.c_str()), 1);
  const VAR_data &e = VAR_get_vars()[0];
  EXPECT_EQ(std::string(e.name), std::string(VAR_NAME_LEN - 1, 'n'));
  EXPECT_EQ(std::string(e.units), std::string(VAR_UNITS_LEN - 1, 'u'));
  EXPECT_EQ(std::string(e.format), std::string(VAR_FORMAT_LEN - 1, 'f'));
}

TEST_F(VarTest, DeepNestingAndDefinitionLoopsAreBounded) {
  use_fixtures();
  std::string deep = std::string(500, '(') + "x" + std::string(500, ')');
  std::string funcs;
  for (int i = 0; i < 300; i++) funcs += "f(";
  funcs += std::string("x") + std::string(300, ')');
  // Five hundred bare parentheses, three hundred nested calls, a defined name and four hundred
  // open braces must each end with the list within VAR_MAX.
  for (const std::string &text : {deep, funcs, std::string("p"), std::string(400, '{')}) {
    VAR_setup("defs.var", text.c_str());
    EXPECT_LE(VAR_get_num(), VAR_MAX) << text.substr(0, 20);
  }
  VAR_setup("defs.var", funcs.c_str());
  // Nested function heads stop one short of VAR_MAX_BASE, however deep the text goes.
  EXPECT_EQ(VAR_get_num(), VAR_MAX_BASE - 1);  // heads as deep as contexts allow
}

TEST_F(VarTest, TypeWordsAndNames) {
  const struct {
    const char *word;
    int type;
  } words[] = {{"data", 1}, {"VALUE", 2}, {"mk", 4},  {"mark", 4},   {"map", 6},
               {"ln", 12},  {"cf", 15},   {"lcf", 16}, {"track", 23}, {"wx", 36},
               {"symb", 36}, {"line", 37}, {"int", -1}, {"grid", -1},  {"const", -1},
               {"", -1}};
  for (const auto &w : words) EXPECT_EQ(VAR_dec_type(w.word), w.type) << w.word;
  const struct {
    int type;
    const char *name;
  } names[] = {{1, "data"},   {5, "int"},   {10, "grid"}, {12, "lcont"}, {15, "fcont"},
               {16, "bcont"}, {23, "strm"}, {36, "symb"}, {40, "const"}, {99, "----"},
               {-9999, "----"}};
  for (const auto &n : names) EXPECT_STREQ(VAR_print_type(n.type), n.name) << n.type;
}

TEST_F(VarTest, PrintLine) {
  use_fixtures();
  ASSERT_EQ(VAR_setup(nullptr, "temp:F:%6.1f"), 1);
  testing::internal::CaptureStdout();
  VAR_print(M_PRINT, &VAR_get_vars()[0]);
  // M_DEBUG is not among the message levels that are on, so only the M_PRINT line is captured.
  VAR_print(M_DEBUG, &VAR_get_vars()[0]);  // off
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "V: temp       U: F          FH:   -9999 LT:  -9999 L:   -9999 VN:     11 T: value "
            "F:  0 FM: %6.1f\n");
}

TEST_F(VarTest, PlotParamSetsTheLabelType) {
  // Items in plot_param choose the label type: "LABS" gives -1 and "labc" gives -2. Each VAR_setup
  // call reads the resource again.
  RES_put("plot_param", "x,LABS,lab");
  VAR_setup(nullptr, "a");
  EXPECT_EQ(VAR_get_label_type(), -1);
  RES_put("plot_param", "labc,labmore");
  VAR_setup(nullptr, "a");
  EXPECT_EQ(VAR_get_label_type(), -2);
}

/* The listing sets the list up once, at its first call at a level that is
 * on, from the resource "variable" and the program's definition file. */
class ListingSetup : public VarTest {
 protected:
  // Resetting the listing lets its one-time set-up run again in the next test.
  void TearDown() override {
    SFC_print_reset();
    VarTest::TearDown();
  }
};

TEST_F(ListingSetup, DefinedNameGivesItsEntries) {
  write("duver.var", "trio list - temp,dewp,wspd\n");
  write("variable.lup", "11 temp Temperature\n");
  SFC_print_reset();
  init({"-variable", "trio", "-message", "print,warn"});
  // This level is off, so the listing does nothing and the list stays empty.
  SFC_print_line(M_OUT3 & M_SUB_A, nullptr);  // off: nothing read
  EXPECT_EQ(VAR_get_num(), 0);
  testing::internal::CaptureStdout();
  SFC_print_line(M_PRINT, nullptr);
  // The listing's printed output is discarded. Only the list it set up is checked.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(summary(), "temp:::T2:F0 dewp:::T2:F0 wspd:::T2:F0");
  // Number 11 comes from the variable table written to variable.lup above.
  EXPECT_EQ(VAR_get_vars()[0].var[0], 11);
}

}  // namespace
