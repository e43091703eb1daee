#pragma once

#include <functional>
#include <memory>
#include <string>

namespace styling {

// The compiled query that picks the shapes of a styling section. The query language lives above
// styling; it installs a factory that compiles a query text.
class SectionQuery {
 public:
  virtual ~SectionQuery() = default;
};

// Compiles `_text` (never empty); a syntax error is the query's own business and is not
// reported here. May raise on an unexpected failure.
using SectionQueryFactory = std::function<std::unique_ptr<SectionQuery>(const std::string& _text)>;

// Installed once by the layer that owns the query language; without one, sections keep the text
// only.
void SetSectionQueryFactory(SectionQueryFactory _factory);
std::unique_ptr<SectionQuery> CompileSectionQuery(const std::string& _text);

}  // namespace styling
