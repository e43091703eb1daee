/*
 * Turns the bytes of a CGM picture, in the binary or the clear-text encoding, into a list of
 * primitives with their colours and widths. Read detects the encoding, then loops: a header
 * routine yields an element code, HandleElement dispatches on it, and the value readers hide which
 * encoding supplies the numbers. Attribute elements only change the reader's state, and Begin
 * copies that state into each new primitive, so elements must be handled in file order. Running
 * out of data is recorded in flags and a counter rather than thrown, while malformed numbers and
 * an unusable extent raise EConvertError.
 */
#include "styling/cgm_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>

#include "drawing/saturated_pixel.h"
#include "foundation/color_non_zero.h"
#include "foundation/colour.h"
#include "foundation/conversion_error.h"
#include "foundation/number_text.h"
#include "foundation/text_case.h"

namespace styling {
namespace {

// Element codes: class * 100 + element id.
enum : int {
  // A binary header word with class and id both 0 gives this code too, so Read takes it for the
  // end only when sourceEnded is set.
  kNoElement = 0,
  kVdcType = 103,
  kIntegerPrecision = 104,
  kRealPrecision = 105,
  kDefaultsReplacement = 112,
  kScalingMode = 201,
  kColourSelectionMode = 202,
  kLineWidthMode = 203,
  kEdgeWidthMode = 205,
  kVdcExtent = 206,
  kVdcIntegerPrecision = 301,
  kVdcRealPrecision = 302,
  kPolyline = 401,
  kPolygon = 407,
  kPolygonSet = 408,
  kRectangle = 411,
  kCircle = 412,
  kCircularArcCentre = 415,
  kEllipse = 417,
  kEllipticalArc = 418,
  kLineWidth = 503,
  kLineColour = 504,
  kInteriorStyle = 522,
  kFillColour = 523,
  kEdgeWidth = 528,
  kEdgeColour = 529,
  kEdgeVisibility = 530,
  kColourTable = 534,
  // Out of reach of the binary header, whose largest code is 15 * 100 + 127 = 1627.
  kUnknownElement = 9999,
};

// The text is compared with a whole upper-cased token, so entries must be in upper case; two
// spellings may share a code.
struct Keyword {
  const char* text;
  int code;
};
constexpr Keyword kKeywords[] = {
    {"INTEGERPREC", kIntegerPrecision},
    {"REALPREC", kRealPrecision},
    {"SCALEMODE", kScalingMode},
    {"COLRMODE", kColourSelectionMode},
    {"LINEWIDTHMODE", kLineWidthMode},
    {"EDGEWIDTHMODE", kEdgeWidthMode},
    {"VDCEXT", kVdcExtent},
    {"VDCINTEGERPREC", kVdcIntegerPrecision},
    {"VDCREALPREC", kVdcRealPrecision},
    {"LINE", kPolyline},
    {"POLYGON", kPolygon},
    {"RECTANGLE", kRectangle},
    {"RECT", kRectangle},
    {"CIRCLE", kCircle},
    {"ARCCTR", kCircularArcCentre},
    {"ELLIPSE", kEllipse},
    {"ELLIPARC", kEllipticalArc},
    {"LINEWIDTH", kLineWidth},
    {"LINECOLR", kLineColour},
    {"INTSTYLE", kInteriorStyle},
    {"FILLCOLR", kFillColour},
    {"EDGEWIDTH", kEdgeWidth},
    {"EDGECOLR", kEdgeColour},
    {"EDGEVIS", kEdgeVisibility},
    {"COLRTABLE", kColourTable},
};

// A drawing of more points than this is cut short: hostile files can make many points from few
// bytes (a two-byte circle element gives 90).
constexpr std::size_t kMaxPoints = std::size_t{1} << 20;

constexpr TColor kBlack = GisColorNonZero(0);

// 64 bits leave room for sums such as centre plus offset; Add narrows the result to the pixel
// range at the end.
struct DevicePoint {
  int64_t x = 0;
  int64_t y = 0;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> _data) : data(_data) {}

  // Works once per Reader, since the drawing is moved out at the end. The encoding must be known
  // before the first header is read.
  CgmDrawing Read() {
    DetectEncoding();
    // Colours looked up before any table element has set them come out as kBlack.
    colourTable.fill(kBlack);
    while (!sourceEnded && !full) {
      const int code = ReadElementHeader();
      if (code == kNoElement && sourceEnded) break;
      HandleElement(code);
      // Text elements have no length, so the rest is read up to the terminator here; for binary
      // ones ReadBinaryHeader passes over the remainder.
      if (!drawing.binary) SkipRestOfElement();
    }
    if (drawing.height == 0) drawing.height = 1;
    return std::move(drawing);
  }

 private:
  void DetectEncoding() {
    if (data.size() < 5) throw EConvertError("");
    // A binary metafile opens with class 0, element 1, whose header word has a zero high byte. The
    // position stays at 0, so the main loop reads this first element again as an ordinary one.
    if (data[0] == 0) {
      drawing.binary = true;
      return;
    }
    const std::string head(reinterpret_cast<const char*>(data.data()), 5);
    if (foundation::UnicodeUpperCase(head) != "BEGMF") throw EConvertError("");
  }

  // --- the binary encoding ---

  // Takes `_count` bytes of the current element; nullopt (and the element ended) when the
  // element has fewer left, and the source ended as well when the data has fewer.
  std::optional<std::span<const uint8_t>> TakeBytes(std::size_t _count) {
    // Asking past the end of the element consumes nothing; bytes still left are passed over by the
    // next header.
    if (elementLeft == 0 || _count > elementLeft) {
      ++missing;
      elementEnded = true;
      return std::nullopt;
    }
    // The position never passes data.size(), so the subtraction cannot wrap.
    if (_count > data.size() - position) {
      ++missing;
      elementEnded = true;
      sourceEnded = true;
      position = data.size();
      return std::nullopt;
    }
    const auto bytes = data.subspan(position, _count);
    position += _count;
    elementLeft -= _count;
    if (elementLeft == 0) elementEnded = true;
    return bytes;
  }

  // A big-endian value of `_bytes` bytes, sign-extended when `_signed`.
  std::optional<int64_t> TakeInteger(int _bytes, bool _signed) {
    const auto bytes = TakeBytes(static_cast<std::size_t>(_bytes));
    if (!bytes) return std::nullopt;
    uint64_t value = 0;
    for (const uint8_t b : *bytes) value = value << 8 | b;
    // The bytes FF FE give 0xFFFE; the top bit is set, so the higher bits are filled and the
    // result is -2.
    if (_signed && (value >> (8 * _bytes - 1)) != 0) value |= ~uint64_t{0} << (8 * _bytes);
    return static_cast<int64_t>(value);
  }

  // A value of a precision this reader does not know: nothing more of the element can be read,
  // so it ends there (a point list would otherwise read zeros without end).
  double UnreadableValue() {
    ++missing;
    elementEnded = true;
    return 0;
  }

  // The precision comes from the file, so it is checked before it is turned into a byte count: 24
  // reads three bytes, 12 ends the element.
  int64_t BinaryInteger(int _precision) {
    if (_precision != 8 && _precision != 16 && _precision != 24 && _precision != 32)
      return static_cast<int64_t>(UnreadableValue());
    return TakeInteger(_precision / 8, true).value_or(0);
  }

  // The code is the second value of a precision element: 9 and 12 select IEEE floats of four and
  // eight bytes, 16 and 32 select fixed point with that many bits on either side.
  double BinaryReal(int _code) {
    switch (_code) {
      case 9: {
        const auto bits = TakeInteger(4, false);
        return bits ? std::bit_cast<float>(static_cast<uint32_t>(*bits)) : 0.0;
      }
      case 12: {
        const auto bits = TakeBytes(8);
        if (!bits) return 0;
        uint64_t value = 0;
        for (const uint8_t b : *bits) value = value << 8 | b;
        return std::bit_cast<double>(value);
      }
      case 16: {
        // Only the whole part is signed, and the fraction is added to it: FF FF 80 00 is -1 + 0.5
        // = -0.5. The whole part has to be read first.
        const double whole = static_cast<double>(TakeInteger(2, true).value_or(0));
        return whole + static_cast<double>(TakeInteger(2, false).value_or(0)) / 65536.0;
      }
      case 32: {
        const double whole = static_cast<double>(TakeInteger(4, true).value_or(0));
        return whole + static_cast<double>(TakeInteger(4, false).value_or(0)) / 4294967296.0;
      }
      default:
        return UnreadableValue();
    }
  }

  // Splits the header word into four bits of class, seven of id and five of length. 0x4028 is
  // class 4, id 1, length 8: code 401, a polyline with room for two points of 16-bit coordinates.
  int ReadBinaryHeader() {
    if (elementLeft > 0) {
      // What the last element did not read is passed over.
      const std::size_t skip = std::min(elementLeft, data.size() - position);
      position += skip;
      elementLeft = 0;
    }
    elementEnded = false;
    // TakeBytes refuses to read outside an element, so the header word is treated as an element of
    // two bytes.
    elementLeft = 2;
    const auto word = TakeInteger(2, false);
    if (!word) return EndOfSource();
    std::size_t length = static_cast<std::size_t>(*word & 0x1F);
    // A length of 31 means that the real length follows in a word of its own.
    if (length == 31) {
      elementLeft = 2;
      const auto longLength = TakeInteger(2, false);
      if (!longLength) return EndOfSource();
      length = static_cast<std::size_t>(*longLength);  // taken whole: no partitions
    }
    // Parameters are padded to an even number of bytes, and the padding has to be passed over for
    // the next header to line up.
    if (length % 2 != 0) ++length;
    elementLeft = length;
    // Taking the header word has set elementEnded, so it is worked out afresh from the parameter
    // length.
    elementEnded = length == 0;
    return static_cast<int>(*word >> 12) * 100 + static_cast<int>((*word >> 5) & 0x7F);
  }

  int EndOfSource() {
    sourceEnded = true;
    elementEnded = true;
    elementLeft = 0;
    return kNoElement;
  }

  // --- the clear-text encoding ---

  // Separators of the clear-text encoding: the blank, the format effectors (tab, line feed,
  // vertical tab, form feed, carriage return) and code 7.
  static bool IsSkipped(char _c) { return _c == ' ' || (_c >= '\t' && _c <= '\r') || _c == 7; }

  // The next token of the element; empty once the element has ended.
  std::string ReadToken() {
    // Keeps a value reader from running on into the next element once the terminator has been
    // taken.
    if (elementEnded) return {};
    while (position < data.size() && IsSkipped(static_cast<char>(data[position]))) ++position;
    std::string token;
    while (position < data.size()) {
      const char c = static_cast<char>(data[position++]);
      // The terminator is consumed with the token before it, so "LINE;" returns the keyword and
      // ends the element at once.
      if (c == ';') {
        elementEnded = true;
        return token;
      }
      if (IsSkipped(c) || c == ',') return token;
      token += c;
    }
    elementEnded = true;
    sourceEnded = true;
    return token;
  }

  // Clears elementEnded first, since ReadToken returns nothing while it is set. An empty keyword
  // ends the reading only at the end of the data; otherwise it is an unknown element.
  int ReadTextHeader() {
    elementEnded = false;
    std::string keyword = ReadToken();
    if (keyword.empty() && sourceEnded) return kNoElement;
    keyword = foundation::UnicodeUpperCase(keyword);
    for (const Keyword& k : kKeywords)
      if (keyword == k.text) return k.code;
    return kUnknownElement;
  }

  // The whole token must be a number: "12a" raises. The plus sign is removed by hand because
  // from_chars does not accept one, so "+7" gives 7.
  static int64_t TextInteger(const std::string& _token) {
    std::string_view text = _token;
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
      throw EConvertError("'" + _token + "' is not a valid integer value");
    return value;
  }

  void SkipRestOfElement() {
    while (!elementEnded) ReadToken();
  }

  // --- values of either encoding; an element that has ended reads 0 ---

  // A clear-text value token; empty (counted as missing) once the element has ended.
  std::string ValueToken() {
    std::string token = ReadToken();  // blanks before the ";" also leave an empty token
    if (token.empty()) ++missing;
    return token;
  }

  int64_t Integer() {
    if (drawing.binary) return BinaryInteger(integerPrecision);
    const std::string token = ValueToken();
    return token.empty() ? 0 : TextInteger(token);
  }

  double Real() {
    if (drawing.binary) return BinaryReal(realPrecision);
    const std::string token = ValueToken();
    return token.empty() ? 0 : GisStrToFloatTolerant(token);
  }

  // Two signed bytes in the binary encoding, whatever the integer precision is; in text a plain
  // integer.
  int64_t Enumerated() {
    if (drawing.binary) return TakeInteger(2, true).value_or(0);
    return Integer();
  }

  std::string Word() {
    return drawing.binary ? std::string() : foundation::UnicodeUpperCase(ReadToken());
  }

  // A colour index or component: one byte in the binary encoding.
  int64_t ColourValue() {
    if (drawing.binary) return TakeInteger(1, false).value_or(0);
    return Integer();
  }

  // The VDC type and precisions matter only to the binary encoding, since text numbers carry their
  // own form.
  double UnscaledVdc() {
    if (!drawing.binary) return Real();
    if (vdcIsReal) return BinaryReal(vdcRealPrecision);
    return static_cast<double>(BinaryInteger(vdcIntegerPrecision));
  }

  // Applies the scale before rounding: with a scale of 100 the coordinate 1.234 becomes 123
  // instead of collapsing to 1.
  int64_t Vdc() { return drawing::RoundedPixel(UnscaledVdc() * vdcScale); }

  // A point of a primitive, y negated; nullopt when the element has no value left for it.
  std::optional<DevicePoint> Point() {
    if (elementEnded) return std::nullopt;
    // A missing value reads as 0, which is also a valid coordinate, so only the change in this
    // counter tells the two apart.
    const std::size_t missingBefore = missing;
    const int64_t x = Vdc();
    const int64_t y = Vdc();
    // A point the element or the data cut short is dropped.
    if (missing != missingBefore) return std::nullopt;
    return DevicePoint{x, -y};
  }

  TColor Colour() {
    // Mode 0 reads one index into the table, with entry 0 standing in for an index out of range;
    // any other mode reads three components and keeps the low byte of each.
    if (colourMode == 0) {
      const int64_t index = ColourValue();
      return index >= 0 && index <= 255 ? colourTable[static_cast<std::size_t>(index)]
                                        : colourTable[0];
    }
    const int64_t r = ColourValue();
    const int64_t g = ColourValue();
    const int64_t b = ColourValue();
    return GisColorNonZero(GisMakeRGBColor(static_cast<int>(r & 0xFF), static_cast<int>(g & 0xFF),
                                           static_cast<int>(b & 0xFF)));
  }

  // The mode must have been set before the width element arrives, as the value is converted at
  // once. An unknown mode gives 0 and reads nothing.
  int32_t Width(int _mode) {
    switch (_mode) {
      case 0:
        return drawing::SaturatedPixel(static_cast<double>(Integer()));
      case 1:
        return drawing::RoundedPixel(Real() * 1440 / 25.4);
      case 2:
        // A fraction of the extent's width: 0.01 of an extent 1000 wide gives 10. It uses the
        // extent as known at this point, so the extent element has to come earlier.
        return drawing::RoundedPixel(
            Real() * (static_cast<double>(drawing.extent.Right) - drawing.extent.Left));
      case 3:
        return drawing::RoundedPixel(Real() * 96 / 25.4);
      default:
        return 0;
    }
  }

  // --- elements ---

  int ReadElementHeader() { return drawing.binary ? ReadBinaryHeader() : ReadTextHeader(); }

  void HandleElement(int _code) {
    switch (_code) {
      case kVdcType:
        if (drawing.binary) vdcIsReal = Enumerated() != 0;
        break;
      case kIntegerPrecision:
        if (drawing.binary) integerPrecision = static_cast<int>(Enumerated());
        break;
      case kRealPrecision:
        if (drawing.binary) {
          // The first value is read only to reach the second, which selects the format in
          // BinaryReal.
          Enumerated();
          realPrecision = static_cast<int>(Enumerated());
        }
        break;
      case kDefaultsReplacement:
        // Its parameters are elements of their own, read as such.
        if (drawing.binary) elementLeft = 0;
        break;
      case kColourSelectionMode:
        colourMode =
            drawing.binary ? static_cast<int>(Enumerated()) : (Word() == "INDEXED" ? 0 : 1);
        break;
      case kLineWidthMode:
        WidthMode(lineWidthMode);
        break;
      case kEdgeWidthMode:
        WidthMode(edgeWidthMode);
        break;
      case kVdcExtent:
        VdcExtent();
        break;
      case kVdcIntegerPrecision:
        if (drawing.binary) vdcIntegerPrecision = static_cast<int>(Enumerated());
        break;
      case kVdcRealPrecision:
        if (drawing.binary) {
          Enumerated();
          vdcRealPrecision = static_cast<int>(Enumerated());
        }
        break;
      case kPolyline:
      case kPolygon:
        PointList(_code);
        break;
      case kPolygonSet:
        PolygonSet();
        break;
      case kRectangle:
        Rectangles();
        break;
      case kCircle:
      case kCircularArcCentre:
      case kEllipse:
      case kEllipticalArc:
        Curve(_code);
        break;
      case kLineWidth:
        lineWidth = Width(lineWidthMode);
        break;
      case kLineColour:
        lineColour = Colour();
        break;
      case kInteriorStyle:
        if (drawing.binary) {
          const int64_t style = Enumerated();
          fillStyle = style == 0 || style == 4 ? bsClear : bsSolid;
        } else {
          const std::string word = Word();
          fillStyle = word == "HOLLOW" || word == "EMPTY" ? bsClear : bsSolid;
        }
        break;
      case kFillColour:
        fillColour = Colour();
        break;
      case kEdgeWidth:
        edgeWidth = Width(edgeWidthMode);
        break;
      case kEdgeColour:
        edgeColour = Colour();
        break;
      case kEdgeVisibility:
        edgeVisible = drawing.binary ? Enumerated() != 0 : Word() == "ON";
        break;
      case kColourTable:
        ColourTable();
        break;
      default:
        break;  // skipped: by its length, or up to its ";"
    }
  }

  // A word that is not recognised leaves the mode as it was.
  void WidthMode(int& _mode) {
    if (drawing.binary) {
      _mode = static_cast<int>(Enumerated());
      return;
    }
    const std::string word = Word();
    if (word == "ABS")
      _mode = 0;
    else if (word == "SCALED")
      _mode = 1;
    else if (word == "FRACTIONAL")
      _mode = 2;
    else if (word == "MM")
      _mode = 3;
  }

  void VdcExtent() {
    // Declarators in one declaration are evaluated from left to right, so the values are read in
    // file order; as arguments of one call they would have no fixed order.
    const double x1 = UnscaledVdc(), y1 = UnscaledVdc(), x2 = UnscaledVdc(), y2 = UnscaledVdc();
    const double a = std::max(x2 - x1, y2 - y1);
    // An extent of no size cannot say how large a drawing unit is.
    if (a == 0 || !std::isfinite(a)) throw EConvertError("");
    // Small extents are enlarged so that rounding to whole units keeps detail: 0 to 10 by 0 to 5
    // gives a scale of 100, an extent of 1000 by 500 and a height of 500. Coordinates read before
    // this element are not rescaled.
    if (a < 1000) vdcScale = 1000 / a;
    TRect& e = drawing.extent;
    e = {drawing::RoundedPixel(x1 * vdcScale), drawing::RoundedPixel(y1 * vdcScale),
         drawing::RoundedPixel(x2 * vdcScale), drawing::RoundedPixel(y2 * vdcScale)};
    const double w = std::max(std::fabs(static_cast<double>(e.Right) - e.Left), 1.0);
    const double h = std::max(std::fabs(static_cast<double>(e.Top) - e.Bottom), 1.0);
    // For very long, thin extents the diagonal replaces the height: 1000 by 5 has a ratio of 200,
    // so the height becomes about 1000 instead of 5.
    drawing.height = w / h > 100 || h / w > 100 ? std::hypot(w, h) : h;
  }

  // One starting index is followed by colour triples for consecutive entries. Starting at 254, the
  // loop stores entries 254 and 255 and then stops, even if more triples follow.
  void ColourTable() {
    int64_t index = ColourValue();
    while (!elementEnded && index <= 255) {
      const int64_t r = ColourValue();
      const int64_t g = ColourValue();
      const int64_t b = ColourValue();
      // The table holds indices 0 to 255 only.
      if (index >= 0)
        colourTable[static_cast<std::size_t>(index)] = GisColorNonZero(GisMakeRGBColor(
            static_cast<int>(r & 0xFF), static_cast<int>(g & 0xFF), static_cast<int>(b & 0xFF)));
      ++index;
    }
  }

  // Copies the attributes in force now, so later attribute elements leave this primitive alone.
  // Open lines take the line colour and width and are always solid; closed areas take the edge
  // attributes, and a hidden edge becomes a clear pen.
  CgmPrimitive& Begin(CgmPrimitive::Kind _kind) {
    CgmPrimitive& p = drawing.primitives.emplace_back();
    p.kind = _kind;
    p.fillColor = fillColour;
    p.fillStyle = fillStyle;
    if (_kind == CgmPrimitive::kOpenLine) {
      p.edgeColor = lineColour;
      p.edgeWidth = lineWidth;
      p.penStyle = psSolid;
    } else {
      p.edgeColor = edgeColour;
      p.edgeWidth = edgeWidth;
      p.penStyle = edgeVisible ? psSolid : psClear;
    }
    return p;
  }

  // The limit counts points across the whole drawing, not per primitive. The first point over it
  // is dropped and sets full, which stops the loops here and in Read while keeping what was
  // gathered.
  void Add(CgmPrimitive& _p, int64_t _x, int64_t _y) {
    if (++pointCount > kMaxPoints) {
      full = true;
      return;
    }
    _p.points.push_back({drawing::SaturatedPixel(static_cast<double>(_x)),
                         drawing::SaturatedPixel(static_cast<double>(_y))});
  }

  void PointList(int _code) {
    CgmPrimitive& p =
        Begin(_code == kPolyline ? CgmPrimitive::kOpenLine : CgmPrimitive::kClosedArea);
    while (!full) {
      const auto point = Point();
      if (!point) break;
      Add(p, point->x, point->y);
    }
  }

  // Points each followed by its edge flag, an enumerated value whatever the VDC type: 0 the edge
  // to the next point is invisible, 1 visible; 2 and 3 close the polygon with an invisible or
  // visible edge back to its first point, the next point starting another polygon. The last
  // polygon is closed by its last point's edge.
  void PolygonSet() {
    CgmPrimitive& p = Begin(CgmPrimitive::kClosedArea);
    std::size_t first = 0;
    while (!full) {
      const auto point = Point();
      if (!point) break;
      const int64_t flag = Enumerated();
      Add(p, point->x, point->y);
      // When Add refuses the point, no flag may be stored either, since edgesVisible must stay in
      // step with points.
      if (full) break;
      p.edgesVisible.push_back(flag == 1 || flag == 3);
      if (flag == 2 || flag == 3) {
        // A part is stored as its number of points: flags 1, 1, 3 on the first three points give a
        // part of 3, and the next polygon starts at index 3.
        p.parts.push_back(static_cast<int32_t>(p.points.size() - first));
        first = p.points.size();
      }
    }
    // Closes a last polygon whose final flag was neither 2 nor 3; without it those points would
    // belong to no part.
    if (p.points.size() > first) p.parts.push_back(static_cast<int32_t>(p.points.size() - first));
  }

  // Two opposite corners become a closed ring of five points with y negated: (0, 0) and (10, 5)
  // give (0, 0), (10, 0), (10, -5), (0, -5), (0, 0).
  void Rectangles() {
    CgmPrimitive& p = Begin(CgmPrimitive::kClosedArea);
    while (!full && !elementEnded) {
      const std::size_t missingBefore = missing;
      const int64_t x1 = Vdc(), y1 = Vdc(), x2 = Vdc(), y2 = Vdc();
      if (missing != missingBefore) break;  // a corner pair cut short
      Add(p, x1, -y1);
      Add(p, x2, -y1);
      Add(p, x2, -y2);
      Add(p, x1, -y2);
      Add(p, x1, -y1);
    }
  }

  // Brings four element kinds to one form for ArcPoints: a centre, two diameter ends, and start
  // and end points. The order of the Vdc calls is the order of the values in the file, so it must
  // not change.
  void Curve(int _code) {
    const int64_t cx = Vdc();
    const int64_t cy = Vdc();
    const DevicePoint c{cx, -cy};
    DevicePoint p1, p2, s, e;
    if (_code == kCircle || _code == kCircularArcCentre) {
      int64_t sx = 0, sy = 0, ex = 0, ey = 0;
      if (_code == kCircularArcCentre) {
        sx = Vdc();
        sy = Vdc();
        ex = Vdc();
        ey = Vdc();
      }
      // The radius follows the arc's vectors in the element. It is held to at least 1, so a zero
      // or missing radius still gives a tiny circle.
      const int64_t r = std::max<int64_t>(Vdc(), 1);
      p1 = {cx - r, -cy};
      p2 = {cx, r - cy};
      if (_code == kCircle) {
        s = e = p1;
      } else {
        // Start and end are given as offsets from the centre, and their y is negated along with
        // the centre's.
        s = {cx + sx, -cy - sy};
        e = {cx + ex, -cy - ey};
      }
    } else {
      const int64_t p1x = Vdc(), p1y = Vdc(), p2x = Vdc(), p2y = Vdc();
      p1 = {p1x, -p1y};
      p2 = {p2x, -p2y};
      if (_code == kEllipse) {
        s = e = p1;
      } else {
        const int64_t sx = Vdc(), sy = Vdc(), ex = Vdc(), ey = Vdc();
        s = {cx + sx, -cy - sy};
        e = {cx + ex, -cy - ey};
      }
    }
    const bool closed = _code == kCircle || _code == kEllipse;
    ArcPoints(Begin(closed ? CgmPrimitive::kClosedArea : CgmPrimitive::kOpenLine), c, p1, p2, s, e);
  }

  // The points of an elliptical arc from S to E about C with conjugate diameter ends P1 and P2;
  // a full ellipse when S and E coincide.
  void ArcPoints(CgmPrimitive& _out, DevicePoint _c, DevicePoint _p1, DevicePoint _p2,
                 DevicePoint _s, DevicePoint _e) {
    // The unturned centre is kept because the points are computed about the origin, turned back
    // and then added to it.
    const DevicePoint c0 = _c;
    // The angle that brings P1 onto the horizontal axis, to the left of the centre. With the
    // centre at (0, 0) and P1 at (0, 10) it is 90 degrees, and turning takes P1 to (-10, 0). A
    // circle's P1 lies there already, so the angle is 0.
    const double o =
        std::atan2(static_cast<double>(_p1.y - _c.y), static_cast<double>(_c.x - _p1.x));
    const double cosO = std::cos(o);
    const double sinO = std::sin(o);
    if (o != 0) {
      auto turn = [&](DevicePoint& _p) {
        const double x = static_cast<double>(_p.x), y = static_cast<double>(_p.y);
        _p = {drawing::RoundedPixel(x * cosO - y * sinO),
              drawing::RoundedPixel(x * sinO + y * cosO)};
      };
      for (DevicePoint* p : {&_c, &_p1, &_p2, &_s, &_e}) turn(*p);
    }
    const double r1 =
        std::hypot(static_cast<double>(_p1.x - _c.x), static_cast<double>(_p1.y - _c.y));
    const double r2 =
        std::hypot(static_cast<double>(_p2.x - _c.x), static_cast<double>(_p2.y - _c.y));
    // Gives the ellipse parameter rather than the plain angle: for x = r1 cos t and y = r2 sin t
    // both arguments carry the factor r1 * r2, so atan2 returns t.
    auto parameter = [&](const DevicePoint& _p) {
      return std::atan2(static_cast<double>(_p.y - _c.y) * r1,
                        static_cast<double>(_p.x - _c.x) * r2);
    };
    double t = 0;
    double sweep = 2 * std::numbers::pi;
    if (_s.x != _e.x || _s.y != _e.y) {
      t = parameter(_s);
      // Adding two full turns keeps the value positive, so the remainder below lies between 0 and
      // one turn. From 0 to pi / 2 this is 3.5 pi, which leaves a sweep of 1.5 pi, walked with
      // falling angles.
      const double a = t - parameter(_e) + 4 * std::numbers::pi;
      const double b = 2 * std::numbers::pi;
      sweep = a - b * std::trunc(a / b);
    }
    const double pi = std::numbers::pi;
    // Longer arcs get more steps: a sweep of 1 radian lies between pi / 4 and pi / 2 and takes 22
    // steps, so 23 points, as both ends are included.
    const int n = sweep < pi / 4 ? 11 : sweep < pi / 2 ? 22 : sweep < pi ? 45 : 89;
    for (int i = 0; i <= n; ++i) {
      const double w = t - i * std::fabs(sweep) / n;
      const double x = r1 * std::cos(w);
      const double y = r2 * std::sin(w);
      // Turns the point back by the opposite angle before placing it about the centre.
      Add(_out, c0.x + drawing::RoundedPixel(x * cosO + y * sinO),
          c0.y + drawing::RoundedPixel(y * cosO - x * sinO));
    }
  }

  // A view only: the caller's bytes must stay alive while the Reader works.
  std::span<const uint8_t> data;
  std::size_t position = 0;
  std::size_t elementLeft = 0;  // binary: parameter bytes of the element not yet read
  bool elementEnded = false;
  bool sourceEnded = false;
  bool full = false;
  std::size_t missing = 0;  // values asked for that were not there
  std::size_t pointCount = 0;
  CgmDrawing drawing;

  double vdcScale = 1.0;
  int colourMode = 0;
  int lineWidthMode = 0;
  int edgeWidthMode = 0;
  bool vdcIsReal = false;
  int integerPrecision = 16;
  int realPrecision = 9;
  int vdcIntegerPrecision = 16;
  int vdcRealPrecision = 9;
  std::array<TColor, 256> colourTable{};
  TBrushStyle fillStyle = bsClear;
  TColor fillColour = kBlack;
  TColor edgeColour = kBlack;
  int32_t edgeWidth = 1;
  bool edgeVisible = true;
  TColor lineColour = kBlack;
  int32_t lineWidth = 1;
};

}  // namespace

CgmDrawing ReadCgm(std::span<const uint8_t> _data) { return Reader(_data).Read(); }

}  // namespace styling
