#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "drawing/gis_bitmap.h"
#include "drawing/vcl_types.h"
#include "styling/params_field.h"
#include "styling/params_vector.h"
#include "styling/style_bitmap.h"

// The engine's "no colour" (its transparent colour).
constexpr uint32_t kGisNoColor = 0x010816u;

// What every feature style shares: fill colour, bitmap and pattern, an outline pen, a smart-size
// threshold and a legend flag. Colours are stored through GisColorNonZero; bitmaps are owned
// copies; the fill colour, outline width and outline colour can be driven by a field.
class TGIS_ParamsFeature : public TGIS_ParamsVector {
 public:
  bool ShowLegend() const { return FShowLegend; }
  void SetShowLegend(bool _value) { Put(&TGIS_ParamsFeature::FShowLegend, _value); }
  int32_t SmartSize() const { return FSmartSize; }
  void SetSmartSize(int32_t _value) { Put(&TGIS_ParamsFeature::FSmartSize, _value); }
  const std::string& SmartSizeField() const { return FSmartSizeField; }
  void SetSmartSizeField(const std::string& _value) {
    Put(&TGIS_ParamsFeature::FSmartSizeField, _value);
  }

  uint32_t Color() const { return GetParamColor(FColor, FColorEx); }
  void SetColor(uint32_t _value);
  TGIS_ParamsField& ColorEx() { return FColorEx; }
  const TGIS_ParamsField& ColorEx() const { return FColorEx; }
  // Nil when none. The setter stores its own copy; the same object again changes nothing.
  const TGIS_Bitmap* Bitmap() const { return FBitmap.get(); }
  // The same picture with its size, for code that measures it without drawing it.
  const styling::StyleBitmap& HeldBitmap() const { return FBitmap; }
  void SetBitmap(const TBitmap* _value);
  // Sets the bitmap as SetBitmap does, then drops `_value`.
  void TakeBitmap(std::unique_ptr<TGIS_Bitmap> _value);
  TBrushStyle Pattern() const { return FPattern; }
  void SetPattern(TBrushStyle _value) { Put(&TGIS_ParamsFeature::FPattern, _value); }

  TPenStyle OutlineStyle() const { return FOutlineStyle; }
  void SetOutlineStyle(TPenStyle _value) { Put(&TGIS_ParamsFeature::FOutlineStyle, _value); }
  int32_t OutlineWidth() const { return GetParamSize(FOutlineWidth, FOutlineWidthEx); }
  void SetOutlineWidth(int32_t _value) { Put(&TGIS_ParamsFeature::FOutlineWidth, _value); }
  TGIS_ParamsField& OutlineWidthEx() { return FOutlineWidthEx; }
  const TGIS_ParamsField& OutlineWidthEx() const { return FOutlineWidthEx; }
  uint32_t OutlineColor() const { return GetParamColor(FOutlineColor, FOutlineColorEx); }
  void SetOutlineColor(uint32_t _value);
  // Drawn behind the gaps of a dashed outline; kGisNoColor for none.
  uint32_t OutlineBackcolor() const { return FOutlineBackcolor; }
  void SetOutlineBackcolor(uint32_t _value);
  TGIS_ParamsField& OutlineColorEx() { return FOutlineColorEx; }
  const TGIS_ParamsField& OutlineColorEx() const { return FOutlineColorEx; }
  const TGIS_Bitmap* OutlineBitmap() const { return FOutlineBitmap.get(); }
  const styling::StyleBitmap& HeldOutlineBitmap() const { return FOutlineBitmap; }
  void SetOutlineBitmap(const TBitmap* _value);
  void TakeOutlineBitmap(std::unique_ptr<TGIS_Bitmap> _value);
  TBrushStyle OutlinePattern() const { return FOutlinePattern; }
  void SetOutlinePattern(TBrushStyle _value) { Put(&TGIS_ParamsFeature::FOutlinePattern, _value); }

  // Whether the fill, outline, smart size and legend values equal `_other`'s (field links by
  // their values, pictures by identity); the subclasses' SameValues compare theirs on top.
  bool SameFeatureValues(const TGIS_ParamsFeature& _other) const;
  // Mixes the values compared into a hash: objects with the same values hash alike.
  std::size_t FeatureHash() const;

  void CopyValues(const TGIS_ParamsAbstract* _source) override;

 protected:
  TGIS_ParamsFeature() = default;
  void CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) override;

  // Keys of the shared values under `_group` + "." (one pass must be open); the fill keys
  // (Color, ColorEx, Bitmap, Pattern), the outline keys (OutlineStyle to OutlinePattern) and the
  // closing keys (SmartSize, SmartSizeEx.Field, ShowLegend).
  void RegisterFillReaders(const TGIS_Ini& _ini, const std::string& _group);
  void RegisterOutlineReaders(const TGIS_Ini& _ini, const std::string& _group);
  void RegisterClosingReaders(const std::string& _group);
  // The same keys, each stored only when it differs from `_default`'s value.
  void WriteFill(TGIS_Ini& _ini, const std::string& _group,
                 const TGIS_ParamsFeature& _default) const;
  void WriteOutline(TGIS_Ini& _ini, const std::string& _group,
                    const TGIS_ParamsFeature& _default) const;
  void WriteClosing(TGIS_Ini& _ini, const std::string& _group,
                    const TGIS_ParamsFeature& _default) const;

  bool FShowLegend = false;
  int32_t FSmartSize = -1;
  std::string FSmartSizeField;
  uint32_t FColor = 0x010101;
  TGIS_ParamsField FColorEx{this};
  styling::StyleBitmap FBitmap;
  TBrushStyle FPattern = bsSolid;
  TPenStyle FOutlineStyle = psSolid;
  int32_t FOutlineWidth = 0;
  TGIS_ParamsField FOutlineWidthEx{this};
  uint32_t FOutlineColor = 0x808080;
  uint32_t FOutlineBackcolor = kGisNoColor;
  TGIS_ParamsField FOutlineColorEx{this};
  styling::StyleBitmap FOutlineBitmap;
  TBrushStyle FOutlinePattern = bsSolid;

 private:
  void StoreBitmap(styling::StyleBitmap TGIS_ParamsFeature::*_field, const TBitmap* _value);
  // Stores a picture read from a style file.
  void StoreReadBitmap(styling::StyleBitmap TGIS_ParamsFeature::*_field,
                       styling::StyleBitmap _value);
};
