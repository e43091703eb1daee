#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

// The nineteen values that configure a map projection, in record order. Angles are radians,
// false easting and northing metres, the rest plain numbers.
enum TGIS_CSProjParameter : uint8_t {
  gppCentralMeridian,
  gppLatitudeOfOrigin,
  gppFalseEasting,
  gppFalseNorthing,
  gppStandardParallel_1,
  gppStandardParallel_2,
  gppPseudoStandardParallel_1,
  gppZone,
  gppScaleFactor,
  gppLongitudeOfCenter,
  gppLatitudeOfCenter,
  gppAzimuth,
  gppLongitudeOfPoint_1,
  gppLatitudeOfPoint_1,
  gppLongitudeOfPoint_2,
  gppLatitudeOfPoint_2,
  gppXScale,
  gppYScale,
  gppXYPlaneRotation,
};

inline constexpr int GIS_PROJ_PARAMETER_COUNT = 19;

// A set of parameters; the member with ordinal k is bit k of one 32-bit word.
class TGIS_CSProjParameterSet {
 public:
  constexpr TGIS_CSProjParameterSet() = default;
  constexpr TGIS_CSProjParameterSet(std::initializer_list<TGIS_CSProjParameter> _members) {
    for (auto m : _members) FBits |= uint32_t{1} << m;
  }
  constexpr bool Contains(TGIS_CSProjParameter _p) const { return (FBits >> _p) & 1u; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint32_t Bits() const { return FBits; }
  constexpr bool operator==(const TGIS_CSProjParameterSet&) const = default;

 private:
  uint32_t FBits = 0;
};

// The full record: every value at every interface. A value that does not apply is NaN, except
// Zone, which is 0.
struct TGIS_CSProjParameters {
  static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  double CentralMeridian = NaN;
  double LatitudeOfOrigin = NaN;
  double FalseEasting = NaN;
  double FalseNorthing = NaN;
  double StandardParallel_1 = NaN;
  double StandardParallel_2 = NaN;
  double PseudoStandardParallel_1 = NaN;
  int32_t Zone = 0;
  double ScaleFactor = NaN;
  double LongitudeOfCenter = NaN;
  double LatitudeOfCenter = NaN;
  double Azimuth = NaN;
  double LongitudeOfPoint_1 = NaN;
  double LatitudeOfPoint_1 = NaN;
  double LongitudeOfPoint_2 = NaN;
  double LatitudeOfPoint_2 = NaN;
  double XScale = NaN;
  double YScale = NaN;
  double XYPlaneRotation = NaN;

  // The value of one parameter as a float (Zone converted); the write rounds Zone to the
  // nearest integer, ties to even.
  double Get(TGIS_CSProjParameter _p) const;
  void Set(TGIS_CSProjParameter _p, double _value);
};

struct TGIS_CSProjParametersInternalElement {
  uint8_t Id = 0;
  double Value = 0;
};

// The sparse store that a projection and a projected coordinate system keep. At most one element
// per parameter, none holding 0 or NaN, none holding a scale factor of 1; elements keep the order
// in which they were first stored. An explicit 0 and an absent value read the same.
struct TGIS_CSProjParametersInternal {
  std::vector<TGIS_CSProjParametersInternalElement> ar;

  // Store identifier of a parameter (1..21; 8 and 18 are never used).
  static uint8_t StoreId(TGIS_CSProjParameter _p);

  // 0 when absent; ScaleFactor reads 1 when absent; Zone is the stored value rounded.
  double Get(TGIS_CSProjParameter _p) const;
  // NaN or 0 (and, for ScaleFactor, 1) removes the entry.
  void Set(TGIS_CSProjParameter _p, double _value);

  TGIS_CSProjParameters GetParameters() const;
  void SetParameters(const TGIS_CSProjParameters& _params);

  double GetCentralMeridian() const { return Get(gppCentralMeridian); }
  double GetLatitudeOfOrigin() const { return Get(gppLatitudeOfOrigin); }
  double GetFalseEasting() const { return Get(gppFalseEasting); }
  double GetFalseNorthing() const { return Get(gppFalseNorthing); }
  double GetStandardParallel_1() const { return Get(gppStandardParallel_1); }
  double GetStandardParallel_2() const { return Get(gppStandardParallel_2); }
  double GetPseudoStandardParallel_1() const { return Get(gppPseudoStandardParallel_1); }
  int32_t GetZone() const;
  double GetScaleFactor() const { return Get(gppScaleFactor); }
  double GetLongitudeOfCenter() const { return Get(gppLongitudeOfCenter); }
  double GetLatitudeOfCenter() const { return Get(gppLatitudeOfCenter); }
  double GetAzimuth() const { return Get(gppAzimuth); }
  double GetLongitudeOfPoint_1() const { return Get(gppLongitudeOfPoint_1); }
  double GetLatitudeOfPoint_1() const { return Get(gppLatitudeOfPoint_1); }
  double GetLongitudeOfPoint_2() const { return Get(gppLongitudeOfPoint_2); }
  double GetLatitudeOfPoint_2() const { return Get(gppLatitudeOfPoint_2); }
  double GetXScale() const { return Get(gppXScale); }
  double GetYScale() const { return Get(gppYScale); }
  double GetXYPlaneRotation() const { return Get(gppXYPlaneRotation); }

  void SetCentralMeridian(double _v) { Set(gppCentralMeridian, _v); }
  void SetLatitudeOfOrigin(double _v) { Set(gppLatitudeOfOrigin, _v); }
  void SetFalseEasting(double _v) { Set(gppFalseEasting, _v); }
  void SetFalseNorthing(double _v) { Set(gppFalseNorthing, _v); }
  void SetStandardParallel_1(double _v) { Set(gppStandardParallel_1, _v); }
  void SetStandardParallel_2(double _v) { Set(gppStandardParallel_2, _v); }
  void SetPseudoStandardParallel_1(double _v) { Set(gppPseudoStandardParallel_1, _v); }
  void SetZone(int32_t _v) { Set(gppZone, static_cast<double>(_v)); }
  void SetScaleFactor(double _v) { Set(gppScaleFactor, _v); }
  void SetLongitudeOfCenter(double _v) { Set(gppLongitudeOfCenter, _v); }
  void SetLatitudeOfCenter(double _v) { Set(gppLatitudeOfCenter, _v); }
  void SetAzimuth(double _v) { Set(gppAzimuth, _v); }
  void SetLongitudeOfPoint_1(double _v) { Set(gppLongitudeOfPoint_1, _v); }
  void SetLatitudeOfPoint_1(double _v) { Set(gppLatitudeOfPoint_1, _v); }
  void SetLongitudeOfPoint_2(double _v) { Set(gppLongitudeOfPoint_2, _v); }
  void SetLatitudeOfPoint_2(double _v) { Set(gppLatitudeOfPoint_2, _v); }
  void SetXScale(double _v) { Set(gppXScale, _v); }
  void SetYScale(double _v) { Set(gppYScale, _v); }
  void SetXYPlaneRotation(double _v) { Set(gppXYPlaneRotation, _v); }
};
