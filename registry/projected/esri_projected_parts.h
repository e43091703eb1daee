#pragma once

// The built-in ESRI projected table: systems that only ESRI defines, interleaved with ESRI codes
// that stand for EPSG systems. Four parts in ascending code order, 363 entries in all:
// 53001-102132 (92 systems, 8 code aliases), 102133-102323 (47, 53), 102324-102690 (74, 26) and
// 102691-103300 (44, 19). AddEsriPart01 .. AddEsriPart04 each walk one of them.

#include <cstdint>
#include <span>
#include <string_view>

#include "registry/projected/epsg_projected_row.h"

namespace registry {

enum class EsriProjectedEntryKind : std::uint8_t {
  Row,        // a system of its own: code, name, geographic system, unit, projection, parameters
  CodeAlias,  // an ESRI code and name standing for the EPSG system `master`
};

struct EsriProjectedEntry {
  EsriProjectedEntryKind kind;
  std::int32_t epsg;
  std::string_view wkt;               // name, already in registry form
  std::int32_t geogcs;                // Row: geographic coordinate-system code; CodeAlias: 0
  std::int32_t units;                 // Row: linear unit code; CodeAlias: 0
  std::int32_t projection;            // Row: projection method code; CodeAlias: 0
  ProjectedRowParameters parameters;  // Row only; all 0 for a CodeAlias
  std::int32_t master;                // CodeAlias: the EPSG code it stands for; Row: 0
};

extern const std::span<const EsriProjectedEntry> kEsriProjectedPart01;
extern const std::span<const EsriProjectedEntry> kEsriProjectedPart02;
extern const std::span<const EsriProjectedEntry> kEsriProjectedPart03;
extern const std::span<const EsriProjectedEntry> kEsriProjectedPart04;
// The four parts above, in order.
extern const std::span<const std::span<const EsriProjectedEntry>> kEsriProjectedParts;

}  // namespace registry
