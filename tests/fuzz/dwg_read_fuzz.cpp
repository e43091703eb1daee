// Reads arbitrary bytes as a drawing file: containers, page maps, decompression, header
// variables, classes and the object map.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/vector/dwg/dwg_reader.h"
#include "foundation/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDWG_Reader reader("");
  try {
    reader.ReadBytes(std::vector<std::uint8_t>(data, data + size));
  } catch (const EGIS_Exception&) {
    // An unsupported release is the reader's one error.
  }
  return 0;
}
