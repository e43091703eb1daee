/*
 * Serves reads of a source stream from three buffered windows, so that jumping between a few
 * places need not read them again. Data flows through peekBuffered, which calls fill once the
 * current window is used up, and consumeBuffered, which moves the position inside it. Seek only
 * picks a window or places one anew; the source itself is read at the next peek. After
 * construction the source's own position no longer matters, because fill sets it before every
 * read.
 */
#include "formats/vector/dxf/dxf_windowed_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/exception.h"
#include "foundation/resource_text.h"

namespace dxf {

namespace {

// The first fill of a window placed by a seek, and the most a window grows to.
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kLargestChunk = 64 * 1024;
// Bytes a fill keeps before the new ones (a line end and a character cut at a piece's end).
constexpr std::size_t kReadBehind = 4;

}  // namespace

WindowedStream::WindowedStream(TGIS_Stream& _source) : source(_source) {
  size = source.Size();
  SetCodePage(source.CodePage());
  Window& first = Current();
  first.Start = source.Position();
  first.Chunk = kFirstChunk;
}

bool WindowedStream::fill() {
  Window& w = Current();
  // The window is used up when this runs, so the bytes kept are its last ones. After a first fill
  // of 4096 bytes from position 0, four bytes move to the front, Start becomes 4092, the read asks
  // for 8192 bytes at 4096 and the position inside the window is 4.
  const std::size_t kept = std::min(at, kReadBehind);
  const int64_t from = w.Start + static_cast<int64_t>(w.Size);
  if (from >= size) return false;
  const std::size_t chunk = w.Chunk;
  if (w.Bytes.size() < kept + chunk) w.Bytes.resize(kept + chunk);
  std::memmove(w.Bytes.data(), w.Bytes.data() + at - kept, kept);
  source.SetPosition(from);
  const int32_t got =
      std::max(source.Read(w.Bytes.data() + kept, static_cast<int32_t>(chunk)), 0);
  w.Start = from - static_cast<int64_t>(kept);
  w.Size = kept + static_cast<std::size_t>(got);
  w.Chunk = std::min(chunk * 2, kLargestChunk);
  at = kept;
  if (got == 0) size = from;  // the file was cut short while open
  return got > 0;
}

bool WindowedStream::peekBuffered(const uint8_t*& _data, int32_t& _available) {
  if (at == Current().Size) fill();
  const Window& w = Current();
  _data = w.Bytes.data() + at;
  _available = static_cast<int32_t>(w.Size - at);
  return true;
}

int32_t WindowedStream::Read(void* _buffer, int32_t _count) {
  auto* bytes = static_cast<uint8_t*>(_buffer);
  int32_t got = 0;
  while (got < _count) {
    const uint8_t* data = nullptr;
    int32_t available = 0;
    peekBuffered(data, available);
    // peekBuffered answers true even at the end of the data, so zero available bytes is the sign
    // to stop and return a short count.
    if (available == 0) break;
    const int32_t n = std::min(available, _count - got);
    std::memcpy(bytes + got, data, static_cast<std::size_t>(n));
    consumeBuffered(n);
    got += n;
  }
  return got;
}

int32_t WindowedStream::Write(const void*, int32_t) { return 0; }

int64_t WindowedStream::Seek(int64_t _offset, TGIS_SeekOrigin _origin) {
  int64_t target = _offset;
  bool overflow = false;
  if (_origin == TGIS_SeekOrigin::Current)
    overflow = __builtin_add_overflow(Position(), _offset, &target);
  else if (_origin == TGIS_SeekOrigin::End)
    overflow = __builtin_add_overflow(size, _offset, &target);
  if (overflow || target < 0)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "Seek", 0);
  ++turns;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    Window& w = windows[i];
    // The end of a window counts as inside it, so reading on from there refills the same window
    // with its grown chunk. A window that was never filled has no bytes and is passed over.
    if (w.Bytes.empty() || target < w.Start || target > w.Start + static_cast<int64_t>(w.Size))
      continue;
    current = i;
    at = static_cast<std::size_t>(target - w.Start);
    w.Used = turns;
    return target;
  }
  const auto oldest = std::min_element(windows.begin(), windows.end(),
                                       [](const Window& _a, const Window& _b) {
                                         return _a.Used < _b.Used;
                                       });
  current = static_cast<std::size_t>(oldest - windows.begin());
  Window& w = Current();
  w.Start = target;
  w.Size = 0;
  w.Chunk = kFirstChunk;
  w.Used = turns;
  at = 0;
  return target;
}

}  // namespace dxf
