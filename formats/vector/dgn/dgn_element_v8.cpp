/*
 * Decodes version 8 elements: their length, header and look, level records, texts and linkages.
 * ElementV8Body carries the position that the readers share, so each one continues where the last
 * stopped, except that the header reader seeks to fixed offsets and therefore needs a body that
 * begins at the element's first byte. Level records must already be in the table passed to it,
 * because "by level" values are resolved on the spot.
 */
#include "formats/vector/dgn/dgn_element_v8.h"

#include <algorithm>
#include <bit>

namespace dgn {

namespace {

constexpr std::uint16_t kGraphicFlag = 0x1000;
constexpr std::int64_t kGraphicDataStart = 108;
constexpr std::int64_t kOtherDataStart = 36;
constexpr std::uint32_t kByLevel = 0xFFFFFFFF;
constexpr std::int32_t kStyleByLevel = 0x07FFFFFF;
constexpr std::uint16_t kFillColorId = 0x41;
constexpr std::uint16_t kDatabaseIds[] = {0x3948, 0x1971, 0x71FB, 0x6091, 0x3A77, 0x4F58, 0x5E62, 0x5800};
// The linkage scan goes on only while at least 6 bytes remain, more than the 4 that reach the end
// of an id.
constexpr std::int64_t kLinkageTail = 5;

void appendUtf8(std::string& _out, char32_t _c) {
  if (_c < 0x80) {
    _out += static_cast<char>(_c);
  } else if (_c < 0x800) {
    _out += static_cast<char>(0xC0 | (_c >> 6));
    _out += static_cast<char>(0x80 | (_c & 0x3F));
  } else if (_c < 0x10000) {
    _out += static_cast<char>(0xE0 | (_c >> 12));
    _out += static_cast<char>(0x80 | ((_c >> 6) & 0x3F));
    _out += static_cast<char>(0x80 | (_c & 0x3F));
  } else {
    _out += static_cast<char>(0xF0 | (_c >> 18));
    _out += static_cast<char>(0x80 | ((_c >> 12) & 0x3F));
    _out += static_cast<char>(0x80 | ((_c >> 6) & 0x3F));
    _out += static_cast<char>(0x80 | (_c & 0x3F));
  }
}

std::string eightBit(std::span<const std::uint8_t> _bytes) {
  std::string text;
  for (std::uint8_t b : _bytes) appendUtf8(text, b);
  return text;
}

std::string utf16(std::span<const std::uint8_t> _bytes) {
  std::string text;
  const std::size_t units = _bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t c = static_cast<char32_t>(_bytes[2 * i] | _bytes[2 * i + 1] << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      const char32_t low = static_cast<char32_t>(_bytes[2 * i + 2] | _bytes[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        // The units D83D DE00 combine to 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A surrogate left without its partner has no valid UTF-8 form, so U+FFFD stands in. The unit
    // after an unpaired high one is not consumed and is decoded in its own right.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    appendUtf8(text, c);
  }
  return text;
}

}  // namespace

std::uint8_t ElementV8Body::Byte() {
  const std::uint8_t v = inside(1) ? bytes[static_cast<std::size_t>(pos)] : 0;
  // Advances even when the read failed, so the fields after it keep their offsets.
  pos += 1;
  return v;
}

std::uint16_t ElementV8Body::Word() {
  std::uint16_t v = 0;
  if (inside(2)) {
    const std::uint8_t* p = bytes.data() + pos;
    v = static_cast<std::uint16_t>(p[0] | p[1] << 8);
  }
  pos += 2;
  return v;
}

std::uint32_t ElementV8Body::Dword() {
  std::uint32_t v = 0;
  if (inside(4)) {
    const std::uint8_t* p = bytes.data() + pos;
    v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  pos += 4;
  return v;
}

double ElementV8Body::Double() {
  std::uint64_t v = 0;
  if (inside(8))
    for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[static_cast<std::size_t>(pos + i)];
  pos += 8;
  return std::bit_cast<double>(v);
}

std::span<const std::uint8_t> ElementV8Body::Take(std::int64_t _count) {
  const std::int64_t from = std::clamp<std::int64_t>(pos, 0, Size());
  const std::int64_t n = std::clamp<std::int64_t>(_count, 0, Size() - from);
  // Moves by the whole count requested, possibly past the end, while the returned view is clipped.
  // A negative count gives an empty view and no movement.
  pos += std::max<std::int64_t>(_count, 0);
  return bytes.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(n));
}

std::int64_t ElementLengthV8(std::span<const std::uint8_t> _start) {
  ElementV8Body body(_start);
  body.SetPosition(8);
  // Widened to 64 bits before doubling, since twice a large count overflows 32 bits. A count of 52
  // gives 108, and a start too short to hold the count gives 4.
  return 4 + 2 * static_cast<std::int64_t>(body.Dword());
}

HeaderV8 ReadElementHeaderV8(ElementV8Body& _body, const LevelTable& _levels) {
  HeaderV8 h;
  _body.SetPosition(4);
  h.Type = _body.Word();
  h.Graphic = (_body.Word() & kGraphicFlag) != 0;
  h.Length = 4 + 2 * static_cast<std::int64_t>(_body.Dword());
  _body.SetPosition(16);
  h.Level = _body.Dword();
  // Other elements keep the default look, including Color 0, because the + 1 below is not reached.
  if (!h.Graphic) {
    _body.SetPosition(kOtherDataStart);
    return h;
  }
  _body.SetPosition(44);
  const std::uint16_t properties = _body.Word();
  h.Class = properties & 0x0F;
  h.Invisible = (properties & 0x80) != 0;
  h.Is3D = (properties & 0x800) != 0;
  h.Hole = (properties & 0x8000) != 0;
  _body.SetPosition(48);
  h.Style = static_cast<std::int32_t>(_body.Dword());
  h.Weight = _body.Dword();
  h.Color = _body.Dword();
  // One "by level" value is enough to take all three from the record, and its hiding replaces the
  // element's own invisible bit. Without a record the style stays as stored.
  if (h.Weight == kByLevel || h.Color == kByLevel || h.Style == kStyleByLevel) {
    const auto level = _levels.find(h.Level);
    if (level != _levels.end()) {
      h.Style = level->second.ElmStyle;
      h.Weight = level->second.ElmWeight;
      h.Color = level->second.ElmColor;
      h.Invisible = level->second.Hidden();
    } else {
      h.Weight = 0;
      h.Color = 0;
    }
  }
  ++h.Color;
  _body.SetPosition(kGraphicDataStart);
  return h;
}

// Reads in sequence from the current position, so the order and sizes of the discarded fields
// matter: 32 bytes precede ElmStyle, and the record takes 44 in all.
LevelRecord ReadLevelRecord(ElementV8Body& _body) {
  LevelRecord r;
  r.LevelId = _body.Dword();
  _body.Dword();  // parent id
  _body.Word();   // version
  r.Flags = _body.Word();
  _body.Skip(4 * 5);  // external id, the level's own style, weight, colour and fill colour
  r.ElmStyle = static_cast<std::int32_t>(_body.Dword());
  r.ElmWeight = _body.Dword();
  r.ElmColor = _body.Dword();
  return r;
}

std::string TextV8(std::span<const std::uint8_t> _bytes) {
  const std::size_t length = _bytes.size();
  if (length > 2 && _bytes[0] == 0xFF && _bytes[1] == 0xFE) {
    // Tested before UTF-16 because both marks begin with FF FE; otherwise 01 00 would come out as
    // a character.
    if (length > 4 && _bytes[2] == 0x01 && _bytes[3] == 0x00) return eightBit(_bytes.subspan(4));
    return utf16(_bytes.subspan(2));
  }
  return eightBit(_bytes);
}

// An unrecognised id is not skipped as a whole linkage: the scan moves on 4 bytes and tries again,
// so every pass advances and the loop ends. When several fill linkages occur, the last one wins.
LinkagesV8 ScanLinkagesV8(ElementV8Body& _body) {
  LinkagesV8 result;
  const std::int64_t end = _body.Size();
  while (_body.Position() < end - kLinkageTail) {
    _body.Skip(2);
    const std::uint16_t id = _body.Word();
    if (id == kFillColorId) {
      _body.Skip(6);
      // The + 1 keeps a stored colour 0 distinct from having no fill.
      result.FillColor = _body.Byte() + 1;
      _body.Skip(1);
      if (_body.Position() < end) _body.Skip(6);
    } else if (std::find(std::begin(kDatabaseIds), std::end(kDatabaseIds), id) != std::end(kDatabaseIds)) {
      _body.Skip(2);
      const std::int32_t entity = _body.Word();
      const std::int64_t link = _body.Dword();
      _body.Skip(4);
      // Scanning continues once the list is full, so a later fill colour is still found.
      if (result.Items.size() < kMaxLinkages) result.Items.push_back({entity, link});
    }
  }
  return result;
}

}  // namespace dgn
