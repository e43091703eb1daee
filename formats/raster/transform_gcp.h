#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/point.h"
#include "viewer/layers/layer_transform.h"

// One control point: where a position lies in the layer (source) and where it belongs
// (destination). Inactive points are kept and saved but take no part in fitting.
struct T_pointGCP {
  TGIS_Point Src{};
  TGIS_Point Dst{};
  int32_t Uid = 0;
  bool Active = true;
};

// A rectification defined by control points. Every change of the points leaves it unprepared
// (and unsaved) until it is fitted again.
class TGIS_TransformGCP : public TGIS_Transform {
 public:
  TGIS_TransformGCP();

  bool MustSave() const override { return bModified; }

  // The result of the last fit or evaluation (GIS_TRANSFORM_... codes) and the root mean square
  // of the forward residuals of the last fit.
  int32_t Error() const { return FError; }
  double RMS() const { return FRMS; }

  virtual int32_t PointsCount() const;
  // Indexed from 0; an index outside the list raises std::out_of_range.
  virtual TGIS_Point PointsSrc(int32_t _index) const;
  virtual void SetPointsSrc(int32_t _index, const TGIS_Point& _value);
  virtual TGIS_Point PointsDst(int32_t _index) const;
  virtual void SetPointsDst(int32_t _index, const TGIS_Point& _value);
  virtual bool PointsActive(int32_t _index) const;
  virtual void SetPointsActive(int32_t _index, bool _value);
  virtual int32_t PointsUid(int32_t _index) const;
  virtual void SetPointsUid(int32_t _index, int32_t _value);
  // Removes every point; leaves the saved state as it is.
  virtual void Clear();

  void AddPoint(const TGIS_Point& _src, const TGIS_Point& _dst, int32_t _uid, bool _active = true);

 protected:
  T_pointGCP& At(int32_t _index);
  const T_pointGCP& At(int32_t _index) const;
  void Changed();

  int32_t FError = 0;
  double FRMS = 0;
  bool bPrepared = false;
  bool bModified = true;
  std::vector<T_pointGCP> lstGCPPoints;
};

enum TGIS_PolynomialOrder {
  gisPolynomialOrderFirst,
  gisPolynomialOrderSecond,
  gisPolynomialOrderThird,
};

// Result codes of fitting and evaluating.
inline constexpr int32_t GIS_TRANSFORM_OK = 0;
inline constexpr int32_t GIS_TRANSFORM_SINGULAR = 100;
inline constexpr int32_t GIS_TRANSFORM_TOO_FEW_POINTS = 101;
inline constexpr int32_t GIS_TRANSFORM_NOT_PREPARED = 102;

// A polynomial of the first, second or third order fitted to the active control points by least
// squares (exactly through them when there are just enough), separately for each direction: the
// inverse is its own fit, not the inverse function of the forward one.
class TGIS_TransformPolynomial : public TGIS_TransformGCP {
 public:
  TGIS_TransformPolynomial() = default;

  TGIS_PolynomialOrder PolynomialOrder() const { return orderVal; }

  // Fits both directions; false with Error 101 (fewer active points than terms: 3, 6 or 10) or
  // 100 (singular system), leaving the transform unprepared. Never raises.
  bool Prepare(TGIS_PolynomialOrder _order);

  // An unprepared transform gives the point back with Error 102.
  TGIS_Point Transform(const TGIS_Point& _ptg) override;
  TGIS_Point Untransform(const TGIS_Point& _ptg) override;
  void Transform3D_Ref(TGIS_Point3D& _ptg) override;
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override;

  // The rectification file (section "Halvorix Rectify"). Loading raises EConvertError for a point
  // field that is no number; a fit that fails while loading leaves the transform unprepared.
  void LoadFromFile(const std::string& _path) override;
  void SaveToFile(const std::string& _path) override;

 private:
  // A fitted direction. The polynomial takes its input centred on the control points' mean and
  // scaled by their largest distance from it, and gives its output about the mean of the
  // targets: powers of raw map coordinates (millions of metres, cubed) would drown the fit in
  // rounding.
  struct Coefficients {
    std::array<std::pair<double, double>, 10> terms{};
    TGIS_Point inCentre{0, 0};
    double inScale = 1;
    TGIS_Point outCentre{0, 0};
  };

  bool SolveDirection(bool _forward, Coefficients& _result);
  TGIS_Point Evaluate(const Coefficients& _c, const TGIS_Point& _ptg) const;

  TGIS_PolynomialOrder orderVal = gisPolynomialOrderFirst;
  Coefficients arFwd{};
  Coefficients arRev{};
};
