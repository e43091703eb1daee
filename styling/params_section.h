#pragma once

#include <cstddef>
#include <string>

#include "styling/params_abstract.h"
#include "styling/params_field.h"

namespace styling {
class StyledShape;
}

// One styling section of a layer: its style name, visibility, zoom and scale ranges, legend
// caption and Z adjustment. Section 0 of a list is the layer's main style; further sections start
// from section 0's values.
class TGIS_ParamsSection : public TGIS_ParamsAbstract {
 public:
  // No upper bound of a range (a plain constant, not the largest Double).
  static constexpr double kNoUpperBound = 1.7e308;

  TGIS_ParamsSection() = default;

  // The shape the section serves at the moment (nil when none); set by the shape that hands the
  // section out and cleared when the section is taken from its list. Not owned.
  styling::StyledShape* Shape() const { return FShape; }
  void SetShape(styling::StyledShape* _shape) { FShape = _shape; }

  // The code pages of the list's layer; the system's ANSI code page without one.
  int32_t CodePage() const;
  int32_t OutCodePage() const;

  const std::string& Style() const { return FStyle; }
  void SetStyle(const std::string& _value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool _value);
  double MinZoom() const { return FMinZoom; }
  void SetMinZoom(double _value);
  double MaxZoom() const { return FMaxZoom; }
  void SetMaxZoom(double _value);
  double MinScale() const { return FMinScale; }
  void SetMinScale(double _value);
  double MaxScale() const { return FMaxScale; }
  void SetMaxScale(double _value);
  const std::string& Legend() const { return FLegend; }
  void SetLegend(const std::string& _value);
  double ScaleZ() const { return FScaleZ; }
  virtual void SetScaleZ(double _value);
  // The effective offset: taken from the served shape's field when FalseZEx names one.
  double FalseZ() const;
  virtual void SetFalseZ(double _value);
  TGIS_ParamsField& FalseZEx() { return FFalseZEx; }
  const TGIS_ParamsField& FalseZEx() const { return FFalseZEx; }

  // Whether the section values equal `_other`'s; the shape served and the list are not values.
  bool SameSectionValues(const TGIS_ParamsSection& _other) const;
  std::size_t SectionHash() const;

  // The section values of `_source` (nil: those of a new section); the list link stays.
  void Assign(const TGIS_ParamsAbstract* _source) override;
  // One loading pass over the ini's current section; ranges stored the wrong way round are
  // swapped.
  void LoadFromIni(TGIS_Ini& _ini) override;
  // Section 0 stores its differences from a new section, later sections theirs from section 0.
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;
  void CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) override;

 private:
  template <typename T>
  void Store(T TGIS_ParamsSection::*_field, const T& _value);

  styling::StyledShape* FShape = nullptr;  // not owned
  std::string FStyle;
  bool FVisible = true;
  double FMinZoom = 0;
  double FMaxZoom = kNoUpperBound;
  double FMinScale = 0;
  double FMaxScale = kNoUpperBound;
  std::string FLegend;
  double FScaleZ = 1;
  double FFalseZ = 0;
  TGIS_ParamsField FFalseZEx{this};
};
