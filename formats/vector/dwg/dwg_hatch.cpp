#include "formats/vector/dwg/dwg_hatch.h"

#include "formats/vector/dwg/dwg_reader.h"
#include "shapes/shape.h"

namespace {

constexpr std::uint32_t kPolylinePath = 2;
constexpr std::uint32_t kPathWithPixelSize = 4;
constexpr std::int8_t kLineSegment = 1;
constexpr std::int8_t kCircularArc = 2;
constexpr std::int8_t kEllipticArc = 3;
constexpr std::int8_t kSplineSegment = 4;

// The least bits of the counted items.
constexpr std::uint32_t kMinColourBits = 2 + 2 + 2 + 8;   // BD, BS, BL, RC
constexpr std::uint32_t kMinPathBits = 2 + 2;             // flag and count (or two bits and count)
constexpr std::uint32_t kMinRawPointBits = 2 * 64;        // 2RD
constexpr std::uint32_t kMinSegmentBits = 8;              // type
constexpr std::uint32_t kMinDoubleBits = 2;               // BD
constexpr std::uint32_t kMinDefinitionLineBits = 5 * 2 + 2;  // five BD and a BS

}  // namespace

void TDWG_Hatch::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  if (Is2004()) {
    is_gradient_fill = in.ReadBL();
    reserved = in.ReadBL();
    gradient_angle = in.ReadBD();
    gradient_shift = in.ReadBD();
    single_color_gr = in.ReadBL();
    gradient_tint = in.ReadBD();
    num_colors = in.ReadBL();
    colors.resize(CheckedCount(num_colors, kMinColourBits));
    for (TDWG_HatchColor& colour : colors) {
      colour.unknown_double = in.ReadBD();
      colour.unknown_short = in.ReadBS();
      colour.rgb_color = in.ReadBL();
      colour.ignored_color_byte = static_cast<std::int8_t>(in.ReadRC());
    }
    gradient_name = in.ReadTV();
  }
  z_coord = in.ReadBD();
  extrusion = in.Read3BD();
  name = in.ReadTV();
  solid_fill = in.ReadB();
  associative = in.ReadB();
  num_paths = in.ReadBL();
  paths.reserve(CheckedCount(num_paths, kMinPathBits));
  bool pixelSizeFollows = false;
  for (std::uint32_t i = 0; i < num_paths; ++i) {
    paths.emplace_back();
    ReadPath(paths.back());
    if (paths.back().flag & kPathWithPixelSize) pixelSizeFollows = true;
  }
  style = in.ReadBS();
  patterntype = in.ReadBS();
  if (solid_fill == 0) {
    angle = in.ReadBD();
    scaleorspacing = in.ReadBD();
    doublehatch = in.ReadB();
    numdeflines = in.ReadBS();
    CheckedCount(numdeflines, kMinDefinitionLineBits);
    // Each definition line overwrites the last one's values.
    for (std::uint32_t i = 0; i < numdeflines; ++i) {
      angle = in.ReadBD();
      pt0 = in.Read2BD();
      offset = in.Read2BD();
      numdashes = in.ReadBS();
      CheckedCount(numdashes, kMinDoubleBits);
      for (std::uint32_t k = 0; k < numdashes; ++k) dashlength = in.ReadBD();
    }
  }
  if (pixelSizeFollows) pixelsize = in.ReadBD();
  numseedpoints = in.ReadBL();
  CheckedCount(numseedpoints, kMinRawPointBits);
  for (std::uint32_t i = 0; i < numseedpoints; ++i) pt0 = in.Read2RD();
  ReadCommonHandles();
}

void TDWG_Hatch::ReadPath(TDWG_HatchPath& _path) {
  TDWG_Bits& in = Data();
  _path.flag = in.ReadBL();
  if (_path.flag & kPolylinePath) {
    _path.bulges_present = in.ReadB();
    _path.closed = in.ReadB();
    _path.num_path_segs = in.ReadBL();
    _path.polyline_paths.resize(CheckedCount(_path.num_path_segs, kMinRawPointBits));
    for (TDWG_HatchPolylinePath& point : _path.polyline_paths) {
      point.point = in.Read2RD();
      if (_path.bulges_present) point.bulge = in.ReadBD();
    }
  } else {
    _path.num_path_segs = in.ReadBL();
    _path.segs.resize(CheckedCount(_path.num_path_segs, kMinSegmentBits));
    for (TDWG_HatchPathSeg& seg : _path.segs) ReadSegment(seg);
  }
  _path.num_bnd_obj_hdl = in.ReadBL();
}

void TDWG_Hatch::ReadSegment(TDWG_HatchPathSeg& _seg) {
  TDWG_Bits& in = Data();
  _seg.type_status = static_cast<std::int8_t>(in.ReadRC());
  switch (_seg.type_status) {
    case kLineSegment:
      _seg.first_endpoint = in.Read2RD();
      _seg.second_endpoint = in.Read2RD();
      break;
    case kCircularArc:
      _seg.center = in.Read2RD();
      _seg.radius = in.ReadBD();
      _seg.start_angle = in.ReadBD();
      _seg.end_angle = in.ReadBD();
      _seg.is_ccw = in.ReadB();
      break;
    case kEllipticArc:
      _seg.center = in.Read2RD();
      _seg.endpoint = in.Read2RD();
      _seg.minor_major_ratio = in.ReadBD();
      _seg.start_angle = in.ReadBD();
      _seg.end_angle = in.ReadBD();
      _seg.is_ccw = in.ReadB();
      break;
    case kSplineSegment:
      _seg.degree = in.ReadBL();
      _seg.is_rational = in.ReadB();
      _seg.is_periodic = in.ReadB();
      _seg.num_knots = in.ReadBL();
      _seg.num_control_points = in.ReadBL();
      _seg.knots.reserve(CheckedCount(_seg.num_knots, kMinDoubleBits));
      for (std::uint32_t i = 0; i < _seg.num_knots; ++i) _seg.knots.push_back(in.ReadBD());
      _seg.control_points.resize(CheckedCount(_seg.num_control_points, kMinRawPointBits));
      for (TDWG_HatchCP& cp : _seg.control_points) {
        cp.point = in.Read2RD();
        if (_seg.is_rational) cp.weigth = in.ReadBD();
      }
      break;
    default:
      break;
  }
}

void TDWG_Hatch::BuildShape() {
  NewShape(gisShapeTypePolygon);
  PrepareMatrix(extrusion);
  bool first = true;
  for (const TDWG_HatchPath& path : paths) {
    if (!first && shp) shp->AddPart();
    first = false;
    for (const TDWG_HatchPolylinePath& p : path.polyline_paths)
      AddPoint(TDWG_3D{p.point.x, p.point.y, z_coord});
    for (const TDWG_HatchPathSeg& seg : path.segs) {
      if (seg.type_status != kLineSegment) continue;
      AddPoint(TDWG_3D{seg.first_endpoint.x, seg.first_endpoint.y, z_coord});
      AddPoint(TDWG_3D{seg.second_endpoint.x, seg.second_endpoint.y, z_coord});
    }
  }
  FinishShape();
}
