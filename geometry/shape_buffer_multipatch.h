#pragma once

#include <cstdint>
#include <memory>

#include "foundation/shared_types.h"
#include "geometry/shape_buffer_view.h"

class TGIS_Shape;

namespace geometry::shape_buffer {

// The multipatch of a shape buffer whose type word is `_word`: parts with their types and
// descriptors, then the normals, texture coordinates and materials its flags announce.
std::unique_ptr<TGIS_Shape> ReadMultiPatch(const BufferView& _view, std::uint32_t _word,
                                           TGIS_DimensionType _dim);

}  // namespace geometry::shape_buffer
