/*
 * Reads dimensions in two layers: the common ReadObject takes the shared values, calls the
 * ReadKind of the actual kind for its definition points, then returns to read the handles. The
 * kinds store much the same points in different orders, so their readers cannot be merged or
 * sorted alike.
 */
#include "formats/vector/dwg/dwg_dimensions.h"

#include "formats/vector/dwg/dwg_reader.h"

void TDWG_DimensionCommon::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  extrusion = in.Read3BD();
  text_midpt = in.Read2RD();
  ecs_12 = in.ReadBD();
  flags_1 = in.ReadRC();
  user_text = in.ReadTV();
  text_rot = in.ReadBD();
  horiz_dir = in.ReadBD();
  ins_scale = in.Read3BD();
  ins_rotation = in.ReadBD();
  // Older drawings do not store these four, which then keep their zero defaults.
  if (IsR2000On()) {
    attachmentPoint = in.ReadBS();
    lspace_style = in.ReadBS();
    lspace_factor = in.ReadBD();
    act_measurement = in.ReadBD();
  }
  // Must stay between the shared values and the handles, as the kind's own values are stored
  // there.
  ReadKind();
  ReadCommonHandles();
  dimstyle = GetH();
  block = GetH();
}

void TDWG_DimensionOrdinate::ReadKind() {
  TDWG_Bits& in = Data();
  _12_pt = in.Read2RD();
  _10_pt = in.Read3BD();
  _13_pt = in.Read3BD();
  _14_pt = in.Read3BD();
  flags_2 = in.ReadRC();
}

void TDWG_DimensionLinear::ReadKind() {
  TDWG_Bits& in = Data();
  _12_pt = in.Read2RD();
  _13_pt = in.Read3BD();
  _14_pt = in.Read3BD();
  _10_pt = in.Read3BD();
  ext_line_rot = in.ReadBD();
  dim_rot = in.ReadBD();
}

// The same sequence as the linear kind, but without dim_rot at its end.
void TDWG_DimensionAligned::ReadKind() {
  TDWG_Bits& in = Data();
  _12_pt = in.Read2RD();
  _13_pt = in.Read3BD();
  _14_pt = in.Read3BD();
  _10_pt = in.Read3BD();
  ext_line_rot = in.ReadBD();
}

void TDWG_DimensionAng2Ln::ReadKind() {
  TDWG_Bits& in = Data();
  _12_pt = in.Read2RD();
  _16_pt = in.Read2RD();
  _13_pt = in.Read3BD();
  _14_pt = in.Read3BD();
  _15_pt = in.Read3BD();
  _10_pt = in.Read3BD();
}

void TDWG_DimensionAng3pt::ReadKind() {
  TDWG_Bits& in = Data();
  _12_pt = in.Read2RD();
  _10_pt = in.Read3BD();
  _13_pt = in.Read3BD();
  _14_pt = in.Read3BD();
  _15_pt = in.Read3BD();
}

void TDWG_DimensionRadius::ReadKind() {
  TDWG_Bits& in = Data();
  _12_pt = in.Read2RD();
  _10_pt = in.Read3BD();
  _15_pt = in.Read3BD();
  leader_len = in.ReadBD();
}

// _15_pt comes before _10_pt here, the reverse of the radius kind.
void TDWG_DimensionDiameter::ReadKind() {
  TDWG_Bits& in = Data();
  _12_pt = in.Read2RD();
  _15_pt = in.Read3BD();
  _10_pt = in.Read3BD();
  leader_len = in.ReadBD();
}
