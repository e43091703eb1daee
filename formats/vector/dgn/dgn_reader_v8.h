#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/vector/dgn/dgn_element_v8.h"
#include "formats/vector/dgn/dgn_symbology.h"
#include "foundation/colour.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"

class TGIS_LayerDGN;
class TGIS_Shape;
class T_StorageFile;
struct T_Storage;

namespace dgn {

// Reads a version 8 design (a compound file of zlib streams) whole into in-memory shapes of the
// layer, during its set-up: the non-model streams for the colour table and the levels, the
// default model's header for origin and units, then every graphic stream of the model.
class ReaderV8 {
 public:
  explicit ReaderV8(TGIS_LayerDGN& _layer);
  void Read();

 private:
  void readStreams(const T_StorageFile& _file, const T_Storage* _storage,
                   const std::vector<std::string>& _names);
  void readModelHeader(std::span<const std::uint8_t> _bytes);
  // Decodes the elements of one inflated stream.
  void readElements(std::span<const std::uint8_t> _bytes);
  void decode(int _type, ElementV8Body& _body);

  void decodeCellHeader(ElementV8Body& _body);
  void decodeLine(ElementV8Body& _body);
  void decodePointList(ElementV8Body& _body, int _type);
  void decodeEllipse(ElementV8Body& _body, bool _arc);
  void decodeText(ElementV8Body& _body);
  void decodeBSplinePoles(ElementV8Body& _body);
  void decodeCurveHeader(ElementV8Body& _body);

  TGIS_Point3D readPoint(ElementV8Body& _body) const;
  // The rotation of an ellipse, arc or text: one angle in a 2D element, a quaternion in 3D.
  double readRotation(ElementV8Body& _body) const;
  // Points far outside any drawing are passed over.
  void addPoint(const TGIS_Point3D& _point);
  // The count an element declares, or the items that fit in what is left of it when fewer
  // (counted for the read warnings).
  std::int64_t fittingCount(std::uint32_t _declared, std::int64_t _fitting);
  // A new shape of the layer for the element, locked, styled and ready for points.
  void setSymbology(TGIS_ShapeType _type);
  // The B-spline curve header's shape waits, locked, for its poles; anything else unlocks it.
  void releaseCurve();
  void dropCurrent();
  // A line or area element counts down the components of the complex chain or shape it
  // belongs to; the last one unites them.
  void addComplexComponent();
  // One united line (or area, for a complex shape) added to the layer beside its components, in
  // the complex colour when the header has one; a union that fails adds nothing.
  void uniteComplex();
  // The linkages from the position to the element's end: their fields on the current shape and
  // the fill of a polygon; for a complex header, the complex colour.
  void readLinkages(ElementV8Body& _body);
  LookContext look() const;
  ElementLook elementLook() const;

  TGIS_LayerDGN& layer;
  LevelTable levels;
  bool ignoreGraph = false;
  TGIS_Point3D origin{};
  double scale = 1;
  HeaderV8 element;
  // Linkages are kept over elements: a cell's members without their own take the cell's.
  std::array<Linkage, kMaxLinkages> linkages{};
  std::size_t linkageCount = 0;
  int fillColor = 0;
  int justification = 0;
  double rotAngle = 0;
  bool cellActive = false;
  std::int32_t cellMembers = 0;
  TGIS_Shape* current = nullptr;
  TGIS_Shape* pendingCurve = nullptr;
  std::uint64_t curveFactor = 0;
  // The complex element being read: components still to come (carried from one stream to the
  // next), the kind of the united shape, its colour and the components of this stream so far.
  std::int32_t complexCount = 0;
  TGIS_ShapeType complexType = gisShapeTypeArc;
  TGIS_Color complexColor = 0;
  std::vector<TGIS_Shape*> complexMembers;
  // The shape or element-byte cap was reached: nothing more is read.
  bool capped = false;
  // Damage read past, for the read warnings.
  std::int64_t streamsWithoutPrefix = 0;
  std::int64_t unusablePoints = 0;
  std::int64_t countsPastElement = 0;
  std::int64_t complexesNotUnited = 0;
  // Bytes of elements inflated so far, and whether the last stream was cut at the budget.
  std::int64_t elementBytes = 0;
  bool truncated = false;
};

}  // namespace dgn
