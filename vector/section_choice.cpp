/*
 * Walks the layer's cached sections from the last to the first, selects the one that accepts the
 * shape, and lets its visibility decide the answer.
 */
#include "vector/section_choice.h"

#include "styling/params_section_vector.h"
#include "viewer/layers/layer_abstract.h"

namespace vector {

SectionChoice ChooseSection(TGIS_LayerAbstract& _layer,
                            const std::function<bool(const styling::CompiledQuery&)>& _accepts,
                            HiddenSection _hidden) {
  const auto& cache = _layer.ParamsCache();
  const int32_t count = static_cast<int32_t>(cache.size());
  for (int32_t i = count - 1; i >= 0; --i) {
    const TGIS_ParamsSection* section = cache[i].first;
    const auto* vectorSection = dynamic_cast<const TGIS_ParamsSectionVector*>(section);
    const styling::CompiledQuery* query = vectorSection ? vectorSection->QueryObj() : nullptr;
    const bool takesAny = !query || vectorSection->Query().empty();
    if (!takesAny && !_accepts(*query)) continue;
    // Moving section i to the end leaves the indices below i as they were, so under TryLower the
    // countdown still meets each lower section.
    _layer.SelectCachedParams(i, !takesAny);
    if (section->Visible()) return SectionChoice::Drawn;
    if (!query && count == 1) return SectionChoice::StopPass;
    if (_hidden == HiddenSection::PassesOver) return SectionChoice::PassedOver;
  }
  return SectionChoice::PassedOver;
}

}  // namespace vector
