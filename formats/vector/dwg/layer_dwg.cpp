/*
 * Loads a drawing into a vector layer: shapes from its entities, sub-layers from its layer table,
 * and read warnings from what the reader noted. SetUp starts afresh and Rebuild reuses the drawing
 * already read; both go through BuildBusy, which builds the shapes, sorts them onto sub-layers and
 * then collects the warnings. The parsed drawing stays in dwgFile between calls, and the layout
 * methods answer from it.
 */
#include "formats/vector/dwg/layer_dwg.h"

#include "formats/vector/cad_numbers.h"
#include "formats/vector/dwg/dwg_file.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/dwg_table_objects.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "vector/sub_layer_vector.h"
#include "viewer/viewer.h"

namespace {

// Sub-type members 1 and 4.
constexpr std::uint32_t kDwgSubType = 0x12;

// Only the first "%s" is replaced, and a text without one comes back unchanged: "Read %s" with the
// name "plan" gives "Read plan".
std::string WithName(std::string _text, const std::string& _name) {
  const std::size_t at = _text.find("%s");
  if (at != std::string::npos) _text.replace(at, 2, _name);
  return _text;
}

}  // namespace

TGIS_LayerDWG::TGIS_LayerDWG() {
  FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(kDwgSubType);
}

TGIS_LayerDWG::~TGIS_LayerDWG() = default;

void TGIS_LayerDWG::BuildBusy() {
  // Pairs BusyPrepare with BusyRelease through a local object, so the release also runs when
  // reading or building throws. A layer without a viewer skips both calls.
  struct BusyLevel {
    TGIS_LayerDWG& Layer;
    explicit BusyLevel(TGIS_LayerDWG& _layer) : Layer(_layer) {
      if (Layer.Viewer())
        Layer.Viewer()->BusyPrepare(&Layer,
                                    WithName(GisResourceText(GIS_RS_BUSY_READ), Layer.Name()));
    }
    ~BusyLevel() {
      if (Layer.Viewer()) Layer.Viewer()->BusyRelease(&Layer);
    }
  } busy(*this);
  // The drawing is parsed only when none is held. A call from Rebuild finds one and goes straight
  // on to building shapes.
  if (!dwgFile) {
    dwgFile = std::make_unique<TGIS_DWGFile>(Path());
    // A stream given to the layer is read instead of the file at the path.
    if (Stream())
      dwgFile->Read(*Stream());
    else
      dwgFile->Read();
  }
  // Passed on at every build and ahead of BuildShapes, so a budget changed since the last build
  // applies to this one.
  dwgFile->Reader().SetExpansionBudget(expansionBudget);
  dwgFile->BuildShapes(*this);
  placeOnSubLayers();
  // Warnings of an earlier build are dropped first, or each Rebuild would add the same ones again.
  ClearReadWarnings();
  // The reader's counts and marks are looked at after BuildShapes, so that trouble met while
  // building is reported along with trouble met while reading. Each condition stands alone, and
  // one drawing can raise several warnings.
  const TDWG_Reader& reader = dwgFile->Reader();
  if (reader.damagedMapSections > 0)
    AddReadWarning("the object map fails its check in " +
                   std::to_string(reader.damagedMapSections) +
                   " sections: objects it lists may be missing");
  if (reader.classesMissing)
    AddReadWarning("the classes section cannot be found: objects of the drawing's own classes "
                   "(multileaders among them) are left out");
  if (reader.classesCheckFailed)
    AddReadWarning("the classes section fails its check: objects of the drawing's own classes "
                   "(multileaders among them) may be read wrongly or left out");
  if (reader.headerCheckFailed)
    AddReadWarning("the header variables fail their check: the drawing's settings and the "
                   "blocks they name may be wrong");
  if (reader.misplacedObjects > 0)
    AddReadWarning("the object map leads to " + std::to_string(reader.misplacedObjects) +
                   " objects of another handle: objects it lists may be missing");
  if (reader.spaceMissing)
    AddReadWarning("the model space resolves to no block of the drawing: its entities are not "
                   "read");
  if (reader.spaceListBroken)
    AddReadWarning("the model space's list of entities names objects that are not there or "
                   "leaves out entities of the space: entities may be missing");
  if (reader.PlacedBlocksLosingEntities() > 0)
    AddReadWarning("the definitions of " + std::to_string(reader.PlacedBlocksLosingEntities()) +
                   " placed blocks name entities that are not there or leave out entities of "
                   "the block: their copies may lack entities");
  if (reader.failedObjectChecks > 0)
    AddReadWarning(std::to_string(reader.failedObjectChecks) +
                   " drawing objects fail their check (their bytes were changed) and are left out");
  if (reader.damagedObjects > 0)
    AddReadWarning(std::to_string(reader.damagedObjects) +
                   " drawing objects are damaged: what they hold may be missing");
  if (reader.dimensionsWithoutBlock > 0)
    AddReadWarning(std::to_string(reader.dimensionsWithoutBlock) +
                   " dimensions have no block that draws them: they are left out");
  if (reader.unusableEntities > 0)
    AddReadWarning(cad::UnusableEntitiesWarning(reader.unusableEntities));
  if (reader.Expansion().CapReached()) AddReadWarning(reader.Expansion().CapWarning());
  if (reader.Expansion().DepthReached()) AddReadWarning(reader.Expansion().DepthWarning());
  if (reader.Expansion().CycleReached()) AddReadWarning(reader.Expansion().CycleWarning());
}

void TGIS_LayerDWG::placeOnSubLayers() {
  // The layer table goes first, so that sub-layers get their visibility from the drawing,
  // including layers that hold no shape. Of several layers with the same name, the first one found
  // decides; objects of other kinds fail the cast and are passed over.
  for (const auto& object : dwgFile->Reader().dwgObjects)
    if (const auto* table = dynamic_cast<const TDWG_Layer*>(object.get()))
      if (!subLayers.Find(table->name)) subLayers.Create(table->name, !table->IsHidden());
  const int field = FindField("DWG_LAYER");
  for (const auto& shape : FItems) {
    // An entity whose layer does not resolve has none, and no sub-layer hides it.
    const TGIS_Variant layer = shape->GetFieldNumber(field);
    if (layer.IsMissing()) continue;
    const std::string name = GisVarToStrOrEmpty(layer);
    TGIS_SubLayerVector* sub = subLayers.Find(name);
    // A name the table does not hold gets a visible sub-layer of its own, which later shapes with
    // that name then find.
    shape->SetLayer(sub ? sub : subLayers.Create(name, true));
  }
}

void TGIS_LayerDWG::SetUp() {
  TGIS_LayerVector::SetUp();
  // Dropping the old drawing is what makes BuildBusy read again, and clearing the sub-layers lets
  // their visibility be taken anew from the table.
  dwgFile.reset();
  subLayers.Clear();
  try {
    BuildBusy();
  } catch (...) {
    // A drawing that failed part-way must not be kept: Rebuild and the layout methods take a
    // non-null dwgFile as one that was read. The error itself still goes to the caller.
    dwgFile.reset();
    throw;
  }
  SetIsModified(false);
  // A layer read from a stream may have no file at its path, so the time is taken only when the
  // file exists.
  if (GisFileExistsNoRaise(Path())) FAge = GisFileDateTime(Path());
  FFileInfo = "AutoCAD DWG";
}

// Builds the shapes again from the drawing in memory, and does nothing before a successful SetUp.
// The sub-layers are not cleared here, so those already present are found by name and keep their
// state.
void TGIS_LayerDWG::Rebuild() {
  if (!dwgFile) return;
  RevertShapes();
  BuildBusy();
  SetIsModified(false);
}

// With no drawing held, the index is -1 and the count below is 0.
std::int32_t TGIS_LayerDWG::LayoutIndex() const { return dwgFile ? dwgFile->LayoutIndex() : -1; }

void TGIS_LayerDWG::SetLayoutIndex(std::int32_t _value) {
  // Without a drawing the value is dropped, not kept for a later SetUp. Nothing here calls
  // Rebuild; that is left to the caller.
  if (dwgFile) dwgFile->SetLayoutIndex(_value);
}

std::int32_t TGIS_LayerDWG::LayoutCount() const { return dwgFile ? dwgFile->LayoutCount() : 0; }

std::string TGIS_LayerDWG::getLayoutName(std::int32_t _idx) const {
  // The index is handed on unchecked; only the lack of a drawing is dealt with here, by an empty
  // name.
  return dwgFile ? dwgFile->getLayoutName(_idx) : std::string();
}
