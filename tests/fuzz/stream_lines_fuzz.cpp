// Stream line reading against a plain model of the line rules: every line comes back, whole or
// in pieces, with the stream standing right after it, whichever path the bytes take.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/buffered_stream.h"
#include "foundation/code_page.h"
#include "foundation/utf8.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsLineEnd(uint8_t byte) { return byte == 10 || byte == 13 || byte == 0 || byte == 26; }

struct Line {
  std::string raw;
  int64_t endsAt;  // the position after the line and its line end
};

// The rules written out one byte at a time: LF, zero and byte 26 end a line; CR does too and
// takes one LF after it along (a second CR ends another line). A line longer than 16,384 bytes comes in pieces, in UTF-8
// cut before a character that does not fit whole.
std::vector<Line> ModelLines(const std::string& bytes, bool utf8) {
  constexpr size_t kPiece = 16384;
  std::vector<Line> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = at;
    while (end < bytes.size() && !IsLineEnd(static_cast<uint8_t>(bytes[end]))) ++end;
    if (end - at > kPiece) {
      size_t cut = at + kPiece;
      if (utf8) {
        for (size_t back = 1; back <= 3; ++back) {
          const auto byte = static_cast<uint8_t>(bytes[at + kPiece - back]);
          if ((byte & 0xC0) == 0x80) continue;
          if (foundation::Utf8SequenceLength(byte) > back) cut = at + kPiece - back;
          break;
        }
      }
      lines.push_back({bytes.substr(at, cut - at), static_cast<int64_t>(cut)});
      at = cut;
      continue;
    }
    size_t next = end;
    if (next < bytes.size()) {
      const char ending = bytes[next++];
      if (ending == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    }
    lines.push_back({bytes.substr(at, end - at), static_cast<int64_t>(next)});
    at = next;
  }
  return lines;
}

// Bytes read once, in order, never sought: a pipe whose size happens to be known.
class OneWayBytes : public TGIS_BaseStream {
 public:
  explicit OneWayBytes(const std::string& bytes) : FBytes(bytes) {}
  int32_t Read(void* buffer, int32_t count) override {
    const auto n = static_cast<int32_t>(std::min<size_t>(std::max(count, 0), FBytes.size() - FAt));
    std::memcpy(buffer, FBytes.data() + FAt, static_cast<size_t>(n));
    FAt += static_cast<size_t>(n);
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t, TGIS_SeekOrigin) override { return -1; }
  int64_t Size() override { return static_cast<int64_t>(FBytes.size()); }
  int64_t Position() override { return -1; }

 private:
  std::string FBytes;
  size_t FAt = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the code page, whether every byte goes through Read and whether the
  // source can seek.
  const bool utf8 = (data[0] & 1) != 0;
  const bool byteByByte = (data[0] & 2) != 0;
  const bool oneWay = (data[0] & 4) != 0;
  const int codePage = utf8 ? 65001 : 1252;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  TGIS_MemoryStream memory(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  OneWayBytes pipe(bytes);
  TGIS_BufferedStream stream(oneWay ? static_cast<TGIS_BaseStream*>(&pipe) : &memory);
  stream.SetCodePage(codePage);
  if (byteByByte) stream.SetOnRead([](TGIS_Stream&, int64_t, uint8_t*, int32_t) {});

  const std::vector<Line> expected = ModelLines(bytes, utf8);
  size_t count = 0;
  std::string line;
  while (!stream.Eof()) {
    stream.ReadLine(line);
    Check(count < expected.size());
    Check(line == GisAnsiToWideCP(expected[count].raw, codePage));
    Check(stream.Position() == expected[count].endsAt);
    ++count;
  }
  Check(count == expected.size());
  stream.ReadLine(line);
  Check(line.empty());
  return 0;
}
