#include "formats/vector/dxf/dxf_group_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "formats/vector/cad_text_label.h"
#include "foundation/code_page.h"
#include "foundation/conversion_error.h"
#include "foundation/number_text.h"
#include "foundation/stream.h"

namespace dxf {

namespace {

constexpr char kBinarySentinel[] = "AutoCAD Binary DXF";
// The sentinel, CR, LF, byte 26 and a zero byte.
constexpr std::int64_t kBinaryHeaderSize = 22;
// Longest string value taken from a binary file; the rest up to its zero byte is passed over.
constexpr std::size_t kMaxBinaryString = 1 << 16;
// Group codes that files use; any other (a negative one, 0xFFFF) is damage, whose value could be
// of any width.
constexpr int kLowestCode = 0;
constexpr int kHighestCode = 1071;
// The stream hands long lines in pieces of this size; a piece this long (less a character cut at
// its end) may have more of its line after it.
constexpr std::size_t kLinePiece = TGIS_Stream::kTextBufferSize;
constexpr std::size_t kLongestCharacterCut = 3;

enum class Width { String, Int16, Int32, Int64, Double, Byte, Chunk };

// The published value width of each group-code range of the binary form.
Width WidthOf(int _code) {
  if ((_code >= 10 && _code <= 59) || (_code >= 110 && _code <= 149) ||
      (_code >= 210 && _code <= 239) || (_code >= 460 && _code <= 469) ||
      (_code >= 1010 && _code <= 1059))
    return Width::Double;
  if ((_code >= 60 && _code <= 79) || (_code >= 170 && _code <= 179) ||
      (_code >= 270 && _code <= 289) || (_code >= 370 && _code <= 389) ||
      (_code >= 400 && _code <= 409) || (_code >= 1060 && _code <= 1070))
    return Width::Int16;
  if ((_code >= 90 && _code <= 99) || (_code >= 420 && _code <= 459) || _code == 1071)
    return Width::Int32;
  if (_code >= 160 && _code <= 169) return Width::Int64;
  if (_code >= 290 && _code <= 299) return Width::Byte;
  if ((_code >= 310 && _code <= 319) || _code == 1004) return Width::Chunk;
  return Width::String;
}

bool IsLineEnd(std::uint8_t _byte) {
  return _byte == '\n' || _byte == '\r' || _byte == 0 || _byte == 26;
}

bool IsGroupCode(int _code) { return _code >= kLowestCode && _code <= kHighestCode; }

// Whether the format gives the code a meaning. In a binary file any other code means that the
// reading has lost its place (a byte before it gone, added or changed): what follows is not
// known, as after any broken group.
bool IsDefinedCode(int _code) {
  static constexpr std::pair<int, int> kDefined[] = {
      {0, 79},    {90, 102},  {105, 105}, {110, 112}, {120, 122}, {130, 132}, {140, 149},
      {160, 179}, {210, 210}, {220, 220}, {230, 230}, {270, 481}, {999, 1071}};
  for (const auto& [low, high] : kDefined)
    if (_code >= low && _code <= high) return true;
  return false;
}

bool IsBlank(char _c) { return _c == ' ' || _c == '\t'; }

// Whether the text can be what a group 0 names: capitals, digits and underscores.
bool IsName(const std::string& _text) {
  if (_text.empty()) return false;
  for (char c : _text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Drops the blanks that end _text; _blanks gets them.
void TrimRight(std::string& _text, std::string& _blanks) {
  std::size_t n = _text.size();
  while (n > 0 && IsBlank(_text[n - 1])) --n;
  _blanks.assign(_text, n);
  _text.resize(n);
}

bool HasHighBit(std::string_view _bytes) {
  for (const char c : _bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// A code line: leading blanks allowed; none for a line that is no integer.
std::optional<int> CodeOf(std::string_view _line) {
  std::size_t i = 0;
  while (i < _line.size() && IsBlank(_line[i])) ++i;
  if (i < _line.size() && _line[i] == '+') ++i;
  int result = 0;
  const char* end = _line.data() + _line.size();
  const auto [ptr, ec] = std::from_chars(_line.data() + i, end, result);
  if (ec != std::errc() || ptr != end || i == _line.size() || !IsGroupCode(result))
    return std::nullopt;
  return result;
}

[[noreturn]] void Broken(const std::string& _what) { throw EConvertError(_what); }

std::string HexOf(const std::uint8_t* _bytes, std::size_t _count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * _count);
  for (std::size_t i = 0; i < _count; ++i) {
    text += kDigits[_bytes[i] >> 4];
    text += kDigits[_bytes[i] & 15];
  }
  return text;
}

}  // namespace

GroupReader::GroupReader(TGIS_Stream& _stream, int _codePage)
    : stream(_stream), codePage(_codePage) {
  stream.SetCodePage(_codePage);
  size = stream.Size();
  stream.SetPosition(0);
  char head[kBinaryHeaderSize + 2] = {};
  const std::int32_t got = stream.Read(head, sizeof head);
  if (got >= static_cast<std::int32_t>(sizeof kBinarySentinel - 1) &&
      std::memcmp(head, kBinarySentinel, sizeof kBinarySentinel - 1) == 0 &&
      (got == static_cast<std::int32_t>(sizeof kBinarySentinel - 1) ||
       head[sizeof kBinarySentinel - 1] == '\r' || head[sizeof kBinarySentinel - 1] == '\n')) {
    // R12 writes one-byte codes: the first group (0, "SECTION") then starts with one zero byte,
    // later releases with two.
    form = got == static_cast<std::int32_t>(sizeof head) && head[kBinaryHeaderSize + 1] != 0
               ? FileForm::BinaryR12
               : FileForm::Binary;
    stream.SetPosition(kBinaryHeaderSize);
  } else {
    stream.SetPosition(0);
  }
  updateEof();
}

void GroupReader::SetCodePage(int _codePage) {
  codePage = _codePage;
  stream.SetCodePage(_codePage);
}

void GroupReader::updateEof() { eof = stream.Tell() >= size; }

std::int64_t GroupReader::Position() const { return stream.Tell(); }

void GroupReader::Seek(std::int64_t _position) {
  stream.SetPosition(_position);
  handleGiven = false;
  updateEof();
}

// Names (of layers, blocks, table entries) and the texts of extended data hold the characters
// their code page lacks as "\U+XXXX"; the labels of texts decode theirs with their other codes.
void GroupReader::Next() {
  if (eof) return;
  if (form == FileForm::Ascii)
    nextAscii();
  else
    nextBinary();
  if ((code == 2 || code == 8 || code == 1000) && value.find("\\U+") != std::string::npos)
    value = cad::UnicodeCodesDecoded(value);
}

// A code line that is no integer loses its group: the group is passed over with its value line
// and counted, and the reading goes on (a drawing keeps the rest of its entities). A code whose
// value line is missing breaks the file. Blank lines at the very end are no group.
void GroupReader::nextAscii() {
  std::optional<int> parsed;
  for (;;) {
    readWholeLine(line);
    TrimRight(line, valueBlanks);
    ++lineNo;
    updateEof();
    parsed = CodeOf(line);
    if (parsed) break;
    if (eof) {
      if (line.empty()) return;
      Broken("'" + line + "' is not a group code");
    }
    ++unreadableCodes;
    readWholeLine(value);
    ++lineNo;
    updateEof();
    if (eof) return;
  }
  code = *parsed;
  if (eof) missingValue();
  hasNumber = false;
  readWholeLine(value);
  TrimRight(value, valueBlanks);
  ++lineNo;
  updateEof();
}

// A line longer than the stream's pieces (a long text, a number of thousands of digits) is one
// value: read in pieces, it would put every later group out of its place.
void GroupReader::readWholeLine(std::string& _line) {
  stream.ReadLine(_line);
  while (_line.size() + kLongestCharacterCut >= kLinePiece && stream.Tell() < size) {
    const std::int64_t here = stream.Tell();
    std::uint8_t last = 0;
    stream.SetPosition(here - 1);
    stream.Read(&last, 1);
    if (IsLineEnd(last)) return;
    stream.ReadLine(piece);
    _line += piece;
    if (piece.size() + kLongestCharacterCut < kLinePiece) return;
  }
}

bool GroupReader::readBytes(void* _buffer, std::int32_t _count) {
  if (stream.Read(_buffer, _count) == _count) return true;
  eof = true;
  return false;
}

void GroupReader::readBinaryString() {
  value.clear();
  std::uint8_t byte = 0;
  for (;;) {
    // A string the file ends inside has lost its end: what follows it is not known.
    if (stream.Read(&byte, 1) != 1) missingValue();
    if (byte == 0) break;
    if (value.size() < kMaxBinaryString) value += static_cast<char>(byte);
  }
  if (HasHighBit(value)) value = GisAnsiToWideCP(value, codePage);
}

void GroupReader::nextBinary() {
  valueBlanks.clear();  // a binary value is read as written
  std::uint8_t head[2] = {};
  hasNumber = false;
  if (form == FileForm::BinaryR12) {
    if (!readBytes(head, 1)) return;
    code = head[0];
    if (code == 255) {
      if (!readBytes(head, 2)) return;
      code = head[0] | (head[1] << 8);
    }
  } else {
    if (!readBytes(head, 2)) return;
    code = head[0] | (head[1] << 8);
  }
  ++lineNo;
  updateEof();
  if (!IsGroupCode(code) || !IsDefinedCode(code))
    Broken(std::to_string(code) + " is not a group code");
  if (eof) missingValue();
  std::uint8_t bytes[8] = {};
  switch (WidthOf(code)) {
    case Width::Double: {
      if (!readBytes(bytes, 8)) missingValue();
      std::uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
      std::memcpy(&number, &bits, sizeof number);
      hasNumber = true;
      value = GisFloatToDotStr(number);
      break;
    }
    case Width::Int16:
      if (!readBytes(bytes, 2)) missingValue();
      number = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
      hasNumber = true;
      break;
    case Width::Int32: {
      if (!readBytes(bytes, 4)) missingValue();
      const std::uint32_t bits = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                 (static_cast<std::uint32_t>(bytes[3]) << 24);
      number = static_cast<std::int32_t>(bits);
      hasNumber = true;
      break;
    }
    case Width::Int64: {
      if (!readBytes(bytes, 8)) missingValue();
      std::uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
      number = static_cast<double>(static_cast<std::int64_t>(bits));
      hasNumber = true;
      break;
    }
    case Width::Byte:
      if (!readBytes(bytes, 1)) missingValue();
      number = bytes[0];
      hasNumber = true;
      break;
    case Width::Chunk: {
      if (!readBytes(bytes, 1)) missingValue();
      std::uint8_t chunk[255];
      if (!readBytes(chunk, bytes[0])) missingValue();
      value = HexOf(chunk, bytes[0]);
      break;
    }
    case Width::String:
      readBinaryString();
      break;
  }
  if (hasNumber && WidthOf(code) != Width::Double) {
    char text[24];
    const auto [ptr, ec] = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(number));
    value.assign(text, ec == std::errc() ? ptr : text);
  }
  // A byte changed or lost shows in what the groups say: a group 0 that names nothing a group 0
  // can name (capitals, digits and underscores only), or an item given a second handle (the
  // group 0 between two items changed into another code, so that they would be read as one).
  // What follows is not known.
  if (code == 0 && !IsName(value)) Broken("a group 0 names no item");
  if (code == 0) {
    handleGiven = false;
  } else if (code == 5) {
    if (handleGiven) Broken("an item holds two handles");
    handleGiven = true;
  }
  ++lineNo;
  updateEof();
}

void GroupReader::missingValue() {
  ++lineNo;
  Broken("the file ends before the value of group " + std::to_string(code));
}

double GroupReader::Real() const {
  if (hasNumber) return number;
  const char* begin = value.data();
  const char* end = begin + value.size();
  while (begin < end && IsBlank(*begin)) ++begin;
  double result = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, result);
  if (ec == std::errc() && ptr == end && std::isfinite(result)) return result;
  return GisStrToFloatTolerant(value);
}

std::int32_t GroupReader::Integer() const {
  if (hasNumber) {
    if (number == std::trunc(number) && number >= INT32_MIN && number <= INT32_MAX)
      return static_cast<std::int32_t>(number);
    throw EConvertError("'" + value + "' is not a valid integer value");
  }
  const char* begin = value.data();
  const char* end = begin + value.size();
  while (begin < end && IsBlank(*begin)) ++begin;
  if (begin < end && *begin == '+') ++begin;
  std::int32_t result = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, result);
  if (ec != std::errc() || ptr != end || begin == end)
    throw EConvertError("'" + value + "' is not a valid integer value");
  return result;
}

}  // namespace dxf
