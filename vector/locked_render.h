#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vector/render_ramp.h"

class TGIS_ParamsSectionVector;
class TGIS_ParamsLine;
class TGIS_ParamsArea;
class TGIS_ParamsMarker;
class TGIS_ParamsLabel;
class TGIS_ParamsChart;

namespace vector {

// What a renderer changed in a layer's section for one shape, kept to be put back after the
// shape is drawn: drawing never alters the style that is stored and shown to the user.
class LockedRender {
 public:
  LockedRender();
  ~LockedRender();
  LockedRender(const LockedRender&) = delete;
  LockedRender& operator=(const LockedRender&) = delete;

  // Every size and colour of `_section` that holds the render marker takes `_style`'s; with
  // `_chartValues` the chart takes those values (1.7e308 for an empty one). What is replaced is
  // kept first, kind by kind.
  void Apply(TGIS_ParamsSectionVector& _section, const RenderedStyle& _style,
             const std::vector<double>* _chartValues);
  // Puts back what the last Apply replaced; the section's Serial reads as it did before Apply.
  void Restore(TGIS_ParamsSectionVector& _section);

 private:
  template <typename T>
  struct Saved {
    std::unique_ptr<T> copy;
    bool held = false;
  };

  int32_t oldSerial = 0;
  Saved<TGIS_ParamsLine> pLine;
  Saved<TGIS_ParamsArea> pArea;
  Saved<TGIS_ParamsMarker> pMarker;
  Saved<TGIS_ParamsLabel> pLabel;
  Saved<TGIS_ParamsChart> pChart;
};

}  // namespace vector
