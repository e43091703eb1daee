/*
 * Offers two ways to walk a layer's shapes: one search held by the layer itself, and separate
 * enumerator factories handed to the caller. The shorter overloads pass on to the longest of their
 * kind with no query, no shape to compare with, no relation, and deleted shapes skipped.
 */
#include "vector/layer_vector.h"

TGIS_Shape* TGIS_LayerVector::FindFirst(const TGIS_Extent& _extent, const std::string& _query,
                                        TGIS_Shape* _shape, const std::string& _de9im,
                                        bool _skipDeleted) {
  // These searches share cursor 0, so starting one inside another, or calling LocateEx, ends the
  // outer walk.
  return CursorFindFirst(0, true, _extent, _query, _shape, _de9im, _skipDeleted);
}

TGIS_Shape* TGIS_LayerVector::FindFirst() { return FindFirst(GisMakeMaxExtent(), "", nullptr, "", true); }

TGIS_Shape* TGIS_LayerVector::FindFirst(const TGIS_Extent& _extent) {
  return FindFirst(_extent, "", nullptr, "", true);
}

TGIS_Shape* TGIS_LayerVector::FindFirst(const TGIS_Extent& _extent, const std::string& _query) {
  return FindFirst(_extent, _query, nullptr, "", true);
}

TGIS_Shape* TGIS_LayerVector::FindFirst(const TGIS_Extent& _extent, const std::string& _query,
                                        TGIS_Shape* _shape, const std::string& _de9im) {
  return FindFirst(_extent, _query, _shape, _de9im, true);
}

// Continues the search that the latest FindFirst set up on cursor 0.
TGIS_Shape* TGIS_LayerVector::FindNext() { return CursorFindNext(0); }

std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> TGIS_LayerVector::Loop(
    const TGIS_Extent& _extent, const std::string& _query, TGIS_Shape* _shape,
    const std::string& _de9im, bool _skipDeleted) {
  auto factory = std::make_unique<TGIS_LayerVectorEnumeratorFactory>();
  // The caller owns the factory, which receives this layer as a plain pointer.
  factory->SetUp(this, _extent, _query, _shape, _de9im, _skipDeleted);
  return factory;
}

std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> TGIS_LayerVector::Loop() {
  // The bounds are the layer's extent at the time of this call, whereas FindFirst without
  // arguments takes the largest extent.
  return Loop(Extent(), "", nullptr, "", true);
}

std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> TGIS_LayerVector::Loop(
    const TGIS_Extent& _extent) {
  return Loop(_extent, "", nullptr, "", true);
}

std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> TGIS_LayerVector::Loop(
    const TGIS_Extent& _extent, const std::string& _query) {
  return Loop(_extent, _query, nullptr, "", true);
}

std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> TGIS_LayerVector::Loop(
    const TGIS_Extent& _extent, const std::string& _query, TGIS_Shape* _shape,
    const std::string& _de9im) {
  return Loop(_extent, _query, _shape, _de9im, true);
}
