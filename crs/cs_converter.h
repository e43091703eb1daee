#pragma once

// The road between two coordinate systems, decided once for the pair and then run for each point:
// a caller converting many points (a layer drawn in a viewer of another system) pays the choice of
// road (unknown ends, a datum the two share) once, not per point.

#include <span>

class TGIS_CSCoordinateSystem;
struct TGIS_Point3D;

class TGIS_CSConverter {
 public:
  // A converter that passes every point through.
  TGIS_CSConverter() = default;
  // Points given in `_from`, into `_to`; nullptr stands for the unknown system. Both systems must
  // outlive the converter.
  TGIS_CSConverter(TGIS_CSCoordinateSystem* _from, TGIS_CSCoordinateSystem* _to);

  // Whether the converter was prepared for exactly these two systems.
  bool Joins(const TGIS_CSCoordinateSystem* _from, const TGIS_CSCoordinateSystem* _to) const {
    return FFrom == _from && FTo == _to;
  }
  // An unknown end or the same system at both ends: points pass unchanged.
  bool PassesThrough() const { return FPassesThrough; }

  // Converts in place and returns the outcome (0 on success). A source step that fails leaves its
  // result in the point and its code on the source system, and the target step is not run; a result that is
  // not finite fails with 100 and 1.7e308 in X and Y.
  int Convert3D_Ref(TGIS_Point3D& _coords) const;
  // Converts many points in place, each as Convert3D_Ref would, a block at a time through each
  // step (the projections take the block's points several at once where they can); returns how
  // many failed (each holds what its failing step left, 1.7e308 in X and Y for a result that is
  // not finite). Each point's outcome, as Convert3D_Ref returns it, goes to `_outcomes` when it
  // is given (as long as `_coords`). The systems' Error is then the last point's.
  int Convert3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes = {}) const;

 private:
  TGIS_CSCoordinateSystem* FFrom = nullptr;
  TGIS_CSCoordinateSystem* FTo = nullptr;
  bool FPassesThrough = true;
  // Both systems stand on one datum: the points meet on it, without the shift to WGS 84 and back
  // that would cancel.
  bool FDirect = false;
};
