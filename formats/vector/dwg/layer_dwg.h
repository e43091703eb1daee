#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/vector/cad_sub_layers.h"
#include "formats/vector/read_warnings.h"
#include "vector/layer_vector.h"

class TGIS_DWGFile;

// The read-only vector layer of a drawing (".dwg", releases R13, R14, 2000 and 2004). Set-up
// reads the whole drawing and builds the entities of one layout (model space by default) into
// in-memory shapes with the fields DWG_HANDLE, DWG_LAYER and DWG_LABEL and styles of their own;
// the decoded drawing stays in memory, so that another layout can be chosen and rebuilt without
// reading the file again. A stream given to the layer (Stream) is read instead of the file at
// the path, from its start. Any other release raises "000 Unsupported DWG version : %s%d". What a
// build left out (entities with unusable numbers, copies beyond the expansion's cap) is told in
// the read warnings. Each layer of the drawing is a sub-layer (switched off where the drawing has
// the layer off or frozen), as a DXF drawing's are, and every shape points at the sub-layer of its
// DWG_LAYER; they are made anew at set-up and kept, with their switches, through a Rebuild.
class TGIS_LayerDWG : public TGIS_LayerVector, public TGIS_ReadWarnings {
 public:
  TGIS_LayerDWG();
  ~TGIS_LayerDWG() override;

  void SetUp() override;
  // Removes every shape and builds the layout LayoutIndex names from the drawing already read;
  // before set-up it does nothing.
  void Rebuild();

  // The chosen layout; -1 and ignored on writing before set-up. A new choice takes effect at the
  // next Rebuild; a position outside the layouts counts as -1 (model space).
  std::int32_t LayoutIndex() const;
  void SetLayoutIndex(std::int32_t _value);
  // 0 before set-up.
  std::int32_t LayoutCount() const;
  // Empty before set-up and for a position outside the layouts.
  std::string getLayoutName(std::int32_t _idx) const;
  std::string LayoutName(std::int32_t _idx) const { return getLayoutName(_idx); }

  // The most entities the expansion of block references may visit in one build; 0 (the
  // default) takes the cap for the file's size.
  std::int64_t ExpansionBudget() const { return expansionBudget; }
  void SetExpansionBudget(std::int64_t _value) { expansionBudget = _value; }

 private:
  // Builds into this layer inside a busy level of the viewer, closed also on error.
  void BuildBusy();
  // Gives the drawing's layers their sub-layers, in the order of its layer table, and points
  // every shape on a layer at the sub-layer of its layer (one of its own for a name the table
  // lacks).
  void placeOnSubLayers();

  std::unique_ptr<TGIS_DWGFile> dwgFile;
  std::int64_t expansionBudget = 0;
  cad::SubLayers subLayers{*this, "DWG_LAYER"};
};
