#pragma once

#include <cstdint>
#include <vector>

#include "formats/vector/dwg/dwg_object.h"

// A block reference. It builds no shape of its own: the reader builds the entities of its block
// inside the insert's transformation.
class TDWG_Insert : public TDWG_Object {
 public:
  TDWG_Insert() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;

  TDWG_3D insertionPoint;
  TDWG_3D scale;
  std::uint8_t flags = 0;
  double rotation = 0;
  TDWG_3D extrusion;
  TDWG_ObjectRef* blockHeaderHandle = nullptr;
  TDWG_ObjectRef* firstAttribHandle = nullptr;
  TDWG_ObjectRef* lastAttribHandle = nullptr;
  TDWG_ObjectRef* seqendHandle = nullptr;
  std::uint32_t owned_obj_count = 0;
  std::vector<TDWG_ObjectRef*> attrib_handles;
  std::uint8_t hasAttr = 0;

 protected:
  // What a kind of insert reads between its attribute flag and its handles.
  virtual void ReadArray() {}
};

// An insert with columns and rows: the block is placed at each cell, the columns and rows
// spaced in the insert's rotated axes.
class TDWG_MInsert : public TDWG_Insert {
 public:
  std::uint32_t numcols = 0;
  std::uint32_t numrows = 0;
  double col_spacing = 0;
  double row_spacing = 0;

 protected:
  void ReadArray() override;
};
