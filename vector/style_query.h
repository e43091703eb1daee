#pragma once

#include <string>

#include "styling/compiled_query.h"
#include "vector/sql_query.h"

namespace vector {

// A style section's query or a renderer's expression, prepared in the vector layer's query
// language. Styles sit below the vector layer and hold it only as a styling::CompiledQuery.
class StyleQuery : public styling::CompiledQuery {
 public:
  explicit StyleQuery(const std::string& _text);

  // Evaluation reports a text that did not compile once, so the query changes while it is used,
  // also when the style holding it is read only.
  TGIS_SqlQuery& Sql() const { return sql; }

 private:
  mutable TGIS_SqlQuery sql;
};

// The query behind a style's compiled query; nil for nil or for a query of another compiler.
TGIS_SqlQuery* SqlOf(const styling::CompiledQuery* _query);

// Makes the styles prepare their queries and expressions as StyleQuery. Vector layers install
// it when they are made; installing again changes nothing.
void InstallStyleQueryCompiler();

}  // namespace vector
