/*
 * The station-file reader and the station table on a fuzzed station file.
 *
 * Input: one control byte (bits 0-1 the table kind), then the file. Every
 * line is read and checked against the field limits; then the file is
 * loaded into the table and each identifier read is looked up again.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "duver/cty_read.h"
#include "duver/cty_tool.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init();
  FuzzInput in{data, size};
  int kind = 1 + in.byte() % 3;
  std::string file = in.rest();
  const std::string input(reinterpret_cast<const char *>(data), size);
  fuzz_write_file("fuzz.cty", file.data(), file.size());

  int fd = CTY_open(fuzz_path("fuzz.cty").c_str(), 0, 0);
  if (fd < 0) fuzz_fail("station file not opened", input);
  size_t lines = static_cast<size_t>(std::count(file.begin(), file.end(), '\n')) + 1;
  std::vector<std::string> ids;
  CTY_data st;
  for (size_t n = 0;; n++) {
    int nf = CTY_read(fd, &st);
    if (nf < 0) break;
    if (n >= lines) fuzz_fail("more stations than lines", input);
    if (nf > CTY_FIELDS) fuzz_fail("field count", input);
    if (strlen(st.name) > static_cast<size_t>(CTY_NAME_LEN) ||
        strlen(st.state) > static_cast<size_t>(CTY_STATE_LEN) ||
        strlen(st.region) > static_cast<size_t>(CTY_REGION_LEN) ||
        strlen(st.id) > static_cast<size_t>(CTY_ID_LEN))
      fuzz_fail("text field too long", input);
    if (CTY_station_complete(nf)) ids.emplace_back(st.id);
  }
  CTY_close(fd);

  CTY_reset();
  if (CTY_store(fuzz_path("fuzz.cty").c_str(), kind, nullptr, 10) != 0) {
    char entry[sizeof(CTY_data) > sizeof(CTY_locate) ? sizeof(CTY_data) : sizeof(CTY_locate)];
    for (const std::string &id : ids) CTY_search(id.c_str(), entry);
    CTY_search("72565", entry);
    CTY_search("b12345", entry);
    CTY_search("K123", entry);
  }
  CTY_reset();
  return 0;
}
