#pragma once

#include <functional>

class TGIS_LayerAbstract;
class TGIS_ParamsSectionVector;
namespace styling {
class CompiledQuery;
}

namespace vector {

enum class SectionChoice {
  Drawn,       // a visible section accepts the shape; it is the layer's selected section now
  PassedOver,  // no section accepts the shape, or the one that does is hidden
  StopPass,    // the only section has no query and is hidden: no shape can be drawn
};

// What a hidden section that accepts the shape means: drawing passes the shape over, while
// locating a visible shape goes on to the lower sections, one of which may show it.
enum class HiddenSection { PassesOver, TryLower };

// Picks the section that draws a shape among the layer's cached sections, trying the last
// first. A section without a query takes any shape; one with a query takes the shapes
// `_accepts` says it matches and moves to the end of the cache, so that a run of shapes of one
// class finds its section at the first try.
SectionChoice ChooseSection(TGIS_LayerAbstract& _layer,
                            const std::function<bool(const styling::CompiledQuery&)>& _accepts,
                            HiddenSection _hidden = HiddenSection::PassesOver);

}  // namespace vector
