// Building the entities of one layout of a read drawing into shapes of a vector layer, with the
// expansion of block references.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include "formats/vector/dwg/dwg_block_objects.h"
#include "formats/vector/dwg/dwg_dimensions.h"
#include "formats/vector/dwg/dwg_inserts.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/dwg_table_objects.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"

namespace {

// An attribute definition inside a block is the template of the attributes its inserts carry: an
// insert shows those attributes' values, never its block's definitions. One standing in the
// drawing's space itself is shown, labelled with its tag.
bool PlacedByInserts(const TDWG_Object& _entity) { return _entity.typeId != kDwgTypeAttdef; }

struct DwgField {
  const char* Name;
  TGIS_FieldType Type;
  std::int32_t Width;
};

constexpr DwgField kDwgFields[] = {
    {"DWG_HANDLE", gisFieldTypeNumber, 10},
    {"DWG_LAYER", gisFieldTypeString, 1},
    {"DWG_LABEL", gisFieldTypeString, 1},
};

std::string UpperCase(std::string _text) {
  for (char& c : _text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return _text;
}

TGIS_Extent3D ExtentOf(const TDWG_3D& _min, const TDWG_3D& _max) {
  return GisMakeExtent3D(_min.x, _min.y, _min.z, _max.x, _max.y, _max.z);
}

// Whether an extent can bound a drawing: not empty, not the whole range, with an area.
bool IsDrawingExtent(const TGIS_Extent3D& _e) {
  return !GisIsEmptyExtent3D(_e) && !GisIsMaxExtent3D(_e) && _e.XMin < _e.XMax &&
         _e.YMin < _e.YMax;
}

// Sets the colour of the shape's own style that its type draws with.
void SetShapeColor(TGIS_Shape& _shape, TGIS_Color _color) {
  TGIS_ParamsSectionVector& params = _shape.Params();
  switch (_shape.ShapeType()) {
    case gisShapeTypePoint:
    case gisShapeTypeMultiPoint:
      params.Marker().SetColor(_color);
      break;
    case gisShapeTypeArc:
      params.Line().SetColor(_color);
      break;
    case gisShapeTypePolygon:
    case gisShapeTypeMultiPatch:
      params.Area().SetColor(_color);
      break;
    default:
      break;
  }
}

// Block headers are told apart by object, as handles of a damaged drawing may repeat.
std::int64_t BlockId(const TDWG_BlockHeader& _block) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&_block));
}

}  // namespace

std::string TDWG_Reader::getLayoutName(std::int32_t _idx) const {
  if (_idx < 0 || _idx >= LayoutCount()) return {};
  return dwgLayouts[static_cast<std::size_t>(_idx)]->layout_name;
}

void TDWG_Reader::BuildShapes(TGIS_LayerVector& _layer) {
  spaceMissing = false;
  spaceListBroken = false;
  placedLossyBlocks.clear();
  // Every drawing holds its block headers at least: none read means none could be.
  spaceMissing = dwgObjects.empty();
  if (spaceMissing) return;
  layer = &_layer;
  for (const DwgField& field : kDwgFields)
    if (_layer.FindField(field.Name) < 0) _layer.AddFieldInternal(field.Name, field.Type, field.Width, 0);

  TGIS_Extent3D extent = GisMakeEmptyExtent3D();
  unusableEntities = 0;
  dimensionsWithoutBlock = 0;
  expansion = cad::BlockExpansion::ForFile(expansionBudget,
                                           static_cast<std::int64_t>(dwgData.chain.size()));
  TDWG_BlockHeader* block = ChooseSpace(extent);
  spaceMissing = block == nullptr;
  if (block) {
    expansion.SetRoot(BlockId(*block));
    for (TDWG_Object* e = FirstEntity(*block); e; e = NextEntity(*block, *e))
      if (!e->subEntityHandle) BuildEntity(*e);
    spaceListBroken = block->losesEntities;
  }
  ClipToDrawingExtent(extent);
  _layer.RecalcProjectedExtent();
}

TDWG_BlockHeader* TDWG_Reader::ChooseSpace(TGIS_Extent3D& _extent) {
  TDWG_BlockHeader* block = nullptr;
  if (!dwgLayouts.empty()) {
    if (FLayOutIndex < -1 || FLayOutIndex >= LayoutCount()) FLayOutIndex = -1;
    if (FLayOutIndex == -1) {
      const auto model = std::find_if(dwgLayouts.begin(), dwgLayouts.end(), [](const TDWG_Layout* _l) {
        return UpperCase(_l->layout_name) == "MODEL";
      });
      if (model != dwgLayouts.end())
        FLayOutIndex = static_cast<std::int32_t>(model - dwgLayouts.begin());
    }
    if (FLayOutIndex != -1) {
      const TDWG_Layout& layout = *dwgLayouts[static_cast<std::size_t>(FLayOutIndex)];
      const auto owner = std::find_if(dwgBlocks.begin(), dwgBlocks.end(), [&](const TDWG_BlockHeader* _b) {
        return _b->layoutHandle && _b->layoutHandle->absoluteRef == layout.handle.value;
      });
      if (owner != dwgBlocks.end()) block = *owner;
      _extent = ExtentOf(layout.extent_min, layout.extent_max);
      if (!IsDrawingExtent(_extent) && dwgHdr)
        _extent = ExtentOf(dwgHdr->Point3D("EXTMIN_MSPACE"), dwgHdr->Point3D("EXTMAX_MSPACE"));
    }
  }
  if (block) return block;
  _extent = GisMakeEmptyExtent3D();
  if (!dwgHdr) return nullptr;
  _extent = ExtentOf(dwgHdr->Point3D("EXTMIN_MSPACE"), dwgHdr->Point3D("EXTMAX_MSPACE"));
  const TDWG_ObjectRef* model = dwgHdr->Ref("BLOCK_RECORD_MODEL_SPACE");
  if (!model || !model->obj || model->obj->typeId != kDwgTypeBlockHeader) return nullptr;
  return static_cast<TDWG_BlockHeader*>(model->obj);
}

// Shapes wholly outside the drawing's extent are removed; one touching its border stays. The
// M bounds of the layer are kept.
void TDWG_Reader::ClipToDrawingExtent(const TGIS_Extent3D& _extent) {
  if (!IsDrawingExtent(_extent)) return;
  const TGIS_Extent3D current = layer->Extent3D();
  if (!GisExtents3DOverlap(current, _extent)) return;
  TGIS_Extent3D clipped = GisExtent3DIntersection(current, _extent);
  clipped.MMin = current.MMin;
  clipped.MMax = current.MMax;
  layer->SetExtent3D(clipped);
  const TGIS_Extent box = GisExtent3DTo2D(clipped);
  std::vector<std::int32_t> outside;
  const auto& items = layer->Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (!GisExtentsOverlap((*it)->Extent(), box)) outside.push_back((*it)->Uid());
  for (const std::int32_t uid : outside) layer->Revert(uid);
}

void TDWG_Reader::BuildEntity(TDWG_Object& _entity) {
  if (!_entity.IsEntity()) return;
  _entity.shp = nullptr;
  const std::uint16_t type = _entity.typeId;
  if (type == kDwgTypeInsert || type == kDwgTypeMInsert) {
    if (auto* insert = dynamic_cast<TDWG_Insert*>(&_entity)) {
      BuildInsert(*insert);
      BuildAttributes(*insert);
    }
    return;
  }
  if (auto* dimension = dynamic_cast<TDWG_DimensionCommon*>(&_entity)) {
    BuildDimension(*dimension);
    return;
  }
  if (type == kDwgTypeBlock || type == kDwgTypeEndBlk || type == kDwgTypeSeqend ||
      (type >= kDwgTypeFirstVertex && type <= kDwgTypeLastVertex))
    return;
  _entity.BuildShape();
}

// 2004 lists the attributes; earlier releases name the first and the last, and the walk between
// them over the object list stops at the insert's SEQEND or past the last handle.
void TDWG_Reader::BuildAttributes(const TDWG_Insert& _entity) {
  if (!_entity.hasAttr) return;
  std::vector<TDWG_Object*> attributes;
  if (!_entity.attrib_handles.empty()) {
    for (const TDWG_ObjectRef* ref : _entity.attrib_handles)
      if (ref && ref->obj) attributes.push_back(ref->obj);
  } else if (_entity.firstAttribHandle && _entity.firstAttribHandle->obj) {
    const std::uint32_t last = _entity.lastAttribHandle ? _entity.lastAttribHandle->absoluteRef : 0;
    const TDWG_Object* seqend = _entity.seqendHandle ? _entity.seqendHandle->obj : nullptr;
    for (TDWG_Object* o = _entity.firstAttribHandle->obj;
         o && o != seqend && o->handle.value <= last; o = NextObject(*o))
      attributes.push_back(o);
  }
  for (TDWG_Object* attribute : attributes)
    if (attribute->typeId == kDwgTypeAttrib) BuildEntity(*attribute);
}

// A dimension is drawn by its block, whose entities lie where the drawing shows them: the block is
// placed at the origin, unscaled and unturned, in the dimension's object system. Its definition
// points and measurement describe the dimension, not the placement.
void TDWG_Reader::BuildDimension(TDWG_DimensionCommon& _entity) {
  TDWG_ObjectRef* ref = _entity.block;
  if (!ref || !ref->obj || ref->obj->typeId != kDwgTypeBlockHeader) {
    ++dimensionsWithoutBlock;
    return;
  }
  TDWG_BlockPlacement placement;
  placement.extrusion = _entity.extrusion;
  BuildBlockCopy(_entity, *static_cast<TDWG_BlockHeader*>(ref->obj), placement);
}

// An array insert places a copy at every cell of its columns and rows, spaced in the insert's
// rotated axes; each copy counts as a placement, so that a vast array of an empty block still
// ends at the cap.
void TDWG_Reader::BuildInsert(TDWG_Insert& _entity) {
  TDWG_ObjectRef* ref = _entity.blockHeaderHandle;
  if (!ref || !ref->obj || ref->obj->typeId != kDwgTypeBlockHeader) return;
  TDWG_BlockHeader& block = *static_cast<TDWG_BlockHeader*>(ref->obj);
  const auto* array = dynamic_cast<const TDWG_MInsert*>(&_entity);
  const std::uint32_t columns = array ? std::max(array->numcols, 1u) : 1;
  const std::uint32_t rows = array ? std::max(array->numrows, 1u) : 1;
  for (std::uint32_t row = 0; row < rows; ++row)
    for (std::uint32_t column = 0; column < columns; ++column) {
      if (columns * std::uint64_t{rows} > 1) {
        if (!expansion.Room()) return;
        expansion.Place();
      }
      const TDWG_BlockPlacement placement{
          _entity.extrusion, _entity.scale, _entity.rotation, _entity.insertionPoint,
          array ? TDWG_3D{column * array->col_spacing, row * array->row_spacing, 0} : TDWG_3D{}};
      if (!BuildBlockCopy(_entity, block, placement)) return;
    }
}

bool TDWG_Reader::BuildBlockCopy(const TDWG_Object& _entity, TDWG_BlockHeader& _block,
                                 const TDWG_BlockPlacement& _placement) {
  const TDWG_Matrix saved = dwgTransform.GetTransformInsert();
  dwgTransform.PrepareMatrixInsert(_placement);
  // A scale, a rotation, a spacing or a point that is not a usable number would put every copy
  // nowhere.
  if (!dwgTransform.arTransformInsert.IsFinite()) {
    dwgTransform.arTransformInsert = saved;
    ++unusableEntities;
    return false;
  }
  if (!expansion.Enter(BlockId(_block))) {
    dwgTransform.arTransformInsert = saved;
    return false;
  }
  if (_block.losesEntities) placedLossyBlocks.insert(_block.index);
  dwgTransform.TransformInsert(_block.basePoint, saved);
  struct Restore {
    TDWG_Reader& Reader;
    const TDWG_Matrix& Saved;
    ~Restore() {
      Reader.dwgTransform.SetTransformInsert(Saved);
      Reader.expansion.Leave();
    }
  } restore{*this, saved};

  const TDWG_Layer* insertLayer = DwgLayerOf(_entity.layer);
  const TGIS_Color insertColor = EntityColor(_entity);
  for (TDWG_Object* e = FirstEntity(_block); e && expansion.Room(); e = NextEntity(_block, *e)) {
    expansion.Place();
    if (!PlacedByInserts(*e)) continue;
    BuildEntity(*e);
    TGIS_Shape* shape = e->shp;
    if (!shape) continue;
    const std::int16_t index = e->color.index();
    if (index == 0 || index == 256) SetShapeColor(*shape, insertColor);
    if (insertLayer) {
      shape->SetField("DWG_LAYER", insertLayer->name);
      if (insertLayer->IsHidden()) shape->SetIsHidden(true);
    }
    if (_entity.invisible != 0) shape->SetIsHidden(true);
  }
  return true;
}
