// The bound of passes of the crossing engine and the self-crossing repair: crossings found pay
// for their passes, a run that makes no headway or makes vertices without end is stopped soon.

#include <gtest/gtest.h>

#include "geometry/pass_budget.h"

namespace {

using geometry::PassBudget;

// Passes taken until the budget refuses, each pass changing the vertex count by `_growth`
// (at most `_limit` passes); the number of times the count was asked in `_asked`.
long long PassesUntilRefused(long long _vertices, long long _most, long long _growth,
                             long long _limit, long long& _asked) {
  PassBudget budget(_vertices, _most);
  long long vertices = _vertices;
  _asked = 0;
  for (long long pass = 1; pass <= _limit; ++pass) {
    if (!budget.Take([&] {
          ++_asked;
          return vertices;
        }))
      return pass;
    vertices += _growth;
  }
  return 0;
}

TEST(PassBudget, CrossingsFoundPayForTheirPassesAndNoHeadwayStopsSoon) {
  constexpr long long kPerVertex = PassBudget::kPassesPerVertex;
  constexpr long long kAllowance = PassBudget::kAllowance;
  const struct {
    const char* what;
    long long vertices;
    long long most;
    long long growth;
    long long limit;
    long long refusedFrom;  // 0: never refused within the limit
    long long refusedBy;
  } cases[] = {
      // Two 300-vertex lines meeting in 20,000 crossings: two vertices a pass.
      {"crossings", 600, PassBudget::MostAfterCrossings(300, 300), 2, 40000, 0, 0},
      // A pass that makes and drops vertices at one place: the count stands still.
      {"no headway", 600, PassBudget::MostAfterCrossings(300, 300), 0, 1000000,
       600 * kPerVertex + kAllowance, 600 * kPerVertex + 2 * kAllowance},
      {"no headway, large", 80000, PassBudget::MostAfterCrossings(40000, 40000), 0, 10000000,
       80000 * kPerVertex + kAllowance, 80000 * kPerVertex + kAllowance + 20000},
      // Two random 3,000-vertex lines crossing two million times: stopped at the bound of a run's
      // size, long before the crossings their segments could make.
      {"crossings beyond the bound", 6000, PassBudget::MostAfterCrossings(3000, 3000), 2,
       10000000, (PassBudget::kMostVertices - 6000) / 2,
       (PassBudget::kMostVertices - 6000) / 2 + PassBudget::kMostVertices / 4 + kAllowance},
      // Vertices made without end: stopped soon after the most crossings could add.
      {"without end", 20, PassBudget::MostAfterCrossings(10, 10), 3, 1000000, 220 / 3,
       220 / 3 + kAllowance + 1},
  };
  for (const auto& c : cases) {
    long long asked = 0;
    const long long refused = PassesUntilRefused(c.vertices, c.most, c.growth, c.limit, asked);
    if (c.refusedFrom == 0) {
      EXPECT_EQ(refused, 0) << c.what;
    } else {
      EXPECT_GE(refused, c.refusedFrom) << c.what;
      EXPECT_LE(refused, c.refusedBy) << c.what;
    }
    // The count is asked now and then only: at most once per allowance of passes.
    const long long passes = refused ? refused : c.limit;
    EXPECT_LE(asked, passes / kAllowance + 1) << c.what;
  }
}

}  // namespace
