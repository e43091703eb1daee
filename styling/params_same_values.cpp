// Equality and hashes of the values of style objects: shapes whose styles hold equal values can
// share one section, so a layer of a million labelled points keeps a few sections, not a million.
// A value left out here would let shapes with different looks share a style: the sizes below
// stop the build when a class gains a field, so that the field is added here too.

#include <functional>

#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_feature.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_render.h"
#include "styling/params_section.h"

namespace {

// These numbers depend on pointer width and on the standard library's string and vector layouts,
// so another platform can need other values. After a class changes, extend its comparison first
// and then its number; a field added to TGIS_ParamsFeature also changes the classes built on it.
static_assert(sizeof(TGIS_ParamsFeature) == 208);
static_assert(sizeof(TGIS_ParamsLabel) == 408);
static_assert(sizeof(TGIS_ParamsMarker) == 272);
static_assert(sizeof(TGIS_ParamsLine) == 312);
static_assert(sizeof(TGIS_ParamsArea) == 328);
static_assert(sizeof(TGIS_ParamsChart) == 272);
static_assert(sizeof(TGIS_ParamsSection) == 168);
static_assert(sizeof(TGIS_ParamsRender) == 216);

template <typename T>
void Mix(std::size_t& _hash, const T& _value) {
  // The previous hash feeds into each step, so the order of the calls matters as well as the
  // values. Starting from 0 both shifts give 0, and the first step yields the value's hash plus
  // the constant.
  _hash ^= std::hash<T>{}(_value) + 0x9e3779b97f4a7c15ull + (_hash << 6) + (_hash >> 2);
}

// Doubles compare as numbers (0 and -0 alike, a NaN never equal); the hash must agree.
void MixDouble(std::size_t& _hash, double _value) { Mix(_hash, _value == 0 ? 0.0 : _value); }

bool SameLink(const TGIS_ParamsField& _a, const TGIS_ParamsField& _b) {
  return !_a.IsDifferent(&_b);
}

// A NaN makes this false even for the same object, so a style holding one does not equal itself.
bool SameDouble(double _a, double _b) { return _a == _b; }

// Fonts are compared member by member, so two separate font objects with equal settings match.
bool SameFont(const TFont& _a, const TFont& _b) {
  return _a.Name == _b.Name && _a.Size == _b.Size && _a.PixelsPerInch == _b.PixelsPerInch &&
         _a.Charset == _b.Charset && _a.Color == _b.Color && _a.Pitch == _b.Pitch &&
         _a.Style == _b.Style && _a.Orientation == _b.Orientation;
}

}  // namespace

bool TGIS_ParamsFeature::SameFeatureValues(const TGIS_ParamsFeature& _other) const {
  // Raw fields and their links are compared, not the getters' results, which can depend on the
  // linked field's value. Bitmaps are compared by pointer: two objects holding the same picture
  // count as different, which costs a missed match but never a wrong one.
  return FShowLegend == _other.FShowLegend && FSmartSize == _other.FSmartSize &&
         FSmartSizeField == _other.FSmartSizeField && FColor == _other.FColor &&
         SameLink(FColorEx, _other.FColorEx) && FBitmap.get() == _other.FBitmap.get() &&
         FPattern == _other.FPattern && FOutlineStyle == _other.FOutlineStyle &&
         FOutlineWidth == _other.FOutlineWidth &&
         SameLink(FOutlineWidthEx, _other.FOutlineWidthEx) &&
         FOutlineColor == _other.FOutlineColor && FOutlineBackcolor == _other.FOutlineBackcolor &&
         SameLink(FOutlineColorEx, _other.FOutlineColorEx) &&
         FOutlineBitmap.get() == _other.FOutlineBitmap.get() &&
         FOutlinePattern == _other.FOutlinePattern;
}

std::size_t TGIS_ParamsFeature::FeatureHash() const {
  // Equal values must give equal hashes, so mix in only what SameFeatureValues compares. The
  // reverse is not needed: styles that differ just in FOutlineStyle get the same hash here, and
  // the full comparison tells them apart.
  std::size_t hash = 0;
  Mix(hash, FColor);
  Mix(hash, FOutlineColor);
  Mix(hash, FOutlineWidth);
  Mix(hash, static_cast<int>(FPattern));
  // Links that SameLink accepts must also have equal Field() results, or equal styles would hash
  // differently.
  Mix(hash, FColorEx.Field());
  return hash;
}

bool TGIS_ParamsLabel::SameValues(const TGIS_ParamsLabel& _other) const {
  // The shared feature values come first, and && stops at the first difference, so the font and
  // link checks run only for labels that match up to there.
  return SameFeatureValues(_other) && FVisible == _other.FVisible &&
         FAllocator == _other.FAllocator && FDuplicates == _other.FDuplicates &&
         FField == _other.FField && FValue == _other.FValue && FAlignment == _other.FAlignment &&
         FPosition == _other.FPosition && SameLink(FPositionEx, _other.FPositionEx) &&
         SameFont(FFont, _other.FFont) && SameLink(FFontColorEx, _other.FFontColorEx) &&
         FHeight == _other.FHeight && FWidth == _other.FWidth &&
         SameDouble(FRotate, _other.FRotate) && SameLink(FRotateEx, _other.FRotateEx);
}

std::size_t TGIS_ParamsLabel::ValuesHash() const {
  std::size_t hash = FeatureHash();
  Mix(hash, FField);
  Mix(hash, FValue);
  // MixDouble is needed because SameDouble accepts a rotation of 0 and one of -0 as equal; both
  // are mixed in as 0.0.
  MixDouble(hash, FRotate);
  Mix(hash, FFont.Color);
  Mix(hash, FFont.Size);
  Mix(hash, FHeight);
  Mix(hash, FRotateEx.Field());
  return hash;
}

bool TGIS_ParamsMarker::SameValues(const TGIS_ParamsMarker& _other) const {
  // FSymbol is a shared_ptr, so it matches only when both markers point to the same symbol object
  // or both have none. FSize is the stored number, with its link checked separately.
  return SameFeatureValues(_other) && FStyle == _other.FStyle && FSymbol == _other.FSymbol &&
         SameDouble(FSymbolRotate, _other.FSymbolRotate) &&
         SameLink(FSymbolRotateEx, _other.FSymbolRotateEx) && FSize == _other.FSize &&
         SameLink(FSizeEx, _other.FSizeEx);
}

std::size_t TGIS_ParamsMarker::ValuesHash() const {
  // The symbol and the marker's two links are left out: markers differing only there share a hash
  // and are separated by SameValues.
  std::size_t hash = FeatureHash();
  Mix(hash, static_cast<int>(FStyle));
  MixDouble(hash, FSymbolRotate);
  Mix(hash, FSize);
  return hash;
}

bool TGIS_ParamsLine::SameValues(const TGIS_ParamsLine& _other) const {
  return SameFeatureValues(_other) && FStyle == _other.FStyle && FSymbol == _other.FSymbol &&
         FWidth == _other.FWidth && SameLink(FWidthEx, _other.FWidthEx) &&
         FSymbolGap == _other.FSymbolGap && SameDouble(FSymbolRotate, _other.FSymbolRotate) &&
         SameLink(FSymbolRotateEx, _other.FSymbolRotateEx) &&
         FOutlineStyleEx == _other.FOutlineStyleEx;
}

std::size_t TGIS_ParamsLine::ValuesHash() const {
  // Gap, rotation, symbol and links do not enter the hash, so lines of equal style and width that
  // differ in those collide and depend on SameValues.
  std::size_t hash = FeatureHash();
  Mix(hash, static_cast<int>(FStyle));
  Mix(hash, FWidth);
  return hash;
}

bool TGIS_ParamsArea::SameValues(const TGIS_ParamsArea& _other) const {
  // FOutlineSymbolRotate is compared without a link, unlike FSymbolRotate, whose link
  // FSymbolRotateEx is checked beside it.
  return SameFeatureValues(_other) && FSymbol == _other.FSymbol &&
         FSymbolSize == _other.FSymbolSize && SameDouble(FSymbolRotate, _other.FSymbolRotate) &&
         SameLink(FSymbolRotateEx, _other.FSymbolRotateEx) && FSymbolGap == _other.FSymbolGap &&
         FOutlineStyleEx == _other.FOutlineStyleEx && FOutlineSymbol == _other.FOutlineSymbol &&
         FOutlineSymbolGap == _other.FOutlineSymbolGap &&
         SameDouble(FOutlineSymbolRotate, _other.FOutlineSymbolRotate);
}

std::size_t TGIS_ParamsArea::ValuesHash() const {
  // Beyond the feature values only the symbol size is added; areas that differ in their symbols
  // alone get equal hashes.
  std::size_t hash = FeatureHash();
  Mix(hash, FSymbolSize);
  return hash;
}

bool TGIS_ParamsChart::SameValues(const TGIS_ParamsChart& _other) const {
  // FLegend and FValues are checked here but not mixed into ValuesHash, so two charts with the
  // same style and size but other values hash alike.
  return SameFeatureValues(_other) && FStyle == _other.FStyle && FSize == _other.FSize &&
         FLegend == _other.FLegend && FValues == _other.FValues;
}

std::size_t TGIS_ParamsChart::ValuesHash() const {
  std::size_t hash = FeatureHash();
  Mix(hash, static_cast<int>(FStyle));
  Mix(hash, FSize);
  return hash;
}

bool TGIS_ParamsSection::SameSectionValues(const TGIS_ParamsSection& _other) const {
  // Covers the section's own settings and none of its marker, line or other style objects, which
  // have their own SameValues.
  return FStyle == _other.FStyle && FVisible == _other.FVisible &&
         SameDouble(FMinZoom, _other.FMinZoom) && SameDouble(FMaxZoom, _other.FMaxZoom) &&
         SameDouble(FMinScale, _other.FMinScale) && SameDouble(FMaxScale, _other.FMaxScale) &&
         FLegend == _other.FLegend && SameDouble(FScaleZ, _other.FScaleZ) &&
         SameDouble(FFalseZ, _other.FFalseZ) && SameLink(FFalseZEx, _other.FFalseZEx);
}

std::size_t TGIS_ParamsSection::SectionHash() const {
  // Starts from 0, not from FeatureHash, as no feature values belong to the section itself.
  // Scales, legend and the Z settings are compared above but not hashed.
  std::size_t hash = 0;
  Mix(hash, FStyle);
  Mix(hash, FVisible);
  MixDouble(hash, FMinZoom);
  MixDouble(hash, FMaxZoom);
  return hash;
}

bool TGIS_ParamsRender::SameValues(const TGIS_ParamsRender& _other) const {
  // FExpressionObj and FChartObj are not compared, as two separately prepared queries would differ
  // by pointer even for the same text.
  return FExpression == _other.FExpression && FChart == _other.FChart &&
         SameDouble(FMinVal, _other.FMinVal) && SameDouble(FMaxVal, _other.FMaxVal) &&
         FZones == _other.FZones && SameDouble(FMinValEx, _other.FMinValEx) &&
         SameDouble(FMaxValEx, _other.FMaxValEx) && FZonesEx == _other.FZonesEx &&
         FSizeDefault == _other.FSizeDefault && FColorDefault == _other.FColorDefault &&
         FStartSize == _other.FStartSize && FEndSize == _other.FEndSize &&
         FStartColor == _other.FStartColor && FEndColor == _other.FEndColor &&
         FStartSizeEx == _other.FStartSizeEx && FEndSizeEx == _other.FEndSizeEx &&
         FStartColorEx == _other.FStartColorEx && FEndColorEx == _other.FEndColorEx &&
         FRound == _other.FRound;
}

std::size_t TGIS_ParamsRender::ValuesHash() const {
  // Two renderers with the same expression and 5 zones each hash alike even if their colours
  // differ; only SameValues finds that difference.
  std::size_t hash = 0;
  Mix(hash, FExpression);
  Mix(hash, FZones);
  return hash;
}
