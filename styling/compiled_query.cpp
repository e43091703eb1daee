/*
 * Keeps the one installed compiler in a function-local static; compiling before one is installed
 * gives a null pointer.
 */
#include "styling/compiled_query.h"

namespace styling {

namespace {

QueryCompiler& Compiler() {
  static QueryCompiler compiler;
  return compiler;
}

}  // namespace

void SetQueryCompiler(QueryCompiler _compiler) { Compiler() = std::move(_compiler); }

std::unique_ptr<CompiledQuery> CompileQuery(const std::string& _text) {
  return Compiler() ? Compiler()(_text) : nullptr;
}

}  // namespace styling
