#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class TGIS_Shape;

// Shapes read from the interchange forms, and a shape's geometry replaced by what was read. The
// geometry engine's readers do the reading through the shape operation hooks
// (shapes/shape_operation_hooks.h); "0001" when the engine has not installed them.
namespace shapes {

// A new shape of the class that the input describes (a complex shape for a collection), with uid
// -1 and the layer of `_shape`, not added to the layer; null when the input holds no geometry.
// Malformed input raises the reader's error.
std::unique_ptr<TGIS_Shape> CreateFromWKT(const TGIS_Shape& _shape, std::string_view _wkt);
std::unique_ptr<TGIS_Shape> CreateFromEWKT(const TGIS_Shape& _shape, std::string_view _ewkt);
std::unique_ptr<TGIS_Shape> CreateFromWKB(const TGIS_Shape& _shape,
                                          std::span<const std::uint8_t> _wkb);
std::unique_ptr<TGIS_Shape> CreateFromEWKB(const TGIS_Shape& _shape,
                                           std::span<const std::uint8_t> _ewkb);
std::unique_ptr<TGIS_Shape> CreateFromGDO(const TGIS_Shape& _shape,
                                          std::span<const std::uint8_t> _gdo);
std::unique_ptr<TGIS_Shape> CreateFromJSON(const TGIS_Shape& _shape, std::string_view _json);
std::unique_ptr<TGIS_Shape> CreateFromGML(const TGIS_Shape& _shape, std::string_view _gml);

// The geometry of `_shape` replaced by what the matching CreateFrom reads: a complex shape is
// re-created from the read shape (its members copied, or the read shape as the only member); any
// other shape takes the read shape's parts when it is of the same class and is left empty
// otherwise, also when nothing was read. The text forms add the points unconditionally as
// viewer coordinates (WKT and EWKT give a polygon its rings without a closing point that repeats
// the first), the binary forms add them as stored, through the class's rules. A reader's error
// leaves the shape as it was.
void ImportFromWKT(TGIS_Shape& _shape, std::string_view _wkt);
void ImportFromEWKT(TGIS_Shape& _shape, std::string_view _ewkt);
void ImportFromWKB(TGIS_Shape& _shape, std::span<const std::uint8_t> _wkb);
void ImportFromEWKB(TGIS_Shape& _shape, std::span<const std::uint8_t> _ewkb);
void ImportFromGDO(TGIS_Shape& _shape, std::span<const std::uint8_t> _gdo);
void ImportFromJSON(TGIS_Shape& _shape, std::string_view _json);
void ImportFromGML(TGIS_Shape& _shape, std::string_view _gml);

// `_shape` re-created over a stored-geometry byte array of its class and dimension, as
// ExportToVAR writes it (shapes/variant_blocks.h), the geometry copied into buffers of its own;
// uid and layer stay, the own style and changed values go. An empty array empties the shape; a
// malformed one raises "0084" and leaves the shape empty.
void ImportFromVAR(TGIS_Shape& _shape, std::span<const std::uint8_t> _var);

}  // namespace shapes
