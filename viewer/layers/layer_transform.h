#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/point.h"

// The rectification a layer may carry: a correction applied to the layer's coordinates before
// they are projected. The raster subsystem builds the concrete transforms and installs the reader
// of rectification files (".trn"), which lies above the layer base.
class TGIS_Transform {
 public:
  virtual ~TGIS_Transform() = default;

  bool Active() const { return bActive; }
  void SetActive(bool _value) { bActive = _value; }
  // A polygon in WKT that cuts the rectified picture; empty when none.
  const std::string& CuttingPolygon() const { return sCuttingPolygon; }
  void SetCuttingPolygon(const std::string& _value) { sCuttingPolygon = _value; }
  // Unsaved changes.
  virtual bool MustSave() const = 0;

  // Single points; a transform that only knows the 3D forms carries them through those.
  virtual TGIS_Point Transform(const TGIS_Point& _ptg);
  virtual TGIS_Point Untransform(const TGIS_Point& _ptg);
  virtual void Transform3D_Ref(TGIS_Point3D& _ptg) = 0;
  virtual void Untransform3D_Ref(TGIS_Point3D& _ptg) = 0;
  // Reading and writing a rectification file; a transform without a file form does nothing.
  virtual void LoadFromFile(const std::string& /*_path*/) {}
  virtual void SaveToFile(const std::string& /*_path*/) {}

 protected:
  bool bActive = false;
  std::string sCuttingPolygon;
};

// Reads a rectification file: a transform, or nil for a method it cannot apply.
using TGIS_TransformReader = std::function<std::unique_ptr<TGIS_Transform>(const std::string&)>;

// nil until the raster subsystem installs its reader; layers then open without rectification.
std::unique_ptr<TGIS_Transform> GisCreateTransformFromFile(const std::string& _path);
void GisSetTransformReader(TGIS_TransformReader _reader);
