/*
 * Compiles a style's query text as soon as it is built, and hands vector code the compiled query
 * back through a checked downcast.
 */
#include "vector/style_query.h"

#include <memory>

namespace vector {

StyleQuery::StyleQuery(const std::string& _text) { sql.Prepare(_text); }

TGIS_SqlQuery* SqlOf(const styling::CompiledQuery* _query) {
  const auto* query = dynamic_cast<const StyleQuery*>(_query);
  return query ? &query->Sql() : nullptr;
}

void InstallStyleQueryCompiler() {
  styling::SetQueryCompiler([](const std::string& _text) -> std::unique_ptr<styling::CompiledQuery> {
    return std::make_unique<StyleQuery>(_text);
  });
}

}  // namespace vector
