#include "duver/table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
/* Modulus of the key function; it keeps h * 257 + c well inside 64 bits. */
constexpr uint64_t KEY_MOD = 35177;

char *copy_text(const char *s) {
  size_t n = strlen(s) + 1;
  char *c = static_cast<char *>(malloc(n));
  if (c != nullptr) memcpy(c, s, n);
  return c;
}

/* Frees the chain elements behind a bucket head and the keys of all, and
 * the record copies when the array is the first key's. */
void free_bucket(TAB_entry *head, bool owns_data) {
  if (head->key == nullptr) return; /* never taken: no chain behind it */
  free(head->key);
  if (owns_data) free(head->data);
  TAB_entry *e = head->link;
  while (e != nullptr) {
    TAB_entry *link = e->link;
    free(e->key);
    if (owns_data) free(e->data);
    free(e);
    e = link;
  }
}
}  // namespace

int TAB_init(TAB_table *tab) {
  if (tab == nullptr) return 0;
  tab->data_ptr = nullptr;
  tab->head_ptr = nullptr;
  tab->last_ptr = nullptr;
  tab->num_entry = 0;
  tab->numkey = 0;
  tab->tab_size = 0;
  tab->data_size = 0;
  for (TAB_entry *&t : tab->table) t = nullptr;
  return 0;
}

int TAB_create(TAB_table *tab, int tsize, int dsize, int nkey) {
  if (tab == nullptr) return -1;
  TAB_init(tab);
  if (nkey < 1 || nkey > TAB_MAX_KEYS || dsize < 0) return -1;
  if (tsize < 1) tsize = 1;
  for (int k = 0; k < nkey; k++) {
    /* calloc: every head starts with key, data, link and next null */
    tab->table[k] = static_cast<TAB_entry *>(calloc(static_cast<size_t>(tsize), sizeof(TAB_entry)));
    if (tab->table[k] == nullptr) {
      for (int j = 0; j < k; j++) {
        free(tab->table[j]);
        tab->table[j] = nullptr;
      }
      return -1;
    }
  }
  tab->tab_size = tsize;
  tab->data_size = dsize;
  tab->numkey = nkey;
  return 0;
}

/* h = (h * 257 + c) mod 35177 in unsigned 64-bit arithmetic, c a signed
 * byte: a byte at or above 0x80 adds its negative value modulo 2^64. */
int TAB_key(const TAB_table *tab, const char *key) {
  if (tab == nullptr || tab->tab_size <= 0 || key == nullptr) return 0;
  uint64_t h = 0;
  for (const char *p = key; *p != '\0'; p++)
    h = (h * 257 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(*p)))) % KEY_MOD;
  return static_cast<int>(h % static_cast<uint64_t>(tab->tab_size));
}

/* Everything that can fail is allocated before anything is linked, so a
 * failure leaves the table as it was. */
int TAB_enter(TAB_table *tab, const void *data, const char *key1, const char *key2,
              const char *key3, const char *key4) {
  if (tab == nullptr || data == nullptr || tab->tab_size <= 0 || tab->numkey < 1) return -1;
  const char *keys[TAB_MAX_KEYS] = {key1, key2, key3, key4};
  const int nk = tab->numkey;
  for (int k = 0; k < nk; k++)
    if (keys[k] == nullptr) return -1;

  TAB_entry *slot[TAB_MAX_KEYS] = {};   /* the element each key will use */
  TAB_entry *tail[TAB_MAX_KEYS] = {};   /* chain end to hang a new element on */
  TAB_entry *head[TAB_MAX_KEYS] = {};   /* bucket head of each key */
  char *kcopy[TAB_MAX_KEYS] = {};
  bool ok = true;
  for (int k = 0; k < nk; k++) {
    TAB_entry *e = head[k] = &tab->table[k][TAB_key(tab, keys[k])];
    if (e->key == nullptr) {
      slot[k] = e;
    } else {
      tail[k] = e->tail != nullptr ? e->tail : e;
      slot[k] = static_cast<TAB_entry *>(calloc(1, sizeof(TAB_entry)));
      if (slot[k] == nullptr) ok = false;
    }
    kcopy[k] = copy_text(keys[k]);
    if (kcopy[k] == nullptr) ok = false;
  }
  size_t dsize = static_cast<size_t>(tab->data_size);
  void *copy = ok ? malloc(dsize > 0 ? dsize : 1) : nullptr;
  if (copy == nullptr) {
    for (int k = 0; k < nk; k++) {
      free(kcopy[k]);
      if (tail[k] != nullptr) free(slot[k]);
    }
    return -1;
  }
  memcpy(copy, data, dsize);

  for (int k = 0; k < nk; k++) {
    slot[k]->key = kcopy[k];
    slot[k]->data = copy;
    slot[k]->link = nullptr;
    slot[k]->next = nullptr;
    slot[k]->tail = nullptr;
    if (tail[k] != nullptr) tail[k]->link = slot[k];
    head[k]->tail = slot[k]; /* the bucket head keeps the chain's end */
  }
  if (tab->head_ptr == nullptr) tab->head_ptr = slot[0];
  else tab->last_ptr->next = slot[0];
  tab->last_ptr = slot[0];
  tab->num_entry++;
  return 0;
}

int TAB_searches(TAB_table *tab, int keynum, const char *key, void **ptrs, int max) {
  if (tab == nullptr || tab->tab_size <= 0 || keynum < 1 || keynum > tab->numkey ||
      key == nullptr || ptrs == nullptr)
    return 0;
  int found = 0;
  for (TAB_entry *e = &tab->table[keynum - 1][TAB_key(tab, key)];
       e != nullptr && e->key != nullptr && found < max; e = e->link)
    if (strcmp(e->key, key) == 0) ptrs[found++] = e->data;
  return found;
}

void *TAB_search(TAB_table *tab, int keynum, const char *key) {
  void *p = nullptr;
  return TAB_searches(tab, keynum, key, &p, 1) == 1 ? p : nullptr;
}

int TAB_first(TAB_table *tab) {
  if (tab != nullptr) tab->data_ptr = tab->head_ptr;
  return 0;
}

void *TAB_next(TAB_table *tab) {
  if (tab == nullptr || tab->tab_size <= 0 || tab->data_ptr == nullptr) return nullptr;
  void *d = tab->data_ptr->data;
  tab->data_ptr = tab->data_ptr->next;
  return d;
}

int TAB_clear(TAB_table *tab) {
  if (tab == nullptr) return 0;
  for (int k = 0; k < TAB_MAX_KEYS; k++) {
    if (tab->table[k] == nullptr) continue;
    if (k < tab->numkey)
      for (int b = 0; b < tab->tab_size; b++) free_bucket(&tab->table[k][b], k == 0);
    free(tab->table[k]);
    tab->table[k] = nullptr;
  }
  TAB_init(tab);
  return 0;
}
