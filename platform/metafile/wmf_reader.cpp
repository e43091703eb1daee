// 16-bit metafiles: an optional placement header (bounds and units per inch), the metafile
// header, then records of a 32-bit size in 16-bit words and a 16-bit function number whose
// parameters mostly come last to first. The file's window is mapped onto the whole picture.
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "platform/metafile/metafile_bytes.h"
#include "platform/metafile/metafile_formats.h"
#include "platform/metafile/metafile_player.h"

namespace platform::image {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;

bool IsHeader(const RecordBytes& header) {
  const std::uint16_t type = header.U16(0);
  const std::uint16_t version = header.U16(4);
  return header.Has(0, kHeaderSize) && (type == 1 || type == 2) && header.U16(2) == 9 &&
         (version == 0x0100 || version == 0x0300);
}

// A point given as (y, x), the order most records keep.
QPointF YX(const RecordBytes& r, std::size_t at) { return QPointF(r.I16(at + 2), r.I16(at)); }
// A rectangle given as bottom, right, top, left.
QRectF BRTL(const RecordBytes& r, std::size_t at) {
  return QRectF(QPointF(r.I16(at + 6), r.I16(at + 4)), QPointF(r.I16(at + 2), r.I16(at)));
}

std::u16string Latin1(std::span<const std::uint8_t> bytes) {
  std::u16string text;
  for (std::uint8_t b : bytes) text.push_back(QChar::fromLatin1(static_cast<char>(b)).unicode());
  return text;
}

// The smallest size in bytes of a record of each function played: its size and function, then
// its fixed parameters. A record shorter than its function's is damaged.
struct MinimumSize {
  std::uint16_t function;
  std::uint16_t size;
};
constexpr MinimumSize kMinimumSizes[] = {
    {0x0102, 8},  {0x0104, 8},  {0x0106, 8},  {0x012E, 8},  {0x0201, 10}, {0x0209, 10},
    {0x020B, 10}, {0x020C, 10}, {0x020F, 10}, {0x0410, 14}, {0x0213, 10}, {0x0214, 10},
    {0x0220, 10}, {0x0415, 14}, {0x0416, 14}, {0x0418, 14}, {0x041B, 14}, {0x061C, 18},
    {0x041F, 14}, {0x0324, 8},  {0x0325, 8},  {0x0538, 8},  {0x0817, 22}, {0x081A, 22},
    {0x0830, 22}, {0x0127, 8},  {0x012C, 8},  {0x012D, 8},  {0x01F0, 8},  {0x02FA, 16},
    {0x02FC, 14}, {0x02FB, 24}, {0x0142, 50}, {0x0521, 8},  {0x0A32, 14}, {0x0940, 22},
    {0x0B41, 26}, {0x0F43, 28}, {0x0626, 10}};

std::uint16_t MinimumSizeOf(std::uint16_t function) {
  for (const MinimumSize& m : kMinimumSizes)
    if (m.function == function) return m.size;
  return 6;
}

// Every function the format defines; a record of another number is damaged in its function.
constexpr std::uint16_t kFunctions[] = {
    0x0000, 0x001E, 0x0035, 0x0037, 0x00F7, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107,
    0x0108, 0x0127, 0x012A, 0x012B, 0x012C, 0x012D, 0x012E, 0x0139, 0x0142, 0x0149, 0x014C,
    0x01F0, 0x01F9, 0x0201, 0x0209, 0x020A, 0x020B, 0x020C, 0x020D, 0x020E, 0x020F, 0x0211,
    0x0213, 0x0214, 0x0220, 0x0228, 0x0231, 0x0234, 0x02FA, 0x02FB, 0x02FC, 0x0324, 0x0325,
    0x0410, 0x0412, 0x0415, 0x0416, 0x0418, 0x0419, 0x041B, 0x041F, 0x0429, 0x0436, 0x0521,
    0x0538, 0x0548, 0x061C, 0x061D, 0x0626, 0x06FF, 0x0817, 0x081A, 0x0830, 0x0922, 0x0940,
    0x0A32, 0x0B23, 0x0B41, 0x0D33, 0x0F43};

class WmfPlayback {
 public:
  explicit WmfPlayback(MetafilePlayer& player) : player_(player) {}
  bool Play(std::uint16_t function, const RecordBytes& r);
  // Whether the record last played was damaged: too short for its function, or counts or
  // offsets pointing past its end.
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
  // A DIB of `info` (header, colour table, rows) decoded; none when it is damaged (its header,
  // rows or codes do not make the bitmap it declares, or it does not decode) or passes the
  // bitmap cap.
  QImage Dib(const RecordBytes& info);
  bool Create(MetafileObject object);
  bool Region(const RecordBytes& r);
  bool Poly(std::uint16_t function, const RecordBytes& r);
  bool PolyPolygon(const RecordBytes& r);
  bool TextOut(const RecordBytes& r);
  bool ExtTextOut(const RecordBytes& r);
  bool DibBlit(std::uint16_t function, const RecordBytes& r);

  MetafilePlayer& player_;
  bool damaged_ = false;
};

QImage WmfPlayback::Dib(const RecordBytes& info) {
  // The header's own length and its colour table part the header from the rows.
  const std::uint32_t header_size = info.U32(0);
  const std::uint16_t bit_count = info.U16(14);
  std::uint32_t colors = info.U32(32);
  if (colors == 0 && bit_count <= 8) colors = 1u << bit_count;
  std::uint64_t table = std::uint64_t{colors} * 4;
  if (info.U32(16) == 3) table += 12;  // bit-field masks
  const std::uint64_t head = header_size + table;
  if (header_size < 40 || head > info.size()) {
    Damaged();
    return {};
  }
  const auto split = static_cast<std::size_t>(head);
  const std::span<const std::uint8_t> header = info.Span(0, split);
  const std::span<const std::uint8_t> bits = info.Span(split, info.size() - split);
  bool damaged = false;
  QImage pixels = player_.DecodeAdmittedDib(header, bits, damaged);
  if (damaged) Damaged();
  return pixels;
}

bool WmfPlayback::Create(MetafileObject object) {
  const std::optional<std::size_t> slot = player_.FreeSlot();
  // No free slot: the file creates more objects than its header declares.
  if (!slot) return Damaged();
  return player_.CreateObject(*slot, std::move(object));
}

// A region: a header (next in chain, object type and count, size, scan count, largest scan,
// bounds) then its scans, each a count of x values, its top and bottom, the left and right of
// each of its runs, and the count again. The header's size and scan count, each scan's two
// counts, its runs and the bounds must agree: a region that contradicts itself is damaged, for
// no reading of it is sure. A damaged region still takes its slot, so that later objects keep
// their numbers.
bool WmfPlayback::Region(const RecordBytes& r) {
  constexpr std::size_t kHeaderAt = 6;
  constexpr std::size_t kScansAt = 28;
  const auto damaged = [&] {
    Create(HeldObject{});
    return Damaged();
  };
  if (!r.Has(kHeaderAt, kScansAt - kHeaderAt)) return damaged();
  const std::size_t size = r.U16(14);
  const std::uint16_t largest = r.U16(18);
  const int bounds_left = r.I16(20), bounds_top = r.I16(22);
  const int bounds_right = r.I16(24), bounds_bottom = r.I16(26);
  MetafileRegion region;
  std::size_t at = kScansAt;
  int previous_bottom = std::numeric_limits<int>::min();
  for (std::uint16_t scan = 0, scans = r.U16(16); scan < scans; ++scan) {
    const std::uint16_t count = r.U16(at);
    if (!r.Has(at, 6) || count % 2 != 0 || count > largest ||
        !r.Has(at + 6, std::size_t{count} * 2 + 2) || r.U16(at + 6 + std::size_t{count} * 2) != count)
      return damaged();
    const int top = r.I16(at + 2), bottom = r.I16(at + 4);
    if (top > bottom || top < previous_bottom || top < bounds_top || bottom > bounds_bottom)
      return damaged();
    previous_bottom = bottom;
    int previous_right = std::numeric_limits<int>::min();
    for (std::size_t run = at + 6; run < at + 6 + std::size_t{count} * 2; run += 4) {
      const int left = r.I16(run), right = r.I16(run + 2);
      if (left > right || left < previous_right || left < bounds_left ||
          right > bounds_right)
        return damaged();
      previous_right = right;
      region.rects.push_back(QRectF(QPointF(left, top), QPointF(right, bottom)));
    }
    at += 6 + std::size_t{count} * 2 + 2;
  }
  if (at - kHeaderAt != size) return damaged();
  return Create(std::move(region));
}

// A polygon or polyline: its point count, then the points. The count sizes the record: one that
// disagrees with it in either way is damaged (a count too small would drop the last corners
// unseen).
bool WmfPlayback::Poly(std::uint16_t function, const RecordBytes& r) {
  const std::uint16_t count = r.U16(6);
  const auto points = r.Points(8, count, false);
  if (!points || r.size() != 8 + std::size_t{count} * 4) return Damaged();
  if (function == 0x0324)
    player_.Polygon(*points);
  else
    player_.Polyline(*points);
  return true;
}

// A set of polygons: their count, the point count of each, then the points, which size the
// record as a polygon's do.
bool WmfPlayback::PolyPolygon(const RecordBytes& r) {
  const std::uint16_t polys = r.U16(6);
  if (!r.Has(8, std::size_t{polys} * 2)) return Damaged();
  std::vector<std::uint32_t> counts;
  std::uint64_t total = 0;
  for (std::uint16_t i = 0; i < polys; ++i) {
    counts.push_back(r.U16(8 + 2 * std::size_t{i}));
    total += counts.back();
  }
  const std::size_t points_at = 8 + 2 * std::size_t{polys};
  const auto points = r.Points(points_at, total, false);
  if (!points || r.size() != points_at + total * 4) return Damaged();
  player_.PolyPolygon(*points, counts);
  return true;
}

bool WmfPlayback::TextOut(const RecordBytes& r) {
  const std::uint16_t count = r.U16(6);
  const std::size_t padded = (std::size_t{count} + 1) & ~std::size_t{1};
  if (!r.Has(8, padded + 4)) return Damaged();
  const QPointF at = YX(r, 8 + padded);
  return player_.Text(at, Latin1(r.Span(8, count)), 0, std::nullopt, {});
}

bool WmfPlayback::ExtTextOut(const RecordBytes& r) {
  const QPointF at = YX(r, 6);
  const std::uint16_t count = r.U16(10);
  const std::uint16_t options = r.U16(12);
  std::size_t text_at = 14;
  std::optional<QRectF> box;
  if (options & 0x0006) {
    if (!r.Has(14, 8)) return Damaged();
    box = QRectF(QPointF(r.I16(14), r.I16(16)), QPointF(r.I16(18), r.I16(20)));
    text_at = 22;
  }
  if (!r.Has(text_at, count)) return Damaged();
  std::vector<double> advances;
  const std::size_t dx_at = text_at + ((std::size_t{count} + 1) & ~std::size_t{1});
  if (r.Has(dx_at, std::size_t{count} * 2)) {
    for (std::uint16_t i = 0; i < count; ++i) advances.push_back(r.I16(dx_at + 2 * std::size_t{i}));
  }
  return player_.Text(at, Latin1(r.Span(text_at, count)), options, box, advances);
}

// DIBBITBLT, DIBSTRETCHBLT and STRETCHDIB: a raster operation, the source and destination
// rectangles, then the DIB (absent from the blits that only paint with the brush).
bool WmfPlayback::DibBlit(std::uint16_t function, const RecordBytes& r) {
  const std::uint32_t rop = r.U32(6);
  const bool stretch = function != 0x0940;
  const bool has_dib = r.size() / 2 != static_cast<std::size_t>((function >> 8) + 3);
  std::size_t at = 10;
  if (function == 0x0F43) at += 2;  // colour usage
  QSizeF source_size;
  if (stretch) {
    source_size = QSizeF(r.I16(at + 2), r.I16(at));
    at += 4;
  }
  const QPointF source_at = YX(r, at);
  at += 4;
  if (!has_dib) at += 2;  // reserved
  const QSizeF dest_size(r.I16(at + 2), r.I16(at));
  const QPointF dest_at = YX(r, at + 4);
  at += 8;
  if (!stretch) source_size = dest_size;
  const QRectF dest(dest_at, dest_size);
  if (!has_dib) return player_.Blit(dest, nullptr, QRectF(), rop);
  if (!r.Has(at, 40)) return Damaged();
  const RecordBytes info(r.Span(at, r.size() - at));
  const QImage pixels = Dib(info);
  if (pixels.isNull()) return false;
  QRectF source(source_at, source_size);
  if (function == 0x0F43 && info.I32(8) > 0)
    source.moveTop(pixels.height() - source.top() - source.height());
  return player_.Blit(dest, &pixels, source, rop);
}

bool WmfPlayback::Play(std::uint16_t function, const RecordBytes& r) {
  if (r.size() < MinimumSizeOf(function)) return Damaged();
  switch (function) {
    case 0x0000:
      return true;
    case 0x0102:
      player_.SetBkMode(r.I16(6));
      return true;
    case 0x0104:
      player_.SetRop2(r.I16(6));
      return true;
    case 0x0106:
      player_.SetPolyFillMode(r.I16(6));
      return true;
    case 0x012E:
      player_.SetTextAlign(r.U16(6));
      return true;
    case 0x0201:
      player_.SetBkColor(r.U32(6));
      return true;
    case 0x0209:
      player_.SetTextColor(r.U32(6));
      return true;
    case 0x020B:
      player_.SetWindowOrg(YX(r, 6));
      return true;
    case 0x020C: {
      const QPointF ext = YX(r, 6);
      player_.SetWindowExt(QSizeF(ext.x(), ext.y()));
      return true;
    }
    case 0x020F:
      player_.OffsetWindowOrg(YX(r, 6));
      return true;
    case 0x0410:
      player_.ScaleWindowExt(r.I16(12), r.I16(10), r.I16(8), r.I16(6));
      return true;
    // The window is always mapped onto the whole picture: the mapping mode, the viewport and
    // the stretching mode of the file's own device do not change what is drawn.
    case 0x0103:
    case 0x020D:
    case 0x020E:
    case 0x0211:
    case 0x0412:
    case 0x0107:
    case 0x0231:  // font mapper flags
    case 0x0234:  // palettes: colours are always direct
    case 0x0035:
    case 0x0037:
      return true;
    case 0x0213:
      player_.LineTo(YX(r, 6));
      return true;
    case 0x0214:
      player_.MoveTo(YX(r, 6));
      return true;
    case 0x0220:
      player_.OffsetClip(YX(r, 6));
      return true;
    case 0x0415:
      player_.ExcludeClipRect(BRTL(r, 6));
      return true;
    case 0x0416:
      player_.IntersectClipRect(BRTL(r, 6));
      return true;
    case 0x0418:
      player_.Ellipse(BRTL(r, 6));
      return true;
    case 0x041B:
      player_.Rectangle(BRTL(r, 6));
      return true;
    case 0x061C:
      player_.RoundRect(BRTL(r, 10), QSizeF(r.I16(8), r.I16(6)));
      return true;
    case 0x041F:
      player_.SetPixel(YX(r, 10), r.U32(6));
      return true;
    case 0x0324:
    case 0x0325:
      return Poly(function, r);
    case 0x0538:
      return PolyPolygon(r);
    case 0x0817:
    case 0x081A:
    case 0x0830: {
      using Kind = MetafilePlayer::ArcKind;
      const Kind kind = function == 0x0817 ? Kind::Arc : function == 0x081A ? Kind::Pie : Kind::Chord;
      player_.Arc(kind, BRTL(r, 14), YX(r, 10), YX(r, 6));
      return true;
    }
    case 0x001E:
      return player_.SaveDC() || Damaged();
    case 0x0127:
      return player_.RestoreDC(r.I16(6));
    case 0x012D:
      if (r.U16(6) >= player_.ObjectTableSize()) return Damaged();
      return player_.SelectObject(r.U16(6));
    case 0x01F0:
      if (r.U16(6) >= player_.ObjectTableSize()) return Damaged();
      player_.DeleteObject(r.U16(6));
      return true;
    case 0x02FA: {
      gdi::PenObject pen;
      pen.style = r.U16(6);
      pen.width = r.I16(8);
      pen.color = r.U32(12) & 0xFFFFFF;
      pen.brush.color = pen.color;
      pen.style = PlainPenStyle(pen.style, pen.width);
      return Create(pen);
    }
    case 0x02FC: {
      const std::uint16_t style = r.U16(6);
      if (style == gdi::kBrushNull) return Create(MetafileBrush{QBrush(Qt::NoBrush), false});
      gdi::LogBrush brush;
      brush.style = style == gdi::kBrushHatched ? gdi::kBrushHatched : gdi::kBrushSolid;
      brush.color = r.U32(8) & 0xFFFFFF;
      brush.hatch = std::min<std::uint16_t>(r.U16(12), 5);
      return Create(MetafileBrush{gdi::QBrushFromLogBrush(brush), style == gdi::kBrushHatched});
    }
    case 0x02FB: {
      gdi::FontObject font;
      font.height = r.I16(6);
      font.escapement = r.I16(10);
      font.orientation = r.I16(12);
      font.weight = r.I16(14);
      font.italic = r.U8(16) != 0;
      font.underline = r.U8(17) != 0;
      font.strike_out = r.U8(18) != 0;
      font.charset = r.U8(19);
      font.quality = r.U8(22);
      font.pitch_and_family = r.U8(23);
      for (std::size_t i = 24; i < 56 && r.Has(i, 1) && r.U8(i) != 0; ++i)
        font.face.push_back(static_cast<char>(r.U8(i)));
      font.face = QString::fromLatin1(font.face.data(), static_cast<qsizetype>(font.face.size()))
                      .toStdString();
      return Create(font);
    }
    case 0x0142: {
      // Style and colour usage, then a DIB with its header, colour table and rows.
      const QImage pixels = Dib(RecordBytes(r.Span(10, r.size() - 10)));
      // An unreadable pattern still takes its slot, so that later objects keep their numbers.
      if (pixels.isNull()) {
        Create(HeldObject{});
        return false;
      }
      return Create(MetafileBrush{QBrush(pixels), false});
    }
    case 0x06FF:
      return Region(r);
    case 0x012C:
      if (r.U16(6) >= player_.ObjectTableSize()) return Damaged();
      return player_.SelectClipRegionObject(r.U16(6));
    case 0x00F7:  // palette
    case 0x01F9:  // pattern brush of a device-dependent bitmap
      // The slot is taken all the same, so that later objects keep their numbers; only the
      // palette is fully played (colours are always direct).
      Create(HeldObject{});
      return function == 0x00F7;
    case 0x0521:
      return TextOut(r);
    case 0x0A32:
      return ExtTextOut(r);
    case 0x0940:
    case 0x0B41:
    case 0x0F43:
      return DibBlit(function, r);
    case 0x0626:  // escapes: skipped, their data checked to lie within the record
      if (!r.Has(10, r.U16(8))) return Damaged();
      return false;
    default:
      if (std::find(std::begin(kFunctions), std::end(kFunctions), function) == std::end(kFunctions))
        return Damaged();
      return false;
  }
}

}  // namespace

std::optional<MetafileReading> ReadWmf(std::span<const std::uint8_t> data) {
  const RecordBytes file(data);
  MetafileSummary summary;
  std::size_t at = 0;
  std::int64_t mm_width = 0, mm_height = 0;
  QRectF window;
  if (file.U32(0) == kPlaceableKey) {
    if (!file.Has(0, kPlaceableSize)) return std::nullopt;
    summary.placeable = true;
    const QRect box(QPoint(file.I16(6), file.I16(8)), QPoint(file.I16(10), file.I16(12)));
    std::int64_t inch = file.U16(14);
    if (inch == 0) inch = 1440;
    window = QRectF(QPointF(box.left(), box.top()), QPointF(box.right(), box.bottom()));
    mm_width = (std::int64_t{box.right()} - box.left()) * 2540 / inch;
    mm_height = (std::int64_t{box.bottom()} - box.top()) * 2540 / inch;
    // A box given with its corners swapped still measures the picture.
    mm_width = std::abs(mm_width);
    mm_height = std::abs(mm_height);
    at = kPlaceableSize;
  }
  const RecordBytes header(data.subspan(std::min(at, data.size())));
  if (!IsHeader(header)) return std::nullopt;
  at += std::size_t{header.U16(2)} * 2;
  const std::uint16_t objects = header.U16(10);

  if (!summary.placeable) {
    // Without placement the window the file sets first gives the picture, one unit a pixel.
    QPointF org;
    QSizeF ext(0, 0);  // none set: no picture (a default size would be -1 x -1, one pixel)
    for (std::size_t scan = at; scan + 6 <= data.size();) {
      const std::uint64_t words = file.U32(scan);
      if (words < 3 || words * 2 > data.size() - scan) break;
      const std::uint16_t function = file.U16(scan + 4);
      const RecordBytes r(data.subspan(scan, static_cast<std::size_t>(words * 2)));
      if (function == 0x020B && org.isNull()) org = YX(r, 6);
      if (function == 0x020C) {
        const QPointF e = YX(r, 6);
        ext = QSizeF(e.x(), e.y());
        break;
      }
      if (function == 0) break;
      scan += static_cast<std::size_t>(words * 2);
    }
    if (ext.width() == 0 || ext.height() == 0) return std::nullopt;
    window = QRectF(org, ext);
    mm_width = gdi::RecordedPicture::HundredthsMmOf(static_cast<int>(std::abs(ext.width())));
    mm_height = gdi::RecordedPicture::HundredthsMmOf(static_cast<int>(std::abs(ext.height())));
  }
  summary.frame = {0, 0, static_cast<std::int32_t>(std::min<std::int64_t>(mm_width, INT32_MAX)),
                   static_cast<std::int32_t>(std::min<std::int64_t>(mm_height, INT32_MAX))};
  summary.bounds = {static_cast<std::int32_t>(window.left()), static_cast<std::int32_t>(window.top()),
                    static_cast<std::int32_t>(window.right()),
                    static_cast<std::int32_t>(window.bottom())};
  std::unique_ptr<gdi::RecordedPicture> picture = NewRecording(mm_width, mm_height);
  if (!picture) return std::nullopt;
  {
    QPainter painter(picture->Picture().get());
    MetafilePlayer player(painter, QTransform(), QSizeF(96 / 25.4, 96 / 25.4),
                          QSizeF(picture->Width(), picture->Height()));
    player.SetObjectTableSize(objects);
    player.SetMapMode(kMmAnisotropic);
    player.SetViewportOrg(QPointF(0, 0));
    player.SetViewportExt(QSizeF(picture->Width(), picture->Height()));
    player.SetWindowOrg(window.topLeft());
    player.SetWindowExt(window.size());
    WmfPlayback playback(player);
    summary.cut = true;
    while (at < data.size()) {
      const std::uint64_t words = file.U32(at);
      if (data.size() - at < 6 || words < 3 || words * 2 > data.size() - at) {
        // No next record can be found past a record of a wrong size: reading ends there.
        ++summary.damaged;
        break;
      }
      const std::uint16_t function = file.U16(at + 4);
      const RecordBytes record(data.subspan(at, static_cast<std::size_t>(words * 2)));
      ++summary.records;
      const bool full = player.Full();
      ++(!full && playback.Play(function, record) ? summary.drawn : summary.skipped);
      if (playback.TakeDamaged()) ++summary.damaged;
      // The end record loses nothing when skipped.
      if (player.TakeCapped() || (full && function != 0)) ++summary.capped;
      if (function == 0) {
        summary.cut = false;
        break;
      }
      at += static_cast<std::size_t>(words * 2);
    }
    if (summary.capped > 0) summary.caps = MetafilePlayer::CapNames(player.CapsReached());
  }
  picture->Picture()->setBoundingRect(QRect(0, 0, picture->Width(), picture->Height()));
  return MetafileReading{std::move(picture), summary};
}

}  // namespace platform::image
