/*
 * Loads a symbol file into memory in one read, after checking its size.
 */
#include "styling/symbol_file_bytes.h"

#include "foundation/conversion_error.h"
#include "foundation/file_stream.h"

namespace styling {

namespace {
// 64 * 2^20 is 67,108,864, which keeps the size within the 32-bit count that Read is given.
constexpr int64_t kMaxSymbolFileSize = int64_t{64} << 20;
}

std::vector<uint8_t> ReadSymbolFile(const std::string& _path) {
  TGIS_FileStream file(_path, fmOpenRead | fmShareDenyNone);
  const int64_t size = file.Size();
  if (size < 0 || size > kMaxSymbolFileSize) throw EConvertError("symbol file too large");
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  const int32_t read = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<int32_t>(size));
  // A short read cuts the result to the bytes that arrived, and a negative count gives an empty
  // one.
  bytes.resize(static_cast<std::size_t>(std::max<int32_t>(read, 0)));
  return bytes;
}

}  // namespace styling
