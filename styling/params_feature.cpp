/*
 * Stores, copies and persists the fill, outline, smart-size and legend values that the feature
 * styles share. Setters first find the write target, then change it and count the change there.
 * The Register and Write helpers come in matching pairs of key groups, so that a subclass can
 * place its own keys between them; the group name, such as "Area", becomes the key prefix.
 * Pictures set by a program are copied through the installed hooks, while pictures read from a
 * style file are already held ones and are stored as they come.
 */
#include "styling/params_feature.h"

#include "foundation/color_non_zero.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "styling/ini_accessor.h"
#include "styling/picture_hooks.h"
#include "styling/style_readers.h"

namespace {

// A held copy of a bitmap from outside the styles; copying pixels is the drawing layer's work,
// so a program that hands a style a bitmap but installed no picture hooks is told so.
styling::StyleBitmap CopyOf(const TBitmap* _source) {
  // Nil is handled before the hooks are looked up, so clearing a bitmap works in a program that
  // installed none.
  if (!_source) return {};
  const styling::PictureHooks hooks = styling::InstalledPictureHooks();
  if (!hooks.Copy) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNIMPLEMENTED), "Bitmap", 0);
  return hooks.Copy(*_source);
}

}  // namespace

void TGIS_ParamsFeature::SetColor(uint32_t _value) {
  // The colour is adjusted before Put sees it, so what is stored, and what later values are
  // compared with, is the adjusted colour.
  Put(&TGIS_ParamsFeature::FColor, GisColorNonZero(_value));
}

void TGIS_ParamsFeature::SetOutlineColor(uint32_t _value) {
  Put(&TGIS_ParamsFeature::FOutlineColor, GisColorNonZero(_value));
}

void TGIS_ParamsFeature::SetOutlineBackcolor(uint32_t _value) {
  Put(&TGIS_ParamsFeature::FOutlineBackcolor, GisColorNonZero(_value));
}

void TGIS_ParamsFeature::StoreBitmap(styling::StyleBitmap TGIS_ParamsFeature::*_field,
                                     const TBitmap* _value) {
  auto& target = static_cast<TGIS_ParamsFeature&>(GetWriteTarget());
  // Compares identity, not pixels: handing back the pointer that Bitmap() returned does nothing,
  // while an equal picture in another object is copied and counted. Nil on an empty field ends
  // here too.
  if ((target.*_field).get() == _value) return;
  // The copy is made before the assignment, so if the hooks are missing and CopyOf throws, the old
  // picture stays and no change is counted.
  target.*_field = CopyOf(_value);
  target.Touch();
}

void TGIS_ParamsFeature::StoreReadBitmap(styling::StyleBitmap TGIS_ParamsFeature::*_field,
                                         styling::StyleBitmap _value) {
  auto& target = static_cast<TGIS_ParamsFeature&>(GetWriteTarget());
  // Every picture read is stored as new, the default given back for "nil" too, as a copy was.
  if (!(target.*_field) && !_value) return;
  // No copy through the hooks is needed, since the reader delivers a held picture that can be
  // moved in.
  target.*_field = std::move(_value);
  target.Touch();
}

void TGIS_ParamsFeature::SetBitmap(const TBitmap* _value) {
  StoreBitmap(&TGIS_ParamsFeature::FBitmap, _value);
}

void TGIS_ParamsFeature::TakeBitmap(std::unique_ptr<TGIS_Bitmap> _value) {
  // SetBitmap stores a copy, so the passed object is not kept; it is destroyed when the parameter
  // goes out of scope, also when the copy throws.
  SetBitmap(_value.get());
}

void TGIS_ParamsFeature::SetOutlineBitmap(const TBitmap* _value) {
  StoreBitmap(&TGIS_ParamsFeature::FOutlineBitmap, _value);
}

void TGIS_ParamsFeature::TakeOutlineBitmap(std::unique_ptr<TGIS_Bitmap> _value) {
  SetOutlineBitmap(_value.get());
}

void TGIS_ParamsFeature::CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) {
  // Subclasses append their links after these three. The positions identify a link across objects
  // of one class, so a new link must not depend on the state of the object.
  _links.insert(_links.end(), {&FColorEx, &FOutlineWidthEx, &FOutlineColorEx});
}

void TGIS_ParamsFeature::CopyValues(const TGIS_ParamsAbstract* _source) {
  // A feature has no defaults of its own: a nil source reaches here already replaced by a new
  // object of the concrete class.
  if (const auto* source = dynamic_cast<const TGIS_ParamsFeature*>(_source)) {
    FShowLegend = source->FShowLegend;
    FSmartSize = source->FSmartSize;
    FSmartSizeField = source->FSmartSizeField;
    // The colour, outline width and outline colour are read through their getters, which resolve
    // the field link, so the copy keeps the value in effect at the time of copying. The links are
    // copied beside them. The other values, including the outline back colour, have no link and
    // are taken raw.
    FColor = source->Color();
    FColorEx.Assign(&source->FColorEx);
    // The held picture is assigned directly, so copying a style works without picture hooks.
    FBitmap = source->FBitmap;
    FPattern = source->FPattern;
    FOutlineStyle = source->FOutlineStyle;
    FOutlineWidth = source->OutlineWidth();
    FOutlineWidthEx.Assign(&source->FOutlineWidthEx);
    FOutlineColor = source->OutlineColor();
    FOutlineBackcolor = source->FOutlineBackcolor;
    FOutlineColorEx.Assign(&source->FOutlineColorEx);
    FOutlineBitmap = source->FOutlineBitmap;
    FOutlinePattern = source->FOutlinePattern;
  }
  // Runs for any source, also one that is no feature style; in that case the values above stay
  // unchanged.
  TGIS_ParamsVector::CopyValues(_source);
}

void TGIS_ParamsFeature::RegisterFillReaders(const TGIS_Ini& _ini, const std::string& _group) {
  // Each reader gets the current value as its default and a callback that stores through the
  // setter. The callback captures this object, which therefore has to outlive the pass.
  AddReader(_group + ".Color", T_readColor([this](uint32_t v) { SetColor(v); }, Color()));
  AddFieldReaders(_ini, _group + ".ColorEx", FColorEx);
  AddReader(_group + ".Bitmap",
            T_readBitmapSafe(
                [this](styling::StyleBitmap v) {
                  // Goes to StoreReadBitmap instead of SetBitmap, which would demand the Copy hook
                  // for a picture that is already held.
                  StoreReadBitmap(&TGIS_ParamsFeature::FBitmap, std::move(v));
                },
                FBitmap));
  AddReader(_group + ".Pattern",
            T_readPattern([this](TBrushStyle v) { SetPattern(v); }, Pattern()));
}

void TGIS_ParamsFeature::RegisterOutlineReaders(const TGIS_Ini& _ini, const std::string& _group) {
  AddReader(_group + ".OutlineStyle",
            T_readPen([this](TPenStyle v) { SetOutlineStyle(v); }, OutlineStyle()));
  AddReader(_group + ".OutlineWidth",
            T_readInteger([this](int32_t v) { SetOutlineWidth(v); }, OutlineWidth()));
  // The link has its own keys below this prefix, for example "Area.OutlineWidthEx.Field", separate
  // from the plain width in "Area.OutlineWidth".
  AddFieldReaders(_ini, _group + ".OutlineWidthEx", FOutlineWidthEx);
  AddReader(_group + ".OutlineColor",
            T_readColor([this](uint32_t v) { SetOutlineColor(v); }, OutlineColor()));
  AddFieldReaders(_ini, _group + ".OutlineColorEx", FOutlineColorEx);
  AddReader(_group + ".OutlineBackcolor",
            T_readColor([this](uint32_t v) { SetOutlineBackcolor(v); }, OutlineBackcolor()));
  AddReader(
      _group + ".OutlineBitmap",
      T_readBitmapSafe(
          [this](styling::StyleBitmap v) {
            StoreReadBitmap(&TGIS_ParamsFeature::FOutlineBitmap, std::move(v));
          },
          FOutlineBitmap));
  AddReader(_group + ".OutlinePattern",
            T_readPattern([this](TBrushStyle v) { SetOutlinePattern(v); }, OutlinePattern()));
}

void TGIS_ParamsFeature::RegisterClosingReaders(const std::string& _group) {
  AddReader(_group + ".SmartSize",
            T_readInteger([this](int32_t v) { SetSmartSize(v); }, SmartSize()));
  // The smart-size field is a bare name, not a TGIS_ParamsField, so it has this one key and
  // neither a factor nor a scalable flag.
  AddReader(_group + ".SmartSizeEx.Field",
            T_readString([this](const std::string& v) { SetSmartSizeField(v); }, SmartSizeField()));
  AddReader(_group + ".ShowLegend",
            T_readBoolean([this](bool v) { SetShowLegend(v); }, ShowLegend()));
}

void TGIS_ParamsFeature::WriteFill(TGIS_Ini& _ini, const std::string& _group,
                                   const TGIS_ParamsFeature& _default) const {
  // Writes the resolved colour, not the raw field. The default goes through the same getter, so
  // both sides are compared in the same form.
  _ini.WriteColor(_group + ".Color", Color(), _default.Color());
  FColorEx.WriteToIni(_ini, _group + ".ColorEx", &_default.FColorEx);
  _ini.WriteBitmap(_group + ".Bitmap", Bitmap(), _default.Bitmap());
  _ini.WritePattern(_group + ".Pattern", Pattern(), _default.Pattern());
}

void TGIS_ParamsFeature::WriteOutline(TGIS_Ini& _ini, const std::string& _group,
                                      const TGIS_ParamsFeature& _default) const {
  // The keys must stay spelled as in RegisterOutlineReaders, since nothing else ties the two lists
  // together.
  _ini.WritePen(_group + ".OutlineStyle", OutlineStyle(), _default.OutlineStyle());
  _ini.WriteInteger(_group + ".OutlineWidth", OutlineWidth(), _default.OutlineWidth());
  FOutlineWidthEx.WriteToIni(_ini, _group + ".OutlineWidthEx", &_default.FOutlineWidthEx);
  _ini.WriteColor(_group + ".OutlineColor", OutlineColor(), _default.OutlineColor());
  FOutlineColorEx.WriteToIni(_ini, _group + ".OutlineColorEx", &_default.FOutlineColorEx);
  // The colour between the dashes of an outline is drawn, so it is kept too.
  _ini.WriteColor(_group + ".OutlineBackcolor", OutlineBackcolor(), _default.OutlineBackcolor());
  _ini.WriteBitmap(_group + ".OutlineBitmap", OutlineBitmap(), _default.OutlineBitmap());
  _ini.WritePattern(_group + ".OutlinePattern", OutlinePattern(), _default.OutlinePattern());
}

void TGIS_ParamsFeature::WriteClosing(TGIS_Ini& _ini, const std::string& _group,
                                      const TGIS_ParamsFeature& _default) const {
  // Kept apart from the outline so that a subclass can write its own keys before these, as
  // TGIS_ParamsArea does with its outline symbol.
  _ini.WriteInteger(_group + ".SmartSize", SmartSize(), _default.SmartSize());
  _ini.WriteString(_group + ".SmartSizeEx.Field", SmartSizeField(), _default.SmartSizeField());
  _ini.WriteBoolean(_group + ".ShowLegend", ShowLegend(), _default.ShowLegend());
}
