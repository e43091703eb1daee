#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/vector/cad_multileader.h"
#include "formats/vector/dwg/dwg_object.h"

// A multileader (a custom class of the drawing, read from release 2000 on: earlier releases keep
// it as a proxy of other data), drawn as the exchange format's multileader is
// drawn: its leader lines, each run to its leader's connection point, and the leaders' doglegs
// when it draws them. Its text or block content is read where it lies in the data and not drawn;
// the style's overrides after it are read up to the dogleg's switch, then the handle references
// are read where the object's data says they start.
class TDWG_Multileader : public TDWG_Object {
 public:
  TDWG_Multileader() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  std::vector<cad::MultileaderRoot> roots;
  std::string text;
  TDWG_3D textLocation;
  std::uint32_t propertyOverrides = 0;
  std::uint8_t landingEnabled = 0;
  std::uint8_t doglegEnabled = 0;
  double landingDistance = 0;

 private:
  void ReadRoot(cad::MultileaderRoot& _root);
  void ReadTextContent();
  void ReadBlockContent();
};
