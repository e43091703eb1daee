#pragma once

// Built-in rows of the geographic coordinate-system registry. Each fill step
// is one ordered list of registrations; the order decides which system a name
// registered more than once finds, and corrections must follow what they fix.

#include <cstdint>
#include <span>
#include <string_view>

namespace registry {

enum class GeographicRowKind : std::uint8_t {
  Add,       // Add(epsg, wkt, datum, prime_meridian, units, reversed, area)
  AddAlias,  // AddAlias(epsg, wkt, master); epsg -1 draws an automatic code
  Fix,       // Fix(epsg, wkt, datum, prime_meridian, units, reversed, area)
};

struct GeographicRow {
  GeographicRowKind kind;
  std::int32_t epsg;            // the system's code; -1 for a name alias
  std::string_view wkt;         // name, already in registry form
  std::int32_t datum;           // Add/Fix; AddAlias: 0
  std::int32_t prime_meridian;  // Add/Fix; AddAlias: 0
  std::int32_t units;           // angular unit, Add/Fix; AddAlias: 0
  bool reversed;                // Add/Fix: axis-order flag; AddAlias: false
  std::int32_t area;            // area-of-use code, 0 when none is given
  std::int32_t master;          // AddAlias: code of the system it stands for; else 0
};

// 467 EPSG geographic systems, codes 3819 to 6135, ascending.
extern const std::span<const GeographicRow> kEpsgGeographicRows;

// 72 ESRI-coded rows in ascending code order: 35 systems of their own (the
// short form of Add: reversed true, area 0) mixed with 37 code aliases.
extern const std::span<const GeographicRow> kEsriGeographicRows;

// 175 alternative names (automatic codes).
extern const std::span<const GeographicRow> kGeographicAliasNameRows;

// Four corrections, then seven short names.
extern const std::span<const GeographicRow> kGeographicCorrectionRows;

}  // namespace registry
