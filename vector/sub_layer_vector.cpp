/*
 * Presents one class of a parent layer's shapes as a layer of its own while the data stays with
 * the parent. Switching rebuilds the parent's filter from the siblings' states, and drawing and
 * extents pass upward. Index and field lookups ask a vector parent first and otherwise use the
 * base layer's answers.
 */
#include "vector/sub_layer_vector.h"

namespace {

// A name as a text constant of the query language: in single quotes, inner quotes doubled.
std::string Quoted(const std::string& _text) {
  // O'Hare becomes 'O''Hare'; undoubled, the inner quote would end the constant early.
  std::string result = "'";
  for (const char c : _text) {
    result += c;
    if (c == '\'') result += '\'';
  }
  return result + "'";
}

}  // namespace

void TGIS_SubLayerVector::SetActive(bool _value) {
  // The own switch is set first because the loop below reads Active() of the siblings, this
  // sub-layer included when it is listed.
  TGIS_LayerVector::SetActive(_value);
  if (!parent() || !parent()->SubLayers()) return;
  // Built anew on each switch, so it replaces the parent's previous Scope instead of adding to it.
  std::string scope;
  for (const auto& sibling : *parent()->SubLayers()) {
    if (!sibling || sibling->Active()) continue;
    if (!scope.empty()) scope += " AND ";
    scope += "(" + sibling->SubLayersField() + "<>" + Quoted(sibling->Name()) + ")";
  }
  if (TGIS_LayerVector* vector = vectorParent()) vector->SetScope(scope);
}

void TGIS_SubLayerVector::SetExtent(const TGIS_Extent& _value) {
  // A parent spanning 0 to 10 that is given 5 to 20 ends at 0 to 20; a smaller extent never
  // shrinks it.
  if (parent()) parent()->SetExtent(GisExtentUnion(parent()->Extent(), _value));
  else TGIS_LayerVector::SetExtent(_value);
}

void TGIS_SubLayerVector::SetProjectedExtent(const TGIS_Extent& _value) {
  if (parent()) parent()->SetProjectedExtent(GisExtentUnion(parent()->ProjectedExtent(), _value));
  else TGIS_LayerVector::SetProjectedExtent(_value);
}

bool TGIS_SubLayerVector::DrawEx() {
  if (TGIS_LayerVector* vector = vectorParent()) return vector->DrawEx();
  // Another kind of parent is drawn by its plain Draw, whose outcome is not passed on: true here
  // only tells that a parent exists.
  if (parent()) parent()->Draw();
  return parent() != nullptr;
}

bool TGIS_SubLayerVector::DrawLabelEx() {
  if (TGIS_LayerVector* vector = vectorParent()) return vector->DrawLabelEx();
  if (parent()) parent()->DrawLabel();
  return parent() != nullptr;
}

bool TGIS_SubLayerVector::DrawChartEx() {
  if (TGIS_LayerVector* vector = vectorParent()) return vector->DrawChartEx();
  if (parent()) parent()->DrawChart();
  return parent() != nullptr;
}

std::string TGIS_SubLayerVector::GetPathRTree() const {
  const TGIS_LayerVector* vector = vectorParent();
  return vector ? vector->GetPathRTree() : TGIS_LayerVector::GetPathRTree();
}

bool TGIS_SubLayerVector::GetUseRTree() const {
  const TGIS_LayerVector* vector = vectorParent();
  return vector ? vector->GetUseRTree() : TGIS_LayerVector::GetUseRTree();
}

TGIS_RTree* TGIS_SubLayerVector::GetRTreeFile() const {
  const TGIS_LayerVector* vector = vectorParent();
  return vector ? vector->GetRTreeFile() : TGIS_LayerVector::GetRTreeFile();
}

const std::vector<std::unique_ptr<TGIS_FieldInfo>>& TGIS_SubLayerVector::GetFields() const {
  const TGIS_LayerVector* vector = vectorParent();
  return vector ? vector->GetFields() : TGIS_LayerVector::GetFields();
}

int TGIS_SubLayerVector::FieldsCount() const {
  const TGIS_LayerVector* vector = vectorParent();
  return vector ? vector->FieldsCount() : TGIS_LayerVector::FieldsCount();
}

// Chooses the layer by the same test as FieldInfo, so an index found here fits there while the
// parent stays the same.
int TGIS_SubLayerVector::FindField(const std::string& _name) const {
  const TGIS_LayerVector* vector = vectorParent();
  return vector ? vector->FindField(_name) : TGIS_LayerVector::FindField(_name);
}

TGIS_FieldInfo* TGIS_SubLayerVector::FieldInfo(int _id) const {
  const TGIS_LayerVector* vector = vectorParent();
  return vector ? vector->FieldInfo(_id) : TGIS_LayerVector::FieldInfo(_id);
}
