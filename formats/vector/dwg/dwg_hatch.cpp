/*
 * Reads a hatch from the drawing's bit stream and turns its boundary paths into one polygon.
 * Reading fills the paths, each either a list of polyline points or a list of edge segments, and
 * steps over the pattern and seed data in stream order. Building then walks the same paths:
 * polyline points go straight to the shape, while segments are first converted to the edge type of
 * the shared CAD code, which turns them into points.
 */
#include "formats/vector/dwg/dwg_hatch.h"

#include <algorithm>
#include <cmath>

#include "formats/vector/cad_hatch_edge.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "shapes/shape.h"

namespace {

constexpr std::uint32_t kPolylinePath = 2;
constexpr std::uint32_t kPathWithPixelSize = 4;
// The highest degree a spline edge is drawn with, as the exchange format reads it.
constexpr std::uint32_t kMostSplineDegree = 32;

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
    // Counts from the stream go through CheckedCount with the least size of one item before they
    // set the size of a container.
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
    // One path with this bit is enough: the pixel size is stored once for the whole hatch, after
    // the pattern data, so the finding has to be kept until then.
    if (paths.back().flag & kPathWithPixelSize) pixelSizeFollows = true;
  }
  style = in.ReadBS();
  patterntype = in.ReadBS();
  // A solid hatch stores no pattern data; reading these fields for it would shift everything that
  // follows.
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
  // The seed points share pt0 with the definition lines, so after reading it holds the last seed
  // point, if there is one.
  for (std::uint32_t i = 0; i < numseedpoints; ++i) pt0 = in.Read2RD();
  ReadCommonHandles();
}

void TDWG_Hatch::ReadPath(TDWG_HatchPath& _path) {
  TDWG_Bits& in = Data();
  _path.flag = in.ReadBL();
  // The flag picks one of two layouts, and the list of the other layout stays empty. BuildShape
  // relies on this when it runs through both lists without looking at the flag.
  if (_path.flag & kPolylinePath) {
    _path.bulges_present = in.ReadB();
    _path.closed = in.ReadB();
    _path.num_path_segs = in.ReadBL();
    _path.polyline_paths.resize(CheckedCount(_path.num_path_segs, kMinRawPointBits));
    for (TDWG_HatchPolylinePath& point : _path.polyline_paths) {
      point.point = in.Read2RD();
      // A bulge is in the stream only when the path says so; otherwise it keeps its initial 0, a
      // straight segment.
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
    case cad::kHatchLine:
      _seg.first_endpoint = in.Read2RD();
      _seg.second_endpoint = in.Read2RD();
      break;
    case cad::kHatchCircularArc:
      _seg.center = in.Read2RD();
      _seg.radius = in.ReadBD();
      _seg.start_angle = in.ReadBD();
      _seg.end_angle = in.ReadBD();
      _seg.is_ccw = in.ReadB();
      break;
    case cad::kHatchEllipticArc:
      _seg.center = in.Read2RD();
      _seg.endpoint = in.Read2RD();
      _seg.minor_major_ratio = in.ReadBD();
      _seg.start_angle = in.ReadBD();
      _seg.end_angle = in.ReadBD();
      _seg.is_ccw = in.ReadB();
      break;
    case cad::kHatchSpline:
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
        // Weights are stored only for a rational spline, so the size of a control point in the
        // stream depends on the flag read above.
        if (_seg.is_rational) cp.weigth = in.ReadBD();
      }
      break;
    default:
      break;
  }
}

namespace {

// True for an empty list, so a spline without weights passes.
bool AllFinite(const std::vector<double>& _values) {
  return std::all_of(_values.begin(), _values.end(), [](double _v) { return std::isfinite(_v); });
}

// The edge of a segment, at the hatch's elevation.
cad::HatchEdge EdgeOf(const TDWG_HatchPathSeg& _seg, double _z) {
  cad::HatchEdge edge;
  edge.Type = _seg.type_status;
  // The edge has a single field for both kinds of arc: the radius of a circular one, the ratio of
  // minor to major axis of an elliptic one.
  edge.Radius = _seg.type_status == cad::kHatchEllipticArc ? _seg.minor_major_ratio : _seg.radius;
  edge.Start = _seg.start_angle;
  edge.End = _seg.end_angle;
  edge.CounterClockwise = _seg.is_ccw != 0;
  switch (_seg.type_status) {
    case cad::kHatchLine:
      edge.A = {_seg.first_endpoint.x, _seg.first_endpoint.y, _z, 0};
      edge.B = {_seg.second_endpoint.x, _seg.second_endpoint.y, _z, 0};
      break;
    case cad::kHatchCircularArc:
    case cad::kHatchEllipticArc:
      edge.A = {_seg.center.x, _seg.center.y, _z, 0};
      edge.B = {_seg.endpoint.x, _seg.endpoint.y, 0, 0};
      break;
    case cad::kHatchSpline:
      // The clamp works on the unsigned value before the cast, so 0 becomes 1 and 0xFFFFFFFF
      // becomes 32 instead of a negative degree.
      edge.Spline.Degree =
          static_cast<int>(std::clamp<std::uint32_t>(_seg.degree, 1, kMostSplineDegree));
      edge.Spline.Knots = _seg.knots;
      for (const TDWG_HatchCP& cp : _seg.control_points) {
        edge.Spline.Controls.push_back({cp.point.x, cp.point.y, _z, 0});
        if (_seg.is_rational) edge.Spline.Weights.push_back(cp.weigth);
      }
      // A NaN or infinite knot or weight only flags the edge here; the edge is still handed to
      // AddHatchEdge.
      edge.Unusable = !AllFinite(edge.Spline.Knots) || !AllFinite(edge.Spline.Weights);
      break;
    default:
      break;
  }
  return edge;
}

}  // namespace

// Makes one part of the polygon from each path. The matrix is prepared from the extrusion before
// the first point is added, and FinishShape comes after the last path.
void TDWG_Hatch::BuildShape() {
  NewShape(gisShapeTypePolygon);
  PrepareMatrix(extrusion);
  bool first = true;
  std::vector<TGIS_Point3D> edgePoints;
  for (const TDWG_HatchPath& path : paths) {
    if (!first && shp) shp->AddPart();
    first = false;
    const std::vector<TDWG_HatchPolylinePath>& vertices = path.polyline_paths;
    const auto at = [&](std::size_t _i) {
      return TDWG_3D{vertices[_i].point.x, vertices[_i].point.y, z_coord};
    };
    // AddBulgeArc is tried for the segment to the next vertex, and the vertex itself is added only
    // when that returns false. The last vertex has no next one, so it is always added plainly: of
    // three vertices, 0 and 1 try an arc and 2 does not. The index test must come first, as it
    // keeps at(i + 1) inside the list.
    for (std::size_t i = 0; i < vertices.size(); ++i)
      if (i + 1 >= vertices.size() || !AddBulgeArc(at(i), at(i + 1), vertices[i].bulge))
        AddPoint(at(i));
    // The closing segment runs from the last vertex to the first and uses the last vertex's bulge.
    // The size test also keeps back() and size() - 1 away from an empty list.
    if (path.closed && vertices.size() > 1)
      AddBulgeArc(at(vertices.size() - 1), at(0), vertices.back().bulge);
    // The edges' points in the hatch's own coordinates, each taken through the entity's matrix.
    edgePoints.clear();
    // The identity matrix is passed because AddPoint applies the entity's own; giving that here as
    // well would apply it twice. A failed edge marks the entity, and the loop goes on with the
    // next one.
    for (const TDWG_HatchPathSeg& seg : path.segs)
      if (!cad::AddHatchEdge(EdgeOf(seg, z_coord), cad::Matrix::Identity(), edgePoints))
        MarkUnusable();
    for (const TGIS_Point3D& p : edgePoints) AddPoint(TDWG_3D{p.X, p.Y, p.Z});
  }
  FinishShape();
}
