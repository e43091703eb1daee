#include "geometry/planar_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/orientation.h"

namespace {

// Every half-edge lies in exactly one face, and following Next from it comes back to it.
void ExpectFacesPartitionHalfEdges(const geometry::PlanarFaces& _faces) {
  std::vector<int> seen(_faces.HalfEdges(), 0);
  for (std::size_t f = 0; f < _faces.FaceCount(); ++f) {
    std::size_t x = _faces.FaceStart(f);
    do {
      ASSERT_EQ(_faces.Face(x), f);
      ++seen[x];
      x = _faces.Next(x);
    } while (x != _faces.FaceStart(f));
  }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int _n) { return _n == 1; }));
}

}  // namespace

// A square cut by one diagonal, with a dangling spur into one triangle: two bounded faces
// counter-clockwise and the outer boundary clockwise; the spur is walked out and back inside
// its triangle.
TEST(PlanarFaces, SquareWithDiagonalAndSpur) {
  const std::vector<TGIS_Point> points{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {3, 1}};
  const std::vector<std::pair<int, int>> edges{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 4}};
  const geometry::PlanarFaces faces(points, {edges.begin(), edges.end()});
  ExpectFacesPartitionHalfEdges(faces);
  ASSERT_EQ(faces.FaceCount(), 3u);
  std::vector<double> areas;
  for (std::size_t f = 0; f < faces.FaceCount(); ++f)
    areas.push_back(foundation::RingSignedArea2(faces.FaceRing(f)));
  std::sort(areas.begin(), areas.end());
  EXPECT_EQ(areas, (std::vector<double>{-32, 16, 16}));
  // Leaving node 0: east (rising), the diagonal (rising), north (rising); none falls.
  ASSERT_EQ(faces.Degree(0), 3u);
  EXPECT_EQ(faces.Leaving(0, 0), 0u);  // to (4, 0)
  EXPECT_EQ(faces.Leaving(0, 1), 8u);  // to (4, 4)
  EXPECT_EQ(faces.Leaving(0, 2), 7u);  // to (0, 4), edge 3 backwards
}
