#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

class TGIS_ParamsSectionVector;

namespace styling {

// The own style sections of a layer's shapes, kept once for each set of values: a shape whose
// section holds the values of one kept takes the kept one instead, so shapes styled alike hold
// one section between them however many write their styles one by one. Sharing stays exact:
// a later write to any of them copies the section first (the shape's copy on write).
class SharedSections {
 public:
  // A section serving one shape alone becomes the kept one with equal values; without one, it
  // is kept for the shapes to come. Shared sections, nil and sections equal to nothing (a query, a
  // NaN) stay as they are.
  void Share(std::shared_ptr<TGIS_ParamsSectionVector>& _section);
  void Clear() { FKept.clear(); }
  std::size_t KeptCount() const { return FKept.size(); }

 private:
  // Drops the sections that no shape holds any more.
  void Sweep();

  std::unordered_multimap<std::size_t, std::shared_ptr<TGIS_ParamsSectionVector>> FKept;
  static constexpr std::size_t kFirstSweep = 1024;
  std::size_t FSweepAt = kFirstSweep;
  std::size_t FRefused = 0;
};

}  // namespace styling
