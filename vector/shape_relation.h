#pragma once

#include <functional>
#include <string>

class TGIS_Shape;

namespace vector {

// Whether two shapes stand in the relation a DE-9IM pattern describes. The geometry engine sits
// beside the vector layer, not below it, so it installs its relation test here.
using ShapeRelationTest =
    std::function<bool(const TGIS_Shape& _first, const TGIS_Shape& _second,
                       const std::string& _de9im)>;

// Installs the test (an empty function removes it).
void SetShapeRelationTest(ShapeRelationTest _test);
// The installed test's answer; without one raises EGIS_Exception, since a relation that cannot
// be checked must not let every shape through.
bool ShapesRelate(const TGIS_Shape& _first, const TGIS_Shape& _second, const std::string& _de9im);

}  // namespace vector
