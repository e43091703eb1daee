/*
 * Hands query texts to the one installed factory, kept in a static made on first use; nil without
 * one.
 */
#include "styling/section_query.h"

namespace styling {

namespace {

SectionQueryFactory& Factory() {
  static SectionQueryFactory factory;
  return factory;
}

}  // namespace

void SetSectionQueryFactory(SectionQueryFactory _factory) { Factory() = std::move(_factory); }

std::unique_ptr<SectionQuery> CompileSectionQuery(const std::string& _text) {
  return Factory() ? Factory()(_text) : nullptr;
}

}  // namespace styling
