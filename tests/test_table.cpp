/* Keyed hash table: the key function's values, duplicates, collisions in one
 * or two buckets, several keys per record, the insertion-order walk. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "duver/table.h"

namespace {

// n records the order of entry, so walks and searches can be checked by number; id holds at most 7
// characters of the key.
struct Rec {
  int n;
  char id[8];
};

Rec rec(int n, const char *id) {
  Rec r{};
  r.n = n;
  snprintf(r.id, sizeof r.id, "%.7s", id);
  return r;
}

/* Creates a table and releases it at the end of the scope. */
struct Table {
  // The table is created in the constructor and released with TAB_clear when the object leaves
  // scope.
  TAB_table t;
  Table(int tsize, int nkey = 1, int dsize = sizeof(Rec)) {
    TAB_init(&t);
    EXPECT_EQ(TAB_create(&t, tsize, dsize, nkey), 0);
  }
  ~Table() { TAB_clear(&t); }
};

// TAB_first resets the cursor; TAB_next then returns one record per call until it returns null.
std::vector<int> walk(TAB_table *t) {
  std::vector<int> out;
  TAB_first(t);
  while (void *p = TAB_next(t)) out.push_back(static_cast<Rec *>(p)->n);
  return out;
}

// TAB_searches fills at most max pointers and returns how many it found. ptrs holds only 16, so
// max must stay at or below 16.
std::vector<int> all_under(TAB_table *t, int keynum, const char *key, int max = 16) {
  void *ptrs[16];
  int n = TAB_searches(t, keynum, key, ptrs, max);
  std::vector<int> out;
  for (int i = 0; i < n; i++) out.push_back(static_cast<Rec *>(ptrs[i])->n);
  return out;
}

struct KeyCase {
  const char *key;
  int tsize;
  int bucket;
};

// The expected values fit this rule: for each byte, h becomes (h*257 + byte) % 35177, then h is
// reduced by the table size. "AB": 65*257+66 = 16771, and 16771 % 4000 = 771. "KDEN" ends at
// 10155, and 10155 % 4000 = 2155. An empty key gives 0, and a one-bucket table puts every key in
// bucket 0.
TEST(Table, KeyFunctionValues) {
  const KeyCase cases[] = {
      {"", 4000, 0},
      {"A", 4000, 65},
      {"AB", 4000, 771},                   /* (65*257+66) % 35177 = 16771 */
      {"ABC", 35177, 18620},               /* (16771*257+67) % 35177 */
      {"KDEN", 4000, 2155},                /* h: 75, 19343, 11263, 10155 */
      {"KDEN", 1, 0},
      {"A", 2, 1},
      {"B", 2, 0},
      {"\xff", 35177, 11739},              /* (2^64 - 1) mod 35177 */
      {"A\xff", 35177, (65 * 257 - 1) % 35177},
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + std::to_string(c.tsize));
    Table t(c.tsize);
    EXPECT_EQ(TAB_key(&t.t, c.key), c.bucket);
  }
}

/* (2^64 - 1) mod 35177, the value a lone 0xFF byte hashes to. */
TEST(Table, KeyOfHighByteWrapsModulo64Bits) {
  // Bytes are added as signed char values in unsigned 64-bit arithmetic, so 0xFF adds -1 and wraps
  // to 2^64 - 1 before the modulus.
  unsigned long long wrapped = 0xFFFFFFFFFFFFFFFFull % 35177ull;
  Table t(35177);
  EXPECT_EQ(TAB_key(&t.t, "\xff"), static_cast<int>(wrapped));
  /* "\x80" adds -128: (2^64 - 128) mod 35177 */
  EXPECT_EQ(TAB_key(&t.t, "\x80"), static_cast<int>((0xFFFFFFFFFFFFFFFFull - 127) % 35177ull));
}

// Records with the same key are kept in the order they were entered. TAB_search returns the first
// of them, and TAB_searches stops at its limit, returning none when the limit is 0.
TEST(Table, DuplicatesKeptInEntryOrder) {
  for (int tsize : {1, 2, 4000}) {
    SCOPED_TRACE(tsize);
    Table t(tsize);
    for (int i = 1; i <= 3; i++) {
      Rec r = rec(i, "KDEN");
      ASSERT_EQ(TAB_enter(&t.t, &r, "KDEN"), 0);
    }
    EXPECT_EQ(t.t.num_entry, 3);
    EXPECT_EQ(all_under(&t.t, 1, "KDEN"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(all_under(&t.t, 1, "KDEN", 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(all_under(&t.t, 1, "KDEN", 0), (std::vector<int>{}));
    EXPECT_EQ(static_cast<Rec *>(TAB_search(&t.t, 1, "KDEN"))->n, 1);
  }
}

// A size of zero or less still yields at least one bucket. Keys are matched exactly and
// case-sensitively, so "kden" and the prefix "KDE" never match "KDEN", even when they share a
// bucket.
TEST(Table, CollisionsFindOnlyTheirOwnKey) {
  const char *ids[] = {"KDEN", "KBOU", "KDEN", "kden", "KBOUX", "EGLL", "KBOU"};
  for (int tsize : {0, 1, 2, -5}) { /* zero and negative requests get one bucket */
    SCOPED_TRACE(tsize);
    Table t(tsize);
    EXPECT_GE(t.t.tab_size, 1);
    for (int i = 0; i < 7; i++) {
      Rec r = rec(i, ids[i]);
      ASSERT_EQ(TAB_enter(&t.t, &r, ids[i]), 0);
    }
    EXPECT_EQ(all_under(&t.t, 1, "KDEN"), (std::vector<int>{0, 2}));
    EXPECT_EQ(all_under(&t.t, 1, "KBOU"), (std::vector<int>{1, 6}));
    EXPECT_EQ(all_under(&t.t, 1, "kden"), (std::vector<int>{3}));
    EXPECT_EQ(all_under(&t.t, 1, "KBOUX"), (std::vector<int>{4}));
    EXPECT_EQ(TAB_search(&t.t, 1, "KDE"), nullptr);
    EXPECT_EQ(TAB_search(&t.t, 1, ""), nullptr);
    EXPECT_EQ(walk(&t.t), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  }
}

// 500 records over 211 repeating keys spread across many buckets, yet the walk follows order of
// entry. After the end, TAB_next keeps returning null until TAB_first starts a new walk.
TEST(Table, WalkCoversEveryBucketInEntryOrder) {
  Table t(4000);
  std::vector<int> want;
  for (int i = 0; i < 500; i++) {
    char key[16];
    snprintf(key, sizeof key, "S%03d", (i * 37) % 211);
    Rec r = rec(i, key);
    ASSERT_EQ(TAB_enter(&t.t, &r, key), 0);
    want.push_back(i);
  }
  EXPECT_EQ(walk(&t.t), want);
  EXPECT_EQ(TAB_next(&t.t), nullptr); /* stays at the end */
  EXPECT_EQ(walk(&t.t), want);        /* and can walk again */
}

// TAB_enter copies dsize bytes into the table. The pointer from a search points into the table's
// own storage, so writes through it persist.
TEST(Table, RecordsAreCopiesChangedInPlace) {
  Table t(16);
  Rec r = rec(7, "KXYZ");
  ASSERT_EQ(TAB_enter(&t.t, &r, "KXYZ"), 0);
  r.n = 99; /* the caller's record is not the table's */
  Rec *in = static_cast<Rec *>(TAB_search(&t.t, 1, "KXYZ"));
  ASSERT_NE(in, nullptr);
  EXPECT_NE(in, &r);
  EXPECT_EQ(in->n, 7);
  in->n = 8; /* merged in place through the search result */
  EXPECT_EQ(static_cast<Rec *>(TAB_search(&t.t, 1, "KXYZ"))->n, 8);
  EXPECT_EQ(walk(&t.t), (std::vector<int>{8}));
}

// Each key position forms its own set, and keynum counts from 1. Keynum 0, or one beyond the
// number of keys the table was created with, finds nothing.
TEST(Table, SeveralKeysShareOneRecord) {
  for (int tsize : {1, 2, 100}) {
    SCOPED_TRACE(tsize);
    Table t(tsize, 3);
    Rec a = rec(1, "KDEN"), b = rec(2, "KBOU");
    ASSERT_EQ(TAB_enter(&t.t, &a, "KDEN", "72565", "DEN"), 0);
    ASSERT_EQ(TAB_enter(&t.t, &b, "KBOU", "72469", "BOU"), 0);
    void *p1 = TAB_search(&t.t, 1, "KDEN");
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(TAB_search(&t.t, 2, "72565"), p1);
    EXPECT_EQ(TAB_search(&t.t, 3, "DEN"), p1);
    EXPECT_EQ(TAB_search(&t.t, 1, "72565"), nullptr); /* keys live in their own sets */
    EXPECT_EQ(static_cast<Rec *>(TAB_search(&t.t, 3, "BOU"))->n, 2);
    EXPECT_EQ(TAB_searches(&t.t, 4, "KDEN", &p1, 1), 0); /* keynum beyond numkey */
    EXPECT_EQ(TAB_search(&t.t, 0, "KDEN"), nullptr);
    EXPECT_EQ(walk(&t.t), (std::vector<int>{1, 2}));
  }
}

// After TAB_init alone, the table has no buckets: search, walk and enter fail quietly, and clear
// returns 0. TAB_create rejects 0 or 5 keys and a negative record size. An entry with fewer keys
// than the table was created with, or with a null record, is refused without being counted.
TEST(Table, RejectedArguments) {
  TAB_table t;
  TAB_init(&t);
  EXPECT_EQ(TAB_search(&t, 1, "A"), nullptr); /* not created: no buckets */
  EXPECT_EQ(TAB_next(&t), nullptr);
  EXPECT_EQ(TAB_clear(&t), 0);                /* harmless */
  EXPECT_EQ(TAB_create(&t, 10, sizeof(Rec), 0), -1);
  EXPECT_EQ(TAB_create(&t, 10, sizeof(Rec), 5), -1);
  EXPECT_EQ(TAB_create(&t, 10, -1, 1), -1);
  Rec r = rec(1, "A");
  EXPECT_EQ(TAB_enter(&t, &r, "A"), -1);      /* not created */
  EXPECT_EQ(TAB_search(nullptr, 1, "A"), nullptr);
  void *p;
  EXPECT_EQ(TAB_searches(nullptr, 1, "A", &p, 1), 0);

  Table two(8, 2);
  EXPECT_EQ(TAB_enter(&two.t, &r, "A"), -1); /* second key missing */
  EXPECT_EQ(two.t.num_entry, 0);
  EXPECT_EQ(TAB_search(&two.t, 1, "A"), nullptr);
  EXPECT_EQ(TAB_enter(&two.t, nullptr, "A", "B"), -1);
  EXPECT_EQ(TAB_search(&two.t, 1, nullptr), nullptr);
}

TEST(Table, ClearAndCreateAgain) {
  TAB_table t;
  TAB_init(&t);
  ASSERT_EQ(TAB_create(&t, 2, sizeof(Rec), 2), 0);
  for (int i = 0; i < 20; i++) {
    Rec r = rec(i, "X");
    char k2[8];
    snprintf(k2, sizeof k2, "%d", i % 3);
    ASSERT_EQ(TAB_enter(&t, &r, "X", k2), 0);
  }
  // Keys i % 3 over i = 0..19 put 7 records (1, 4, ..., 19) under "1".
  EXPECT_EQ(all_under(&t, 2, "1").size(), 7u);
  // Clearing sets num_entry and tab_size to 0, so the same struct can be created again with other
  // sizes.
  EXPECT_EQ(TAB_clear(&t), 0);
  EXPECT_EQ(t.num_entry, 0);
  EXPECT_EQ(t.tab_size, 0);
  EXPECT_EQ(TAB_search(&t, 1, "X"), nullptr);
  EXPECT_EQ(TAB_clear(&t), 0); /* twice is harmless */
  ASSERT_EQ(TAB_create(&t, 3, sizeof(Rec), 1), 0);
  Rec r = rec(5, "Y");
  ASSERT_EQ(TAB_enter(&t, &r, "Y"), 0);
  EXPECT_EQ(walk(&t), (std::vector<int>{5}));
  TAB_clear(&t);
}

// A record size of 0 is accepted, and the entry can still be found by its key.
TEST(Table, ZeroSizeRecords) {
  Table t(4, 1, 0);
  int dummy = 0;
  ASSERT_EQ(TAB_enter(&t.t, &dummy, "A"), 0);
  EXPECT_NE(TAB_search(&t.t, 1, "A"), nullptr);
}

}  // namespace
