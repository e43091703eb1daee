/*
 * Walks the shapes of a vector layer that match an extent, a query, a relation to another shape
 * and a deleted-shape setting. A factory collects these criteria in SetUp, and GetEnumerator then
 * builds an enumerator that takes ownership of the factory. The enumerator works through a layer
 * cursor that it closes on destruction, so the layer must outlive it.
 */
#include "vector/layer_vector.h"

void TGIS_LayerVectorEnumeratorFactory::SetUp(TGIS_LayerVector* _lv, const TGIS_Extent& _extent,
                                              const std::string& _query, TGIS_Shape* _shape,
                                              const std::string& _de9im, bool _skipDeleted) {
  stateLayer = _lv;
  stateExtent = _extent;
  statequery = _query;
  stateShape = _shape;
  stateDe9im = _de9im;
  stateSkipDeleted = _skipDeleted;
}

std::unique_ptr<TGIS_LayerVectorEnumerator> TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
    std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> _factory) {
  // The criteria are copied out through this reference because _factory itself is moved away in
  // the call that passes them on.
  TGIS_LayerVectorEnumeratorFactory& f = *_factory;
  TGIS_LayerVector* layer = f.stateLayer;
  const TGIS_Extent extent = f.stateExtent;
  const std::string query = f.statequery;
  TGIS_Shape* shape = f.stateShape;
  const std::string de9im = f.stateDe9im;
  const bool skipDeleted = f.stateSkipDeleted;
  return std::make_unique<TGIS_LayerVectorEnumerator>(std::move(_factory), layer, extent, query,
                                                      shape, de9im, skipDeleted);
}

TGIS_LayerVectorEnumerator::TGIS_LayerVectorEnumerator(
    std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> _factory, TGIS_LayerVector* _lv,
    const TGIS_Extent& _extent, const std::string& _query, TGIS_Shape* _shape,
    const std::string& _de9im, bool _skipDeleted)
    : oFactory(std::move(_factory)),
      paramLayer(_lv),
      paramExtent(_extent),
      paramQuery(_query),
      paramShape(_shape),
      paramDe9im(_de9im),
      paramSkipDeleted(_skipDeleted) {
  Reset();
}

TGIS_LayerVectorEnumerator::~TGIS_LayerVectorEnumerator() {
  if (currCursor != -1) paramLayer->CursorClose(currCursor);
}

void TGIS_LayerVectorEnumerator::Reset() {
  if (currCursor != -1) paramLayer->CursorClose(currCursor);
  // Marked as closed before opening again, so that if CursorOpen throws, the destructor does not
  // close the old cursor twice.
  currCursor = -1;
  currCursor = paramLayer->CursorOpen();
  currShape = paramLayer->CursorFindFirst(currCursor, false, paramExtent, paramQuery, paramShape,
                                          paramDe9im, paramSkipDeleted);
  currBof = true;
}

bool TGIS_LayerVectorEnumerator::MoveNext() {
  // Reset has already fetched the first shape, so the first call only clears the flag; later calls
  // advance the cursor.
  if (currBof)
    currBof = false;
  else
    currShape = paramLayer->CursorFindNext(currCursor);
  return currShape != nullptr;
}
