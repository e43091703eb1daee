#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "foundation/shared_types.h"

namespace view3d {

// A grid's cells as a lit surface: one vertex per cell with data at the cell's middle, and two
// triangles per square of four neighbouring cells, each only where its three corners have data
// (a cell without data leaves a hole).
struct ReliefMesh {
  // Per vertex: position x, y, z; normal x, y, z; texture s, t.
  static constexpr int kFloatsPerVertex = 8;
  std::vector<float> Vertices;
  std::vector<uint32_t> Indices;
  // The lowest and highest height of the cells with data, before scaling; both 0 without any.
  double MinValue = 0;
  double MaxValue = 0;

  int VertexCount() const { return static_cast<int>(Vertices.size() / kFloatsPerVertex); }
};

// What a cell holds when a grid layer had no value for it.
bool IsNoData(float _value);

// How the mesh splits a square of four neighbouring cells: along the diagonal from north-west to
// south-east when both those corners have data, else along the other (a square missing one
// corner keeps the triangle of the other three).
inline bool SplitsNorthWestToSouthEast(bool _northWest, bool _southEast) {
  return _northWest && _southEast;
}

// The lowest and highest value with data of `_grid`; false when it has none.
bool GridRange(const TGIS_GridArray& _grid, double& _min, double& _max);

// Every `_step`-th row and column of `_grid`, from the first: the same surface in fewer cells.
TGIS_GridArray DecimatedGrid(const TGIS_GridArray& _grid, int _step);

// The value of the cell of `_grid` (row 0 at the north, spread over `_extent`) that holds the
// point; NaN outside the grid and in a cell without data.
double GridValueAt(const TGIS_GridArray& _grid, const TGIS_Extent& _extent, double _x, double _y);

// The mesh of `_grid` (row 0 at the north) spread over `_extent` in scene units, heights taken
// as (value - `_base`) * `_scaleZ`; the texture coordinates place each vertex within
// `_textureExtent` (s eastwards, t northwards, 0..1).
ReliefMesh BuildReliefMesh(const TGIS_GridArray& _grid, const TGIS_Extent& _extent, double _base,
                           double _scaleZ, const TGIS_Extent& _textureExtent);

// Adds the flat ground at height 0 over `_scene` around `_relief` (a part of it; both in scene
// units), facing up, so that the map beyond a relief that covers only part of the view still
// lies there.
void AddFlatAround(ReliefMesh& _mesh, const TGIS_Extent& _scene, const TGIS_Extent& _relief,
                   const TGIS_Extent& _textureExtent);

}  // namespace view3d
