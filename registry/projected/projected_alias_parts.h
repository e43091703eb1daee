#pragma once

// The alternative (ESRI) names of EPSG projected systems: 2,815 names in 29 parts, each in
// ascending master order; parts 1 to 28 hold 100 names, part 29 holds 15. A name may come twice
// (for two masters). AddAliasPart01 .. AddAliasPart29 each walk one part.

#include <cstdint>
#include <span>
#include <string_view>

namespace registry {

struct ProjectedAliasName {
  std::string_view wkt;  // already in registry form
  std::int32_t master;   // the EPSG code the name stands for
};

extern const std::span<const ProjectedAliasName> kProjectedAliasPart01;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart02;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart03;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart04;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart05;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart06;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart07;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart08;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart09;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart10;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart11;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart12;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart13;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart14;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart15;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart16;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart17;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart18;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart19;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart20;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart21;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart22;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart23;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart24;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart25;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart26;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart27;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart28;
extern const std::span<const ProjectedAliasName> kProjectedAliasPart29;
// The 29 parts above, in order.
extern const std::span<const std::span<const ProjectedAliasName>> kProjectedAliasParts;

}  // namespace registry
