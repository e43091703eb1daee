#pragma once

#include <cstdint>
#include <string>

#include "formats/vector/dwg/dwg_object.h"

// Dimensions, drawn by the block each refers to (`block`): the reader builds that block's entities
// where the drawing shows them. Their definition points and values are read so that the stream
// stays in step; they build no shape of their own.
class TDWG_DimensionCommon : public TDWG_Object {
 public:
  TDWG_DimensionCommon() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;

  TDWG_3D extrusion;
  TDWG_2D text_midpt;
  double ecs_12 = 0;
  std::uint8_t flags_1 = 0;
  std::string user_text;
  double text_rot = 0;
  double horiz_dir = 0;
  TDWG_3D ins_scale;
  double ins_rotation = 0;
  std::uint32_t attachmentPoint = 0;
  std::uint32_t lspace_style = 0;
  double lspace_factor = 0;
  double act_measurement = 0;
  TDWG_2D _12_pt;
  TDWG_3D _10_pt;
  TDWG_3D _13_pt;
  TDWG_3D _14_pt;
  TDWG_3D _15_pt;
  TDWG_ObjectRef* dimstyle = nullptr;
  TDWG_ObjectRef* block = nullptr;

 protected:
  // The definition points and values of the kind of dimension, after the common part.
  virtual void ReadKind() = 0;
};

class TDWG_DimensionOrdinate : public TDWG_DimensionCommon {
 public:
  std::uint8_t flags_2 = 0;

 protected:
  void ReadKind() override;
};

class TDWG_DimensionLinear : public TDWG_DimensionCommon {
 public:
  double ext_line_rot = 0;
  double dim_rot = 0;

 protected:
  void ReadKind() override;
};

class TDWG_DimensionAligned : public TDWG_DimensionCommon {
 public:
  double ext_line_rot = 0;

 protected:
  void ReadKind() override;
};

class TDWG_DimensionAng2Ln : public TDWG_DimensionCommon {
 public:
  TDWG_2D _16_pt;

 protected:
  void ReadKind() override;
};

class TDWG_DimensionAng3pt : public TDWG_DimensionCommon {
 protected:
  void ReadKind() override;
};

class TDWG_DimensionRadius : public TDWG_DimensionCommon {
 public:
  double leader_len = 0;

 protected:
  void ReadKind() override;
};

class TDWG_DimensionDiameter : public TDWG_DimensionCommon {
 public:
  double leader_len = 0;

 protected:
  void ReadKind() override;
};
