#pragma once

#include <cstdint>
#include <functional>
#include <optional>

class TGIS_ParamsRender;

namespace vector {

// The size and the colour a renderer gives one value.
struct RenderedStyle {
  int32_t Size = 0;
  uint32_t Color = 0;
};

// The size and colour on the renderer's ramps for a value: a value inside a range with zones is
// interpolated (linearly, or on log10 for negative zone counts) between the range's start and end;
// anything else keeps the renderer's defaults. `_evaluate` computes the expression for a shape
// from the default it is given and may raise; when it is empty, `_value` is used. With an empty
// expression the defaults stand. Nothing when the value cannot be computed while a default is the
// render marker itself: no size or colour exists to draw the shape with.
std::optional<RenderedStyle> RenderRampStyle(const TGIS_ParamsRender& _render,
                                             const std::function<double(double)>& _evaluate,
                                             double _value);

}  // namespace vector
