// Arbitrary bytes as a dBASE table: opened, then every field of every row read by index. The
// table may refuse the file with the engine's error and nothing else.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/vector/shp/dbf_field_table.h"
#include "formats/vector/shp/dbf_file.h"
#include "foundation/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("dbf_fuzz", 0);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  try {
    shp::FieldTable fields;
    TGIS_FileDBF table(path, fields);
    for (std::int32_t uid = 0; uid <= table.RecordsCount() + 1; ++uid)
      for (int i = -1; i <= fields.FieldCount(); ++i) (void)table.GetField(uid, "", i);
  } catch (const EGIS_Exception&) {
  }
  ::close(fd);
  return 0;
}
