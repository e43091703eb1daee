/*
 * Evaluates the Scope first, then the caller's query, and stops at the first one that does not
 * hold.
 */
#include "vector/scoped_query.h"

namespace vector {

void ScopedQuery::Prepare(const std::string& _scope, const std::string& _query) {
  scope.Prepare(_scope);
  query.Prepare(_query);
}

bool ScopedQuery::Matches(const TGIS_SqlQueryBindFun& _bind_fun,
                          const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                          const TGIS_BaseObject* _shape, std::int32_t _cursor) {
  for (TGIS_SqlQuery* part : {&scope, &query}) {
    // An empty text sets no condition, so two empty texts accept every shape.
    if (part->Query().empty()) continue;
    if (!part->ParseAsBoolean(nullptr, _bind_fun, _field_bind_fun, _shape, false, _cursor))
      return false;
  }
  return true;
}

}  // namespace vector
