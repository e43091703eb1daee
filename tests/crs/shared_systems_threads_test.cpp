// Registry systems are shared by every thread: a first use from many threads at once builds
// their projection exactly once, and each thread reads the error of its own conversions.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <latch>
#include <limits>
#include <thread>
#include <vector>

#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"

namespace {

constexpr int kThreads = 8;
constexpr double kDeg = 0.017453292519943295;

// Runs `work(thread index)` on kThreads threads released together.
template <typename Work>
void OnThreadsAtOnce(Work work) {
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      work(t);
    });
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

TEST(SharedSystemsThreads, FirstUseFromManyThreadsBuildsOneProjection) {
  TGIS_CSGeographicCoordinateSystem* ed50 = GisCSGeographicCoordinateSystemList()->ByEPSG(4230);
  TGIS_CSProjectedCoordinateSystem* registered =
      GisCSProjectedCoordinateSystemList()->ByEPSG(23031);
  ASSERT_NE(ed50, nullptr);
  ASSERT_NE(registered, nullptr);
  const TGIS_Point3D point{3 * kDeg, 52 * kDeg, 0, 0};
  const TGIS_Point3D expected = ed50->ToCS3D(registered, point);
  ASSERT_EQ(ed50->Error(), 0);

  // A fresh copy of the registered system for every round: its projection is not built yet.
  for (int round = 0; round < 50; ++round) {
    TGIS_CSProjectedCoordinateSystem system(23031, "copy", 4230, 9001, 9807,
                                            TGIS_CSProjectedCoordinateSystemList::EmptyParams());
    system.Assign(*registered);
    std::atomic<int> wrong{0};
    std::vector<TGIS_CSProjAbstract*> seen(kThreads);
    OnThreadsAtOnce([&](int t) {
      const TGIS_Point3D p = system.FromCS3D(ed50, point);
      if (system.Error() != 0 || p.X != expected.X || p.Y != expected.Y) ++wrong;
      seen[t] = system.Projection();
    });
    EXPECT_EQ(wrong, 0) << round;
    for (TGIS_CSProjAbstract* projection : seen) EXPECT_EQ(projection, seen.front());
  }
}

TEST(SharedSystemsThreads, EachThreadReadsTheErrorOfItsOwnConversions) {
  TGIS_CSGeographicCoordinateSystem* ed50 = GisCSGeographicCoordinateSystemList()->ByEPSG(4230);
  TGIS_CSProjectedCoordinateSystem* utm = GisCSProjectedCoordinateSystemList()->ByEPSG(23031);
  ASSERT_NE(ed50, nullptr);
  ASSERT_NE(utm, nullptr);
  const TGIS_Point3D good{500000, 5761157.9805, 0, 0};
  const TGIS_Point3D bad{std::numeric_limits<double>::quiet_NaN(), 5761157.9805, 0, 0};
  const TGIS_Point3D expected = utm->ToCS3D(ed50, good);
  ASSERT_EQ(utm->Error(), 0);

  // Every thread mixes good and failing points in its own rhythm, all through the one system.
  std::atomic<int> wrong{0};
  OnThreadsAtOnce([&](int t) {
    for (int i = 0; i < 4000; ++i) {
      const bool fails = (i % (t + 2)) == 0;
      const TGIS_Point3D p = utm->ToCS3D(ed50, fails ? bad : good);
      const bool ok = fails ? utm->Error() == GIS_CS_ERROR_DOMAIN &&
                                  p.X == GIS_CS_INVALID_COORDINATE
                            : utm->Error() == 0 && p.X == expected.X && p.Y == expected.Y;
      if (!ok) ++wrong;
    }
  });
  EXPECT_EQ(wrong, 0);
}
