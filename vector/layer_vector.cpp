/*
 * Holds a vector layer's added and edited shapes in FItems, in ascending Uid order, and manages
 * its cursors, join settings and spatial index. Lookups search that order by halves; AppendNewItem
 * keeps it by giving out the last Uid plus one, MakeEditable by inserting a copy at the place the
 * search returned. Code that inserts into FItems must also move the positions of the open cursors.
 * Reverting drops items from FItems, after which a lookup no longer finds the edited version.
 */
#include "vector/layer_vector.h"

#include <algorithm>
#include <vector>

#include "crs/coordinate_system.h"
#include "foundation/code_page.h"
#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "vector/rtree.h"
#include "vector/rtree_shape_index.h"
#include "vector/scoped_query.h"
#include "vector/style_query.h"
#include "viewer/viewer.h"

namespace {

// The highest ordinals the default setters accept.
constexpr int kLastShapeTypeOrdinal = 15;
constexpr int kLastDimensionValue = 31;

// Makes a shape without a stored record behind it, owned by the caller; null for a type that has
// no class here.
std::unique_ptr<TGIS_Shape> NewShape(TGIS_ShapeType _type, shapes::ShapeLayer* _layer,
                                     TGIS_DimensionType _dim) {
  const shapes::RecordBlocks none{};
  switch (_type) {
    case gisShapeTypePoint:
      return std::make_unique<TGIS_ShapePoint>(nullptr, none, false, 0, _layer, _dim);
    case gisShapeTypeMultiPoint:
      return std::make_unique<TGIS_ShapeMultiPoint>(nullptr, none, false, 0, _layer, _dim);
    case gisShapeTypeArc:
      return std::make_unique<TGIS_ShapeArc>(nullptr, none, false, 0, _layer, _dim);
    case gisShapeTypePolygon:
      return std::make_unique<TGIS_ShapePolygon>(nullptr, none, false, 0, _layer, _dim);
    case gisShapeTypeMultiPatch:
      return std::make_unique<TGIS_ShapeMultiPatch>(nullptr, none, false, 0, _layer, _dim);
    case gisShapeTypeComplex:
      return std::make_unique<TGIS_ShapeComplex>(nullptr, none, false, 0, _layer, _dim);
    default:
      return nullptr;
  }
}

}  // namespace

TGIS_LayerVectorCursor::TGIS_LayerVectorCursor() = default;
TGIS_LayerVectorCursor::~TGIS_LayerVectorCursor() = default;
TGIS_LayerVectorCursor::TGIS_LayerVectorCursor(TGIS_LayerVectorCursor&&) noexcept = default;
TGIS_LayerVectorCursor& TGIS_LayerVectorCursor::operator=(TGIS_LayerVectorCursor&&) noexcept =
    default;

TGIS_LayerVector::TGIS_LayerVector() {
  vector::InstallStyleQueryCompiler();
  // Dense point layers and their labels thin out while they draw.
  smartSizePointsDrawing = true;
  smartSizeLabelsDrawing = true;
  oldMarkerPointX = oldMarkerPointY = oldLabelPointX = oldLabelPointY = -1000;
  SetUpParams(std::make_unique<TGIS_ParamsSectionVector>());
  FJoinCodePage = GisSystemCodePage();
  FScopeExtent = GisMakeEmptyExtent();
  // GetField and GetFieldEx fetch from cursor 0 without opening one, so a cursor is opened from
  // the start.
  CursorOpen();
}

// The order matters: the edit ends while the shapes still exist, the editor drops its pointer to
// this layer, and cursors close before the index and the shapes go.
TGIS_LayerVector::~TGIS_LayerVector() {
  EndEditorEdit();
  if (FViewer && FViewer->Editor() && FViewer->Editor()->SnapLayer() == this)
    FViewer->Editor()->SetSnapLayer(nullptr);
  for (std::int32_t c = 0; c < CursorCount(); ++c)
    if (cursorState[static_cast<std::size_t>(c)].curInUse) CursorClose(c);
  if (FRTreeFile) {
    // An exception leaving a destructor would end the program, so a failed commit is caught here.
    try {
      FRTreeFile->Commit(!MustSave());
    } catch (const std::exception&) {
      // An index that cannot be committed is rebuilt at the next opening.
    }
  }
  // The adapter was built on a reference to the tree, so it goes first.
  FRTreeShapeIndex.reset();
  FRTreeFile.reset();
  FItems.clear();
  FSharedSections.Clear();
}

// Without an explicit default, the first supported type in this fixed order is taken. Complex is
// not in the list, so a layer that supports only that type reports Unknown.
TGIS_ShapeType TGIS_LayerVector::GetDefaultShapeType() const {
  if (FDefaultShapeType != gisShapeTypeUnknown) return FDefaultShapeType;
  for (TGIS_ShapeType type : {gisShapeTypePoint, gisShapeTypeMultiPoint, gisShapeTypeArc,
                              gisShapeTypePolygon, gisShapeTypeMultiPatch})
    if (FSupportedShapes.Contains(type)) return type;
  return gisShapeTypeUnknown;
}

void TGIS_LayerVector::SetDefaultShapeType(TGIS_ShapeType _value) {
  // An unsupported type is ignored without an error and the old default stays. The range test
  // comes first, so Contains is not asked about an ordinal above 15.
  if (static_cast<int>(_value) > kLastShapeTypeOrdinal || !FSupportedShapes.Contains(_value))
    return;
  FDefaultShapeType = _value;
}

TGIS_DimensionType TGIS_LayerVector::GetDefaultDimension() const {
  if (FDefaultDimension != gisDimensionUnknown) return FDefaultDimension;
  // Plain XY is preferred: a layer supporting XYZ and XYZM, but neither of the others, gets XYZ.
  for (TGIS_DimensionType dim :
       {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM, gisDimensionXYZM})
    if (FSupportedDimensions.Contains(dim)) return dim;
  return gisDimensionUnknown;
}

void TGIS_LayerVector::SetDefaultDimension(TGIS_DimensionType _value) {
  if (static_cast<int>(_value) > kLastDimensionValue || !FSupportedDimensions.Contains(_value))
    return;
  FDefaultDimension = _value;
}

// Whatever changes the join has to come through here, or a table could go on from a record found
// under the old settings. Either table may be null.
void TGIS_LayerVector::RestartJoin() {
  rJoin.Restart();
  for (vector::JoinTable* table : {FJoinDB, FJoinADO})
    if (table) table->Restart();
}

// Restarts the join but, unlike the setters of the tables and keys, does not mark it active.
void TGIS_LayerVector::SetJoinCodePage(std::int32_t _value) {
  FJoinCodePage = _value;
  RestartJoin();
}

void TGIS_LayerVector::SetJoinADO(vector::JoinTable* _value) {
  // Only the pointer is kept: the table stays the caller's and must outlive its use here.
  FJoinADO = _value;
  rJoin.Active = true;
  RestartJoin();
}

void TGIS_LayerVector::SetJoinDB(vector::JoinTable* _value) {
  FJoinDB = _value;
  rJoin.Active = true;
  RestartJoin();
}

void TGIS_LayerVector::SetJoinPrimary(const std::string& _value) {
  FJoinPrimary = _value;
  rJoin.Active = true;
  RestartJoin();
}

void TGIS_LayerVector::SetJoinForeign(const std::string& _value) {
  FJoinForeign = _value;
  rJoin.Active = true;
  RestartJoin();
}

shapes::ShapeIndex* TGIS_LayerVector::RTreeFile() { return FRTreeShapeIndex.get(); }

// Takes ownership of the tree; null leaves the layer without an index.
void TGIS_LayerVector::SetRTreeFile(std::unique_ptr<TGIS_RTree> _index) {
  // The adapter refers to the old tree, so it is dropped before the assignment destroys that tree.
  FRTreeShapeIndex.reset();
  FRTreeFile = std::move(_index);
  if (FRTreeFile) FRTreeShapeIndex = std::make_unique<vector::RTreeShapeIndex>(*FRTreeFile);
}

void TGIS_LayerVector::SetUp() {
  // The base class goes first, so the values set below are the ones that stay.
  TGIS_LayerAbstract::SetUp();
  FSupportedShapes = TGIS_ShapeSet{gisShapeTypePoint, gisShapeTypeMultiPoint, gisShapeTypeArc,
                                   gisShapeTypePolygon, gisShapeTypeComplex,
                                   gisShapeTypeMultiPatch};
  FSupportedDimensions =
      TGIS_DimensionSet{gisDimensionXY, gisDimensionXYZ, gisDimensionXYM, gisDimensionXYZM};
  FFileInfo = "Generic Vector Layer";
}

// ---- Shapes ------------------------------------------------------------------------------------

bool TGIS_LayerVector::FindItemIndex(std::int32_t _uid, std::int32_t& _index) {
  // Binary search by Uid. On success _index is the item's position, otherwise the place where the
  // Uid would be inserted: with Uids 2, 5 and 9, a search for 7 passes 5 and 9 and ends with index
  // 2 and false. A reverted item that is met gets erased and the search starts over, so positions
  // and pointers obtained earlier may no longer hold after a call.
  for (;;) {
    std::int32_t low = 0;
    std::int32_t high = static_cast<std::int32_t>(FItems.size()) - 1;
    while (low <= high) {
      const std::int32_t mid = (low + high) / 2;
      const int uid = FItems[static_cast<std::size_t>(mid)]->Uid();
      if (uid < _uid) {
        low = mid + 1;
      } else if (uid > _uid) {
        high = mid - 1;
      } else {
        if (!FItems[static_cast<std::size_t>(mid)]->IsReverted()) {
          _index = mid;
          return true;
        }
        FItems.erase(FItems.begin() + mid);
        // Marks the exit by break: a search that ran out leaves low at zero or more.
        low = -1;  // search again
        break;
      }
    }
    if (low >= 0) {
      _index = low;
      return false;
    }
  }
}

TGIS_Shape* TGIS_LayerVector::GetShape(std::int32_t _uid, std::int32_t _cursor) {
  std::int32_t index = 0;
  TGIS_Shape* shape = FindItemIndex(_uid, index) ? FItems[static_cast<std::size_t>(index)].get()
                                                 : nullptr;
  // The cursor is set even when nothing was found, so it then has no current shape.
  Cursor(_cursor).curShape = shape;
  // The join still stands on the record of the previous shape and has to locate again before a
  // joined field is read.
  rJoin.Positions[_cursor].Stale = true;
  return shape;
}

// The last item has the highest Uid because the list is ascending; an empty list gives 0, which
// makes the first new Uid 1.
std::int32_t TGIS_LayerVector::GetLastUid() { return FItems.empty() ? 0 : FItems.back()->Uid(); }

int TGIS_LayerVector::GetNewUid() { return GetLastUid() + 1; }

TGIS_Variant TGIS_LayerVector::GetField(std::int32_t _uid, const std::string& _name) {
  TGIS_Shape* shape = CursorFetch(0);
  // The current shape of cursor 0 spares the search when several fields of one shape are read in a
  // row. Otherwise GetShape runs, which also changes the current shape of the cursor it uses.
  if (!shape || shape->Uid() != _uid) shape = GetShape(_uid);
  return shape ? shape->GetField(_name) : TGIS_Variant();
}

TGIS_Variant TGIS_LayerVector::GetFieldEx(std::int32_t _uid, const std::string& _name) {
  TGIS_Shape* shape = CursorFetch(0);
  if (!shape || shape->Uid() != _uid) shape = GetShape(_uid);
  return shape ? shape->GetFieldEx(_name) : TGIS_Variant();
}

// Gives the version held in FItems when there is one, otherwise the shape passed in.
TGIS_Shape* TGIS_LayerVector::GetEditedShape(TGIS_Shape* _shape) {
  if (!_shape) return nullptr;
  std::int32_t index = 0;
  return FindItemIndex(_shape->Uid(), index) ? FItems[static_cast<std::size_t>(index)].get()
                                             : _shape;
}

TGIS_Shape* TGIS_LayerVector::AppendNewItem(std::unique_ptr<TGIS_Shape> _shape) {
  _shape->SetLayer(this);
  // Read from the last item before the push, so the new Uid is the highest and appending keeps the
  // order.
  _shape->SetUid(GetNewUid());
  _shape->SetIsNewShape(true);
  _shape->SetIsEditable(true);
  // The shape before is done with: shapes styled one by one, alike, end up sharing a section.
  if (!FItems.empty()) ShareShapeStyle(*FItems.back());
  FItems.push_back(std::move(_shape));
  TGIS_Shape* shape = FItems.back().get();
  // Comes after the layer and Uid are set and the shape is in the list.
  shape->AddToIndex();
  shape->MarkModified(false);
  return shape;
}

void TGIS_LayerVector::ShareShapeStyle(TGIS_Shape& _shape) { _shape.ShareStyle(FSharedSections); }

TGIS_Shape* TGIS_LayerVector::AddShape(TGIS_Shape* _shape, bool _copyfield) {
  if (!_shape) return nullptr;
  shapes::ShapeLayer* sourceLayer = _shape->Layer();
  // A shape of this layer's store keeps its stored points: the rectification applies to the copy
  // as it does to the shape, once, when read. Any other comes as it is drawn: converted from
  // another system, rectified by a layer that rectifies, and then, when this layer rectifies,
  // taken back through the inverse of its rectification, so that it is drawn where it came from.
  // A point that does not convert raises and nothing is added.
  TGIS_Transform* rectification = ActiveTransform();
  // Shapes of the same store never convert. Others do when their layer has a convertible
  // coordinate system or a rectification, or when this layer rectifies.
  const bool converts =
      !SharesStoreWith(sourceLayer) &&
      ((sourceLayer && ((sourceLayer->CS() && sourceLayer->CS()->CanConvert(CS())) ||
                        sourceLayer->ActiveTransform())) ||
       rectification);
  return AddCopy(converts ? _shape->CreateCopyCS(CS(), rectification) : _shape->CreateCopy(),
                 *_shape, _copyfield);
}

TGIS_Shape* TGIS_LayerVector::AddCopy(std::unique_ptr<TGIS_Shape> _copy, TGIS_Shape& _shape,
                                      bool _copyfield) {
  if (!_copy) return nullptr;
  // For a shape from another layer, the changed fields carried by the copy are dropped; the block
  // below fetches values anew when asked to.
  if (_shape.Layer() && _shape.Layer() != this) _copy->DropChangedFields();
  TGIS_Shape* added = AppendNewItem(std::move(_copy));
  // An empty shape must not widen the layer, and an extent equal to the layer's leaves it as it
  // is.
  if (!added->IsEmpty() && !GisExtentsEqual(added->Extent(), Extent()))
    SetExtent(GisExtentUnion(Extent(), added->Extent()));
  // Null for a shape without a layer or from one that is no vector layer; its fields are then not
  // copied.
  auto* source = dynamic_cast<TGIS_LayerVector*>(_shape.Layer());
  if (_copyfield && source && source != this) {
    // The fields have to exist in this layer before values can be copied into them.
    ImportStructure(source);
    // The stored values, so that a missing value stays missing rather than becoming the type's
    // default.
    added->CopyFields(&_shape);
  }
  return added;
}

TGIS_Shape* TGIS_LayerVector::CreateShape(TGIS_ShapeType _type, TGIS_DimensionType _dim) {
  const TGIS_ShapeType type = _type == gisShapeTypeUnknown ? GetDefaultShapeType() : _type;
  TGIS_DimensionType dim = _dim == gisDimensionUnknown ? GetDefaultDimension() : _dim;
  // A multipatch gets all four coordinates whatever was asked for, so a layer that does not
  // support XYZM returns null for it below.
  if (type == gisShapeTypeMultiPatch) dim = gisDimensionXYZM;
  if (static_cast<int>(type) > kLastShapeTypeOrdinal || !FSupportedShapes.Contains(type))
    return nullptr;
  if (static_cast<int>(dim) > kLastDimensionValue || !FSupportedDimensions.Contains(dim))
    return nullptr;
  std::unique_ptr<TGIS_Shape> shape = NewShape(type, this, dim);
  if (!shape) return nullptr;
  return AppendNewItem(std::move(shape));
}

// Returns the version that may be changed. Callers must go on with the returned pointer, since it
// can be a copy of the shape they passed.
TGIS_Shape* TGIS_LayerVector::MakeEditable(TGIS_Shape* _shape) {
  if (!_shape || (_shape->IsEditable() && _shape->Layer() == this)) return _shape;
  std::int32_t index = 0;
  if (FindItemIndex(_shape->Uid(), index)) {
    TGIS_Shape* item = FItems[static_cast<std::size_t>(index)].get();
    item->SetIsEditable(true);
    return item;
  }
  // The failed search left the insertion place, so the copy lands where its Uid belongs.
  index = std::min(index, static_cast<std::int32_t>(FItems.size()));
  std::unique_ptr<TGIS_Shape> copy = _shape->CreateCopy();
  copy->SetLayer(this);
  copy->SetIsEditable(true);
  copy->TakeOverStoredIndexEntry();
  FItems.insert(FItems.begin() + index, std::move(copy));
  for (TGIS_LayerVectorCursor& state : cursorState) {
    if (!state.curInUse) continue;
    // The insertion moved later items up by one: with index 2, a cursor at 2 goes to 3 and still
    // means the same item, while one at 1 stays.
    if (state.curPos >= index) ++state.curPos;
    // A cursor standing on the original switches to the copy, so that later reads through it see
    // the edits. This comes after the shift because it overrides the position.
    if (state.curShape == _shape) {
      state.curPos = index;
      state.curShape = FItems[static_cast<std::size_t>(index)].get();
    }
  }
  return FItems[static_cast<std::size_t>(index)].get();
}

void TGIS_LayerVector::Delete(std::int32_t _uid) {
  // The deletion is applied to the item in FItems, not to a shape that was only read; an unknown
  // Uid does nothing.
  TGIS_Shape* shape = MakeEditable(GetShape(_uid));
  if (shape) shape->Delete();
}

// The viewer's editor, but only while it has a current shape and works on this layer; otherwise
// null.
TGIS_Editor* TGIS_LayerVector::EditorOfThisLayer() const {
  TGIS_Editor* editor = FViewer ? FViewer->Editor() : nullptr;
  return editor && editor->CurrentShape() && editor->Layer() == this ? editor : nullptr;
}

void TGIS_LayerVector::EndEditorEdit() {
  if (TGIS_Editor* editor = EditorOfThisLayer()) editor->EndEdit();
}

void TGIS_LayerVector::Revert(std::int32_t _uid) {
  std::int32_t index = 0;
  if (!FindItemIndex(_uid, index)) return;
  // The editor must let go of the shape before it is destroyed below.
  if (TGIS_Editor* editor = EditorOfThisLayer(); editor && editor->CurrentShape()->Uid() == _uid)
    editor->EndEdit();
  FItems[static_cast<std::size_t>(index)]->Delete();
  FItems.erase(FItems.begin() + index);
  ForgetKeptVertices(_uid);
  // With the item gone, the lookup no longer finds the edited version; a shape it still returns is
  // entered in the index again.
  if (UseRTree()) {
    if (TGIS_Shape* stored = GetShape(_uid)) stored->AddToIndex();
  }
}

void TGIS_LayerVector::RevertShapes() {
  EndEditorEdit();
  // Runs backwards, so an erased item does not shift those still to come. The bound is tested
  // again because one Revert can remove more than one item.
  for (std::size_t i = FItems.size(); i-- > 0;)
    if (i < FItems.size()) Revert(FItems[i]->Uid());
  FItems.clear();
  FSharedSections.Clear();
  ForgetKeptVertices();
}

void TGIS_LayerVector::RevertAll() {
  RevertShapes();
  // Fields already saved get back their name, width and decimals and are no longer deleted;
  // unsaved ones are removed. Going backwards keeps the remaining positions valid.
  for (std::size_t i = FFields.size(); i-- > 0;) {
    TGIS_FieldInfo& field = *FFields[i];
    if (field.Saved()) {
      field.SetDeleted(false);
      field.SetNewName(field.Name());
      field.SetNewWidth(field.Width());
      field.SetNewDecimal(field.Decimal());
    } else {
      FFields.erase(FFields.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  ClearFieldDictionaries();
  SetIsModified(false);
}

void TGIS_LayerVector::Deselect(std::int32_t _uid) {
  TGIS_Shape* shape = GetShape(_uid);
  if (!shape) return;
  // Invalidates the shape even when it was not selected, unlike DeselectAll, which skips such
  // shapes.
  shape->SetIsSelected(false);
  shape->Invalidate();
}

void TGIS_LayerVector::DeselectAll() {
  for (std::size_t i = FItems.size(); i-- > 0;) {
    TGIS_Shape& shape = *FItems[i];
    if (!shape.IsSelected()) continue;
    shape.SetIsSelected(false);
    shape.Invalidate();
  }
}

// Counted afresh on each call, over the shapes in FItems.
std::int32_t TGIS_LayerVector::GetSelectedCount() const {
  return static_cast<std::int32_t>(std::count_if(
      FItems.begin(), FItems.end(), [](const auto& shape) { return shape->IsSelected(); }));
}

// ---- Building and direct writing ---------------------------------------------------------------

void TGIS_LayerVector::Build(const std::string& _path, const TGIS_Extent& _extent, TGIS_ShapeType,
                             TGIS_DimensionType _dim) {
  // The shape type parameter is unnamed and ignored here; InitializeDirectWrite sets the default
  // type itself after this call.
  SetExtent(_extent);
  SetPath(_path);
  SetDefaultDimension(_dim);
}

void TGIS_LayerVector::InitializeDirectWrite(const std::string& _path, const TGIS_Extent& _extent,
                                             TGIS_ShapeType _type, TGIS_DimensionType _dim) {
  Build(_path, _extent, _type, _dim);
  SetDefaultShapeType(_type);
}

// Here the shape is added to the layer in memory, as a copy and without field values; the caller
// keeps the original.
void TGIS_LayerVector::WriteShapeDirect(TGIS_Shape* _shape) { AddShape(_shape, false); }
