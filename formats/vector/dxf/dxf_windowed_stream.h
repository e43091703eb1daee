#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stream.h"

namespace dxf {

// Reads another stream in large windows, several of them held at once. A drawing is read
// straight through, except that every INSERT goes back to its block's definition and then on
// after the insert: with a window for each, such a return reads nothing again. A window placed by
// a seek starts small and doubles as reading goes on, so a seek costs no more than the bytes read
// there. Lines come through the text operations of TGIS_Stream. Writing is refused.
class WindowedStream final : public TGIS_Stream {
 public:
  explicit WindowedStream(TGIS_Stream& _source);

  int32_t Read(void* _buffer, int32_t _count) override;
  int32_t Write(const void* _buffer, int32_t _count) override;
  // A target below 0 or beyond the 64-bit range raises EGIS_Exception, as for a buffered stream.
  int64_t Seek(int64_t _offset, TGIS_SeekOrigin _origin) override;
  int64_t Position() override { return Tell(); }
  int64_t Tell() const { return Current().Start + static_cast<int64_t>(at); }
  int64_t Size() override { return size; }
  bool Eof() override { return Position() >= size; }
  std::string StreamName() const override { return source.StreamName(); }

 protected:
  bool peekBuffered(const uint8_t*& _data, int32_t& _available) override;
  void consumeBuffered(int32_t _count) override { at += static_cast<std::size_t>(_count); }

 private:
  struct Window {
    std::vector<uint8_t> Bytes;
    int64_t Start = 0;      // the source's position of Bytes[0]
    std::size_t Size = 0;   // bytes held
    std::size_t Chunk = 0;  // bytes the next fill asks for
    std::uint64_t Used = 0; // when reading last turned to it (the oldest is placed anew)
  };

  Window& Current() { return windows[current]; }
  const Window& Current() const { return windows[current]; }
  // Reads on after the current window's bytes, keeping its last few so that a reader may step
  // back over them; false at the end of the data.
  bool fill();

  TGIS_Stream& source;
  int64_t size = 0;
  std::array<Window, 3> windows;
  std::size_t current = 0;
  std::size_t at = 0;  // the position inside the current window
  std::uint64_t turns = 0;
};

}  // namespace dxf
