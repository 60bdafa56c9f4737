#ifndef DUVER_TABLE_H
#define DUVER_TABLE_H
/*
 * Keyed hash table: fixed-size record copies under up to four text keys,
 * each key with its own array of chained buckets, all keys of one record
 * sharing one copy. Duplicate keys are kept; chains and the walk
 * (TAB_first/TAB_next) keep insertion order. Nothing is removed short of
 * TAB_clear. Results: 0 / -1, a record pointer or null, or a count.
 */

constexpr int TAB_MAX_KEYS = 4;

struct TAB_entry {
  char *key;       /* owned copy; null in a bucket head not yet taken */
  void *data;      /* the record copy, shared by the entries of all keys */
  TAB_entry *link; /* next element of the bucket chain */
  TAB_entry *next; /* next record in insertion order (first key only) */
  TAB_entry *tail; /* last element of the chain (bucket heads only), so
                      that entering never walks a chain */
};

struct TAB_table {
  int tab_size;                    /* buckets per key */
  int data_size;                   /* bytes per record */
  TAB_entry *data_ptr;             /* walk cursor */
  TAB_entry *head_ptr;             /* first record entered */
  TAB_entry *last_ptr;             /* last record entered */
  int num_entry;                   /* records entered */
  int numkey;                      /* keys per record, 1..4 */
  TAB_entry *table[TAB_MAX_KEYS];  /* per key, tab_size bucket heads */
};

/* Makes tab an empty table without buckets (search finds nothing, clear is
 * harmless). Frees nothing: a created table is released with TAB_clear. */
int TAB_init(TAB_table *tab);
/* TAB_init, then tsize buckets (at least 1) per key for nkey keys (1..4)
 * of records of dsize bytes. 0, or -1 when memory runs out or an argument
 * is out of range. */
int TAB_create(TAB_table *tab, int tsize, int dsize, int nkey);
/* Bucket of a key: h = (h * 257 + c) mod 35177 over the signed bytes,
 * then mod tab_size. */
int TAB_key(const TAB_table *tab, const char *key);
/* Enters a copy of data under numkey keys (the keys beyond numkey are not
 * read). 0, or -1 when memory runs out or a needed key is null. */
int TAB_enter(TAB_table *tab, const void *data, const char *key1, const char *key2 = nullptr,
              const char *key3 = nullptr, const char *key4 = nullptr);
/* First record entered under key in key set keynum (1-based), or null. */
void *TAB_search(TAB_table *tab, int keynum, const char *key);
/* Up to max records under key, in entry order, into ptrs; their count. */
int TAB_searches(TAB_table *tab, int keynum, const char *key, void **ptrs, int max);
/* Cursor to the first record entered. */
int TAB_first(TAB_table *tab);
/* The record under the cursor, then advances; null at the end. */
void *TAB_next(TAB_table *tab);
/* Frees everything; TAB_create again before further use. */
int TAB_clear(TAB_table *tab);

#endif
