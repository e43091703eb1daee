#pragma once

#include <memory>
#include <string>

#include "drawing/vcl_types.h"
#include "foundation/shared_types.h"
#include "styling/params_feature.h"

// Style of the text labels shapes draw: whether and how they are placed, where their text comes
// from, the font, the box the text is laid out in, its position, alignment and rotation. The
// feature values style the box: its fill and its frame.
class TGIS_ParamsLabel : public TGIS_ParamsFeature {
 public:
  TGIS_ParamsLabel();

  bool Visible() const { return FVisible; }
  void SetVisible(bool _value) { Put(&TGIS_ParamsLabel::FVisible, _value); }
  // Labels take part in the collision test of the label area.
  bool Allocator() const { return FAllocator; }
  void SetAllocator(bool _value) { Put(&TGIS_ParamsLabel::FAllocator, _value); }
  // A text already drawn in this paint may be drawn again.
  bool Duplicates() const { return FDuplicates; }
  void SetDuplicates(bool _value) { Put(&TGIS_ParamsLabel::FDuplicates, _value); }
  // The attribute field giving the text when Value is empty; stored without enclosing brackets.
  const std::string& Field() const { return FField; }
  void SetField(const std::string& _value);
  // A text template the shape expands; empty for the value of Field.
  const std::string& Value() const { return FValue; }
  void SetValue(const std::string& _value) { Put(&TGIS_ParamsLabel::FValue, _value); }
  TGIS_LabelAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TGIS_LabelAlignment _value) { Put(&TGIS_ParamsLabel::FAlignment, _value); }
  TGIS_LabelPositions Position() const { return FPosition; }
  void SetPosition(TGIS_LabelPositions _value) { Put(&TGIS_ParamsLabel::FPosition, _value); }
  TGIS_ParamsField& PositionEx() { return FPositionEx; }
  const TGIS_ParamsField& PositionEx() const { return FPositionEx; }
  // A copy of the stored font whose colour is evaluated for the served shape; the stored font
  // keeps its own colour, so one shape's colour never reaches another shape or a saved style.
  TFont Font() const;
  // Stores a copy (its colour through GisColorNonZero) unless it equals the stored font.
  void SetFont(const TFont& _value);
  TGIS_ParamsField& FontColorEx() { return FFontColorEx; }
  const TGIS_ParamsField& FontColorEx() const { return FFontColorEx; }
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t _value) { Put(&TGIS_ParamsLabel::FHeight, _value); }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t _value) { Put(&TGIS_ParamsLabel::FWidth, _value); }
  double Rotate() const { return GetParamRotate(FRotate, FRotateEx); }
  void SetRotate(double _value) { Put(&TGIS_ParamsLabel::FRotate, _value); }
  TGIS_ParamsField& RotateEx() { return FRotateEx; }
  const TGIS_ParamsField& RotateEx() const { return FRotateEx; }

  // Every stored value equal to `_other`'s (a field-driven value by its field link): a shape
  // drawn with either looks the same. A NaN never equals.
  bool SameValues(const TGIS_ParamsLabel& _other) const;
  std::size_t ValuesHash() const;
  void CopyValues(const TGIS_ParamsAbstract* _source) override;
  // The font keys are read at once into this label's font, without counting a change.
  void LoadFromIni(TGIS_Ini& _ini) override;
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;
  void CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) override;

 private:
  bool FVisible = true;
  bool FAllocator = true;
  bool FDuplicates = true;
  std::string FField;
  std::string FValue;
  TGIS_LabelAlignment FAlignment = gisLabelAlignmentLeftJustify;
  TGIS_LabelPositions FPosition{gisLabelPositionUpRight};
  TGIS_ParamsField FPositionEx{this};
  TFont FFont;
  TGIS_ParamsField FFontColorEx{this};
  int32_t FHeight = 2500;
  int32_t FWidth = 2500;
  double FRotate = 0;
  TGIS_ParamsField FRotateEx{this};
};
