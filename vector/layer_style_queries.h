#pragma once

#include <cstdint>

class TGIS_LayerVector;
class TGIS_Shape;
namespace styling {
class CompiledQuery;
}

namespace vector {

// A style section's query for one shape, its fields bound through the layer on `_cursor`: false
// when it does not accept the shape, fails, or was not prepared by the query language. A text
// that did not compile raises its error the first time only.
bool StyleQueryAccepts(TGIS_LayerVector& _layer, const styling::CompiledQuery& _query,
                       TGIS_Shape& _shape, std::int32_t _cursor);

// A renderer's expression for one shape; `_default` when it yields no value. Raises when there is
// no expression prepared by the query language.
double StyleExpressionValue(TGIS_LayerVector& _layer, const styling::CompiledQuery* _expression,
                            TGIS_Shape& _shape, double _default, std::int32_t _cursor);

}  // namespace vector
