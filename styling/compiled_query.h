#pragma once

#include <functional>
#include <memory>
#include <string>

namespace styling {

// A prepared attribute query or expression: the query that picks a section's shapes, the
// renderer's expression and its chart expressions. The query language lives above styling; it
// installs a compiler.
class CompiledQuery {
 public:
  virtual ~CompiledQuery() = default;
};

// Prepares `_text` (never empty). A syntax error stays the query's own business; an unexpected
// failure raises.
using QueryCompiler = std::function<std::unique_ptr<CompiledQuery>(const std::string& _text)>;

// Installed once by the layer that owns the query language; without one, styles keep the texts
// only and have no compiled queries.
void SetQueryCompiler(QueryCompiler _compiler);
std::unique_ptr<CompiledQuery> CompileQuery(const std::string& _text);

}  // namespace styling
