#pragma once

// Built-in rows of the datum registry. Each fill step of the registry is one
// ordered list of registrations; the order matters, because a name registered
// earlier wins and a correction moves its datum to the end of the registry.

#include <cstdint>
#include <span>
#include <string_view>

namespace registry {

enum class DatumRowKind : std::uint8_t {
  Add,       // Add(epsg, wkt, ellipsoid, transform)
  AddAlias,  // AddAlias(-1, wkt, master)
  Fix,       // Fix(epsg, wkt, ellipsoid, transform)
};

struct DatumRow {
  DatumRowKind kind;
  std::int32_t epsg;       // Add/Fix: the datum's code; AddAlias: -1 (next user-defined code)
  std::string_view wkt;    // name, already in registry form
  std::int32_t ellipsoid;  // Add/Fix: ellipsoid code; AddAlias: 0
  std::int32_t transform;  // Add/Fix: default transformation code, 0 for none; AddAlias: 0
  std::int32_t master;     // AddAlias: code of the datum the name stands for; Add/Fix: 0
};

// The 476 EPSG datums in ascending code order, each followed by its own
// alternative names (265 in all).
extern const std::span<const DatumRow> kEpsgDatumRows;

// 23 further alternative names of EPSG datums.
extern const std::span<const DatumRow> kEsriDatumAliasRows;

// The 28 ESRI-defined datums, then the six corrections, then 168 alternative
// names (mostly ellipsoid-style and ESRI-style names).
extern const std::span<const DatumRow> kEsriDatumRows;

}  // namespace registry
