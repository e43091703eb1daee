/*
 * Turns a grid of heights into the vertices and triangle indices of a lit, textured surface, and
 * reads ranges and single values from such a grid under one shared test for missing data. The mesh
 * takes two passes: the first gives each cell with data a vertex and notes its index, the second
 * joins neighbouring indices into triangles and drops those with a missing corner. Flat ground can
 * then be appended to a built mesh, its indices carrying on from the vertices already there.
 */
#include "viewer/view3d/relief_mesh.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace view3d {

namespace {

constexpr uint32_t kNoVertex = std::numeric_limits<uint32_t>::max();

// The slope of the surface along one axis at node i of n, from the neighbours with data (the
// node itself stands in for a missing one); 0 when neither neighbour has data.
template <class HeightAt>
double Slope(int _i, int _n, double _step, const HeightAt& _height) {
  // The node itself must have data, as its height is read without a test; BuildReliefMesh skips
  // the other cells beforehand.
  const double here = *_height(_i);
  const std::optional<double> before = _i > 0 ? _height(_i - 1) : std::nullopt;
  const std::optional<double> after = _i + 1 < _n ? _height(_i + 1) : std::nullopt;
  // Heights 10 before and 16 after with a step of 2 give (16 - 10) / 4 = 1.5; the one-sided forms
  // below span a single step.
  if (before && after) return (*after - *before) / (2 * _step);
  if (after) return (*after - here) / _step;
  if (before) return (here - *before) / _step;
  return 0;
}

}  // namespace

// The finite test is needed for NaN, which the comparison would let through as data; -99999 itself
// counts as missing.
bool IsNoData(float _value) { return !std::isfinite(_value) || _value <= -99999; }

bool GridRange(const TGIS_GridArray& _grid, double& _min, double& _max) {
  bool any = false;
  for (const TGIS_SingleArray& row : _grid)
    for (const float value : row) {
      if (IsNoData(value)) continue;
      // The first value with data replaces whatever the caller passed in; a grid without data
      // leaves both results untouched.
      if (!any || value < _min) _min = value;
      if (!any || value > _max) _max = value;
      any = true;
    }
  return any;
}

TGIS_GridArray DecimatedGrid(const TGIS_GridArray& _grid, int _step) {
  TGIS_GridArray decimated;
  // `_step` must be at least 1, as 0 would never advance. Eight rows with a step of 3 keep rows 0,
  // 3 and 6, so the last row can drop out.
  for (size_t r = 0; r < _grid.size(); r += _step) {
    TGIS_SingleArray& row = decimated.emplace_back();
    for (size_t c = 0; c < _grid[r].size(); c += _step) row.push_back(_grid[r][c]);
  }
  return decimated;
}

double GridValueAt(const TGIS_GridArray& _grid, const TGIS_Extent& _extent, double _x, double _y) {
  const size_t rows = _grid.size();
  const size_t columns = rows > 0 ? _grid[0].size() : 0;
  const double column = (_x - _extent.XMin) / (_extent.XMax - _extent.XMin) * columns;
  const double row = (_extent.YMax - _y) / (_extent.YMax - _extent.YMin) * rows;
  // Written as a negated test so that NaN, which an extent of no width can give, is turned away
  // too. A point exactly on the east or south edge gives an index equal to the count and so lies
  // outside.
  if (!(column >= 0 && row >= 0 && column < columns && row < rows)) return NAN;
  const float value = _grid[static_cast<size_t>(row)][static_cast<size_t>(column)];
  return IsNoData(value) ? NAN : value;
}

ReliefMesh BuildReliefMesh(const TGIS_GridArray& _grid, const TGIS_Extent& _extent, double _base,
                           double _scaleZ, const TGIS_Extent& _textureExtent) {
  ReliefMesh mesh;
  const int rows = static_cast<int>(_grid.size());
  const int columns = rows > 0 ? static_cast<int>(_grid[0].size()) : 0;
  if (rows == 0 || columns == 0) return mesh;
  if (!GridRange(_grid, mesh.MinValue, mesh.MaxValue)) return mesh;
  const double dx = (_extent.XMax - _extent.XMin) / columns;
  const double dy = (_extent.YMax - _extent.YMin) / rows;
  const double textureWidth = _textureExtent.XMax - _textureExtent.XMin;
  const double textureHeight = _textureExtent.YMax - _textureExtent.YMin;
  const auto height = [&](int _row, int _column) -> std::optional<double> {
    const float value = _grid[_row][_column];
    if (IsNoData(value)) return std::nullopt;
    return (value - _base) * _scaleZ;
  };

  std::vector<uint32_t> vertexOf(static_cast<size_t>(rows) * columns, kNoVertex);
  mesh.Vertices.reserve(static_cast<size_t>(rows) * columns * ReliefMesh::kFloatsPerVertex);
  uint32_t next = 0;
  for (int r = 0; r < rows; ++r) {
    // Vertices sit at the cells' middles: four rows over 100 units make dy 25, and row 0 lies 12.5
    // south of the north edge.
    const double y = _extent.YMax - (r + 0.5) * dy;
    for (int c = 0; c < columns; ++c) {
      const std::optional<double> z = height(r, c);
      if (!z) continue;
      const double x = _extent.XMin + (c + 0.5) * dx;
      // Rows run southwards: the northward slope is the negative of the one along the rows.
      const double east = Slope(c, columns, dx, [&](int _c) { return height(r, _c); });
      const double north = -Slope(r, rows, dy, [&](int _r) { return height(_r, c); });
      // The normal is (-east, -north, 1) brought to unit length: slopes of 1 eastwards and 0
      // northwards give about (-0.71, 0, 0.71).
      const double length = std::sqrt(east * east + north * north + 1);
      const float vertex[ReliefMesh::kFloatsPerVertex] = {
          static_cast<float>(x),
          static_cast<float>(y),
          static_cast<float>(*z),
          static_cast<float>(-east / length),
          static_cast<float>(-north / length),
          static_cast<float>(1 / length),
          static_cast<float>(textureWidth > 0 ? (x - _textureExtent.XMin) / textureWidth : 0),
          static_cast<float>(textureHeight > 0 ? (y - _textureExtent.YMin) / textureHeight : 0)};
      mesh.Vertices.insert(mesh.Vertices.end(), std::begin(vertex), std::end(vertex));
      // `next` grows once per stored vertex, so the number kept here is that vertex's place in the
      // vertex buffer.
      vertexOf[static_cast<size_t>(r) * columns + c] = next++;
    }
  }

  const auto add = [&](uint32_t _a, uint32_t _b, uint32_t _c) {
    if (_a == kNoVertex || _b == kNoVertex || _c == kNoVertex) return;
    mesh.Indices.insert(mesh.Indices.end(), {_a, _b, _c});
  };
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      const uint32_t nw = vertexOf[static_cast<size_t>(r) * columns + c];
      const uint32_t ne = vertexOf[static_cast<size_t>(r) * columns + c + 1];
      const uint32_t sw = vertexOf[static_cast<size_t>(r + 1) * columns + c];
      const uint32_t se = vertexOf[static_cast<size_t>(r + 1) * columns + c + 1];
      // Counter-clockwise seen from above.
      if (SplitsNorthWestToSouthEast(nw != kNoVertex, se != kNoVertex)) {
        add(sw, se, nw);
        add(se, ne, nw);
      } else {
        // With only the north-west cell missing, this triangle stays and the next one is dropped
        // by `add`.
        add(sw, se, ne);
        add(sw, ne, nw);
      }
    }
  return mesh;
}

void AddFlatAround(ReliefMesh& _mesh, const TGIS_Extent& _scene, const TGIS_Extent& _relief,
                   const TGIS_Extent& _textureExtent) {
  const double textureWidth = _textureExtent.XMax - _textureExtent.XMin;
  const double textureHeight = _textureExtent.YMax - _textureExtent.YMin;
  const auto rectangle = [&](double _x0, double _y0, double _x1, double _y1) {
    // Leaves out a strip without width or height, as where the relief reaches the scene's edge.
    if (!(_x1 > _x0 && _y1 > _y0)) return;
    const auto first = static_cast<uint32_t>(_mesh.VertexCount());
    for (const auto& [x, y] : {std::pair{_x0, _y0}, {_x1, _y0}, {_x1, _y1}, {_x0, _y1}}) {
      const float vertex[ReliefMesh::kFloatsPerVertex] = {
          static_cast<float>(x),
          static_cast<float>(y),
          0,
          0,
          0,
          1,
          static_cast<float>(textureWidth > 0 ? (x - _textureExtent.XMin) / textureWidth : 0),
          static_cast<float>(textureHeight > 0 ? (y - _textureExtent.YMin) / textureHeight : 0)};
      _mesh.Vertices.insert(_mesh.Vertices.end(), std::begin(vertex), std::end(vertex));
    }
    _mesh.Indices.insert(_mesh.Indices.end(),
                         {first, first + 1, first + 2, first, first + 2, first + 3});
  };
  // The strips west and east of the relief run the scene's height; those south and north of it
  // its width.
  rectangle(_scene.XMin, _scene.YMin, _relief.XMin, _scene.YMax);
  // For a relief over 20..80 both ways in a scene over 0..100, the side strips take x 0..20 and
  // 80..100 at full height and the other two only x 20..80, so the corners are covered once.
  rectangle(_relief.XMax, _scene.YMin, _scene.XMax, _scene.YMax);
  rectangle(_relief.XMin, _scene.YMin, _relief.XMax, _relief.YMin);
  rectangle(_relief.XMin, _relief.YMax, _relief.XMax, _scene.YMax);
}

}  // namespace view3d
