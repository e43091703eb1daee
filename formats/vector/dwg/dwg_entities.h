#pragma once

#include <cstdint>
#include <vector>

#include "formats/vector/dwg/dwg_object.h"

// The simple drawing entities, each read into one shape: lines, rays and construction lines,
// points, circles, arcs, ellipses, splines and leaders.

class TDWG_Line : public TDWG_Object {
 public:
  TDWG_Line() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  std::uint8_t zFlag = 0;
  TDWG_3D ptg1;
  TDWG_3D ptg2;
  double thickness = 0;
  TDWG_3D extrusion;
};

// A ray (type 40) runs from its point along its vector; a construction line (type 41) is drawn
// from its point backwards along its vector. Either stands for its unbounded line by a segment
// one direction length long.
class TDWG_Ray : public TDWG_Object {
 public:
  TDWG_Ray() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  TDWG_3D point;
  TDWG_3D vector;

 protected:
  virtual double Direction() const { return 1; }
};

class TDWG_XLine : public TDWG_Ray {
 protected:
  double Direction() const override { return -1; }
};

class TDWG_Point : public TDWG_Object {
 public:
  TDWG_Point() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  TDWG_3D ptg;
  double thickness = 0;
  TDWG_3D extrusion;
  double xAxisAngle = 0;
};

class TDWG_Circle : public TDWG_Object {
 public:
  TDWG_Circle() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  TDWG_3D center;
  double radius = 0;
  double thickness = 0;
  TDWG_3D extrusion;
};

class TDWG_Arc : public TDWG_Object {
 public:
  TDWG_Arc() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  TDWG_3D center;
  double radius = 0;
  double thickness = 0;
  double startAngle = 0;
  double endAngle = 0;
  TDWG_3D extrusion;
};

class TDWG_Ellipse : public TDWG_Object {
 public:
  TDWG_Ellipse() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  TDWG_3D center;
  TDWG_3D majorAxisVector;
  double axisRatio = 0;
  double initAngle = 0;
  double endAngle = 0;
  TDWG_3D extrusion;
};

// Drawn as a cubic B-spline of its control points, or through its fit points when it has no
// control points.
class TDWG_Spline : public TDWG_Object {
 public:
  TDWG_Spline() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  std::uint32_t scenario = 0;
  std::uint32_t degree = 0;
  double fit_tol = 0;
  TDWG_3D beg_tan_vec;
  TDWG_3D end_tan_vec;
  std::uint8_t rational = 0;
  std::uint8_t closed_b = 0;
  std::uint8_t periodic = 0;
  std::uint8_t weighted = 0;
  double knot_tol = 0;
  double ctrl_tol = 0;
  std::uint32_t num_fit_pts = 0;
  std::vector<TDWG_3D> fit_pts;
  std::uint32_t num_knots = 0;
  std::vector<double> knots;
  std::uint32_t num_ctrl_pts = 0;
  std::vector<TDWG_4D> ctrl_pts;
};

class TDWG_Leader : public TDWG_Object {
 public:
  TDWG_Leader() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  std::uint8_t unknown_bit_1 = 0;
  std::uint32_t annot_type = 0;
  std::uint32_t path_type = 0;
  std::uint32_t numpts = 0;
  std::vector<TDWG_3D> points;
  TDWG_3D end_pt_proj;
  TDWG_3D extrusion;
  TDWG_3D x_direction;
  TDWG_3D offset_to_block_inspt;
  TDWG_3D unknown_pt;
  double dimgap = 0;
  double box_height = 0;
  double box_width = 0;
  std::uint8_t hooklineonxdir = 0;
  std::uint8_t arrowhead_on = 0;
  std::uint32_t arrowhead_type = 0;
  double dimasz = 0;
  std::uint8_t unknown_bit_2 = 0;
  std::uint8_t unknown_bit_3 = 0;
  std::uint32_t unknown_short_1 = 0;
  std::uint32_t byblock_color = 0;
  std::uint8_t unknown_bit_4 = 0;
  std::uint8_t unknown_bit_5 = 0;
  TDWG_ObjectRef* associated_annotation = nullptr;
  TDWG_ObjectRef* dimstyle = nullptr;
};
