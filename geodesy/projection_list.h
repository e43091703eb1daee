#pragma once

// The registry of map projections: one prototype of each projection class under its code and
// name, plus alternative codes and names that lead to a master prototype. Prototypes are never
// used for conversions: callers take a private copy with CreateCopy and configure that.

#include <memory>
#include <string_view>

#include "geodesy/cs_abstract.h"
#include "geodesy/projection.h"

class TGIS_CSProjList : public TGIS_CSAbstractList {
 public:
  // A view on the process-wide registry (created on first use).
  TGIS_CSProjList();

  // Registers `_prj` (owned by the registry on success); a `_master` above 0 makes it an
  // alternative code and name of that prototype, which must already be registered.
  virtual TGIS_CSProjAbstract* Add(TGIS_CSProjAbstract* _prj, int _master);
  // An alternative code or name gives its master; nullptr for none.
  TGIS_CSProjAbstract* ByEPSG(int _epsg) override;
  TGIS_CSProjAbstract* ByWKT(std::string_view _wkt) override;
  // The item at 0-based position `_idx` in registration order, an alternative not resolved.
  TGIS_CSProjAbstract* getProjection(int _idx);
  TGIS_CSProjAbstract* Projection(int _idx) { return getProjection(_idx); }

  using TGIS_CSAbstractList::Add;

 protected:
  // Sets the rows aside for FinishFill; ByEPSG builds the prototype of a master row on first use.
  void Init() override;
  void FinishFill() override;
  std::unique_ptr<TGIS_CSAbstract> BuildEarly(int _epsg) override;

 private:
  struct OwnerTag {};
  explicit TGIS_CSProjList(OwnerTag);
  friend TGIS_CSProjList* GisCSProjList();
};

// The process-wide projection registry, created and filled on first use.
TGIS_CSProjList* GisCSProjList();
