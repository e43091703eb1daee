/*
 * Reads the simple drawing entities and turns each into one shape. ReadObject fills the fields in
 * stored order, with the common handles after the data; BuildShape later works from those fields
 * alone. Building follows one sequence: NewShape, PrepareMatrix with the direction that orients
 * the coordinates, the points or arc, then FinishShape. Curves are handed to the cad helpers as
 * arcs or sampled into points.
 */
#include "formats/vector/dwg/dwg_entities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/vector/cad_arc.h"
#include "formats/vector/cad_bspline.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "shapes/shape.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Given to PrepareMatrix by the entities whose coordinates are not to be turned by an extrusion.
constexpr TDWG_3D kUpwards{0, 0, 1};
// The least bits of the items of the counted lists: a point of three two-bit doubles, a two-bit
// double.
constexpr std::uint32_t kMinPointBits = 3 * 2;
constexpr std::uint32_t kMinDoubleBits = 2;

}  // namespace

void TDWG_Line::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  if (IsR13R14()) {
    ptg1 = in.Read3BD();
    ptg2 = in.Read3BD();
  } else {
    // Later versions store the line axis by axis, each second coordinate relative to the first as
    // its default, so ptg1.x must be known before ptg2.x is read.
    zFlag = in.ReadB();
    ptg1.x = in.ReadRD();
    ptg2.x = in.ReadDD(ptg1.x);
    ptg1.y = in.ReadRD();
    ptg2.y = in.ReadDD(ptg1.y);
    // A set flag means that no z is stored for either end.
    if (zFlag == 0) {
      ptg1.z = in.ReadRD();
      ptg2.z = in.ReadDD(ptg1.z);
    }
  }
  thickness = in.ReadBT();
  extrusion = in.ReadBE();
  ReadCommonHandles();
}

// The extrusion is read but takes no part in placing the ends.
void TDWG_Line::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(kUpwards);
  AddPoint(ptg1);
  AddPoint(ptg2);
  FinishShape();
}

void TDWG_Ray::ReadObject() {
  ReadCommon();
  point = Data().Read3BD();
  vector = Data().Read3BD();
  ReadCommonHandles();
}

void TDWG_Ray::BuildShape() {
  // The sign is all that separates the two kinds: from (1, 1) with vector (2, 0), a ray ends at
  // (3, 1) and a construction line at (-1, 1).
  const double sign = Direction();
  NewShape(gisShapeTypeArc);
  PrepareMatrix(kUpwards);
  AddPoint(point);
  AddPoint(TDWG_3D{point.x + sign * vector.x, point.y + sign * vector.y,
                   point.z + sign * vector.z});
  FinishShape();
}

void TDWG_Point::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  ptg.x = in.ReadBD();
  ptg.y = in.ReadBD();
  ptg.z = in.ReadBD();
  thickness = in.ReadBT();
  extrusion = in.ReadBE();
  xAxisAngle = in.ReadBD();
  ReadCommonHandles();
}

void TDWG_Point::BuildShape() {
  NewShape(gisShapeTypePoint);
  PrepareMatrix(extrusion);
  AddPoint(ptg);
  // shp may be null here, so it is tested before its marker is set.
  if (shp) shp->Params().Marker().SetSize(1);
  FinishShape();
}

void TDWG_Circle::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  center = in.Read3BD();
  radius = in.ReadBD();
  thickness = in.ReadBT();
  extrusion = in.ReadBE();
  ReadCommonHandles();
}

void TDWG_Circle::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(extrusion);
  // The last two arguments are a start and a sweep, so a full turn from 0 closes the circle.
  AddEllipseArc(cad::CircleArc({center.x, center.y, center.z, 0}, radius, 0, kTwoPi));
  FinishShape();
}

void TDWG_Arc::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  center = in.Read3BD();
  radius = in.ReadBD();
  thickness = in.ReadBT();
  extrusion = in.ReadBE();
  startAngle = in.ReadBD();
  endAngle = in.ReadBD();
  ReadCommonHandles();
}

void TDWG_Arc::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(extrusion);
  // The sweep is passed, not the end angle: counter-clockwise from 3pi/2 to pi/2 is a sweep of pi,
  // where plain subtraction gives -pi.
  AddEllipseArc(cad::CircleArc({center.x, center.y, center.z, 0}, radius, startAngle,
                               cad::CounterClockwiseSweep(startAngle, endAngle)));
  FinishShape();
}

void TDWG_Ellipse::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  center = in.Read3BD();
  majorAxisVector = in.Read3BD();
  extrusion = in.Read3BD();
  axisRatio = in.ReadBD();
  initAngle = in.ReadBD();
  endAngle = in.ReadBD();
  ReadCommonHandles();
}

// The centre and the major axis are world coordinates; the extrusion is the normal of the
// ellipse's plane.
void TDWG_Ellipse::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(kUpwards);
  // The extrusion goes in as the plane's normal; giving it to PrepareMatrix as well would turn
  // world coordinates that need no turning.
  AddEllipseArc(cad::SpaceEllipseArc({center.x, center.y, center.z, 0},
                                     {majorAxisVector.x, majorAxisVector.y, majorAxisVector.z, 0},
                                     axisRatio, {extrusion.x, extrusion.y, extrusion.z, 0},
                                     initAngle, cad::CounterClockwiseSweep(initAngle, endAngle)));
  FinishShape();
}

void TDWG_Spline::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  scenario = in.ReadBS();
  degree = in.ReadBS();
  // Scenario 2 stores fit points, scenario 1 knots and control points. With any other value the
  // counts stay 0 and the handles come next.
  if (scenario == 2) {
    fit_tol = in.ReadBD();
    beg_tan_vec = in.Read3BD();
    end_tan_vec = in.Read3BD();
    num_fit_pts = in.ReadBS();
    // The count comes from the data, so it is checked against the least bits its points can take
    // before memory is reserved for it.
    fit_pts.reserve(CheckedCount(num_fit_pts, kMinPointBits));
    for (std::uint32_t i = 0; i < num_fit_pts; ++i) fit_pts.push_back(in.Read3BD());
  } else if (scenario == 1) {
    rational = in.ReadB();
    closed_b = in.ReadB();
    periodic = in.ReadB();
    knot_tol = in.ReadBD();
    ctrl_tol = in.ReadBD();
    num_knots = in.ReadBL();
    num_ctrl_pts = in.ReadBL();
    weighted = in.ReadB();
  }
  // Shared by both scenarios: with fit points num_knots and num_ctrl_pts are still 0, and neither
  // loop runs.
  knots.reserve(CheckedCount(num_knots, kMinDoubleBits));
  for (std::uint32_t i = 0; i < num_knots; ++i) knots.push_back(in.ReadBD());
  ctrl_pts.reserve(CheckedCount(num_ctrl_pts, kMinPointBits));
  for (std::uint32_t i = 0; i < num_ctrl_pts; ++i) {
    const TDWG_3D p = in.Read3BD();
    // A weight is stored after its point only in a weighted spline; reading one otherwise would
    // shift the next point. The 0.0 kept instead is not used by BuildShape.
    ctrl_pts.push_back({p.x, p.y, p.z, weighted ? in.ReadBD() : 0.0});
  }
  ReadCommonHandles();
}

// A spline by control points with its degree, knots and (when weighted) weights, or the cubic
// through its fit points and end tangents.
void TDWG_Spline::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(kUpwards);
  cad::BSpline curve;
  // The choice rests on the points present, not on scenario, so a spline with neither kind takes
  // this branch with an empty list.
  if (ctrl_pts.empty()) {
    std::vector<TGIS_Point3D> fit;
    fit.reserve(fit_pts.size());
    for (const TDWG_3D& p : fit_pts) fit.push_back({p.x, p.y, p.z, 0});
    curve = cad::FitPointSpline(fit, {beg_tan_vec.x, beg_tan_vec.y, beg_tan_vec.z, 0},
                                {end_tan_vec.x, end_tan_vec.y, end_tan_vec.z, 0});
    // When no curve comes back, the fit points themselves become the control points.
    if (curve.Controls.empty()) curve.Controls = fit;
  } else {
    // Clamped while still unsigned, so a huge value cannot turn negative in the cast: 0 becomes 1
    // and 40 becomes 32.
    curve.Degree = static_cast<int>(std::clamp<std::uint32_t>(degree, 1, 32));
    curve.Knots = knots;
    for (const TDWG_4D& p : ctrl_pts) {
      curve.Controls.push_back({p.x, p.y, p.z, 0});
      // Weights stays empty for an unweighted spline, rather than being filled with the zeros kept
      // in w.
      if (weighted) curve.Weights.push_back(p.w);
    }
  }
  std::vector<TGIS_Point3D> points;
  cad::SampleBSpline(curve, points);
  for (const TGIS_Point3D& p : points) AddPoint(TDWG_3D{p.X, p.Y, p.Z});
  FinishShape();
}

void TDWG_Leader::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  unknown_bit_1 = in.ReadB();
  annot_type = in.ReadBS();
  path_type = in.ReadBS();
  numpts = in.ReadBL();
  points.reserve(CheckedCount(numpts, kMinPointBits));
  for (std::uint32_t i = 0; i < numpts; ++i) points.push_back(in.Read3BD());
  end_pt_proj = in.Read3BD();
  extrusion = in.Read3BD();
  x_direction = in.Read3BD();
  offset_to_block_inspt = in.Read3BD();
  // This test also takes in R14, while the next one covers R13 and R14 together, so an R14 leader
  // reads both values.
  if (rdr->dwgVersion >= kDwgR14) unknown_pt = in.Read3BD();
  if (IsR13R14()) dimgap = in.ReadBD();
  box_height = in.ReadBD();
  box_width = in.ReadBD();
  hooklineonxdir = in.ReadB();
  arrowhead_on = in.ReadB();
  // Both branches read unknown_short_1 and the last two bits, but the older layout puts more
  // values before and between them.
  if (IsR13R14()) {
    arrowhead_type = in.ReadBS();
    dimasz = in.ReadBD();
    unknown_bit_2 = in.ReadB();
    unknown_bit_3 = in.ReadB();
    unknown_short_1 = in.ReadBS();
    byblock_color = in.ReadBS();
    unknown_bit_4 = in.ReadB();
    unknown_bit_5 = in.ReadB();
  } else {
    unknown_short_1 = in.ReadBS();
    unknown_bit_4 = in.ReadB();
    unknown_bit_5 = in.ReadB();
  }
  ReadCommonHandles();
  // R13 stores no such handle; reading one there would take the dimstyle handle in its place.
  if (rdr->dwgVersion >= kDwgR14) associated_annotation = GetH();
  dimstyle = GetH();
}

// Joins the stored points in order; path_type, the hook line and the arrowhead values do not
// affect the shape.
void TDWG_Leader::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(extrusion);
  for (const TDWG_3D& p : points) AddPoint(p);
  FinishShape();
}
