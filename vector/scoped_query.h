#pragma once

#include <cstdint>
#include <string>

#include "vector/sql_query.h"

namespace vector {

// A layer's standing Scope and a caller's query, compiled and evaluated as two separate queries
// that must both hold. The texts are never joined, so a caller's text with unbalanced
// parentheses cannot reach past its own query and widen the Scope.
class ScopedQuery {
 public:
  // Compiles both texts (either may be empty, meaning no condition). Compilation errors are
  // reported by Matches, as each query reports its own.
  void Prepare(const std::string& _scope, const std::string& _query);
  bool IsEmpty() const { return scope.Query().empty() && query.Query().empty(); }
  // True when each non-empty query answers true for the shape (a failed evaluation answers false).
  bool Matches(const TGIS_SqlQueryBindFun& _bind_fun,
               const TGIS_SqlQueryFieldBindFun& _field_bind_fun, const TGIS_BaseObject* _shape,
               std::int32_t _cursor);

 private:
  TGIS_SqlQuery scope;
  TGIS_SqlQuery query;
};

}  // namespace vector
