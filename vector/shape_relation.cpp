/*
 * Holds one process-wide relation test behind a mutex and runs it on request.
 */
#include "vector/shape_relation.h"

#include <mutex>
#include <utility>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace vector {
namespace {
std::mutex relationMutex;
// Built on first use, so a test can be installed even during static initialization.
ShapeRelationTest& InstalledTest() {
  static ShapeRelationTest test;
  return test;
}
}  // namespace

void SetShapeRelationTest(ShapeRelationTest _test) {
  const std::lock_guard lock(relationMutex);
  InstalledTest() = std::move(_test);
}

bool ShapesRelate(const TGIS_Shape& _first, const TGIS_Shape& _second,
                  const std::string& _de9im) {
  // Copied under the lock and called outside it, so a slow test blocks nobody.
  ShapeRelationTest test;
  {
    const std::lock_guard lock(relationMutex);
    test = InstalledTest();
  }
  if (!test) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNIMPLEMENTED), "DE-9IM", 0);
  return test(_first, _second, _de9im);
}

}  // namespace vector
