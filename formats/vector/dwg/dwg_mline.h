#pragma once

#include <cstdint>
#include <vector>

#include "formats/vector/dwg/dwg_object.h"

// A multiline, drawn as the exchange format's multiline is drawn: the line from its base point
// through its vertices, back to the base point when it is closed. The directions, the mitres and
// the parameters of its style's lines are read so that the stream stays in step.
class TDWG_MLine : public TDWG_Object {
 public:
  TDWG_MLine() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  double scale = 0;
  std::uint8_t justification = 0;
  TDWG_3D basePoint;
  TDWG_3D extrusion;
  // 1 open, 3 closed.
  std::uint32_t openClosed = 0;
  std::uint8_t linesInStyle = 0;
  std::vector<TDWG_3D> vertices;
  TDWG_ObjectRef* mlineStyle = nullptr;
};
