/*
 * Reads block references, single or in an array, in the order the stream holds them: placement,
 * attribute flag, array fields, then handles.
 */
#include "formats/vector/dwg/dwg_inserts.h"

#include "formats/vector/dwg/dwg_reader.h"

void TDWG_Insert::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  insertionPoint = in.Read3BD();
  if (IsR13R14()) {
    scale = in.Read3BD();
  } else {
    flags = in.ReadBB();
    switch (flags) {
      case 3:
        scale = {1, 1, 1};
        break;
      case 1:
        scale.x = 1;
        scale.y = in.ReadDD(1);
        scale.z = in.ReadDD(1);
        break;
      case 2:
        scale.x = in.ReadRD();
        scale.y = scale.x;
        scale.z = scale.x;
        break;
      // The first scale is the default for the other two, so an equal scale need not be stored
      // again in full.
      default:
        scale.x = in.ReadRD();
        scale.y = in.ReadDD(scale.x);
        scale.z = in.ReadDD(scale.x);
        break;
    }
  }
  rotation = in.ReadBD();
  extrusion = in.Read3BD();
  hasAttr = in.ReadB();
  if (Is2004() && hasAttr) owned_obj_count = in.ReadBL();
  // Empty for a plain insert; TDWG_MInsert reads its columns and rows here, before the handles.
  ReadArray();
  ReadCommonHandles();
  blockHeaderHandle = GetH();
  if (hasAttr) {
    if (Is2004()) {
      // Uses the count read before the array fields; earlier releases give only the first and last
      // attribute.
      ReadHandleArray(attrib_handles, owned_obj_count);
    } else {
      firstAttribHandle = GetH();
      lastAttribHandle = GetH();
    }
    seqendHandle = GetH();
  }
}

void TDWG_MInsert::ReadArray() {
  TDWG_Bits& in = Data();
  numcols = in.ReadBS();
  numrows = in.ReadBS();
  col_spacing = in.ReadBD();
  row_spacing = in.ReadBD();
}
