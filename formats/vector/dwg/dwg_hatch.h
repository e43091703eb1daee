#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_object.h"

// A hatch, built into a polygon whose rings are its boundary paths: a polyline path's points with
// its bulged segments as arcs, an edge path's lines, circular and elliptic arcs and splines in
// turn, drawn as the exchange format's hatch draws them. The fill pattern, the gradient and the
// seed points are read and not drawn.

struct TDWG_HatchColor {
  double unknown_double = 0;
  std::uint32_t unknown_short = 0;
  std::uint32_t rgb_color = 0;
  std::int8_t ignored_color_byte = 0;
};

struct TDWG_HatchCP {
  TDWG_2D point;
  double weigth = 0;
};

struct TDWG_HatchPathSeg {
  std::int8_t type_status = 0;
  TDWG_2D first_endpoint;
  TDWG_2D second_endpoint;
  TDWG_2D center;
  double radius = 0;
  double start_angle = 0;
  double end_angle = 0;
  std::uint8_t is_ccw = 0;
  TDWG_2D endpoint;
  double minor_major_ratio = 0;
  std::uint32_t degree = 0;
  std::uint8_t is_rational = 0;
  std::uint8_t is_periodic = 0;
  std::uint32_t num_knots = 0;
  std::uint32_t num_control_points = 0;
  std::vector<double> knots;
  std::vector<TDWG_HatchCP> control_points;
};

struct TDWG_HatchPolylinePath {
  TDWG_2D point;
  double bulge = 0;
};

struct TDWG_HatchPath {
  std::uint32_t flag = 0;
  // The segments of an edge path, or the points of a polyline path.
  std::uint32_t num_path_segs = 0;
  std::vector<TDWG_HatchPathSeg> segs;
  std::uint8_t bulges_present = 0;
  std::uint8_t closed = 0;
  std::vector<TDWG_HatchPolylinePath> polyline_paths;
  std::uint32_t num_bnd_obj_hdl = 0;
};

class TDWG_Hatch : public TDWG_Object {
 public:
  TDWG_Hatch() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  std::uint32_t is_gradient_fill = 0;
  std::uint32_t reserved = 0;
  double gradient_angle = 0;
  double gradient_shift = 0;
  std::uint32_t single_color_gr = 0;
  double gradient_tint = 0;
  std::uint32_t num_colors = 0;
  std::vector<TDWG_HatchColor> colors;
  std::string gradient_name;
  double z_coord = 0;
  TDWG_3D extrusion;
  std::string name;
  std::uint8_t solid_fill = 0;
  std::uint8_t associative = 0;
  std::uint32_t num_paths = 0;
  std::vector<TDWG_HatchPath> paths;
  std::uint32_t style = 0;
  std::uint32_t patterntype = 0;
  double angle = 0;
  double scaleorspacing = 0;
  std::uint8_t doublehatch = 0;
  std::uint32_t numdeflines = 0;
  TDWG_2D pt0;
  TDWG_2D offset;
  std::uint32_t numdashes = 0;
  double dashlength = 0;
  double pixelsize = 0;
  std::uint32_t numseedpoints = 0;

 private:
  void ReadPath(TDWG_HatchPath& _path);
  void ReadSegment(TDWG_HatchPathSeg& _seg);
};
