/*
 * Implements what the byte streams share: exact-count transfers built on Read and Write, a stream
 * held in memory, and text operations on top. Text is converted with the code page that
 * prepareEncoding settles, and lines and tokens in UTF-16 have readers of their own. ReadLine
 * scans blocks lent by peekBuffered where a stream offers them and otherwise reads single bytes.
 * The line readers may read past what they return and step back with Seek, so a stream read by
 * lines must be able to seek backwards.
 */
#include "foundation/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "foundation/utf8.h"
#include "foundation/variant.h"
#include "foundation/variant_convert.h"

namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kEndOfFile = 26;
constexpr int32_t kCodePageUtf8 = 65001;
constexpr int32_t kCodePageUtf16LE = 1200;
constexpr int32_t kCodePageUtf16BE = 1201;

bool IsLineEnd(uint8_t byte) {
  // The first comparison turns away ordinary text bytes at once, before the four exact tests.
  return byte <= kEndOfFile && (byte == kLF || byte == kCR || byte == 0 || byte == kEndOfFile);
}

// Code pages in which every byte below 128 is the ASCII character of that code.
bool IsAsciiCompatible(int32_t codePage) {
  return codePage == 65001 || (codePage >= 1250 && codePage <= 1258) ||
         (codePage >= 28591 && codePage <= 28605) || codePage == 874 || codePage == 437 ||
         codePage == 850 || codePage == 852 || codePage == 866 || codePage == 20866 ||
         codePage == 21866;
}

// The multiplication copies the value into all eight bytes: 0x80 becomes 0x8080808080808080.
constexpr uint64_t kEveryByte(uint8_t value) { return 0x0101010101010101ULL * value; }

uint64_t Word(const uint8_t* bytes) {
  uint64_t word;
  // Copied rather than read through a cast pointer, because the address need not be aligned to
  // eight bytes.
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

constexpr uint64_t kHighBits = kEveryByte(0x80);

// Or-s all bytes together and tests the high bits once at the end. The last bytes, fewer than
// eight, land in the lowest byte of `any`, which the mask covers too.
bool IsAscii(const uint8_t* bytes, int32_t count) {
  uint64_t any = 0;
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) any |= Word(bytes + i);
  for (; i < count; ++i) any |= bytes[i];
  return (any & kHighBits) == 0;
}

// Sixteen bytes as one value of the processor's vector registers.
using Block = uint8_t __attribute__((vector_size(16)));
using BlockWords = uint64_t __attribute__((vector_size(16)));

// The index of the first line-end byte among `count`, or `count`; every byte before it is or-ed
// into `seen`. Sixteen bytes at a time up to the first block with a byte below 27 (a block with
// none holds no line end), then eight: in a word with bytes below 27, the lowest flagged byte is
// the first of them (flags above it may be false).
int32_t FindLineEnd(const uint8_t* bytes, int32_t count, uint64_t& seen) {
  int32_t i = 0;
  Block blocksSeen{};
  for (; i + 16 <= count; i += 16) {
    Block block;
    std::memcpy(&block, bytes + i, sizeof block);
    // The comparison gives 0xFF for each byte that is at most 26 and 0 for the others, so two
    // words tell whether the block has any.
    const BlockWords low = reinterpret_cast<BlockWords>(block <= kEndOfFile);
    // Leaves before the block is added to `blocksSeen`: bytes after a line end must not count as
    // seen. The loops below go through this block again from `i`.
    if ((low[0] | low[1]) != 0) break;
    blocksSeen |= block;
  }
  const BlockWords blocksSeenWords = reinterpret_cast<BlockWords>(blocksSeen);
  seen |= blocksSeenWords[0] | blocksSeenWords[1];
  for (; i + 8 <= count; i += 8) {
    const uint64_t word = Word(bytes + i);
    // Subtracting 27 sets the high bit of a smaller byte: 0x0A gives 0xEF, while 0x41 gives 0x26.
    // `~word` drops bytes of 128 and more. A borrow can also flag a byte of 27 just above a
    // smaller one, and a tab is flagged rightly but ends no line, so each flag is checked with
    // IsLineEnd.
    uint64_t low = (word - kEveryByte(kEndOfFile + 1)) & ~word & kHighBits;
    if constexpr (std::endian::native == std::endian::little) {
      for (; low != 0; low &= low - 1) {
        // A flag is bit 7 of its byte, so a lowest flag at bit 23 means byte 23 / 8 = 2.
        const int at = std::countr_zero(low) / 8;
        if (IsLineEnd(bytes[i + at])) {
          // Keeps only the bytes before the line end: for `at` 2 the mask is 0xFFFF, for `at` 0 it
          // is 0.
          seen |= word & ((uint64_t{1} << (8 * at)) - 1);
          return i + at;
        }
      }
    } else if (low != 0) {
      // In this byte order the lowest flag is not the first byte in memory, so the byte loop below
      // finds the place.
      break;
    }
    seen |= word;
  }
  for (; i < count; ++i) {
    if (IsLineEnd(bytes[i])) return i;
    seen |= bytes[i];
  }
  return count;
}

// Where a piece of a long UTF-8 line may end: before a character whose bytes do not all fit.
size_t Utf8PieceEnd(const std::string& piece) {
  const size_t size = piece.size();
  // Three steps back are enough, as a cut character shows at most three of its four bytes. For a
  // piece ending in E2 82, the start of a three-byte character, the lead is found at `back` 2 and
  // the piece ends before it.
  for (size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<uint8_t>(piece[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
    return foundation::Utf8SequenceLength(byte) > back ? size - back : size;
  }
  return size;
}

void RaiseBadCall(const char* operation) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), operation, 0);
}

}  // namespace

// TGIS_BaseStream

int64_t TGIS_BaseStream::Size() {
  // Measures by moving to the end and back, so the position is unchanged afterwards, provided the
  // stream can seek.
  const int64_t position = Seek(0, TGIS_SeekOrigin::Current);
  const int64_t size = Seek(0, TGIS_SeekOrigin::End);
  Seek(position, TGIS_SeekOrigin::Beginning);
  return size;
}

int64_t TGIS_BaseStream::Position() { return Seek(0, TGIS_SeekOrigin::Current); }

void TGIS_BaseStream::Truncate() {
  if (Size() > Position())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), StreamName(), 0);
}

void TGIS_BaseStream::ReadBuffer(void* buffer, int32_t count) {
  if (count <= 0) return;
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  // Read may return fewer bytes than asked, so it is repeated until the count is reached. When
  // this raises, the bytes already read are in the buffer and the position has moved past them.
  while (done < count) {
    const int32_t got = Read(bytes + done, count - done);
    if (got <= 0) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), StreamName(), LastErrorCode());
    done += got;
  }
}

void TGIS_BaseStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count <= 0) return;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const int32_t put = Write(bytes + done, count - done);
    if (put <= 0) {
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), StreamName(), LastErrorCode());
    }
    done += put;
  }
}

// TGIS_MemoryStream

int32_t TGIS_MemoryStream::Read(void* buffer, int32_t count) {
  const int64_t size = Size();
  // Seek does not clamp, so the position can be negative or beyond the end; both read as the end
  // of the data.
  if (count <= 0 || FPosition < 0 || FPosition >= size) return 0;
  const auto n = static_cast<int32_t>(std::min<int64_t>(count, size - FPosition));
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int32_t TGIS_MemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0 || FPosition < 0) return 0;
  const int64_t end = FPosition + count;
  // Writing beyond the end fills the gap with zeros: with 4 bytes held and position 10, writing 2
  // gives 12 bytes, of which 4 to 9 are zero.
  if (end > Size()) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TGIS_MemoryStream::Seek(int64_t offset, TGIS_SeekOrigin origin) {
  switch (origin) {
    case TGIS_SeekOrigin::Beginning: FPosition = offset; break;
    case TGIS_SeekOrigin::Current: FPosition += offset; break;
    case TGIS_SeekOrigin::End: FPosition = Size() + offset; break;
  }
  return FPosition;
}

void TGIS_MemoryStream::SetSize(int64_t size) {
  // Growing adds zero bytes and a negative size counts as 0. The position is only ever pulled back
  // to the new end, not moved forward.
  FData.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
  FPosition = std::min(FPosition, Size());
}

// TGIS_Stream

int32_t TGIS_Stream::prepareEncoding() {
  // The resolved page is kept until CodePage changes. `layerCodePage` starts at -1, so that the
  // default CodePage 0 is resolved at the first use too; a later SetCodePage takes effect with the
  // next text operation.
  if (layerCodePage != FCodePage) {
    layerEncoding =
        FCodePage != 0 && GisCodePageSupported(FCodePage) ? FCodePage : GisSystemCodePage();
    layerCodePage = FCodePage;
  }
  return layerEncoding;
}

std::string TGIS_Stream::decode(const uint8_t* bytes, int32_t count) {
  const int32_t codePage = prepareEncoding();
  if (count <= 0) return {};
  // Pure ASCII has the same bytes in these pages and in UTF-8, so no conversion is needed.
  if (IsAsciiCompatible(codePage) && IsAscii(bytes, count)) {
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  }
  return GisAnsiToWideCP(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count)),
                         codePage);
}

void TGIS_Stream::decodeInPlace(std::string& text, bool ascii) {
  const int32_t codePage = prepareEncoding();
  // The caller has already gathered the high bits while scanning, which saves a second pass over
  // the text.
  if (text.empty() || (ascii && IsAsciiCompatible(codePage))) return;
  text = GisAnsiToWideCP(text, codePage);
}

std::string TGIS_Stream::encode(const std::string& text) {
  const int32_t codePage = prepareEncoding();
  if (IsAsciiCompatible(codePage) &&
      IsAscii(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()))) {
    return text;
  }
  return GisWideToAnsiCP(text, codePage);
}

// Without an override ReadLine takes its bytes one at a time through Read.
bool TGIS_Stream::peekBuffered(const uint8_t*&, int32_t&) { return false; }

// An override must keep Read and Seek in step with what is consumed here, because ReadLine mixes
// them within one line.
void TGIS_Stream::consumeBuffered(int32_t) {}

std::string TGIS_Stream::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

// Gathers raw bytes up to a line end or a full piece, then settles what follows the piece or a CR,
// and converts to UTF-8 last. The size limit therefore counts bytes of the stream, not of the
// resulting text.
void TGIS_Stream::ReadLine(std::string& line) {
  line.clear();
  const int32_t codePage = prepareEncoding();
  if (codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE) {
    readUtf16Line(line, codePage == kCodePageUtf16BE);
    return;
  }
  uint64_t seen = 0;  // every byte of the line or-ed together
  uint8_t byte = 0;
  bool ended = false;
  while (static_cast<int32_t>(line.size()) < kTextBufferSize) {
    const uint8_t* data = nullptr;
    int32_t available = 0;
    if (peekBuffered(data, available)) {
      if (available == 0) break;
      // Never scans past the room left in the piece: with 16,000 bytes gathered, at most 384 more
      // are taken.
      const int32_t limit =
          std::min(available, kTextBufferSize - static_cast<int32_t>(line.size()));
      const int32_t i = FindLineEnd(data, limit, seen);
      line.append(reinterpret_cast<const char*>(data), static_cast<size_t>(i));
      // No line end among these bytes: they are consumed and the next round asks for more.
      if (i == limit) {
        consumeBuffered(i);
        continue;
      }
      byte = data[i];
      // The line end itself is consumed with the line but not appended.
      consumeBuffered(i + 1);
    } else {
      if (Read(&byte, 1) != 1) break;
      if (!IsLineEnd(byte)) {
        line += static_cast<char>(byte);
        seen |= byte;
        continue;
      }
    }
    ended = true;
    break;
  }
  // A full piece is a whole line when its line end (or the end of the data) comes next;
  // otherwise the line goes on in the next piece.
  if (!ended && static_cast<int32_t>(line.size()) == kTextBufferSize && Read(&byte, 1) == 1) {
    if (IsLineEnd(byte)) {
      ended = true;
    } else {
      const size_t cut = prepareEncoding() == kCodePageUtf8 ? Utf8PieceEnd(line) : line.size();
      // Steps back over the byte just probed and over the bytes cut off. With 16,384 bytes ending
      // in two bytes of an unfinished character, `cut` is 16,382 and the step is -3, so the next
      // piece starts with that character.
      Seek(-1 - static_cast<int64_t>(line.size() - cut), TGIS_SeekOrigin::Current);
      line.resize(cut);
    }
  }
  // CR LF is one line end. Any other byte after a CR is left for the next line, where a zero
  // byte or byte 26 ends an empty line, and a second CR another (an empty line of CR-only text).
  if (ended && byte == kCR) {
    uint8_t next = 0;
    if (Read(&next, 1) == 1 && next != kLF) Seek(-1, TGIS_SeekOrigin::Current);
  }
  // `seen` may still include bytes cut off above; that can only cause a conversion that was not
  // needed, not skip one that was.
  decodeInPlace(line, (seen & kHighBits) == 0);
}

void TGIS_Stream::readUtf16Line(std::string& line, bool bigEndian) {
  // The line's bytes, two to a code unit; a line end is a unit, not a byte: the zero bytes of
  // every ASCII character end nothing.
  std::string bytes;
  // Returns the count read and leaves those bytes in `_raw`, also when only one came; `_unit` is
  // set only by a full pair.
  auto readUnit = [&](uint16_t& _unit, std::string& _raw) {
    uint8_t pair[2];
    const int32_t got = Read(pair, 2);
    _raw.assign(reinterpret_cast<const char*>(pair), static_cast<size_t>(std::max(got, 0)));
    if (got != 2) return got;
    _unit = bigEndian ? static_cast<uint16_t>(pair[0] << 8 | pair[1])
                      : static_cast<uint16_t>(pair[1] << 8 | pair[0]);
    return got;
  };
  auto isLineEnd = [](uint16_t _unit) {
    return _unit == kLF || _unit == kCR || _unit == 0 || _unit == kEndOfFile;
  };
  uint16_t unit = 0;
  std::string raw;
  bool ended = false;
  while (static_cast<int32_t>(bytes.size()) < kTextBufferSize) {
    const int32_t got = readUnit(unit, raw);
    if (got != 2) {
      bytes += raw;  // an odd last byte is no character: decoding marks it
      break;
    }
    if (isLineEnd(unit)) {
      ended = true;
      break;
    }
    bytes += raw;
  }
  if (!ended && static_cast<int32_t>(bytes.size()) >= kTextBufferSize) {
    // A full piece: a line end next makes it a whole line; a high surrogate at its end waits
    // for its partner in the next piece.
    if (readUnit(unit, raw) == 2) {
      if (isLineEnd(unit)) {
        ended = true;
      } else {
        int64_t back = 2;
        // The high byte of the last unit is its first byte in big-endian order and its second in
        // little-endian order. Values D8 to DB there mark a high surrogate.
        const auto last = static_cast<uint8_t>(bytes[bytes.size() - (bigEndian ? 2 : 1)]);
        if (last >= 0xD8 && last <= 0xDB) {
          bytes.resize(bytes.size() - 2);
          back += 2;
        }
        // Steps back over the probed unit, 2 bytes, or 4 when the surrogate was cut off as well.
        Seek(-back, TGIS_SeekOrigin::Current);
      }
    } else if (!raw.empty()) {
      // A single odd byte is given back, so that the next call returns it as the rest of the data.
      Seek(-static_cast<int64_t>(raw.size()), TGIS_SeekOrigin::Current);
    }
  }
  if (ended && unit == kCR) {
    const int32_t got = readUnit(unit, raw);
    // Anything but LF after the CR is given back, by the count really read: one byte at an odd
    // end, otherwise two.
    if (got > 0 && (got != 2 || unit != kLF)) Seek(-got, TGIS_SeekOrigin::Current);
  }
  line = GisAnsiToWideCP(bytes, bigEndian ? kCodePageUtf16BE : kCodePageUtf16LE);
}

std::string TGIS_Stream::ReadToken() {
  if (arBuffer.empty()) arBuffer.resize(kTextBufferSize);
  const int32_t codePage = prepareEncoding();
  if (codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE)
    return readUtf16Token(codePage == kCodePageUtf16BE);
  int32_t count = 0;
  uint8_t byte = 0;
  // The size is tested before reading, so a token longer than the buffer loses nothing: its rest
  // comes back as the next token.
  while (count < kTextBufferSize && Read(&byte, 1) == 1) {
    if (byte == 0 || byte == 9 || byte == kLF || byte == kCR || byte == ' ') {
      // Separators before the token are skipped, and the one that ends it is consumed.
      if (count == 0) continue;
      break;
    }
    // Ends the search even before a token has begun, so the result may be empty with data still
    // following.
    if (byte == kEndOfFile) break;
    arBuffer[count++] = byte;
  }
  return decode(arBuffer.data(), count);
}

std::string TGIS_Stream::readUtf16Token(bool bigEndian) {
  // The separators are code units: the zero bytes of every ASCII character separate nothing.
  std::string bytes;
  uint8_t pair[2];
  while (static_cast<int32_t>(bytes.size()) < kTextBufferSize) {
    const int32_t got = Read(pair, 2);
    if (got != 2) {
      bytes.append(reinterpret_cast<const char*>(pair), static_cast<size_t>(std::max(got, 0)));
      break;
    }
    const auto unit = bigEndian ? static_cast<uint16_t>(pair[0] << 8 | pair[1])
                                : static_cast<uint16_t>(pair[1] << 8 | pair[0]);
    // The same rules as for single bytes, applied to units: leading separators are skipped and the
    // ending one is consumed.
    if (unit == 0 || unit == 9 || unit == kLF || unit == kCR || unit == ' ') {
      if (bytes.empty()) continue;
      break;
    }
    if (unit == kEndOfFile) break;
    bytes.append(reinterpret_cast<const char*>(pair), 2);
  }
  return GisAnsiToWideCP(bytes, bigEndian ? kCodePageUtf16BE : kCodePageUtf16LE);
}

int32_t TGIS_Stream::ReadString(std::string& buf, int32_t count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(count, 0)));
  const int32_t got = ReadBytesCnt(bytes, count);
  // Only the bytes that really came are decoded, so a short read leaves no padding in the text.
  buf = decode(bytes.data(), got);
  return got;
}

int32_t TGIS_Stream::WriteLine(const std::string& buf) {
  // The line end is encoded with the text, so in UTF-16 it takes four bytes.
  const std::string bytes = encode(buf + "\r\n");
  WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return static_cast<int32_t>(bytes.size());
}

int32_t TGIS_Stream::WriteString(const std::string& buf) {
  if (buf.empty()) return 0;
  const std::string bytes = encode(buf);
  WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return static_cast<int32_t>(bytes.size());
}

int32_t TGIS_Stream::WriteStringCnt(const std::string& buf, int32_t count) {
  if (count <= 0) return 0;
  const std::string bytes = encode(buf);
  std::string field(static_cast<size_t>(count), ' ');
  // The width counts encoded bytes, not characters: AB in a field of 5 is written as AB and three
  // blanks.
  const size_t used = std::min(bytes.size(), field.size());
  for (size_t i = 0; i < used; ++i) {
    // A zero byte is passed over, which leaves the blank already in its place.
    if (bytes[i] != '\0') field[i] = bytes[i];
  }
  WriteBuffer(field.data(), count);
  return count;
}

int32_t TGIS_Stream::WriteVarAsString(const TGIS_Variant& buf, int32_t count) {
  if (count <= 0) return 0;
  return WriteStringCnt(GisVarToStrOrEmpty(buf), count);
}

int32_t TGIS_Stream::ReadBytesCnt(std::vector<uint8_t>& buf, int32_t count, int32_t offset) {
  if (count <= 0) return 0;
  // The sum is formed in size_t, after the negative offset is ruled out, so two large 32-bit
  // values do not overflow. RaiseBadCall always throws, so Read is not reached with a bad range.
  if (offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > buf.size()) {
    RaiseBadCall("ReadBytesCnt");
  }
  return std::max(Read(buf.data() + offset, count), 0);
}

int32_t TGIS_Stream::ReadBytesSafe(std::vector<uint8_t>& buf, int32_t count) {
  buf.resize(static_cast<size_t>(std::max(count, 0)));
  return ReadBytesCnt(buf, count);
}

void TGIS_Stream::WriteBytes(const std::vector<uint8_t>& buf) {
  WriteBuffer(buf.data(), static_cast<int32_t>(buf.size()));
}

void TGIS_Stream::WriteBytesCnt(const std::vector<uint8_t>& buf, int32_t count) {
  // A count beyond the array is cut to its size, and a negative one writes nothing, since
  // WriteBuffer returns at once.
  WriteBuffer(buf.data(), std::min(static_cast<int32_t>(buf.size()), count));
}
