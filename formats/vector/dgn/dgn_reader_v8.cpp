/*
 * Turns the element streams of a version 8 design into styled shapes of the layer. Read makes two
 * passes through readStreams, first for the tables and then, once the model header has given
 * origin and scale, for the graphics. Each inflated stream is cut into elements by readElements,
 * and decode sends each one to its decoder. A decoder that draws creates `current`, adds its
 * points, unlocks it and finally attaches the linkages, reading the body strictly front to back.
 * Complex elements, cells and B-spline curves span several elements, so their counts, colours and
 * waiting shape live in members between calls.
 */
#include "formats/vector/dgn/dgn_reader_v8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>

#include "formats/vector/dgn/dgn_curves.h"
#include "formats/vector/dgn/dgn_storage_file.h"
#include "formats/vector/dgn/layer_dgn.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "geometry/union_on_list.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"

namespace dgn {

namespace {

// kPassedOver is what readElements puts in place of the type of an invisible element, or of a
// graphic one during the table pass. decode has no case for it, so nothing is done.
enum ElementType {
  kCellHeader = 2,
  kLine = 3,
  kLineString = 4,
  kColorTable = 5,
  kShapeElement = 6,
  kDesignHeader = 9,
  kCurve = 11,
  kComplexChain = 12,
  kComplexShape = 14,
  kEllipse = 15,
  kArc = 16,
  kText = 17,
  kBSplinePole = 21,
  kBSplineCurveHeader = 27,
  kLevel = 95,
  kTableEntry = 96,
  kPassedOver = 255,
};

// The prefix of an element stream, before its zlib data.
constexpr std::int64_t kStreamPrefix = 16;
// Where the model header stream keeps the global origin and the unit factors.
constexpr std::size_t kModelOrigin = 4212;
// Two doubles are read from here, so 4324 + 16 = 4340 bytes are all that has to be inflated. The
// origin's three doubles start at 4212 and end before this offset.
constexpr std::size_t kModelUnits = 4324;
constexpr std::size_t kModelHeaderSize = kModelUnits + 16;
constexpr std::uint32_t kTableLevel = 1;
constexpr std::int64_t kColorTableBytes = 768;
constexpr double kFarAway = 1e20;
constexpr std::uint64_t kDefaultSegmentsPerPole = 4;
// Bits 17 to 20 of a curve header's flags; if one or more is set, decodeCurveHeader adds 2 to the
// segments per pole.
constexpr std::uint32_t kCurveClosedBits = 0x1E0000;
// A damaged curve header could ask for billions of points; no curve draws more than this.
constexpr std::uint64_t kMaxCurveSegments = 65536;
constexpr std::int64_t kCurveGuidePoints = 2;
constexpr std::int64_t kCellSkip2D = 32;
constexpr std::int64_t kCellSkip3D = 72;
constexpr std::size_t kCopyChunk = 1 << 20;
// A design is read whole into memory, at about 2 KB and 30 microseconds a shape, from element
// streams inflated whole: beyond this many shapes, or this many bytes of elements, the rest of
// the model is left out (with a read warning), so that a small file that inflates to millions of
// elements stays within a quarter of a gigabyte and a few seconds.
constexpr std::size_t kMaxShapes = 50000;
constexpr std::int64_t kMaxElementBytes = std::int64_t{32} << 20;
// Uniting a complex element's members costs about the square of their count when they cross:
// beyond this many the members stay as they are, without their united shape.
constexpr std::size_t kMaxComplexMembers = 1000;

bool keptWhileReadingTables(int _type) {
  return _type == kColorTable || _type == kDesignHeader || _type == 66 || _type == kLevel ||
         _type == kTableEntry;
}

// The index is written as two upper-case hex digits: index 10 with "DGN_ENT_" gives "DGN_ENT_0A".
std::string linkageFieldName(const char* _prefix, std::size_t _index) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%.2X", _prefix, static_cast<unsigned>(_index));
  return name;
}

[[noreturn]] void corrupt(const std::string& _path) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), _path, 0);
}

}  // namespace

ReaderV8::ReaderV8(TGIS_LayerDGN& _layer) : layer(_layer) {}

void ReaderV8::Read() {
  T_StorageFile file;
  if (TGIS_Stream* stream = layer.Stream())
    file.OpenStorageStream(*stream, layer.Path());
  else
    file.OpenStorageFile(layer.Path());
  const std::vector<std::string> tables = file.ReadNonModelHeader();
  // The table pass must come first: the levels it collects are handed to ReadElementHeaderV8 for
  // each graphic element later on.
  ignoreGraph = true;
  readStreams(file, file.NonModelStorage(), tables);
  ignoreGraph = false;
  // This also opens the model's storage, which ReadRootModelHeader on the next line needs.
  const std::vector<std::string> graphics = file.ReadModelRootStorage();
  const std::unique_ptr<TGIS_OleStream> header = file.ReadRootModelHeader();
  // Only the header's first bytes are read: the stream is inflated no further.
  readModelHeader(file.DecompressStream(header.get(), kModelHeaderSize)->Bytes());
  // readPoint applies origin and scale as it reads, so the graphics have to wait until the model
  // header is done.
  readStreams(file, file.GraphicStorage(), graphics);
  if (capped)
    layer.AddReadWarning("the design holds more than " + std::to_string(kMaxShapes) +
                         " shapes or " + std::to_string(kMaxElementBytes >> 20) +
                         " MB of elements; the elements after them are not read");
  if (streamsWithoutPrefix > 0)
    layer.AddReadWarning(std::to_string(streamsWithoutPrefix) +
                         " element streams are shorter than their prefix: their size is damaged "
                         "and their elements are not read");
  if (unusablePoints > 0)
    layer.AddReadWarning(std::to_string(unusablePoints) +
                         " points are not numbers or lie beyond any drawing: left out");
  if (countsPastElement > 0)
    layer.AddReadWarning(std::to_string(countsPastElement) +
                         " elements declare more points or characters than they hold; what they "
                         "hold is read");
  if (complexesNotUnited > 0)
    layer.AddReadWarning(std::to_string(complexesNotUnited) + " complex elements have more than " +
                         std::to_string(kMaxComplexMembers) +
                         " members: their members are read, without their united shape");
}

void ReaderV8::readStreams(const T_StorageFile& _file, const T_Storage* _storage,
                           const std::vector<std::string>& _names) {
  TGIS_MemoryStream packed;
  for (const std::string& name : _names) {
    // The flag outlives the call, as does the byte total: both limits hold for the table and the
    // graphic pass together.
    if (capped) return;
    const std::unique_ptr<TGIS_OleStream> stream = _file.OpenStream(name, _storage);
    // A size beyond any file (2^63 and more) is damage, not an empty stream.
    if (stream->Size() < 0) corrupt(layer.Path());
    // A stream of exactly 16 bytes has no elements and is skipped silently; one of 10 bytes gives
    // -6 and is counted as damaged.
    const std::int64_t rest = stream->Size() - kStreamPrefix;
    // Writers give every element stream its prefix: one without is empty through damage (a
    // size whose high half a version 3 compound file does not keep).
    if (rest < 0) ++streamsWithoutPrefix;
    if (rest <= 0) continue;
    // One buffer serves all the streams, so the bytes of the one before are cleared out first.
    packed.SetSize(0);
    packed.SetPosition(0);
    stream->SetPosition(kStreamPrefix);
    std::vector<std::uint8_t> chunk(kCopyChunk);
    // Copying goes in pieces of 1 MB at most, which keeps each request within 32 bits: 2.5 MB is
    // copied as 1, 1 and 0.5 MB.
    for (std::int64_t left = rest; left > 0;) {
      const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(left, kCopyChunk));
      stream->ReadBuffer(chunk.data(), want);
      packed.WriteBuffer(chunk.data(), want);
      left -= want;
    }
    // With 30 MB already inflated, 2 MB are left for this stream. The lower bound of 0 matters
    // because a negative limit would mean no limit to DecompressStream.
    const std::int64_t keep = std::max<std::int64_t>(0, kMaxElementBytes - elementBytes);
    const std::unique_ptr<TGIS_MemoryStream> elements = _file.DecompressStream(&packed, keep);
    elementBytes += elements->Size();
    // A stream inflated up to the budget may end inside an element: that one is left out too.
    truncated = elementBytes >= kMaxElementBytes;
    readElements(elements->Bytes());
    // Set only after readElements, so that the whole elements inflated within the budget still
    // reach the layer.
    if (truncated) capped = true;
  }
}

void ReaderV8::readModelHeader(std::span<const std::uint8_t> _bytes) {
  if (_bytes.size() < kModelHeaderSize) corrupt(layer.Path());
  ElementV8Body body(_bytes);
  body.SetPosition(kModelOrigin);
  origin.X = body.Double();
  origin.Y = body.Double();
  origin.Z = body.Double();
  if (origin.Z != 0) layer.SetDefaultDimension(gisDimensionXYZ);
  body.SetPosition(kModelUnits);
  const double perUnit = body.Double();
  const double perSubUnit = body.Double();
  // Units that multiply to nothing, or to no number at all, leave the coordinates unscaled, and
  // the reader says so: every coordinate may be off by the missing factor.
  const double factor = 1 / (perUnit * perSubUnit);
  // With units of 1000 and 10 the factor is 1/10000, so a coordinate stored 250000 from the origin
  // reads as 25. A zero unit makes the factor infinite and an infinite one makes it 0; both fall
  // back to 1.
  scale = std::isfinite(factor) && factor != 0 ? factor : 1;
  if (!std::isfinite(perUnit) || !std::isfinite(perSubUnit) || !std::isfinite(origin.X) ||
      !std::isfinite(origin.Y) || !std::isfinite(origin.Z))
    layer.AddReadWarning("the model header's units or origin are not usable numbers: coordinates "
                         "are read unscaled or unplaced");
  // Replaced only after the test above has seen the raw values. An origin that is not a number
  // would spread to every point, and addPoint would then leave them all out.
  if (!std::isfinite(origin.X)) origin.X = 0;
  if (!std::isfinite(origin.Y)) origin.Y = 0;
  if (!std::isfinite(origin.Z)) origin.Z = 0;
}

// Steps through the stream by element length. The curve factor and the members gathered for a
// complex element start afresh with each stream, while complexCount and cellMembers carry on from
// the previous one.
void ReaderV8::readElements(std::span<const std::uint8_t> _bytes) {
  curveFactor = 0;
  complexMembers.clear();
  const auto size = static_cast<std::int64_t>(_bytes.size());
  for (std::int64_t pos = 0; pos < size;) {
    if (layer.Items().size() >= kMaxShapes) {
      capped = true;
      break;
    }
    // A factor other than 0 means that a curve header is waiting for its poles, so its shape must
    // stay current. Otherwise the last shape is let go, or an element that draws nothing would
    // write its fields and linkages onto it.
    if (curveFactor == 0) dropCurrent();
    cellActive = false;
    const std::span<const std::uint8_t> rest = _bytes.subspan(static_cast<std::size_t>(pos));
    const std::int64_t length = ElementLengthV8(rest);
    // An element running past its stream: the stream is cut or damaged, unless inflating stopped
    // at the budget.
    if (length > size - pos) {
      if (!truncated) corrupt(layer.Path());
      capped = true;
      break;
    }
    // The body spans this element alone, so what the decoders find to fit is measured against the
    // element's end and not the stream's.
    ElementV8Body body(rest.first(static_cast<std::size_t>(length)));
    element = ReadElementHeaderV8(body, levels);
    int type = element.Invisible ? kPassedOver : element.Type;
    if (ignoreGraph && !keptWhileReadingTables(type)) type = kPassedOver;
    decode(type, body);
    // Written after decoding, when the shape exists. A curve's shape passes here twice, for its
    // header and for its poles, and the values of the poles stay. Weight is stored one higher than
    // in the element: 0 becomes 1.
    if (current) {
      current->SetField("DGN_LEVEL", static_cast<std::int64_t>(element.Level));
      current->SetField("DGN_COLOR", static_cast<std::int64_t>(element.Color));
      current->SetField("DGN_WEIGHT", static_cast<std::int64_t>(element.Weight) + 1);
      current->SetField("DGN_STYLE", element.Style);
    }
    pos += length;
  }
  // Unlocks a curve whose poles did not follow in this stream and forgets the shape, so the next
  // stream starts without one.
  dropCurrent();
}

// A case may stop before the end of the body: readElements moves on by the element's length, not
// by how far the body was read.
void ReaderV8::decode(int _type, ElementV8Body& _body) {
  switch (_type) {
    case kCellHeader: decodeCellHeader(_body); break;
    case kLine: decodeLine(_body); break;
    case kLineString:
    case kShapeElement:
    case kCurve: decodePointList(_body, _type); break;
    case kColorTable:
      if (element.Level == kTableLevel) {
        _body.Skip(2);
        const std::span<const std::uint8_t> rgb = _body.Take(kColorTableBytes);
        // A table cut short is left out rather than half applied.
        if (static_cast<std::int64_t>(rgb.size()) == kColorTableBytes)
          std::copy(rgb.begin(), rgb.end(), layer.colorTable.begin());
      }
      break;
    case kComplexChain:
    case kComplexShape:
      // Only prepares the state; the components follow as elements of their own and are counted
      // down by addComplexComponent. The colour is cleared before readLinkages because that call
      // may set it. A count of 2^31 or more turns negative and is then treated as no complex at
      // all.
      complexCount = static_cast<std::int32_t>(_body.Dword());
      _body.Skip(4);
      complexMembers.clear();
      complexColor = 0;
      complexType = _type == kComplexShape ? gisShapeTypePolygon : gisShapeTypeArc;
      readLinkages(_body);
      break;
    case kEllipse:
    case kArc: decodeEllipse(_body, _type == kArc); break;
    case kText: decodeText(_body); break;
    case kBSplinePole: decodeBSplinePoles(_body); break;
    case kBSplineCurveHeader: decodeCurveHeader(_body); break;
    case kLevel:
      if (element.Level == kTableLevel) {
        const LevelRecord record = ReadLevelRecord(_body);
        levels.emplace(record.LevelId, record);
      }
      break;
    case kTableEntry:
      _body.Skip(4 + 28);
      readLinkages(_body);
      break;
    default: break;
  }
}

// Takes two doubles from the body in a 2D element and three in a 3D one, so even a caller that
// ignores the result moves the position on. With origin 1000 and scale 0.01, a stored 1500 becomes
// 5.
TGIS_Point3D ReaderV8::readPoint(ElementV8Body& _body) const {
  TGIS_Point3D point;
  point.X = (_body.Double() - origin.X) * scale;
  point.Y = (_body.Double() - origin.Y) * scale;
  point.Z = element.Is3D ? (_body.Double() - origin.Z) * scale : 0;
  return point;
}

double ReaderV8::readRotation(ElementV8Body& _body) const {
  if (!element.Is3D) return _body.Double();
  std::array<double, 4> quat{};
  for (double& q : quat) q = _body.Double();
  return QuaternionToRotation(quat, 1);
}

// A NaN fails the "less than" tests and so is counted as unusable, like a coordinate of 1e20 or
// more. Z only has to be finite. Without a current shape nothing is added or counted.
void ReaderV8::addPoint(const TGIS_Point3D& _point) {
  if (!current) return;
  if (std::abs(_point.X) < kFarAway && std::abs(_point.Y) < kFarAway && std::isfinite(_point.Z))
    current->AddPoint3D(_point);
  else
    ++unusablePoints;
}

// In a 2D element that declares 1000 points with 240 bytes left, 240 / 16 = 15 fit: 15 is returned
// and the element counted. This also bounds the memory the callers reserve.
std::int64_t ReaderV8::fittingCount(std::uint32_t _declared, std::int64_t _fitting) {
  if (_declared <= _fitting) return _declared;
  ++countsPastElement;
  return _fitting;
}

LookContext ReaderV8::look() const {
  LookContext context = layer.lookContext();
  context.Version8 = true;
  return context;
}

ElementLook ReaderV8::elementLook() const {
  return {ColorIndexV8(element.Color), static_cast<std::int32_t>(element.Weight), element.Style, 0};
}

// Clearing the pointer makes a second call harmless, so setSymbology, dropCurrent and
// decodeBSplinePoles can each call it without asking whether a curve waits.
void ReaderV8::releaseCurve() {
  if (pendingCurve) pendingCurve->Unlock();
  pendingCurve = nullptr;
}

void ReaderV8::dropCurrent() {
  releaseCurve();
  current = nullptr;
}

// Leaves the shape locked: the decoder unlocks it after adding its points, except for a curve
// header, whose shape releaseCurve unlocks. `current` is null when the layer creates no shape, so
// callers test it. For a text, justification and rotAngle must be set before the call, as the
// point look uses them.
void ReaderV8::setSymbology(TGIS_ShapeType _type) {
  releaseCurve();
  current = layer.CreateShape(_type, element.Is3D ? gisDimensionXYZ : gisDimensionUnknown);
  if (!current) return;
  current->Lock(gisLockProjection);
  current->Reset();
  current->AddPart();
  TGIS_ParamsSectionVector& params = current->Params();
  switch (_type) {
    case gisShapeTypePoint:
      ApplyPointLook(params);
      ApplyTextLookV8(params, look(), elementLook(), justification, rotAngle, false);
      break;
    case gisShapeTypeArc: ApplyLineLook(params, look(), elementLook()); break;
    default: ApplyAreaLook(params, look(), elementLook()); break;
  }
}

// Runs last in a decoder because it reads to the element's end and writes onto the finished shape.
// A cell header normally has no shape, so its linkages just stay in the members, ready for the
// elements that follow.
void ReaderV8::readLinkages(ElementV8Body& _body) {
  const std::size_t saved = linkageCount;
  const LinkagesV8 scan = ScanLinkagesV8(_body);
  std::copy(scan.Items.begin(), scan.Items.end(), linkages.begin());
  linkageCount = scan.Items.size();
  fillColor = scan.FillColor;
  layer.addLinkageFields(linkageCount);
  if (!current) {
    if (element.Type == kComplexChain || element.Type == kComplexShape)
      complexColor = ColorLookup(look(), fillColor);
    return;
  }
  // A member with no linkages leaves the array untouched and takes back the saved count: after a
  // cell with 2, it gets those same 2. With cellMembers at 3, the third shape brings it to 0 and
  // the inheritance ends.
  if (cellMembers > 0) {
    if (saved > 0) linkageCount = saved;
    // cellActive is set while the cell header itself is read, which must not count as a member of
    // its own cell.
    if (!cellActive) --cellMembers;
  }
  // Comes after the look given by setSymbology and so overrides it; a fill colour of 0 or less
  // leaves that look alone.
  if (current->ShapeType() == gisShapeTypePolygon && fillColor > 0) {
    current->Params().Area().SetPattern(bsSolid);
    current->Params().Area().SetColor(ColorLookup(look(), fillColor));
  }
  for (std::size_t i = 0; i < linkageCount; ++i) {
    current->SetField(linkageFieldName("DGN_ENT_", i), linkages[i].Entity);
    current->SetField(linkageFieldName("DGN_LNK_", i), linkages[i].MsLink);
  }
}

// The count goes down even when the layer made no shape, so that it stays in step with the file.
// The size test comes before the union: the 1001st member drops the whole list and ends the
// complex, and later components are plain shapes.
void ReaderV8::addComplexComponent() {
  if (complexCount <= 0) return;
  --complexCount;
  if (current) complexMembers.push_back(current);
  if (complexMembers.size() > kMaxComplexMembers) {
    ++complexesNotUnited;
    complexMembers.clear();
    complexCount = 0;
    return;
  }
  if (complexCount == 0) uniteComplex();
}

void ReaderV8::uniteComplex() {
  // A moved-from vector has no guaranteed content, so it is cleared as well. Working on a local
  // list means that a return or exception below leaves no old members behind.
  const std::vector<TGIS_Shape*> members = std::move(complexMembers);
  complexMembers.clear();
  try {
    std::unique_ptr<TGIS_Shape> united = geometry::UnionOnList(members);
    if (!united) return;
    if (complexType == gisShapeTypePolygon) united = united->AsPolygon();
    // `united` keeps its own shape and frees it at the end of the block; the styling below goes to
    // the shape that AddShape returned.
    TGIS_Shape* added = layer.AddShape(united.get());
    if (!added) return;
    // `current` is the last component here, so its look is the base, and the complex colour, if
    // there is one, is laid over it.
    if (current) added->Params().Assign(&current->Params());
    if (complexColor == 0) return;
    if (added->ShapeType() == gisShapeTypePolygon) {
      added->Params().Area().SetPattern(bsSolid);
      added->Params().Area().SetColor(complexColor);
    } else {
      added->Params().Line().SetColor(complexColor);
    }
  } catch (const std::exception&) {
    // The components are in the layer already; the complex goes without its united shape,
    // whatever failed in uniting them, and the rest of the file still opens.
  }
}

// Draws nothing. The points are read only to move on to the linkages, which readLinkages keeps for
// the cell's members.
void ReaderV8::decodeCellHeader(ElementV8Body& _body) {
  cellMembers = static_cast<std::int32_t>(_body.Dword());
  _body.Skip(2 + 2);
  cellActive = true;
  readPoint(_body);
  readPoint(_body);
  _body.Skip(element.Is3D ? kCellSkip3D : kCellSkip2D);
  readPoint(_body);
  readLinkages(_body);
}

void ReaderV8::decodeLine(ElementV8Body& _body) {
  const TGIS_Point3D a = readPoint(_body);
  const TGIS_Point3D b = readPoint(_body);
  // A line of no length marks a point.
  const bool point = a.X == b.X && a.Y == b.Y && a.Z == b.Z;
  setSymbology(point ? gisShapeTypePoint : gisShapeTypeArc);
  addPoint(a);
  addPoint(b);
  // Unlocked before it is counted, because the last component triggers the union at once and that
  // needs finished shapes. `current` stays set for readLinkages.
  if (current) current->Unlock();
  addComplexComponent();
  readLinkages(_body);
}

void ReaderV8::decodePointList(ElementV8Body& _body, int _type) {
  const std::uint32_t stored = _body.Dword();
  _body.Skip(4);
  // A count is never taken beyond the points the element holds.
  const std::int64_t count = fittingCount(stored, _body.Fitting(element.Is3D ? 24 : 16));
  std::vector<TGIS_Point3D> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) points.push_back(readPoint(_body));
  setSymbology(_type == kShapeElement ? gisShapeTypePolygon : gisShapeTypeArc);
  // A curve's first two and last two points only steer its ends.
  const std::int64_t guides = _type == kCurve ? kCurveGuidePoints : 0;
  // A curve of 7 stored points draws those at index 2, 3 and 4; with 4 points or fewer the loop
  // does not run.
  for (std::int64_t i = guides; i < count - guides; ++i) addPoint(points[static_cast<std::size_t>(i)]);
  if (current) current->Unlock();
  addComplexComponent();
  readLinkages(_body);
}

// An arc stores its start and sweep ahead of the axes; an ellipse lacks them and takes a full turn
// from 0. The end angle is start plus sweep: 1 and 0.5 give 1.5. Both kinds become line shapes,
// even a closed ellipse.
void ReaderV8::decodeEllipse(ElementV8Body& _body, bool _arc) {
  double start = 0;
  double sweep = 2 * std::numbers::pi;
  if (_arc) {
    start = _body.Double();
    sweep = _body.Double();
  }
  const double primary = _body.Double() * scale;
  const double secondary = _body.Double() * scale;
  rotAngle = readRotation(_body);
  const TGIS_Point3D centre = readPoint(_body);
  setSymbology(gisShapeTypeArc);
  for (const TGIS_Point3D& point :
       EllipseArcPoints(centre, primary, secondary, rotAngle, start, start + sweep))
    addPoint(point);
  if (current) current->Unlock();
  addComplexComponent();
  readLinkages(_body);
}

void ReaderV8::decodeText(ElementV8Body& _body) {
  _body.Skip(4);
  justification = _body.Word();
  const std::uint16_t length = _body.Word();
  _body.Skip(32);
  rotAngle = readRotation(_body);
  const TGIS_Point3D at = readPoint(_body);
  _body.Skip(2);
  // Called for its warning count alone: Take itself returns no more than the element holds.
  fittingCount(length, _body.Fitting(1));
  const std::string text = TextV8(_body.Take(length));
  setSymbology(gisShapeTypePoint);
  addPoint(at);
  // A text of length 0 stays a plain point. For the others the marker shrinks to size 0, which
  // leaves the label to show, and the label angle is the rotation with its sign turned.
  if (current && length != 0) {
    TGIS_ParamsSectionVector& params = current->Params();
    ApplyTextLookV8(params, look(), elementLook(), justification, rotAngle, true);
    params.Marker().SetSize(0);
    current->SetField("DGN_LABEL", text);
    current->SetField("DGN_LABEL_ANGLE", -rotAngle);
  }
  if (current) current->Unlock();
  readLinkages(_body);
}

void ReaderV8::decodeBSplinePoles(ElementV8Body& _body) {
  const std::uint32_t stored = _body.Dword();
  _body.Skip(4);
  const std::int64_t count = fittingCount(stored, _body.Fitting(element.Is3D ? 24 : 16));
  std::vector<TGIS_Point3D> poles;
  poles.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) poles.push_back(readPoint(_body));
  if (curveFactor == 0) curveFactor = kDefaultSegmentsPerPole;
  // Only a curve header's shape takes the poles; poles on their own draw nothing.
  if (pendingCurve && current == pendingCurve && count > 0) {
    // 10 poles at 6 segments each give 60; 20000 at 4 would give 80000 and are held to 65536. The
    // product is formed in 64 bits, and the cap makes the conversion to int fit.
    const std::uint64_t segments = std::min(static_cast<std::uint64_t>(count) * curveFactor, kMaxCurveSegments);
    for (const TGIS_Point3D& point : BSplinePoints(poles, static_cast<int>(segments))) addPoint(point);
  }
  // Unlocks the shape before it can be united. Setting the factor to 0 then lets readElements drop
  // the shape at the next element.
  releaseCurve();
  curveFactor = 0;
  // A curve header does not count itself, so header and poles together make one component.
  addComplexComponent();
  readLinkages(_body);
}

void ReaderV8::decodeCurveHeader(ElementV8Body& _body) {
  _body.Dword();
  const std::uint32_t flags = _body.Dword();
  const std::uint32_t factor = _body.Dword();
  _body.Skip(4);
  // A factor of 5 on a closed curve becomes 7. Widening first keeps the largest 32-bit factor from
  // wrapping when 2 is added.
  curveFactor = static_cast<std::uint64_t>(factor) + ((flags & kCurveClosedBits) != 0 ? 2 : 0);
  setSymbology(gisShapeTypeArc);
  // Has to follow setSymbology, which begins by releasing the pending curve and would clear the
  // pointer again.
  pendingCurve = current;
  readLinkages(_body);
}

}  // namespace dgn
