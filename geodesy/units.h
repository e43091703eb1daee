#pragma once

// Units of measure: conversion to and from the base unit (metre, radian, square metre), the
// automatic units that pick the most readable member of a family, and the units registry.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/cs_abstract.h"

enum TGIS_CSUnitsType {
  gisCSUnitsTypeLinear = 0,
  gisCSUnitsTypeAngular = 1,
  gisCSUnitsTypeAreal = 2,
  gisCSUnitsTypeAuto = 3,
};

class TGIS_CSUnits : public TGIS_CSAbstract {
 public:
  // Code 0, empty name, linear, factor 1.
  TGIS_CSUnits() = default;
  // An empty `_symbol` becomes the name with blanks for underscores.
  TGIS_CSUnits(int _epsg, std::string_view _wkt, std::string_view _symbol, TGIS_CSUnitsType _type,
               double _factor);
  // An automatic unit over `_subunits` (member codes in ascending order of size).
  TGIS_CSUnits(int _epsg, std::string_view _wkt, const std::vector<int>& _subunits);

  const std::string& Symbol() const { return FSymbol; }
  TGIS_CSUnitsType UnitsType() const { return FUnitsType; }
  double Factor() const { return FFactor; }
  const std::vector<int>& SubUnits() const { return arUnits; }

  void Assign(const TGIS_CSAbstract& _source) override;

  double ToBase(double _value) const { return _value * FFactor; }
  double FromBase(double _value) const { return _value / FFactor; }
  // A value in this unit expressed in `_units`.
  double ToUnits(const TGIS_CSUnits& _units, double _value) const;
  // A value in `_units` expressed in this unit.
  double FromUnits(const TGIS_CSUnits& _units, double _value) const;

  // The unit in which to show `_value` (metres, or square metres when `_areal`); `_value` is
  // converted into it.
  const TGIS_CSUnits* AutoSelect(bool _areal, double& _value) const;
  // "1.23 km": with `_prec` the decimals follow the size of the value, otherwise "%g".
  std::string AsLinear(double _value, bool _prec) const;
  // As AsLinear for an area in square metres; `_format` (e.g. "%s²") decorates the symbol of a
  // linear member, an empty one leaves it plain.
  std::string AsAreal(double _value, bool _prec, std::string_view _format) const;
  // The value unconverted, with the symbol: "%.8f deg" with `_prec`, "%g deg" without.
  std::string AsAngular(double _value, bool _prec) const;

 private:
  std::string FSymbol;
  TGIS_CSUnitsType FUnitsType = gisCSUnitsTypeLinear;
  double FFactor = 1;
  std::vector<int> arUnits;
};

class TGIS_CSUnitsList : public TGIS_CSAbstractList {
 public:
  // A view on the process-wide registry (created on first use).
  TGIS_CSUnitsList();

  virtual TGIS_CSUnits* Add(int _epsg, std::string_view _wkt, std::string_view _symbol,
                            TGIS_CSUnitsType _type, double _factor);
  virtual TGIS_CSUnits* Fix(int _epsg, std::string_view _wkt, std::string_view _symbol,
                            TGIS_CSUnitsType _type, double _factor);
  // Find-or-create: equivalent when of the same type with factors less than 1e-10 apart; a new
  // unit is named "Custom_Unit" when the (trimmed) name is empty.
  virtual TGIS_CSUnits* Prepare(int _epsg, std::string_view _wkt, std::string_view _symbol,
                                TGIS_CSUnitsType _type, double _factor);
  virtual TGIS_CSUnits* AddAuto(int _epsg, std::string_view _wkt,
                                const std::vector<int>& _subunits);
  TGIS_CSUnits* ByEPSG(int _epsg) override;
  TGIS_CSUnits* ByWKT(std::string_view _wkt) override;
  TGIS_CSUnits* getUnits(int _idx);

  using TGIS_CSAbstractList::Add;
  using TGIS_CSAbstractList::Fix;

 protected:
  // Sets the built-in rows aside for FinishFill; ByEPSG builds a row's unit on first use.
  void Init() override;
  void FinishFill() override;
  std::unique_ptr<TGIS_CSAbstract> BuildEarly(int _epsg) override;

 private:
  struct OwnerTag {};
  explicit TGIS_CSUnitsList(OwnerTag);
  friend TGIS_CSUnitsList* GisCSUnitsList();
};

// The process-wide units registry, created and filled on first use.
TGIS_CSUnitsList* GisCSUnitsList();
