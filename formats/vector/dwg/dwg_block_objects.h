#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_object.h"

// Block definitions and layouts: what decides which entities a build visits and where a block's
// entities are placed.

class TDWG_BlockHeader : public TDWG_Object {
 public:
  TDWG_BlockHeader() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;

  std::string name;
  std::uint8_t flag64 = 0;
  std::uint32_t xRefPlus = 0;
  std::uint8_t xdep = 0;
  std::uint8_t anonymous = 0;
  std::uint8_t hasAttrs = 0;
  std::uint8_t blkIsXRef = 0;
  std::uint8_t xRefOverLaid = 0;
  std::uint8_t loaded = 0;
  std::uint32_t ownedObjectCount = 0;
  TDWG_3D basePoint;
  std::string xRefPName;
  std::uint32_t insertCount = 0;
  std::string blockDesc;
  std::uint32_t previewData = 0;
  TDWG_ObjectRef* blockControlHandle = nullptr;
  TDWG_ObjectRef* nullHandle = nullptr;
  TDWG_ObjectRef* blockEntityHandle = nullptr;
  TDWG_ObjectRef* firstEntityHandle = nullptr;
  TDWG_ObjectRef* lastEntityHandle = nullptr;
  std::vector<TDWG_ObjectRef*> entities;
  TDWG_ObjectRef* endBlkEntityHandle = nullptr;
  std::vector<TDWG_ObjectRef*> insertHandles;
  TDWG_ObjectRef* layoutHandle = nullptr;
  // Whether the list of entities leaves out entities the block owns, or names entities that
  // are not there: the block was stored damaged, and its copies lack entities.
  bool losesEntities = false;
  // The cursor of the reader's walk over `entities`.
  std::uint32_t it = 0;
};

// The entity that opens a block definition.
class TDWG_Block : public TDWG_Object {
 public:
  TDWG_Block() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;

  std::string name;
};

// The entities that close a block definition (ENDBLK) and a list of sub-entities (SEQEND).
class TDWG_EndBlk : public TDWG_Object {
 public:
  TDWG_EndBlk() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
};
using TDWG_Seqend = TDWG_EndBlk;

class TDWG_Layout : public TDWG_Object {
 public:
  TDWG_Layout() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;

  std::string page_setup_name;
  std::string printer_or_config;
  std::uint32_t plot_layout_flags = 0;
  double left_margin = 0;
  double bottom_margin = 0;
  double right_margin = 0;
  double top_margin = 0;
  double paper_width = 0;
  double paper_height = 0;
  std::string paper_size;
  TDWG_2D plot_origin;
  std::uint32_t paper_units = 0;
  std::uint32_t plot_rotation = 0;
  std::uint32_t plot_type = 0;
  TDWG_2D window_min;
  TDWG_2D window_max;
  std::string plot_view_name;
  double real_world_units = 0;
  double drawing_units = 0;
  std::string current_style_sheet;
  std::uint32_t scale_type = 0;
  double scale_factor = 0;
  TDWG_2D paper_image_origin;
  std::uint32_t shade_plot_mode = 0;
  std::uint32_t shade_plot_res_level = 0;
  std::uint32_t shade_plot_custom_dpi = 0;
  std::string layout_name;
  std::uint32_t tab_order = 0;
  std::uint32_t flags = 0;
  TDWG_3D ucs_origin;
  TDWG_2D minimum_limits;
  TDWG_2D maximum_limits;
  TDWG_3D ins_point;
  TDWG_3D ucs_x_axis;
  TDWG_3D ucs_y_axis;
  double elevation = 0;
  std::uint32_t orthoview_type = 0;
  TDWG_3D extent_min;
  TDWG_3D extent_max;
  std::uint32_t viewport_count = 0;
  TDWG_ObjectRef* plot_view_handle = nullptr;
  TDWG_ObjectRef* assoc_paperspace_block_hdl = nullptr;
  TDWG_ObjectRef* last_active_viewport_handle = nullptr;
  TDWG_ObjectRef* base_ucs_handle = nullptr;
  TDWG_ObjectRef* named_ucs_handle = nullptr;
  std::vector<TDWG_ObjectRef*> viewport_handles;
};
