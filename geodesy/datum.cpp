#include "geodesy/datum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>

#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "geodesy/angle_constants.h"
#include "geodesy/uncorrected_row.h"
#include "registry/geodetic/epsg_datum_rows.h"

namespace {

// Longitudes as far out as the projections still take them (and wrap).
constexpr double kLongitudeLimit = 10;

// A place on the globe: the shifts hold everywhere there, at the antimeridian and the poles too.
// Anything else (not finite, past a pole, the 1.7e308 of a failed point) passes unshifted, so
// that the step after it refuses it.
bool isPlace(const TGIS_Point3D& _ptg) {
  return std::fabs(_ptg.X) <= kLongitudeLimit && std::fabs(_ptg.Y) <= kPi / 2 &&
         std::isfinite(_ptg.Z);
}

// A shift may carry a point across the antimeridian (or, by an offset, a hair past a pole).
void normalize(TGIS_Point3D& _ptg) {
  if (std::fabs(_ptg.X) > kPi) _ptg.X = std::remainder(_ptg.X, 2 * kPi);
  _ptg.Y = std::clamp(_ptg.Y, -kPi / 2, kPi / 2);
}

// The datum that EPSG defines by an ellipsoid alone (0, found nowhere, for codes that have none).
int ellipsoidDatumCode(int _ellipsoid) {
  if (_ellipsoid == 7030) return 6326;
  return _ellipsoid > 1000 ? _ellipsoid - 1000 : 0;
}

bool startsWith(const std::string& _text, const std::string& _prefix) {
  return _text.compare(0, _prefix.size(), _prefix) == 0;
}

// The candidate by code, by name, or by the name with its "D_" prefix dropped or added.
TGIS_CSDatum* findByCodeOrName(TGIS_CSDatumList& _list, int _epsg, const std::string& _name) {
  return static_cast<TGIS_CSDatum*>(geodesy::PrepareCandidate(_list, _epsg, _name, "D_"));
}

}  // namespace

TGIS_CSDatum::TGIS_CSDatum(int _epsg, std::string_view _wkt, int _ellipsoid, int _transform)
    : TGIS_CSAbstract(_epsg, _wkt) {
  TGIS_CSEllipsoidList* ellipsoids = GisCSEllipsoidList();
  FEllipsoid = ellipsoids->ByEPSG(_ellipsoid);
  if (!FEllipsoid)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_ELLIPSOID_NOEXIST), "", _ellipsoid);
  oEllipsoidWGS = ellipsoids->ByEPSG(7030);
  FTransform = GisCSTransformList()->ByEPSG(_transform);
}

void TGIS_CSDatum::Assign(const TGIS_CSAbstract& _source) {
  TGIS_CSAbstract::Assign(_source);
  if (const auto* src = dynamic_cast<const TGIS_CSDatum*>(&_source)) {
    FEllipsoid = src->FEllipsoid;
    FTransform = src->FTransform;
  }
}

const TGIS_CSTransformAbstract* TGIS_CSDatum::moving() const {
  return FTransform && !FTransform->LeavesPlaces() ? FTransform : nullptr;
}

void TGIS_CSDatum::ToWGS3D_Ref(TGIS_Point3D& _ptg) const {
  const TGIS_CSTransformAbstract* transform = moving();
  if (!transform || !isPlace(_ptg)) return;
  transform->ToWGS3D_Ref(_ptg);
  normalize(_ptg);
}

void TGIS_CSDatum::FromWGS3D_Ref(TGIS_Point3D& _ptg) const {
  const TGIS_CSTransformAbstract* transform = moving();
  if (!transform || !isPlace(_ptg)) return;
  transform->FromWGS3D_Ref(_ptg);
  normalize(_ptg);
}

namespace {

// The points to shift (places not refused before) gathered a block at a time, shifted together
// and put back.
template <class Shift>
void shiftPlaces(std::span<TGIS_Point3D> _ptg, std::span<const int> _outcomes, Shift _shift) {
  constexpr std::size_t kBlock = 256;
  std::array<TGIS_Point3D, kBlock> places;
  std::array<std::size_t, kBlock> at;
  for (std::size_t start = 0; start < _ptg.size(); start += kBlock) {
    const std::size_t end = std::min(_ptg.size(), start + kBlock);
    std::size_t count = 0;
    for (std::size_t i = start; i < end; ++i) {
      if (_outcomes[i] != 0 || !isPlace(_ptg[i])) continue;
      places[count] = _ptg[i];
      at[count++] = i;
    }
    _shift(std::span<TGIS_Point3D>(places.data(), count));
    for (std::size_t k = 0; k < count; ++k) {
      normalize(places[k]);
      _ptg[at[k]] = places[k];
    }
  }
}

}  // namespace

void TGIS_CSDatum::ToWGS3D_Array(std::span<TGIS_Point3D> _ptg,
                                 std::span<const int> _outcomes) const {
  const TGIS_CSTransformAbstract* transform = moving();
  if (!transform) return;
  shiftPlaces(_ptg, _outcomes,
              [transform](std::span<TGIS_Point3D> p) { transform->ToWGS3D_Array(p); });
}

void TGIS_CSDatum::FromWGS3D_Array(std::span<TGIS_Point3D> _ptg,
                                   std::span<const int> _outcomes) const {
  const TGIS_CSTransformAbstract* transform = moving();
  if (!transform) return;
  shiftPlaces(_ptg, _outcomes,
              [transform](std::span<TGIS_Point3D> p) { transform->FromWGS3D_Array(p); });
}

TGIS_Point3D TGIS_CSDatum::ToWGS3D(const TGIS_Point3D& _ptg) const {
  return GisApplyToCopy(_ptg, [this](TGIS_Point3D& p) { ToWGS3D_Ref(p); });
}

TGIS_Point3D TGIS_CSDatum::FromWGS3D(const TGIS_Point3D& _ptg) const {
  return GisApplyToCopy(_ptg, [this](TGIS_Point3D& p) { FromWGS3D_Ref(p); });
}

TGIS_Point TGIS_CSDatum::ToWGS(const TGIS_Point& _ptg) const {
  return GisApplyToCopy(_ptg, [this](TGIS_Point3D& p) { ToWGS3D_Ref(p); });
}

TGIS_Point TGIS_CSDatum::FromWGS(const TGIS_Point& _ptg) const {
  return GisApplyToCopy(_ptg, [this](TGIS_Point3D& p) { FromWGS3D_Ref(p); });
}

// ---------------------------------------------------------------------------------------------
// TGIS_CSDatumList

TGIS_CSDatumList* GisCSDatumList() {
  static const std::unique_ptr<TGIS_CSDatumList> list(
      new TGIS_CSDatumList(TGIS_CSDatumList::OwnerTag{}));
  return list.get();
}

TGIS_CSDatumList::TGIS_CSDatumList() : TGIS_CSAbstractList(GisCSDatumList(), true, true) {}

TGIS_CSDatumList::TGIS_CSDatumList(OwnerTag) : TGIS_CSAbstractList(nullptr, true, true) { Init(); }

TGIS_CSDatum* TGIS_CSDatumList::Add(int _epsg, std::string_view _wkt, int _ellipsoid,
                                    int _transform) {
  return AddNew<TGIS_CSDatum>(_epsg, _wkt, _ellipsoid, _transform);
}

TGIS_CSDatum* TGIS_CSDatumList::Fix(int _epsg, std::string_view _wkt, int _ellipsoid,
                                    int _transform) {
  return FixNew<TGIS_CSDatum>(_epsg, _wkt, _ellipsoid, _transform);
}

TGIS_CSDatum* TGIS_CSDatumList::Prepare(int _epsg, std::string_view _wkt, int _ellipsoid,
                                        int _transform) {
  return Locked([&]() -> TGIS_CSDatum* {
    const std::string name = GisNormalizeWKTName(_wkt);
    const auto equivalent = [&](const TGIS_CSDatum& d) {
      const TGIS_CSEllipsoid* e = d.Ellipsoid();
      if (!e || e->MasterEPSG() > 0 || e->EPSG() != _ellipsoid) return false;
      if (_transform < 0) return true;
      const TGIS_CSTransformAbstract* t = d.Transform();
      return t ? t->EPSG() == _transform && t->Number() == 1 : _transform == 0;
    };

    TGIS_CSDatum* candidate = findByCodeOrName(*this, _epsg, name);
    if (!candidate && _transform <= 0) candidate = ByEPSG(ellipsoidDatumCode(_ellipsoid));
    if (candidate && equivalent(*candidate)) return candidate;

    // Names that extend one another (e.g. with or without a year or a suffix) come first.
    if (!name.empty()) {
      if (auto* d = geodesy::FirstMatching<TGIS_CSDatum>(*this, [&](const TGIS_CSDatum& datum) {
            return (startsWith(datum.WKT(), name) || startsWith(name, datum.WKT())) &&
                   equivalent(datum);
          }))
        return d;
    }
    if (_transform >= 0) {
      if (auto* d = geodesy::FirstMatching<TGIS_CSDatum>(*this, equivalent)) return d;
    }
    if (auto* d = ByEPSG(_epsg)) return d;
    return Add(-1, name.empty() ? "Custom_Datum" : name, _ellipsoid, _transform);
  });
}

TGIS_CSDatum* TGIS_CSDatumList::PrepareEx(int _epsg, std::string_view _wkt, int _ellipsoid,
                                          int _method, int _area, double _a, double _b, double _c,
                                          double _d, double _e, double _f, double _g, double _h,
                                          double _i, double _j) {
  return Locked([&]() -> TGIS_CSDatum* {
    const std::string name = GisNormalizeWKTName(_wkt);
    const auto equivalent = [&](const TGIS_CSTransformAbstract* t) {
      if (t)
        return t->IsEquivalent(_method, _ellipsoid, false, 0, _a, _b, _c, _d, _e, _f, _g, _h, _i,
                               _j);
      // No shift at all is the same as a definition that shifts by nothing.
      return TGIS_CSTransformAbstract::IsNullShift(_method, _a, _b, _c, _d, _e, _f, _g, _h, _i,
                                                   _j);
    };

    TGIS_CSDatum* candidate = findByCodeOrName(*this, _epsg, name);
    if (candidate && !equivalent(candidate->Transform())) candidate = nullptr;
    if (!candidate) candidate = ByEPSG(ellipsoidDatumCode(_ellipsoid));
    if (candidate && equivalent(candidate->Transform())) return candidate;

    if (auto* d = geodesy::FirstMatching<TGIS_CSDatum>(*this, [&](const TGIS_CSDatum& datum) {
          return datum.Transform() && equivalent(datum.Transform());
        }))
      return d;
    if (auto* d = ByEPSG(_epsg)) return d;

    // A registered transformation that matches, with the first datum that uses it.
    TGIS_CSTransformList* transforms = GisCSTransformList();
    const TGIS_CSTransformAbstract* transform = geodesy::FirstMatching<TGIS_CSTransformAbstract>(
        *transforms, [&](const TGIS_CSTransformAbstract& t) { return equivalent(&t); });
    if (transform) {
      if (auto* d = geodesy::FirstMatching<TGIS_CSDatum>(*this, [&](const TGIS_CSDatum& datum) {
            return datum.Transform() && datum.Transform()->EPSG() == transform->EPSG();
          }))
        return d;
    } else {
      transform = transforms->Prepare(-1, _wkt, _method, _ellipsoid, 1, _area, _a, _b, _c, _d, _e,
                                      _f, _g, _h, _i, _j);
    }
    return Prepare(-1, name.empty() ? "Custom_Datum" : name, _ellipsoid,
                   transform ? transform->EPSG() : 0);
  });
}

TGIS_CSDatum* TGIS_CSDatumList::ByEPSG(int _epsg) {
  return dynamic_cast<TGIS_CSDatum*>(TGIS_CSAbstractList::ByEPSG(_epsg));
}

TGIS_CSDatum* TGIS_CSDatumList::ByWKT(std::string_view _wkt) {
  return dynamic_cast<TGIS_CSDatum*>(TGIS_CSAbstractList::ByWKT(_wkt));
}

TGIS_CSDatum* TGIS_CSDatumList::getDatum(int _idx) {
  return dynamic_cast<TGIS_CSDatum*>(getWKTObject(_idx));
}

namespace {

// The row lists of the fill steps, in fill order.
std::array<std::span<const registry::DatumRow>, 3> fillSteps() {
  return {registry::kEpsgDatumRows, registry::kEsriDatumAliasRows, registry::kEsriDatumRows};
}

}  // namespace

// The first datum creates the ellipsoid and transformation registries: they are created here
// first, so that every registry sets its fresh codes aside in the order of a fill at once.
void TGIS_CSDatumList::Init() {
  Locked([&] {
    Clear();
    GisCSEllipsoidList();
    GisCSTransformList();
    DeferFill(geodesy::FreshCodeCount(fillSteps()));
  });
}

void TGIS_CSDatumList::FinishFill() {
  if (!TakeDeferredFill()) return;
  // The rows name most ellipsoids and transformations: those registries fill at once (Count
  // fills) rather than build their items one lookup at a time.
  GisCSEllipsoidList()->Count();
  GisCSTransformList()->Count();
  AddEpsgDatums();
  AddEsriAliasNames();
  AddEsriDatums();
}

std::unique_ptr<TGIS_CSAbstract> TGIS_CSDatumList::BuildEarly(int _epsg) {
  const registry::DatumRow* row = geodesy::UncorrectedRow(fillSteps(), _epsg);
  if (!row) return nullptr;
  if (row->kind == registry::DatumRowKind::AddAlias)
    return MakeAlias(row->epsg, row->wkt, row->master);
  return std::make_unique<TGIS_CSDatum>(row->epsg, row->wkt, row->ellipsoid, row->transform);
}

void TGIS_CSDatumList::applyRows(std::span<const registry::DatumRow> _rows) {
  for (const registry::DatumRow& row : _rows) {
    switch (row.kind) {
      case registry::DatumRowKind::Add:
        if (!AdoptEarly(row.epsg)) Add(row.epsg, row.wkt, row.ellipsoid, row.transform);
        break;
      case registry::DatumRowKind::AddAlias:
        AddAliasRow(row.epsg, row.wkt, row.master);
        break;
      case registry::DatumRowKind::Fix:
        Fix(row.epsg, row.wkt, row.ellipsoid, row.transform);
        break;
    }
  }
}

void TGIS_CSDatumList::AddEpsgDatums() { applyRows(registry::kEpsgDatumRows); }

void TGIS_CSDatumList::AddEsriAliasNames() { applyRows(registry::kEsriDatumAliasRows); }

void TGIS_CSDatumList::AddEsriDatums() { applyRows(registry::kEsriDatumRows); }
