/*
 * The pattern scanner on fuzzed text, with a fuzzed pattern or with the
 * decoders' own patterns.
 *
 * Input: one control byte, then (in pattern mode) the pattern up to a NUL,
 * then the text. Control bits: 1 the decoders' patterns instead of a
 * fuzzed one, 2 the scanner trace on.
 *
 * Every destination is a separate heap block of exactly the size the
 * scanner promises to stay within, so that any overrun is caught.
 */
#include <cstring>
#include <memory>
#include <string>

#include "duver/mess.h"
#include "duver/scanp.h"
#include "fuzz_util.h"

namespace {
/* A pattern of at most kMaxPattern characters holds at most one assigning
 * directive per two characters, so kDest pointers always suffice. */
constexpr size_t kMaxPattern = 128;
constexpr int kDest = 64;
constexpr size_t kMaxText = 1024;

const char *const kPatterns[] = {
    "%*!!(E)%3d%2!//!d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) ",
    "%*!!(E)%3d%3d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) ",
    "%*(VRB)%2d%!!(KTS|KT|MPS|KMH) ",
    "%3d%*(V)%3d ",
    "%*(M|)%<3d%(SM|NM|KM) ",
    "%*(M|)%1d/%<2d%(SM|NM) ",
    "%*(M|)%1d %1d/%<2d%(SM|NM) ",
    "%*(P)%<4d%(SM|NM|KM) ",
    "%!!(M)%<3!XX!f/%!!(M)%<3!XX!f ",
    "%!!(M)%<3!XX!f/// ",
    "%3[/A]%3!///!d ",
    "%3[/A]%3!///!d%*[/A] ",
    "VV%3!///!d ",
    "R%*d%*c/%*s ",
    "%(A|Q)%4f ",
    "%*2d%4d%*(Z|UTC) ",
    "%*5d ",
    "%<4s %(SA|SP|RS|SM) ",
    "%<9[/A-+] ",
    "%[/A-+] ",
    "%1d%2[/A]%3d ",
    "%1!/!f%2!//!f%2f ",
    "%*!!(B|P|A|W|V|M|E)%<3f ",
    "%3!M!f/%<3!M!f/%<3!M!f/%2f%2f+%2f/%3!M!f",
    "%*!!(E)%3!M!f/%<3!M!f/%<3!M!f/%*!!(E)%2!M!f%2fG%2f/%*!!(E)%3!M!f",
    "%*2d %*(X|CLR|SCT|BKN|BRK|OVC|0VC) V %*3[/A]%*( |/) ",
    "%*(RMK|SKC|CLR|NSC|NCD|FEW|SCT|-SCT|BKN|-BKN|OVC|-OVC|0VC|-0VC|VV)",
    "%*<(/)WEA%*(:| ) %s ",
    "%<3!M!f/%<3!M!f%*( |/)%2f%2fMAS%2f%*!!(E)%*( |/)%3!M!f",
    "%4f%*(INS) ",
    "%<20s ",
    "%2d%[/A] ",
    "%d%n:%S",
    "%D%F%w%W%N%A%c%2c",
};

/* Destination blocks, allocated once. */
struct Dest {
  std::unique_ptr<char[]> block[kDest];
  Dest() {
    for (auto &b : block) b = std::make_unique<char[]>(SCANP_CONV_MAX + 1);
  }
  void *operator[](int i) const { return block[i].get(); }
};

int run(parse_param *p, const char *pat, const Dest &d) {
  return scanp(p, pat, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11],
               d[12], d[13], d[14], d[15], d[16], d[17], d[18], d[19], d[20], d[21], d[22],
               d[23], d[24], d[25], d[26], d[27], d[28], d[29], d[30], d[31], d[32], d[33],
               d[34], d[35], d[36], d[37], d[38], d[39], d[40], d[41], d[42], d[43], d[44],
               d[45], d[46], d[47], d[48], d[49], d[50], d[51], d[52], d[53], d[54], d[55],
               d[56], d[57], d[58], d[59], d[60], d[61], d[62], d[63]);
}

/* Runs pat at the cursor and checks what the scanner reports about it. */
int try_pattern(parse_param *p, const char *pat, const Dest &d, const std::string &input) {
  int off = p->off;
  int r = run(p, pat, d);
  if (p->off != off) fuzz_fail("scanp moved the cursor", input);
  if (r >= 0 && (p->len < 0 || p->len > p->length - p->off))
    fuzz_fail("scanp consumed beyond the text", input);
  if (r > 0 && p->done) {
    /* a full match begins with the pattern's literal prefix */
    char prefix[SCANP_CONV_MAX + 1];
    int n = scanp_prefix(pat, prefix, sizeof prefix);
    if (n < 0 || static_cast<size_t>(n) != strlen(prefix))
      fuzz_fail("scanp_prefix length", input);
    if (strncmp(scanp_str(p), prefix, static_cast<size_t>(n)) != 0)
      fuzz_fail("full match without the literal prefix", input);
  }
  return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init();
  static const Dest dest;
  FuzzInput in{data, size};
  uint8_t ctl = in.byte();
  bool fixed = ctl & 1;
  std::string pattern = fixed ? "" : in.until_nul();
  if (pattern.size() > kMaxPattern) return 0;
  std::string text = in.rest();
  if (text.size() > kMaxText) return 0;
  const std::string input(reinterpret_cast<const char *>(data), size);

  if (ctl & 2) MESS_set(MESS_ADD_QUIET, M_DEBUG);
  std::unique_ptr<char[]> buf = std::make_unique<char[]>(text.size() + 1);
  memcpy(buf.get(), text.c_str(), text.size() + 1);

  parse_param p;
  scanp_set(&p, buf.get());
  if (p.length != static_cast<int>(strlen(buf.get()))) fuzz_fail("scanp_set length", input);

  /* Walk the text as a decoder does: commit each match, else step one
   * character; every step moves forward, so the walk ends. */
  for (int steps = 0; p.off < p.length; steps++) {
    if (steps > 2 * p.length + 2) fuzz_fail("walk does not advance", input);
    int matched = 0;
    if (fixed) {
      for (const char *pat : kPatterns) {
        if (try_pattern(&p, pat, dest, input) > 0 && p.len > 0) {
          matched = 1;
          break;
        }
      }
    } else if (try_pattern(&p, pattern.c_str(), dest, input) > 0 && p.len > 0) {
      matched = 1;
    }
    if (matched)
      scanp_inc(&p);
    else
      scanp_inc_off(&p, 1);
  }

  /* Cursor moves and single characters stay within the text. */
  scanp_off(&p, -5);
  if (p.off != 0) fuzz_fail("scanp_off below the start", input);
  scanp_off(&p, p.length + 5);
  if (p.off != p.length) fuzz_fail("scanp_off past the end", input);
  scanp_replace(&p, 3, 'X');
  (void)scanp_char(&p, -1);
  if (!pattern.empty() && scanp_search(&p, pattern.c_str()) &&
      strncmp(scanp_str(&p), pattern.c_str(), pattern.size()) != 0)
    fuzz_fail("scanp_search cursor", input);
  char small[4];
  scanp_prefix(pattern.c_str(), small, sizeof small);

  if (ctl & 2) MESS_set(MESS_REMOVE_QUIET, M_DEBUG);
  return 0;
}
