/*
 * Decodes block headers, the entities that open and close a block, and layouts from the drawing's
 * bit stream. Each ReadObject takes the common part first, then its own values in stored order,
 * then its handles. Nothing in the stream marks a field, so a value read out of order, or under
 * the wrong version test, shifts what follows. Counts met among the values set the lengths of the
 * handle arrays read later.
 */
#include "formats/vector/dwg/dwg_block_objects.h"

#include "formats/vector/dwg/dwg_reader.h"

namespace {

constexpr std::uint32_t kByteBits = 8;

}  // namespace

void TDWG_BlockHeader::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  name = in.ReadTV();
  flag64 = in.ReadB();
  xRefPlus = in.ReadBS();
  xdep = in.ReadB();
  anonymous = in.ReadB();
  hasAttrs = in.ReadB();
  blkIsXRef = in.ReadB();
  xRefOverLaid = in.ReadB();
  if (IsR2000On()) loaded = in.ReadB();
  // Stays 0 for an external reference, so the entities array below is then read with a count of 0.
  if (Is2004() && blkIsXRef == 0) ownedObjectCount = in.ReadBL();
  basePoint = in.Read3BD();
  xRefPName = in.ReadTV();
  if (IsR2000On()) {
    // One non-zero byte per insert of the block, then a zero byte.
    for (;;) {
      // The number of inserts is not stored, only counted: bytes 1, 1, 0 give insertCount 2.
      CheckedCount(1, kByteBits);
      if (in.ReadRC() == 0) break;
      ++insertCount;
    }
    blockDesc = in.ReadTV();
    previewData = in.ReadBL();
    // The product is taken in 64 bits, since 0x20000000 bytes are already 2^32 bits.
    in.SkipBits(std::int64_t{CheckedCount(previewData, kByteBits)} * kByteBits);
  }
  blockControlHandle = GetH();
  subEntityHandle = blockControlHandle;
  ReadReactors();
  ReadXDicHandle();
  nullHandle = GetH();
  blockEntityHandle = GetH();
  // In the other cases both references stay null, which FindBlocksLosingEntities and
  // ListKeepsEntity allow for.
  if (!Is2004() && blkIsXRef == 0 && xRefOverLaid == 0) {
    firstEntityHandle = GetH();
    lastEntityHandle = GetH();
  }
  if (Is2004()) ReadHandleArray(entities, ownedObjectCount);
  endBlkEntityHandle = GetH();
  if (IsR2000On()) {
    // Relies on insertCount from the byte run above, so the data must be read before the handles.
    ReadHandleArray(insertHandles, insertCount);
    layoutHandle = GetH();
  }
}

void TDWG_Block::ReadObject() {
  ReadCommon();
  name = Data().ReadTV();
  ReadCommonHandles();
}

void TDWG_EndBlk::ReadObject() {
  ReadCommon();
  ReadCommonHandles();
}

void TDWG_Layout::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  page_setup_name = in.ReadTV();
  printer_or_config = in.ReadTV();
  plot_layout_flags = in.ReadBS();
  left_margin = in.ReadBD();
  bottom_margin = in.ReadBD();
  right_margin = in.ReadBD();
  top_margin = in.ReadBD();
  paper_width = in.ReadBD();
  paper_height = in.ReadBD();
  paper_size = in.ReadTV();
  plot_origin = in.Read2BD();
  paper_units = in.ReadBS();
  plot_rotation = in.ReadBS();
  plot_type = in.ReadBS();
  window_min = in.Read2BD();
  window_max = in.Read2BD();
  if (!Is2004()) plot_view_name = in.ReadTV();
  real_world_units = in.ReadBD();
  drawing_units = in.ReadBD();
  current_style_sheet = in.ReadTV();
  scale_type = in.ReadBS();
  scale_factor = in.ReadBD();
  paper_image_origin = in.Read2BD();
  if (Is2004()) {
    shade_plot_mode = in.ReadBS();
    shade_plot_res_level = in.ReadBS();
    shade_plot_custom_dpi = in.ReadBS();
  }
  layout_name = in.ReadTV();
  tab_order = in.ReadBS();
  flags = in.ReadBS();
  ucs_origin = in.Read3BD();
  minimum_limits = in.Read2RD();
  maximum_limits = in.Read2RD();
  ins_point = in.Read3BD();
  ucs_x_axis = in.Read3BD();
  ucs_y_axis = in.Read3BD();
  elevation = in.ReadBD();
  orthoview_type = in.ReadBS();
  extent_min = in.Read3BD();
  extent_max = in.Read3BD();
  if (Is2004()) viewport_count = in.ReadBL();
  subEntityHandle = GetH();
  ReadReactors();
  ReadXDicHandle();
  if (Is2004()) plot_view_handle = GetH();
  assoc_paperspace_block_hdl = GetH();
  last_active_viewport_handle = GetH();
  base_ucs_handle = GetH();
  named_ucs_handle = GetH();
  // Uses the viewport_count read with the data; the array closes the layout's handles.
  if (Is2004()) ReadHandleArray(viewport_handles, viewport_count);
}
