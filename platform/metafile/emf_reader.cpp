// Enhanced metafiles: a header record, then records of a 32-bit type and a 32-bit size, each
// played onto the metafile player in the file's logical units.
#include <QPainter>
#include <QPicture>
#include <cmath>
#include <string>

#include "platform/metafile/metafile_bytes.h"
#include "platform/metafile/metafile_formats.h"
#include "platform/metafile/metafile_player.h"

namespace platform::image {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kEmfPlusSignature = 0x2B464D45;  // "EMF+" opening a comment
constexpr std::size_t kMinHeader = 88;
constexpr std::uint32_t kStockObject = 0x80000000;

// The smallest size of a record of each kind played, and of some kinds only skipped: its type
// and size, then its fixed fields. A record shorter than its kind's is damaged.
struct MinimumSize {
  std::uint32_t type;
  std::uint32_t size;
};
constexpr MinimumSize kMinimumSizes[] = {
    {2, 28},  {3, 28},  {4, 28},   {5, 28},   {6, 28},  {7, 32},  {8, 32},   {9, 16},
    {10, 16}, {11, 16}, {12, 16},  {13, 16},  {15, 20}, {16, 12}, {17, 12},  {18, 12},
    {19, 12}, {20, 12}, {21, 12},  {22, 12},  {24, 12}, {25, 12}, {26, 16},  {27, 16},
    {29, 24}, {30, 24}, {31, 24},  {32, 24},  {34, 12}, {35, 32}, {36, 36},  {37, 12},
    {38, 28}, {39, 24}, {40, 12},  {41, 28},  {42, 24}, {43, 24}, {44, 32},  {45, 40},
    {46, 40}, {47, 40}, {48, 12},  {49, 12},  {54, 16}, {55, 40}, {56, 28},  {57, 12},
    {58, 12}, {62, 24}, {63, 24},  {64, 24},  {67, 12}, {71, 32}, {75, 16},  {76, 100},
    {77, 108}, {80, 76}, {81, 80}, {82, 104}, {83, 76}, {84, 76}, {85, 28},  {86, 28},
    {87, 28}, {88, 28}, {89, 28},  {90, 32},  {91, 32}, {92, 28}, {93, 32},  {94, 32},
    {95, 52}, {98, 12}, {114, 108}, {115, 12},
    // Kinds skipped: colour adjustment, flood fill, region painting, masked and parallelogram
    // blits, text of many strings, small text, transparent blit, gradients, linked fonts,
    // justification.
    {23, 32}, {53, 24}, {72, 40}, {73, 32}, {74, 32}, {78, 128}, {79, 140}, {96, 40}, {97, 40},
    {108, 36}, {116, 108}, {118, 36}, {119, 20}, {120, 16}};

std::uint32_t MinimumSizeOf(std::uint32_t type) {
  for (const MinimumSize& m : kMinimumSizes)
    if (m.type == type) return m.size;
  return 8;
}

gdi::LogBrush LogBrushOf(std::uint32_t style, std::uint32_t color, std::uint32_t hatch) {
  gdi::LogBrush brush;
  brush.style = style;
  brush.color = color & 0xFFFFFF;
  brush.hatch = hatch;
  return brush;
}

MetafileBrush BrushOf(std::uint32_t style, std::uint32_t color, std::uint32_t hatch) {
  if (style == gdi::kBrushNull) return {QBrush(Qt::NoBrush), false};
  if (style == gdi::kBrushHatched)
    return {gdi::QBrushFromLogBrush(LogBrushOf(style, color, std::min<std::uint32_t>(hatch, 5))),
            true};
  return {gdi::QBrushFromLogBrush(LogBrushOf(gdi::kBrushSolid, color, 0)), false};
}

gdi::FontObject FontOf(const RecordBytes& r, std::size_t at) {
  gdi::FontObject font;
  font.height = r.I32(at);
  font.escapement = r.I32(at + 8);
  font.orientation = r.I32(at + 12);
  font.weight = r.I32(at + 16);
  font.italic = r.U8(at + 20) != 0;
  font.underline = r.U8(at + 21) != 0;
  font.strike_out = r.U8(at + 22) != 0;
  font.charset = r.U8(at + 23);
  font.out_precision = r.U8(at + 24);
  font.quality = r.U8(at + 26);
  font.pitch_and_family = r.U8(at + 27);
  std::u16string face;
  for (std::size_t i = 0; i < 32; ++i) {
    const char16_t c = r.U16(at + 28 + 2 * i);
    if (c == 0) break;
    face.push_back(c);
  }
  font.face = QString::fromStdU16String(face).toStdString();
  return font;
}

// The rectangles of region data: a 32-byte header (its own size, the kind of rectangles, their
// count, their size in bytes, their bounds), then `count` rectangles. None when the data
// contradicts itself: a header of another size or kind, room for more or fewer rectangles than
// the count, a size in bytes that is neither theirs nor left at 0, or a rectangle turned inside
// out or past the bounds; no reading of such a region is sure.
std::optional<std::vector<QRectF>> RegionRects(const RecordBytes& r, std::size_t at,
                                               std::uint32_t length) {
  constexpr std::uint32_t kHeaderSize = 32;
  constexpr std::uint32_t kRectangles = 1;
  if (!r.Has(at, length) || length < kHeaderSize) return std::nullopt;
  const std::uint32_t count = r.U32(at + 8);
  const std::uint32_t bytes = r.U32(at + 12);
  if (r.U32(at) != kHeaderSize || r.U32(at + 4) != kRectangles ||
      (length - kHeaderSize) % 16 != 0 || count != (length - kHeaderSize) / 16 ||
      (bytes != 0 && bytes != count * 16))
    return std::nullopt;
  const std::int32_t left = r.I32(at + 16), top = r.I32(at + 20);
  const std::int32_t right = r.I32(at + 24), bottom = r.I32(at + 28);
  std::vector<QRectF> rects;
  rects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t rect = at + kHeaderSize + 16 * std::size_t{i};
    const std::int32_t l = r.I32(rect), t = r.I32(rect + 4), rr = r.I32(rect + 8),
                       b = r.I32(rect + 12);
    if (l > rr || t > b || l < left || t < top || rr > right || b > bottom) return std::nullopt;
    rects.push_back(r.Rect32(rect));
  }
  return rects;
}

class EmfPlayback {
 public:
  explicit EmfPlayback(MetafilePlayer& player) : player_(player) {}

  // Whether the record was played.
  bool Play(std::uint32_t type, const RecordBytes& r);
  // Whether the record last played was damaged: too short for its kind, or counts or offsets
  // pointing past its end.
  bool TakeDamaged() {
    const bool damaged = damaged_;
    damaged_ = false;
    return damaged;
  }

 private:
  bool Damaged() {
    damaged_ = true;
    return false;
  }
  // Puts `object` in the slot `index`; one past the table the header declares is damaged.
  bool Create(std::uint32_t index, MetafileObject object) {
    return player_.CreateObject(index, std::move(object)) || Damaged();
  }
  bool InTable(std::uint32_t index) const { return index < player_.ObjectTableSize(); }
  bool WorldTransform(std::uint32_t type, const RecordBytes& r);
  // The pixels of a record's bitmap, given the offsets and sizes of its header and its rows;
  // none when they lie past the record, do not make the bitmap the header declares or cannot be
  // decoded (all damaged), or pass the bitmap cap.
  QImage RecordDib(const RecordBytes& r, std::size_t fields);
  bool Poly(std::uint32_t type, const RecordBytes& r, bool wide);
  bool PolyPoly(std::uint32_t type, const RecordBytes& r, bool wide);
  bool PolyDraw(const RecordBytes& r, bool wide);
  bool CreatePen(const RecordBytes& r);
  bool ExtCreatePen(const RecordBytes& r);
  bool PatternBrush(const RecordBytes& r);
  bool Text(const RecordBytes& r, bool wide);
  bool BitBlt(const RecordBytes& r, bool stretch);
  bool StretchDibits(const RecordBytes& r);
  bool SetDibitsToDevice(const RecordBytes& r);
  bool AlphaBlend(const RecordBytes& r);

  MetafilePlayer& player_;
  bool damaged_ = false;
};

QImage EmfPlayback::RecordDib(const RecordBytes& r, std::size_t fields) {
  const std::uint32_t off_bmi = r.U32(fields), cb_bmi = r.U32(fields + 4);
  const std::uint32_t off_bits = r.U32(fields + 8), cb_bits = r.U32(fields + 12);
  if (!r.Has(off_bmi, cb_bmi) || !r.Has(off_bits, cb_bits)) {
    Damaged();
    return {};
  }
  const std::span<const std::uint8_t> header = r.Span(off_bmi, cb_bmi);
  const std::span<const std::uint8_t> bits = r.Span(off_bits, cb_bits);
  bool damaged = false;
  QImage pixels = player_.DecodeAdmittedDib(header, bits, damaged);
  if (damaged) Damaged();
  return pixels;
}

bool EmfPlayback::Poly(std::uint32_t type, const RecordBytes& r, bool wide) {
  const auto points = r.Points(28, r.U32(24), wide);
  if (!points) return Damaged();
  switch (type) {
    case 2:
    case 85:
      player_.PolyBezier(*points);
      break;
    case 3:
    case 86:
      player_.Polygon(*points);
      break;
    case 4:
    case 87:
      player_.Polyline(*points);
      break;
    case 5:
    case 88:
      player_.PolyBezierTo(*points);
      break;
    default:
      player_.PolylineTo(*points);
      break;
  }
  return true;
}

bool EmfPlayback::PolyPoly(std::uint32_t type, const RecordBytes& r, bool wide) {
  const std::uint32_t polys = r.U32(24);
  const std::uint32_t total = r.U32(28);
  if (polys > r.size() / 4 || !r.Has(32, std::size_t{polys} * 4)) return Damaged();
  std::vector<std::uint32_t> counts(polys);
  for (std::uint32_t i = 0; i < polys; ++i) counts[i] = r.U32(32 + 4 * std::size_t{i});
  const auto points = r.Points(32 + 4 * std::size_t{polys}, total, wide);
  if (!points) return Damaged();
  if (type == 7 || type == 90)
    player_.PolyPolyline(*points, counts);
  else
    player_.PolyPolygon(*points, counts);
  return true;
}

bool EmfPlayback::PolyDraw(const RecordBytes& r, bool wide) {
  const std::uint32_t count = r.U32(24);
  const auto points = r.Points(28, count, wide);
  if (!points) return Damaged();
  const std::size_t types_at = 28 + std::size_t{count} * (wide ? 8 : 4);
  if (!r.Has(types_at, count)) return Damaged();
  const auto types = r.Span(types_at, count);
  player_.PolyDraw(*points, types);
  return true;
}

bool EmfPlayback::CreatePen(const RecordBytes& r) {
  gdi::PenObject pen;
  pen.style = static_cast<int>(r.U32(12));
  pen.width = r.I32(16);
  pen.color = r.U32(24) & 0xFFFFFF;
  pen.brush = LogBrushOf(gdi::kBrushSolid, pen.color, 0);
  pen.style = PlainPenStyle(pen.style, pen.width);
  return Create(r.U32(8), pen);
}

bool EmfPlayback::ExtCreatePen(const RecordBytes& r) {
  const std::uint32_t entries = r.U32(48);
  if (entries > r.size() / 4 || !r.Has(52, std::size_t{entries} * 4)) return Damaged();
  if (entries > 16) {
    // A pen of more dashes than any style has is not played; its slot is still taken.
    Create(r.U32(8), HeldObject{});
    return false;
  }
  gdi::PenObject pen;
  pen.style = static_cast<int>(r.U32(28));
  pen.width = static_cast<int>(std::min<std::uint32_t>(r.U32(32), 1u << 30));
  const std::uint32_t brush_style = r.U32(36);
  pen.color = r.U32(40) & 0xFFFFFF;
  pen.brush = LogBrushOf(brush_style == gdi::kBrushNull ? gdi::kBrushNull : gdi::kBrushSolid,
                         pen.color, 0);
  for (std::uint32_t i = 0; i < entries; ++i)
    pen.dashes.push_back(static_cast<float>(r.U32(52 + 4 * std::size_t{i})));
  return Create(r.U32(8), pen);
}

bool EmfPlayback::PatternBrush(const RecordBytes& r) {
  const QImage pixels = RecordDib(r, 16);
  // A pattern left out (damaged, or past the bitmap cap) still takes its slot, so that selecting
  // it is no second loss.
  if (pixels.isNull()) {
    Create(r.U32(8), HeldObject{});
    return false;
  }
  return Create(r.U32(8), MetafileBrush{QBrush(pixels), false});
}

bool EmfPlayback::Text(const RecordBytes& r, bool wide) {
  const QPointF reference = r.Point32(36);
  const std::uint32_t count = r.U32(44);
  const std::uint32_t off_string = r.U32(48);
  const std::uint32_t options = r.U32(52);
  const QRectF box = r.Rect32(56);
  const std::uint32_t off_dx = r.U32(72);
  const std::size_t unit = wide ? 2 : 1;
  if (count > r.size() || !r.Has(off_string, std::size_t{count} * unit)) return Damaged();
  std::u16string text;
  for (std::uint32_t i = 0; i < count; ++i)
    text.push_back(wide ? r.U16(off_string + 2 * std::size_t{i})
                        : QChar::fromLatin1(static_cast<char>(r.U8(off_string + i))).unicode());
  std::vector<double> advances;
  // With option 0x2000 the spacing holds x and y pairs; only the x steps are used.
  const std::size_t step = (options & 0x2000) ? 8 : 4;
  if (off_dx != 0 && r.Has(off_dx, std::size_t{count} * step)) {
    for (std::uint32_t i = 0; i < count; ++i) advances.push_back(r.I32(off_dx + step * i));
  }
  const bool has_box = box.width() != 0 && box.height() != 0;
  return player_.Text(reference, text, options,
                      has_box ? std::optional<QRectF>(box) : std::optional<QRectF>(), advances);
}

bool EmfPlayback::BitBlt(const RecordBytes& r, bool stretch) {
  const QRectF dest(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
  const std::uint32_t rop = r.U32(40);
  const QPointF source_at(r.I32(44), r.I32(48));
  const bool has_bitmap = r.U32(88) != 0;
  if (!has_bitmap) return player_.Blit(dest, nullptr, QRectF(), rop);
  const QImage pixels = RecordDib(r, 84);
  if (pixels.isNull()) return false;
  const QSizeF source_size = stretch ? QSizeF(r.I32(100), r.I32(104)) : dest.size();
  return player_.Blit(dest, &pixels, QRectF(source_at, source_size), rop);
}

// Source rectangles of DIB records count their rows from the bottom of a bottom-up DIB.
QRectF DibSource(const QImage& pixels, const RecordBytes& r, std::size_t at,
                 std::span<const std::uint8_t> header) {
  QRectF source(r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12));
  const bool bottom_up = header.size() >= 12 && RecordBytes(header).I32(8) > 0;
  if (bottom_up) source.moveTop(pixels.height() - source.top() - source.height());
  return source;
}

bool EmfPlayback::StretchDibits(const RecordBytes& r) {
  const QImage pixels = RecordDib(r, 48);
  if (pixels.isNull()) return false;
  const QRectF dest(r.I32(24), r.I32(28), r.I32(72), r.I32(76));
  const QRectF source = DibSource(pixels, r, 32, r.Span(r.U32(48), r.U32(52)));
  return player_.Blit(dest, &pixels, source, r.U32(68));
}

bool EmfPlayback::SetDibitsToDevice(const RecordBytes& r) {
  const QImage pixels = RecordDib(r, 48);
  if (pixels.isNull()) return false;
  const QRectF source = DibSource(pixels, r, 32, r.Span(r.U32(48), r.U32(52)));
  const QRectF dest(QPointF(r.I32(24), r.I32(28)), source.size());
  return player_.Blit(dest, &pixels, source, 0x00CC0020);
}

bool EmfPlayback::AlphaBlend(const RecordBytes& r) {
  const QImage pixels = RecordDib(r, 84);
  if (pixels.isNull()) return false;
  const QRectF dest(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
  const std::uint32_t blend = r.U32(40);
  const QRectF source(r.I32(44), r.I32(48), r.I32(100), r.I32(104));
  player_.AlphaBlend(dest, pixels, source, static_cast<int>((blend >> 16) & 0xFF),
                     ((blend >> 24) & 1) != 0);
  return true;
}

// A matrix that is not finite, or that cannot be inverted, maps every later shape to nothing or
// to a line: such a record is damaged, as is one whose product with the present transform is no
// longer finite.
bool EmfPlayback::WorldTransform(std::uint32_t type, const RecordBytes& r) {
  const QTransform xform(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28));
  const int mode = type == 35 ? 4 : r.I32(32);
  if (mode == 1) return player_.ModifyWorldTransform(xform, mode);
  const double determinant = xform.m11() * xform.m22() - xform.m12() * xform.m21();
  const bool finite = std::isfinite(determinant) && std::isfinite(xform.dx()) &&
                      std::isfinite(xform.dy());
  if (mode < 1 || mode > 4) return false;
  if (!finite || determinant == 0 || !player_.ModifyWorldTransform(xform, mode)) return Damaged();
  return true;
}

bool EmfPlayback::Play(std::uint32_t type, const RecordBytes& r) {
  if (r.size() < MinimumSizeOf(type)) return Damaged();
  switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      return Poly(type, r, true);
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
      return Poly(type, r, false);
    case 7:
    case 8:
      return PolyPoly(type, r, true);
    case 90:
    case 91:
      return PolyPoly(type, r, false);
    case 56:
      return PolyDraw(r, true);
    case 92:
      return PolyDraw(r, false);
    case 9:
      player_.SetWindowExt(QSizeF(r.I32(8), r.I32(12)));
      return true;
    case 10:
      player_.SetWindowOrg(r.Point32(8));
      return true;
    case 11:
      player_.SetViewportExt(QSizeF(r.I32(8), r.I32(12)));
      return true;
    case 12:
      player_.SetViewportOrg(r.Point32(8));
      return true;
    case 13:  // brush origin: patterns start at the device origin here
    case 16:  // font mapper flags
    case 21:  // stretching mode: pictures are always smoothed alike
    case 48:  // palettes: colours are always direct
    case 50:
    case 51:
    case 52:
    case 65:  // flattening: paths are kept exact
    case 98:  // colour management mode
    case 115:  // layout
      return true;
    case 14:
      return true;
    case 15:
      player_.SetPixel(r.Point32(8), r.U32(16));
      return true;
    case 17:
      player_.SetMapMode(r.I32(8));
      return true;
    case 18:
      player_.SetBkMode(r.I32(8));
      return true;
    case 19:
      player_.SetPolyFillMode(r.I32(8));
      return true;
    case 20:
      player_.SetRop2(r.I32(8));
      return true;
    case 22:
      player_.SetTextAlign(r.U32(8));
      return true;
    case 24:
      player_.SetTextColor(r.U32(8));
      return true;
    case 25:
      player_.SetBkColor(r.U32(8));
      return true;
    case 26:
      player_.OffsetClip(r.Point32(8));
      return true;
    case 27:
      player_.MoveTo(r.Point32(8));
      return true;
    case 29:
      player_.ExcludeClipRect(r.Rect32(8));
      return true;
    case 30:
      player_.IntersectClipRect(r.Rect32(8));
      return true;
    case 31:
      player_.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      return true;
    case 32:
      player_.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      return true;
    case 33:
      return player_.SaveDC() || Damaged();
    case 34:
      return player_.RestoreDC(r.I32(8));
    case 35:
    case 36:
      return WorldTransform(type, r);
    case 37: {
      const std::uint32_t index = r.U32(8);
      if (index & kStockObject) return player_.SelectStockObject(index & ~kStockObject);
      // An object past the table, or a slot no object holds, is one the file never made: the
      // record creating it was lost.
      if (!InTable(index) || player_.ObjectSlotFree(index)) return Damaged();
      return player_.SelectObject(index);
    }
    case 38:
      return CreatePen(r);
    case 39:
      return Create(r.U32(8), BrushOf(r.U32(12), r.U32(16), r.U32(20)));
    case 40:
      if (!InTable(r.U32(8))) return Damaged();
      player_.DeleteObject(r.U32(8));
      return true;
    case 41:
      player_.AngleArc(r.Point32(8), r.U32(16), r.F32(20), r.F32(24));
      return true;
    case 42:
      player_.Ellipse(r.Rect32(8));
      return true;
    case 43:
      player_.Rectangle(r.Rect32(8));
      return true;
    case 44:
      player_.RoundRect(r.Rect32(8), QSizeF(r.I32(24), r.I32(28)));
      return true;
    case 45:
    case 46:
    case 47:
    case 55: {
      using Kind = MetafilePlayer::ArcKind;
      const Kind kind = type == 45   ? Kind::Arc
                        : type == 46 ? Kind::Chord
                        : type == 47 ? Kind::Pie
                                     : Kind::ArcTo;
      player_.Arc(kind, r.Rect32(8), r.Point32(24), r.Point32(32));
      return true;
    }
    case 49:
      return Create(r.U32(8), HeldObject{});
    case 54:
      player_.LineTo(r.Point32(8));
      return true;
    case 57:
      player_.SetArcDirection(r.I32(8));
      return true;
    case 58:
      player_.SetMiterLimit(std::clamp<double>(r.U32(8), 1, 100));
      return true;
    case 59:
      player_.BeginPath();
      return true;
    case 60:
      player_.EndPath();
      return true;
    case 61:
      player_.CloseFigure();
      return true;
    case 62:
      player_.FillPath();
      return true;
    case 63:
      player_.StrokeAndFillPath();
      return true;
    case 64:
      player_.StrokePath();
      return true;
    case 67:
      player_.SelectClipPath(r.I32(8));
      return true;
    case 68:
      player_.AbortPath();
      return true;
    case 71: {
      const auto rects = RegionRects(r, 32, r.U32(24));
      if (!rects || !InTable(r.U32(28))) return Damaged();
      return player_.FillDeviceRegion(*rects, r.U32(28));
    }
    case 75: {
      const std::uint32_t length = r.U32(8);
      const int mode = r.I32(12);
      if (length == 0) {
        if (mode != kClipCopy) return false;
        player_.ClearClip();
        return true;
      }
      const auto rects = RegionRects(r, 16, length);
      if (!rects) return Damaged();
      player_.SelectClipRegion(*rects, mode);
      return true;
    }
    case 76:
      return BitBlt(r, false);
    case 77:
      return BitBlt(r, true);
    case 80:
      return SetDibitsToDevice(r);
    case 81:
      return StretchDibits(r);
    case 82:
      return Create(r.U32(8), FontOf(r, 12));
    case 83:
      return Text(r, false);
    case 84:
      return Text(r, true);
    case 93:
    case 94:
      return PatternBrush(r);
    case 95:
      return ExtCreatePen(r);
    case 114:
      return AlphaBlend(r);
    case 72:  // region painting: skipped, its region and brush checked
    case 73:
    case 74:
      if (!RegionRects(r, type == 72 ? 40 : 28, r.U32(24)) || (type == 72 && !InTable(r.U32(28))))
        return Damaged();
      return false;
    case 119:  // linked fonts: skipped, their count checked
      if (20 + std::uint64_t{r.U32(8)} * 8 > r.size()) return Damaged();
      return false;
    case 118: {  // gradients: skipped, their vertices and shapes checked
      const std::uint64_t vertices = r.U32(24), shapes = r.U32(28);
      const std::uint64_t shape_size = r.U32(32) == 2 ? 12 : 8;
      if (36 + vertices * 16 + shapes * shape_size > r.size()) return Damaged();
      return false;
    }
    default:
      // A kind the format does not define, or keeps reserved, is a record damaged in its type.
      if (type == 0 || type == 69 || type == 107 || type == 117 || type > 122) return Damaged();
      return false;
  }
}

}  // namespace

std::optional<MetafileReading> ReadEmf(std::span<const std::uint8_t> data) {
  const RecordBytes file(data);
  if (file.size() < kMinHeader || file.U32(0) != 1 || file.U32(40) != kEmfSignature)
    return std::nullopt;
  const std::uint32_t header_size = file.U32(4);
  if (header_size < kMinHeader || header_size > file.size()) return std::nullopt;

  MetafileSummary summary;
  summary.enhanced = true;
  const auto rect = [&](std::size_t at) {
    return MetafileRect{file.I32(at), file.I32(at + 4), file.I32(at + 8), file.I32(at + 12)};
  };
  summary.bounds = rect(8);
  summary.frame = rect(24);

  // The reference device's pixels per millimetre; the finer micrometre size when present.
  double per_mm_x = 96 / 25.4, per_mm_y = 96 / 25.4;
  const double device_x = file.I32(72), device_y = file.I32(76);
  double mm_x = file.I32(80), mm_y = file.I32(84);
  if (header_size >= 108 && file.I32(100) > 0 && file.I32(104) > 0) {
    mm_x = file.I32(100) / 1000.0;
    mm_y = file.I32(104) / 1000.0;
  }
  if (device_x > 0 && device_y > 0 && mm_x > 0 && mm_y > 0) {
    per_mm_x = device_x / mm_x;
    per_mm_y = device_y / mm_y;
  }
  std::int64_t left = summary.frame.left, top = summary.frame.top;
  std::int64_t width = std::int64_t{file.I32(32)} - left;
  std::int64_t height = std::int64_t{file.I32(36)} - top;
  if (width <= 0 || height <= 0) {
    // No frame: the bounds of what was drawn stand for it.
    left = std::llround(file.I32(8) / per_mm_x * 100);
    top = std::llround(file.I32(12) / per_mm_y * 100);
    width = std::llround((std::int64_t{file.I32(16)} - file.I32(8) + 1) / per_mm_x * 100);
    height = std::llround((std::int64_t{file.I32(20)} - file.I32(12) + 1) / per_mm_y * 100);
  }
  std::unique_ptr<gdi::RecordedPicture> picture = NewRecording(width, height);
  if (!picture) return std::nullopt;

  // Device pixels to hundredths of a millimetre on the frame, then to the picture's pixels.
  const double to_pixels = 96.0 / 2540.0;
  const QTransform device_to_picture(100 / per_mm_x * to_pixels, 0, 0, 100 / per_mm_y * to_pixels,
                                     -static_cast<double>(left) * to_pixels,
                                     -static_cast<double>(top) * to_pixels);
  {
    QPainter painter(picture->Picture().get());
    MetafilePlayer player(painter, device_to_picture, QSizeF(per_mm_x, per_mm_y),
                          QSizeF(picture->Width(), picture->Height()));
    player.SetObjectTableSize(file.U16(56));
    EmfPlayback playback(player);
    std::size_t at = 0;
    summary.cut = true;
    bool emf_plus = false, emf_drawing = false;
    while (at < data.size()) {
      const std::uint32_t type = file.U32(at);
      const std::uint32_t size = file.U32(at + 4);
      if (data.size() - at < 8 || size < 8 || size > data.size() - at) {
        // No next record can be found past a record of a wrong size: reading ends there.
        if (at == 0) return std::nullopt;
        ++summary.damaged;
        break;
      }
      const RecordBytes record(data.subspan(at, size));
      ++summary.records;
      const bool full = at != 0 && player.Full();
      const bool played = at == 0 || (!full && playback.Play(type, record));
      ++(played ? summary.drawn : summary.skipped);
      if (playback.TakeDamaged()) ++summary.damaged;
      // The end record loses nothing when skipped.
      if (player.TakeCapped() || (full && type != 14)) ++summary.capped;
      if (type == 70 && size >= 16 && file.U32(at + 12) == kEmfPlusSignature)
        emf_plus = true;
      else if (at != 0 && type != 70 && type != 14)
        emf_drawing = true;
      if (type == 14) {
        summary.cut = false;
        break;
      }
      at += size;
    }
    if (summary.capped > 0) summary.caps = MetafilePlayer::CapNames(player.CapsReached());
    summary.emf_plus_only = emf_plus && !emf_drawing;
  }
  picture->Picture()->setBoundingRect(QRect(0, 0, picture->Width(), picture->Height()));
  return MetafileReading{std::move(picture), summary};
}

}  // namespace platform::image
