#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/vector/cad_text_label.h"
#include "formats/vector/dwg/dwg_object.h"
#include "styling/params_label.h"

// Texts of a drawing, each built into a point that shows its text as a label from the field
// "DWG_LABEL": single-line texts, attribute definitions and attributes, multi-line texts.

// Where a text's label goes from its point, by the text's horizontal and vertical alignment: on
// the side away from the text's anchor. MiddleCenter for alignments outside the table.
TGIS_LabelPosition DwgLabelPosition(std::uint32_t _hAlign, std::uint32_t _vAlign);

// A single-line text. An attribute definition reads its default value into `text`.
class TDWG_Text : public TDWG_Object {
 public:
  TDWG_Text() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  std::int8_t dataFlag = 0;
  double elevation = 0;
  TDWG_2D insertionPoint;
  TDWG_2D alignmentPoint;
  double rotationAngle = 0;
  double obliqueAngle = 0;
  double height = 0;
  double widthFactor = 0;
  std::string text;
  std::uint32_t generation = 0;
  std::uint32_t hAlign = 0;
  std::uint32_t vAlign = 0;
  double thickness = 0;
  TDWG_3D extrusion;
  TDWG_ObjectRef* style = nullptr;

 protected:
  // What a kind of text reads after the text's own data, before the handles.
  virtual void ReadAttribute() {}
  // The text its label shows.
  virtual std::string Label() const { return cad::TextLabel(text); }
};

// An attribute of an insert: its label shows its value.
class TDWG_Attrib : public TDWG_Text {
 public:
  std::string tag;
  std::uint32_t fieldLength = 0;
  std::int8_t flags = 0;

 protected:
  void ReadAttribute() override;
};

// An attribute definition of a block: its label shows its tag.
class TDWG_Attdef : public TDWG_Attrib {
 public:
  std::string prompt;

 protected:
  void ReadAttribute() override;
  std::string Label() const override { return tag; }
};

class TDWG_MText : public TDWG_Object {
 public:
  TDWG_MText() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  TDWG_3D insertionPoint;
  TDWG_3D extrusion;
  TDWG_3D xAxisDirection;
  double height = 0;
  double width = 0;
  std::uint32_t attachment = 0;
  std::uint32_t drawingDir = 0;
  double extHeight = 0;
  double extWidth = 0;
  std::string text;
  std::uint32_t lineSpacingStyle = 0;
  double lineSpacingFactor = 0;
  std::uint8_t unknown_bit = 0;
  std::uint32_t unknown_long = 0;
  TDWG_ObjectRef* styleHandle = nullptr;
};
