/*
 * Inflates zlib data from a stream or a memory block through one shared loop, which enforces the
 * output cap and turns read errors into the bad-format exception. Each entry point first gathers
 * its compressed bytes in a vector, then hands the loop a callback that stores the chunks. The
 * callback's return value decides whether inflating goes on.
 */
#include "formats/vector/dgn/compression.h"

#include <algorithm>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/zlib_inflater.h"

namespace {

constexpr std::int64_t kMaxInflated = std::int64_t{1} << 30;
constexpr std::int64_t kMaxRatio = 1000;
constexpr std::int64_t kSmallestCap = std::int64_t{1} << 20;
constexpr std::int32_t kChunk = 8192;

[[noreturn]] void badFormat(const std::string& _name) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), _name, 0);
}

// 500 bytes would allow 500,000, so the 1 MiB floor applies; 2,000 bytes allow 2,000,000; from
// about 1.07 million bytes the 1 GiB ceiling holds.
std::int64_t capFor(std::int64_t _compressed) {
  return std::min(kMaxInflated, std::max(kSmallestCap, _compressed * kMaxRatio));
}

// Calls `_take` with each inflated chunk while it returns true.
template <typename Take>
void inflate(std::vector<std::uint8_t> _compressed, const std::string& _name, Take _take) {
  // Taken before the move below, which gives the vector's contents away.
  const std::int64_t cap = capFor(static_cast<std::int64_t>(_compressed.size()));
  std::int64_t total = 0;
  foundation::ZlibInflater inflater(std::move(_compressed), _name);
  std::uint8_t chunk[kChunk];
  for (;;) {
    std::int64_t got = 0;
    try {
      got = inflater.Read(chunk, kChunk);
    } catch (const EGIS_Exception&) {
      // The inflater's own read error: the data is damaged.
      badFormat(_name);
    }
    if (got <= 0) return;
    total += got;
    // Tested before the chunk is handed on, so output beyond the cap is never stored.
    if (total > cap) badFormat(_name);
    if (!_take(chunk, got)) return;
  }
}

}  // namespace

std::unique_ptr<TGIS_MemoryStream> DecompressZStream(TGIS_BaseStream* _source,
                                                     const std::string& _name,
                                                     std::int64_t _keep) {
  if (!_source) return nullptr;
  std::vector<std::uint8_t> compressed(static_cast<std::size_t>(std::max<std::int64_t>(0, _source->Size())));
  _source->SetPosition(0);
  std::size_t have = 0;
  while (have < compressed.size()) {
    // Asks for at most 16 MiB a call, as the count is 32-bit, and loops because a read may return
    // less.
    const std::int32_t got = _source->Read(
        compressed.data() + have,
        static_cast<std::int32_t>(std::min<std::size_t>(compressed.size() - have, 1 << 24)));
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  // A source that ends early leaves zeros at the tail, which must not reach the inflater.
  compressed.resize(have);
  auto result = std::make_unique<TGIS_MemoryStream>();
  inflate(std::move(compressed), _name, [&](const std::uint8_t* _chunk, std::int64_t _n) {
    // Cuts the last chunk to fit: with _keep 10,000 and full chunks, 8,192 bytes are written, then
    // 1,808, and the false result stops the loop.
    if (_keep >= 0) _n = std::min(_n, _keep - result->Size());
    result->WriteBuffer(_chunk, static_cast<std::int32_t>(_n));
    return _keep < 0 || result->Size() < _keep;
  });
  return result;
}

void DecompressZBuffer(const void* _buffer, std::int64_t _size, std::vector<std::uint8_t>& _bytes,
                       std::int64_t& _count, const std::string& _name) {
  const auto* begin = static_cast<const std::uint8_t*>(_buffer);
  std::vector<std::uint8_t> compressed;
  if (begin && _size > 0) compressed.assign(begin, begin + _size);
  // Collected apart from _bytes, so an exception while inflating leaves the caller's buffer and
  // count untouched.
  std::vector<std::uint8_t> out;
  inflate(std::move(compressed), _name, [&](const std::uint8_t* _chunk, std::int64_t _n) {
    out.insert(out.end(), _chunk, _chunk + _n);
    return true;
  });
  // Bytes past _count keep their old contents, so callers must go by _count, not by the vector's
  // size.
  if (_bytes.size() < out.size()) _bytes.resize(out.size());
  std::copy(out.begin(), out.end(), _bytes.begin());
  _count = static_cast<std::int64_t>(out.size());
}
