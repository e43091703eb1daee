#pragma once

#include <memory>
#include <string>

#include "foundation/shared_types.h"
#include "styling/compiled_query.h"
#include "styling/params_field.h"
#include "styling/params_section.h"

class TGIS_ParamsVector;
class TGIS_ParamsRender;
class TGIS_ParamsLine;
class TGIS_ParamsArea;
class TGIS_ParamsMarker;
class TGIS_ParamsLabel;
class TGIS_ParamsChart;

// A styling section of a vector layer: the section values, the query that picks its shapes, the
// M adjustment and 3D placement, and the parameter objects of each kind of shape, each made on
// first use. While it serves a shape (Shape set), writes go to that shape's own section.
class TGIS_ParamsSectionVector : public TGIS_ParamsSection {
 public:
  TGIS_ParamsSectionVector();
  ~TGIS_ParamsSectionVector() override;

  TGIS_ParamsRender& Render();
  TGIS_ParamsLine& Line();
  TGIS_ParamsArea& Area();
  TGIS_ParamsMarker& Marker();
  TGIS_ParamsLabel& Labels();
  TGIS_ParamsChart& Chart();

  // The text of the query; empty when none.
  const std::string& Query() const { return FQuery; }
  // A new text replaces the query and is compiled through the installed factory.
  void SetQuery(const std::string& _value);
  // Nil without a query or without a query factory.
  const styling::CompiledQuery* QueryObj() const { return FQueryObj.get(); }

  void SetScaleZ(double _value) override;
  void SetFalseZ(double _value) override;
  double ScaleM() const { return FScaleM; }
  void SetScaleM(double _value);
  // The effective offset: taken from the served shape's field when FalseMEx names one.
  double FalseM() const;
  void SetFalseM(double _value);
  TGIS_ParamsField& FalseMEx() { return FFalseMEx; }
  const TGIS_ParamsField& FalseMEx() const { return FFalseMEx; }
  TGIS_3DGroundType Ground() const { return FGround; }
  void SetGround(TGIS_3DGroundType _value);
  TGIS_3DBasementType Basement() const { return FBasement; }
  void SetBasement(TGIS_3DBasementType _value);

  // Copies into the write target: everything of `_source` (nil: a new section's values), but a
  // section that serves a shape takes neither the query nor the render parameters.
  void Assign(const TGIS_ParamsAbstract* _source) override;
  // Copies into this section itself, as Assign does. A line, area, marker, label or chart object
  // that this section has not made yet is made from the copied values when first asked for (a
  // layer's million shapes with colours of their own each use one or two of the five); objects
  // whose values follow the served shape's fields are copied at once, while the source serves it.
  void CopyValues(const TGIS_ParamsAbstract* _source);
  // This section, unless it serves a shape: then the shape's own section, made on first need as
  // a copy of this one.
  TGIS_ParamsSectionVector& GetWriteTarget() override;

  // The parameter object of `_kind`'s class that this section holds; when it has none yet, a
  // copy of `_kind` becomes this section's.
  TGIS_ParamsVector& HeldLike(const TGIS_ParamsVector& _kind);

  // A change of the section or of an object it holds also ends the sharing of its values.
  void Touch() override;

  // Whether a shape drawn with this section looks as with `_other`: every value equal, the
  // renderer's and the line, area, marker, label and chart values compared whether made or still
  // pending. Sections with a query never compare equal, so the shapes holding them keep their own.
  bool SameValues(const TGIS_ParamsSectionVector& _other) const;
  // A hash of the values SameValues compares: equal sections hash alike.
  std::size_t ValuesHash() const;

  void LoadFromIni(TGIS_Ini& _ini) override;
  // The section values, then the vector keys (always against a new section's), then the
  // parameter objects.
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;
  void CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) override;

 private:
  // Values of the line, area, marker, label and chart objects at one moment (nil: a new object's),
  // shared by the sections copied from one section while it stays unchanged.
  struct HeldValues;
  // This section's held values as copies shared with the sections copied from it; made again
  // after a change.
  std::shared_ptr<const HeldValues> SharedHeld() const;

  template <typename T>
  T& Held(std::unique_ptr<T>& _slot);
  // The object of T's class with this section's values: the one made, else the values pending
  // for it; nil for a new object's.
  template <typename T>
  const T* ValuesOf(const std::unique_ptr<T>& _slot) const;
  template <typename T>
  void StoreOnTarget(T TGIS_ParamsSectionVector::*_field, const T& _value);

  std::string FQuery;
  std::unique_ptr<styling::CompiledQuery> FQueryObj;
  std::unique_ptr<TGIS_ParamsRender> FRender;
  std::unique_ptr<TGIS_ParamsLine> FLine;
  std::unique_ptr<TGIS_ParamsArea> FArea;
  std::unique_ptr<TGIS_ParamsMarker> FMarker;
  std::unique_ptr<TGIS_ParamsLabel> FLabels;
  std::unique_ptr<TGIS_ParamsChart> FChart;
  TGIS_3DGroundType FGround = gis3DGroundTypeOnDem;
  TGIS_3DBasementType FBasement = gis3DBasementTypeOff;
  double FScaleM = 1;
  double FFalseM = 0;
  TGIS_ParamsField FFalseMEx{this};
  // The values the objects not made yet take when first asked for; nil: a new object's.
  std::shared_ptr<const HeldValues> FPending;
  // SharedHeld's values, until the next change.
  mutable std::shared_ptr<const HeldValues> FShared;
};
