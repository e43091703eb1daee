/*
 * Builds random shapes from a seeded generator, so that a failing run can be repeated from its
 * seed. Make chooses the shape class and fills in its parts, taking loose points from Coordinate
 * and polygon boundaries from Ring, and calls itself for the members of a complex. All draws share
 * one generator, so a shape depends on the seed and on the calls made before it; adding or
 * reordering a draw changes everything that follows.
 */
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace interchange_test {

// Random shapes for the interchange oracles: kind 0 a point, 1 a multipoint, 2 a line of one to
// three parts, 3 polygons apart from each other each with holes inside it, 4 a complex of such
// members. Coordinates have three decimals, which 15 significant digits carry exactly; Z and M
// are drawn only for the dimensions that have them.
class RandomShapes {
 public:
  explicit RandomShapes(unsigned _seed) : random(_seed) {}

  std::unique_ptr<TGIS_Shape> Make(int _kind, TGIS_DimensionType _dim) {
    const bool z = _dim == gisDimensionXYZ || _dim == gisDimensionXYZM;
    const bool m = _dim == gisDimensionXYM || _dim == gisDimensionXYZM;
    auto point = [&] {
      const double x = Coordinate(-1e6, 1e6), y = Coordinate(-1e6, 1e6);
      // Nothing is drawn for an absent Z or M, so the same seed gives different X and Y from the
      // second point on when the dimension changes.
      const double zv = z ? Coordinate(-1e3, 1e3) : 0;
      return TGIS_Point3D{x, y, zv, m ? Coordinate(-1e3, 1e3) : 0};
    };
    auto count = [&](int _low, int _high) {
      return std::uniform_int_distribution<int>(_low, _high)(random);
    };
    std::unique_ptr<TGIS_Shape> shape;
    switch (_kind) {
      case 0: shape = std::make_unique<TGIS_ShapePoint>(_dim); break;
      case 1: shape = std::make_unique<TGIS_ShapeMultiPoint>(_dim); break;
      case 2: shape = std::make_unique<TGIS_ShapeArc>(_dim); break;
      case 3: shape = std::make_unique<TGIS_ShapePolygon>(_dim); break;
      default: {
        auto complex = std::make_unique<TGIS_ShapeComplex>(_dim);
        // Members are of kinds 0 to 3 only, so a complex never holds another and the recursion
        // stops after one level.
        for (int i = count(1, 4); i > 0; --i) complex->AddShape(Make(count(0, 3), _dim));
        return complex;
      }
    }
    shape->Lock(gisLockInternal);
    switch (_kind) {
      case 0:
        shape->AddPart();
        shape->AddPointUnconditional3D(point());
        break;
      case 1:
        shape->AddPart();
        for (int i = count(1, 8); i > 0; --i) shape->AddPointUnconditional3D(point());
        break;
      case 2:
        for (int part = count(1, 3); part > 0; --part) {
          shape->AddPart();
          for (int i = count(2, 8); i > 0; --i) shape->AddPointUnconditional3D(point());
        }
        break;
      default:
        for (int polygon = count(1, 3); polygon > 0; --polygon) {
          // Centres are 1000 apart in X and a ring reaches at most 100 from its centre, so the
          // polygons cannot meet.
          const double cx = polygon * 1000.0, cy = Coordinate(-10, 10);
          shape->AddPart();
          for (const TGIS_Point3D& p : Ring(cx, cy, 100, z, m)) shape->AddPointUnconditional3D(p);
          for (int hole = count(0, 2); hole > 0; --hole) {
            shape->AddPart();
            // The holes are centred 12.5 to the left and right of cx with radius 10, so they stay
            // 5 apart and within 22.5 of the centre. The tightest outer ring, a triangle with
            // corners at 60, still leaves 30 on every side.
            for (const TGIS_Point3D& p : Ring(cx + hole * 25 - 37.5, cy, 10, z, m))
              shape->AddPointUnconditional3D(p);
          }
        }
    }
    shape->Unlock();
    return shape;
  }

 private:
  double Coordinate(double _low, double _high) {
    return std::round(std::uniform_real_distribution<double>(_low, _high)(random) * 1000) / 1000;
  }

  // A star-shaped ring around a centre, closed, turning either way.
  Part Ring(double _cx, double _cy, double _radius, bool _z, bool _m) {
    const int n = std::uniform_int_distribution<int>(3, 12)(random);
    // Drawn for each ring by itself, so a hole may turn the same way as its outer ring.
    const double turn = std::bernoulli_distribution(0.5)(random) ? 1 : -1;
    Part ring;
    for (int i = 0; i < n; ++i) {
      // The angles advance in equal steps through one full turn, so the ring cannot cross itself
      // whatever radii are drawn.
      const double angle = turn * 2 * std::numbers::pi * i / n;
      const double r = _radius * std::uniform_real_distribution<double>(0.6, 1.0)(random);
      const double x = std::round((_cx + r * std::cos(angle)) * 1000) / 1000;
      const double y = std::round((_cy + r * std::sin(angle)) * 1000) / 1000;
      const double z = _z ? Coordinate(-100, 100) : 0;
      ring.push_back({x, y, z, _m ? Coordinate(-100, 100) : 0});
    }
    // Copying the first point whole closes the ring exactly, in Z and M too.
    ring.push_back(ring.front());
    return ring;
  }

  std::mt19937 random;
};

}  // namespace interchange_test
