#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/object.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "foundation/value_lists.h"
#include "foundation/variant.h"
#include "shapes/changed_fields.h"
#include "shapes/draw_buffers.h"
#include "shapes/record_blocks.h"
#include "shapes/shape_layer.h"
#include "styling/params_section_vector.h"
#include "styling/shared_sections.h"
#include "styling/styled_shape.h"
#include "viewer/editor_settings.h"

namespace shapes {
// A reader's record content (after the leading shape-type word); an empty span is no buffer.
// No distance: the largest distance the engine uses.
inline constexpr double kNoDistance = 1.7e308;
// Coordinates beyond this mark a point that could not be projected or converted.
inline constexpr double kUnusableCoordinate = 1e30;
// Cell values of the contour grid drawn by PrepareContour: inside an area, and on an outline.
inline constexpr std::uint8_t kContourInside = 0;
inline constexpr std::uint8_t kContourBand = 192;
inline bool IsUnusable(const TGIS_Point& ptg) {
  return ptg.X > kUnusableCoordinate || ptg.Y > kUnusableCoordinate;
}
}  // namespace shapes

class TGIS_CSCoordinateSystem;
namespace platform::gdi {
class Bitmap;
}
namespace foundation {
class ByteGrid;
}
class TGIS_Viewer;

// Caller tags that the engine never interprets.
class TGIS_ShapeAbstract : public TGIS_BaseObject {
 public:
  std::int32_t Tag = 0;
  std::int32_t TagInternal = 0;
  void* TagPointer = nullptr;
};

// Base of every vector feature. The geometry is held in the shapefile record layout, either mapped
// onto a reader's buffer or in buffers of the shape's own; the lock level decides whether points
// pass through the layer's projection on their way in and out.
class TGIS_Shape : public TGIS_ShapeAbstract, public styling::StyledShape {
 public:
  ~TGIS_Shape() override;
  TGIS_Shape(const TGIS_Shape&) = delete;
  TGIS_Shape& operator=(const TGIS_Shape&) = delete;

  // Lifecycle.

  // Re-points the shape at new geometry: a source shape's, a reader's checked record blocks
  // (mapped or copied) or none.
  virtual void Recreate(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                        bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                        TGIS_DimensionType _dim = gisDimensionUnknown);
  // A copy of the same class with own geometry, the source's uid and layer.
  virtual std::unique_ptr<TGIS_Shape> CreateCopy() const = 0;
  void MakeOwnGeometry();
  // Gives the own geometry blocks back down to the bytes in use: for a shape that is complete,
  // whose blocks grew in steps as its points came (a drawing's million two-point lines).
  void FitOwnGeometry();
  // Own room for `_parts` parts and `_points` points more than the shape holds, for a writer
  // about to add that many: they then go in without the blocks moving.
  void ReserveGeometry(int _parts, int _points);
  // The vector layer's bookkeeping of the shapes it holds: uid, in-memory marks, the cursor that
  // fetched the shape last, and dropping changed values whose field numbers belong to another
  // layer.
  void SetUid(int _uid) { FUid = _uid; }
  void SetIsNewShape(bool _value) { FIsNewShape = _value; }
  void SetIsEditable(bool _value) { FIsEditable = _value; }
  void SetIsReverted(bool _value) { FIsReverted = _value; }
  std::int32_t CursorNumber() const { return FCursor; }
  void SetCursorNumber(std::int32_t _value) { FCursor = _value; }
  void DropChangedFields() { mappedFields.Clear(); }
  // Room for `_count` changed values in all, of the size most values take, for a reader about to
  // set that many: the values then go in without the block moving. FitChangedFields gives back
  // the room not taken once the reader has set them.
  void ReserveChangedFields(int _count);
  void FitChangedFields() { mappedFields.Fit(); }
  // The changed value of a field (by number); Empty when the field was not changed.
  TGIS_Variant ChangedField(int _id) const;

  // Properties.

  shapes::ShapeLayer* Layer() const { return FLayer; }
  virtual void SetLayer(shapes::ShapeLayer* _layer) { FLayer = _layer; }
  virtual TGIS_Extent Extent() const;
  TGIS_Extent3D Extent3D() const;
  virtual TGIS_Extent ProjectedExtent() const;
  TGIS_Lock LockLevel() const { return lockMode; }
  int PartsSize() const;
  int PartTypesSize() const;
  int PointsSize() const { return 16 * GetNumPoints(); }
  int PointsZSize() const { return 8 * GetNumPoints(); }
  int PointsMSize() const { return 8 * GetNumPoints(); }
  int GeometrySize() const { return PartsSize() + PartTypesSize() + PointsSize(); }
  virtual double PointsZMin() const { return FPointsZMin; }
  virtual double PointsZMax() const { return FPointsZMax; }
  virtual double PointsMMin() const { return FPointsMMin; }
  virtual double PointsMMax() const { return FPointsMMax; }
  // The geometry blocks as a writer copies them out; null when absent.
  const std::byte* Parts() const { return FParts; }
  const std::byte* Points() const { return FPoints; }
  const std::byte* PointsZ() const { return FPointsZ; }
  const std::byte* PointsM() const { return FPointsM; }
  const std::byte* PartTypes() const { return FPartTypes; }
  int Uid() const { return FUid; }
  TGIS_ShapeType ShapeType() const { return FShapeType; }
  TGIS_DimensionType Dimension() const { return FDimension; }
  bool Shape3D() const { return FShape3D; }
  bool IsMapped() const { return FIsMapped; }
  bool IsReverted() const { return FIsReverted; }
  bool IsDeleted() const { return FIsDeleted; }
  bool IsFixed() const { return FIsFixed; }
  // Set by the geometry engine once it has repaired or written the geometry.
  void SetIsFixed(bool _value) { FIsFixed = _value; }
  bool IsHidden() const { return FIsHidden; }
  void SetIsHidden(bool _value) { FIsHidden = _value; }
  bool IsSelected() const { return FIsSelected; }
  virtual void SetIsSelected(bool _value) { FIsSelected = _value; }
  bool IsEditable() const { return FIsEditable || FUid == 0 || !FLayer; }
  bool IsNewShape() const { return FIsNewShape; }
  bool IsModified() const { return FIsModified; }
  bool IsEmpty() const { return FIsEmpty; }
  bool GeometryChanged() const { return FIsEditable && FGeometryChanged; }
  bool FieldChanged() const { return FIsEditable && mappedFields.Count() > 0; }
  bool ManageRTree() const;
  // The complex shape this one is a member of; null when none.
  TGIS_Shape* ParentShape() const override { return FParent; }
  void SetParentShape(TGIS_Shape* _parent) { FParent = _parent; }

  // Style. The section the shape is drawn with: its own, or its layer's (always the layer's while
  // the layer draws ignoring shape styles); a shape with neither gets one of its own. The
  // section returned serves this shape, so writes through it reach the shape's own section.
  TGIS_ParamsSectionVector& Params();
  // The shape gets its own section with the given one's values.
  void SetParams(const TGIS_ParamsSectionVector& _value);
  bool LocalParams() const override { return FParams != nullptr; }
  // True makes an own section from the layer's values (defaults without a layer); false drops it.
  void SetLocalParams(bool _value);
  // The own section, which the caller is about to write: one shared with other shapes is first
  // copied, so that the write reaches this shape only.
  TGIS_ParamsSectionVector* OwnParams() const override;
  void SetParamsInternal(std::unique_ptr<TGIS_ParamsSectionVector> _value) override;
  // The target shares this shape's own section until either of them writes to it.
  void CopyParamsTo(TGIS_Shape& _target) const;
  // The own section as one to share with other shapes (null without one), and a shared section
  // taken as this shape's own: a reader that gives a million shapes one style keeps it once.
  std::shared_ptr<TGIS_ParamsSectionVector> SharedParams() const { return FParams; }
  void SetSharedParams(std::shared_ptr<TGIS_ParamsSectionVector> _value) {
    FParams = std::move(_value);
  }
  // The own section, when it serves this shape alone, is exchanged for `_sections`' one with
  // equal values (or kept there): a reference to it taken from Params() does not outlive this.
  void ShareStyle(styling::SharedSections& _sections);
  // The size below which the vector layer skips the shape, from its style (per class).
  virtual int SmartSize() = 0;
  // The label text from the label style's template.
  virtual std::string GetLabel();
  // The label text without its mark-up tags; unless `_all_lines`, only up to the first line break.
  virtual std::string GetLabelPlain(bool _all_lines);

  // Editing protocol.

  void Lock(TGIS_Lock _lock);
  virtual void Unlock();
  void MarkModified(bool _geometry);
  virtual void AddPart();
  virtual void AddPoint(const TGIS_Point& _ptg) = 0;
  virtual void AddPoint3D(const TGIS_Point3D& _ptg) = 0;
  virtual void AddPointUnconditional(const TGIS_Point& _ptg) { AddPoint(_ptg); }
  virtual void AddPointUnconditional3D(const TGIS_Point3D& _ptg) { AddPoint3D(_ptg); }
  bool AddPointBearing(double _bearing, double _distance, bool _compass = false);
  virtual TGIS_Point GetPoint(int _part, int _pos) const;
  virtual void GetPointEx(int _part, int _pos, double& _x, double& _y) const;
  virtual TGIS_Point3D GetPoint3D(int _part, int _pos) const;
  virtual void GetPoint3DEx(int _part, int _pos, double& _x, double& _y, double& _z,
                            double& _m) const;
  // Whether every point as GetPoint gives it has X and Y within ±`_limit` (a NaN never has):
  // a check over all points, read straight from the stored bytes where GetPoint gives them
  // unchanged.
  bool PointsWithin(double _limit) const;
  TGIS_Point GetFirstPoint() const { return GetPoint(0, 0); }
  TGIS_Point3D GetFirstPoint3D() const { return GetPoint3D(0, 0); }
  TGIS_Point GetLastPoint() const;
  TGIS_Point3D GetLastPoint3D() const;
  virtual int GetNumPoints() const;
  virtual int GetNumParts() const;
  virtual int GetPartSize(int _part) const;
  TGIS_PartType GetPartType(int _part) const;
  void SetPartType(int _part, int _type);
  TGIS_Point GetSnapPoint(const TGIS_Point& _ptg, double _prec, double& _dist) const;
  TGIS_Point3D GetSnapPoint3D(const TGIS_Point3D& _ptg, double _prec, double& _dist) const;
  virtual void Reset();
  // Moves the shape so that its centroid lies on the point (viewer coordinates below the
  // projection lock level, stored ones from there up), or on the nearest point of the shape that
  // `_layer` finds within `_prec` of it; an empty shape becomes that one point. The lock level is
  // kept, and the old and new places are redrawn.
  void SetPosition(const TGIS_Point& _ptg, TGIS_LayerAbstract* _layer, double _prec);
  // Raises "0010" when the source is of another shape type.
  void Assign(const TGIS_Shape& _source);
  void Delete();
  void AddToIndex();
  // A new shape of the named class (no layer, uid -1, this shape's dimension) holding a copy of
  // this shape's geometry as CopyGeometry takes it: in viewer coordinates unless this shape is
  // locked at the projection level or above. The parts and points are copied as they are,
  // whatever the classes, so a point's AsPolygon is a polygon of one closed one-point ring.
  std::unique_ptr<TGIS_Shape> AsPoint() const;
  std::unique_ptr<TGIS_Shape> AsMultiPoint() const;
  std::unique_ptr<TGIS_Shape> AsArc() const;
  std::unique_ptr<TGIS_Shape> AsPolygon() const;
  // A copy added to this shape's layer as a new shape with the same field values; owned by the
  // layer. Null without a layer.
  TGIS_Shape* AddToLayer();
  // The layer's editable instance of this shape, which the layer's cursors return from then on:
  // the shape itself when it already is editable.
  TGIS_Shape* MakeEditable();
  // The copy a layer keeps in place of a stored record: its index entry is the record's, already
  // in the tree under the copy's extent.
  void TakeOverStoredIndexEntry();
  // Takes the shape into the upkeep of its layer's index and returns the entry it stands for
  // there: its extent, or {0,0,0,0} when it is empty. The caller puts that entry into the index
  // under the shape's uid, one by one or in a bulk build of the whole layer.
  TGIS_Extent EnterIndex();
  void UpdateIndex();

  // Attributes. Stored values are read through the layer; the shape keeps only changed values.
  // Names that the layer does not know may be the pseudo fields "GIS_UID", "ORIG_ID",
  // "GIS_SELECTED", "GIS_HIDDEN", "GIS_AREA", "GIS_LENGTH", "GIS_COORD_Z" and "GIS_COORD_M".

  // The value, or the empty value of the field's type when it has none.
  TGIS_Variant GetField(const std::string& _name) const;
  // As stored (or changed); with `_rule`, as the field's rules show it.
  TGIS_Variant GetFieldEx(const std::string& _name) const override {
    return GetFieldEx(_name, 0, false);
  }
  TGIS_Variant GetFieldEx(const std::string& _name, int _cursor) const {
    return GetFieldEx(_name, _cursor, false);
  }
  TGIS_Variant GetFieldEx(const std::string& _name, bool _rule) const {
    return GetFieldEx(_name, 0, _rule);
  }
  TGIS_Variant GetFieldEx(const std::string& _name, int _cursor, bool _rule) const;
  // Checks and converts the value by the field's type and rules; raises "0051", "0052", "0070",
  // "0071", "0072" or "0073" and then leaves the values as they were.
  void SetField(const std::string& _name, const TGIS_Variant& _val);
  // GetFieldEx and SetField of a field of the shape's layer given by its number, for callers
  // that copy many values and look their fields up once; errors name the field `_name`.
  TGIS_Variant GetFieldNumber(int _number) const;
  void SetFieldNumber(int _number, const std::string& _name, const TGIS_Variant& _val);
  void SetFieldsDefaulRuleValue();
  bool IsFieldModified(const std::string& _field) const;
  bool IsFieldModifiedEx(int _id) const;
  void CopyChangedFieldsTo(TGIS_Shape& _target) const;

  // Clipping and drawing copies.

  // The part of the shape inside the extent as a new shape (points read by the lock rule, held
  // unprojected), or null when nothing is inside; drawing copies stay at gisLockInternal2.
  virtual std::unique_ptr<TGIS_Shape> ClipToExtent(const TGIS_Extent& _extent,
                                                   bool _internal) const;
  virtual std::unique_ptr<TGIS_Shape> ClipToExtent3D(const TGIS_Extent& _extent,
                                                     bool _internal) const;

  // Drawing on the viewer's device, for shapes of a layer that has a viewer; a shape without
  // one draws nothing.

  // The viewer of the shape's layer, or null.
  TGIS_Viewer* Viewer() const;
  virtual void Draw() {}
  // The marks of the vertices while the editor works on the shape: points and multipoints get
  // circles, lines and polygons their lines with circles, the extended form green lines with
  // yellow inner vertices. Nothing for a hidden, deleted or empty shape.
  virtual void DrawEditingPoints(const viewer::EditorSettings& _editor = {});
  virtual void DrawEditingPointsEx(const viewer::EditorSettings& _editor = {});
  // Circles of 3 pixels on the visible vertices, each at least 6 pixels (Manhattan) from the
  // last one drawn, in the editor's tracking-point style. Nothing for a hidden, deleted or empty
  // shape.
  void DrawTrackingPoints(const viewer::EditorSettings& _editor = {});
  // Shows the shape `_times` times (at most 20) in red and yellow with pauses of `_delay`
  // milliseconds (at most 10 s) on a window device, once in red on any other; the pauses go
  // through the wait that SetFlashWait installs. Neither the shape's style nor its layer's
  // changes. Nothing without a viewer or while the viewer is locked.
  void Flash() { Flash(4, 100); }
  virtual void Flash(int _times, int _delay);
  // The viewer repaints the shape's area; nothing for an empty shape or without a viewer.
  void Invalidate() { Invalidate(true); }
  void Invalidate(bool _full);
  // Drops the shape's own style: it draws with its layer's again.
  void RevertParams() { FParams.reset(); }
  // The label at the first free position of the label style, tried in a fixed order.
  virtual void DrawLabel();
  // The chart of the chart style at the shape's inner point.
  virtual void DrawChart();
  // The shape to draw under `_mode` (1: the visible extent and an inch around it, 2: the visible
  // extent, other: the device's clip rectangle and 16000 pixels around it, only for shapes that
  // large): the shape itself when it lies wholly inside, else its clipped copy, which `_copy`
  // then owns; null when nothing lies inside or there is no viewer.
  const TGIS_Shape* GetDrawShape(int _mode, std::unique_ptr<TGIS_Shape>& _copy) const;
  // Whether the map point lies outside the extent `_mode` chooses (3: the visible extent less a
  // 1 % band); true without a viewer.
  bool IsOutsideDrawExtent(const TGIS_Point& _ptg, int _mode) const;
  // The outline fitted into the bitmap (less `_margin` pixels on every side) for the raster
  // contour test; answers the two scale factors from map units to pixels, (0, 0) when nothing
  // was drawn. Only lines and areas have an outline to draw.
  virtual TGIS_Point PrepareContour(platform::gdi::Bitmap& _bmp, int _margin);
  // The same onto a byte grid, without the drawing device: areas filled with
  // shapes::kContourInside by the even-odd rule, every outline (of areas and lines) banded with
  // shapes::kContourBand at least three cells wide, the rest left as it was. Points are read by
  // the lock rule and fitted by the extent of the same rule, whose lower-left corner `_origin`
  // receives (it maps onto the cell (`_margin`, `_margin`)).
  virtual TGIS_Point PrepareContour(foundation::ByteGrid& _grid, int _margin,
                                    TGIS_Point& _origin);

  // Export copies.

  // A copy with every point taken from the layer's system (through the layer's active
  // transform) into `_cs`, Z and M kept, a complex shape member by member. Raises "0207" at the
  // first point that does not convert (the target's Error as that point's own conversion leaves
  // it), and no copy is made. Without a layer a plain copy; null when either system is missing.
  // The copy is built as any shape is, so a line or ring part that a stored record held with one
  // point holds it twice, like every built one.
  //
  // `_rectification`, when given and active, is the receiving layer's: every converted point then
  // goes through its inverse, so that the receiving layer, which rectifies what it stores, draws
  // the copy where this shape is drawn. A shape without a layer then also goes through it, its
  // points taken as lying in `_cs`.
  std::unique_ptr<TGIS_Shape> CreateCopyCS(TGIS_CSCoordinateSystem* _cs,
                                           TGIS_Transform* _rectification = nullptr) const;
  // The same copy with the points taken as lying in `_source` (the layer's active transform still
  // applied first), belonging to `_layer`: with a layer it carries the changed values and own
  // style, without one neither. Null when either system is missing.
  std::unique_ptr<TGIS_Shape> CreateCopyCS(TGIS_CSCoordinateSystem* _source,
                                           TGIS_CSCoordinateSystem* _cs, shapes::ShapeLayer* _layer,
                                           TGIS_Transform* _rectification = nullptr) const;
  // The shape as an exporter writes it into `_cs`: cut to `_extent` when `_truncate` (null when
  // nothing is inside), converted when the systems differ, the layer transforms or the receiving
  // layer's `_rectification` is active (as CreateCopyCS), with the shape's layer and changed
  // values when `_copyfield`. A null `_cs` converts nothing: the points stay as stored. Any new
  // shape is held by `_owned`; the result is locked at gisLockInternal, so its points read as
  // stored.
  TGIS_Shape* PrepareExportShape(TGIS_CSCoordinateSystem* _cs, const TGIS_Extent& _extent,
                                 bool _truncate, bool _copyfield,
                                 std::unique_ptr<TGIS_Shape>& _owned,
                                 TGIS_Transform* _rectification = nullptr);

  // Interchange forms, written by the geometry engine through the shape operation hooks
  // (shapes/shape_operation_hooks.h); "0001" when the engine has not installed them. The points
  // written are the stored ones, in the layer's system. The extended forms carry no SRID here, so
  // they equal the plain ones.
  std::string ExportToWKT() const;
  std::string ExportToEWKT() const;
  std::vector<std::uint8_t> ExportToWKB() const;
  std::vector<std::uint8_t> ExportToEWKB() const;
  // A GeoJSON geometry object of the points outside a lock (in the viewer's system), and a GML 3
  // fragment ("gml" prefix, no namespace declared) of the stored points.
  std::string ExportToJSON() const;
  std::string ExportToGML() const;
  // A GeoMedia geometry blob of the stored points, and the stored geometry as a byte array in
  // the shapefile record layout; an empty shape leaves the array as it was, and so does a
  // complex shape's byte array.
  void ExportToGDO(std::vector<std::uint8_t>& _gdo) const;
  void ExportToVAR(std::vector<std::uint8_t>& _var) const;

  // Shapes read from the interchange forms by the geometry engine's readers, through the same
  // hooks. A new shape of the class that the input describes (a complex shape for a collection),
  // with uid -1 and this shape's layer, not added to the layer; null when the input holds no
  // geometry. Malformed input raises the reader's error.
  std::unique_ptr<TGIS_Shape> CreateFromWKT(std::string_view _wkt) const;
  std::unique_ptr<TGIS_Shape> CreateFromEWKT(std::string_view _ewkt) const;
  std::unique_ptr<TGIS_Shape> CreateFromWKB(std::span<const std::uint8_t> _wkb) const;
  std::unique_ptr<TGIS_Shape> CreateFromEWKB(std::span<const std::uint8_t> _ewkb) const;
  std::unique_ptr<TGIS_Shape> CreateFromGDO(std::span<const std::uint8_t> _gdo) const;
  std::unique_ptr<TGIS_Shape> CreateFromJSON(std::string_view _json) const;
  std::unique_ptr<TGIS_Shape> CreateFromGML(std::string_view _gml) const;
  // This shape's geometry replaced by what the matching CreateFrom reads: a complex shape is
  // re-created from the read shape (its members copied, or the read shape as the only member);
  // any other shape takes the read shape's parts when it is of the same class and is left empty
  // otherwise, also when nothing was read. The text forms add the points unconditionally as
  // viewer coordinates (WKT and EWKT give a polygon its rings without a closing point that
  // repeats the first), the binary forms add them as stored, through the class's rules. A
  // reader's error leaves the shape as it was.
  void ImportFromWKT(std::string_view _wkt);
  void ImportFromEWKT(std::string_view _ewkt);
  void ImportFromWKB(std::span<const std::uint8_t> _wkb);
  void ImportFromEWKB(std::span<const std::uint8_t> _ewkb);
  void ImportFromGDO(std::span<const std::uint8_t> _gdo);
  void ImportFromJSON(std::string_view _json);
  void ImportFromGML(std::string_view _gml);
  // This shape re-created over a stored-geometry byte array of its class and dimension, as
  // ExportToVAR writes it (shapes/variant_blocks.h), the geometry copied into buffers of its
  // own; uid and layer stay, the own style and changed values go. An empty array empties the
  // shape; a malformed one raises "0084" and leaves the shape empty.
  void ImportFromVAR(std::span<const std::uint8_t> _var);

  // Screen buffers of lines and rings (other shapes buffer nothing and report -1): every part
  // with points, each point thinned away when it lies within `_tolerance` pixels (Manhattan) of
  // the last one kept; first and last points stay. A zoom of 0 or less raises EAbort. The
  // polygon answers whether it buffered a ring; the arc answers false.
  virtual bool PrepareDrawBuf(const shapes::ScreenMapping& _mapping,
                              shapes::DrawBuffers& _buffers, int _tolerance, int& _parts) const;
  // One part from the buffer's start; the arc answers whether the part has points, the polygon
  // always false.
  virtual bool PrepareDrawBufPart(const shapes::ScreenMapping& _mapping,
                                  shapes::DrawBuffers& _buffers, int _tolerance, int _part,
                                  int& _count) const;

  // Measures and spatial tests (in the coordinates that GetPoint delivers).

  double Distance(const TGIS_Point& _ptg, double _prec) const;
  virtual double Distance2Part(const TGIS_Point& _ptg, double _prec, int _part,
                               TGIS_Point& _proj) const = 0;
  double Distance2Shape(const TGIS_Shape* _shp) const;
  virtual TGIS_Point Centroid() const { return {0, 0}; }
  virtual TGIS_Point PointOnShape() const { return Centroid(); }
  virtual double Area() const { return 0; }
  virtual double Length() const { return 0; }
  virtual double PartLength(int) const { return 0; }
  // Measures on the ellipsoid of the layer's coordinate system (metres, square metres): -1 when
  // there is no layer or its system is neither projected nor geographic; shapes without area
  // or length give 0.
  virtual double AreaCS() const;
  virtual double LengthCS() const;
  virtual double PartLengthCS(int _part) const;
  // The values of the fields "GIS_AREA" and "GIS_LENGTH": rounded, and in a layer of a known
  // system taken on its ellipsoid, as the layer's queries take them.
  double AreaField() const;
  double LengthField() const;
  virtual bool IsInsideCircle(const TGIS_Point&, double, TGIS_InsideType) const { return false; }
  bool IsInsideExtent(const TGIS_Extent& _extent, TGIS_InsideType _itype) const;
  // Whether the shape lies in the polygon `_shape`: wholly, by its centroid, or partly
  // (gisInsideTypeFull, gisInsideTypeCentroid, gisInsideTypePartial). Kinds with no rule of their
  // own are never inside.
  virtual bool IsInsidePolygon(const TGIS_Shape*, TGIS_InsideType) const { return false; }
  virtual bool IsCommonPoint(const TGIS_Shape*) const { return false; }
  // The cut of the shape to an extent in layer coordinates; leaves the shape unlocked.
  std::unique_ptr<TGIS_Shape> GetIntersect(const TGIS_Extent& _extent);
  // The overlay of the shape with the extent as a polygon (layer coordinates), through the
  // geometry engine like Intersection: a new shape, or null when nothing is inside. Leaves the
  // shape unlocked.
  std::unique_ptr<TGIS_Shape> GetIntersection(const TGIS_Extent& _extent);
  double GetAngle(bool _reverse) const;

  // Spatial relations, answered by the geometry engine through the shape operation hooks
  // (shapes/shape_operation_hooks.h; "0001" when it has not installed them), each call on an
  // engine of its own. Relate takes a DE-9IM pattern; of the named relations Disjoint holds for a
  // null shape and the others do not. GetCrossings lists the points where the shapes cross or
  // touch (null for none or a null shape).
  bool Relate(const TGIS_Shape* _shape, const std::string& _isectionMatrix) const;
  bool Equality(const TGIS_Shape* _shape) const;
  bool Disjoint(const TGIS_Shape* _shape) const;
  bool Intersect(const TGIS_Shape* _shape) const;
  bool Touch(const TGIS_Shape* _shape) const;
  bool Cross(const TGIS_Shape* _shape) const;
  bool Within(const TGIS_Shape* _shape) const;
  bool Contains(const TGIS_Shape* _shape) const;
  bool Overlap(const TGIS_Shape* _shape) const;
  std::unique_ptr<TGIS_PointList> GetCrossings(const TGIS_Shape* _shape) const;

  // Overlays with another shape, answered by the geometry engine through the shape operation
  // hooks ("0001" when it has not installed them), each call on an engine of its own: a new
  // shape that the caller owns, or null when nothing results. The in-place forms put the result
  // into this shape (an empty result empties it) and return it; when the engine fails, the
  // error passes and this shape keeps its geometry.
  std::unique_ptr<TGIS_Shape> Combine(const TGIS_Shape* _shape,
                                      TGIS_TopologyCombineType _operation) const;
  TGIS_Shape* CombineInPlace(const TGIS_Shape* _shape, TGIS_TopologyCombineType _operation);
  std::unique_ptr<TGIS_Shape> Union(const TGIS_Shape* _shape) const;
  TGIS_Shape* UnionInPlace(const TGIS_Shape* _shape);
  std::unique_ptr<TGIS_Shape> Intersection(const TGIS_Shape* _shape) const;
  TGIS_Shape* IntersectionInPlace(const TGIS_Shape* _shape);
  std::unique_ptr<TGIS_Shape> Difference(const TGIS_Shape* _shape) const;
  TGIS_Shape* DifferenceInPlace(const TGIS_Shape* _shape);
  std::unique_ptr<TGIS_Shape> SymmetricalDifference(const TGIS_Shape* _shape) const;
  TGIS_Shape* SymmetricalDifferenceInPlace(const TGIS_Shape* _shape);

  // Geometry operations.

  // Null (an empty list) for fewer than two parts.
  std::vector<std::unique_ptr<TGIS_Shape>> Split() const;
  // Each operation comes as a new object that the caller owns (or null), and as an in-place form
  // that puts the new geometry into this shape and returns it (null where the new form is null
  // whatever is asked).
  std::unique_ptr<TGIS_Shape> Join(const TGIS_Shape& _shape) const;
  TGIS_Shape* JoinInPlace(const TGIS_Shape& _shape);
  std::unique_ptr<TGIS_Shape> Reverse() const;
  TGIS_Shape* ReverseInPlace();
  std::unique_ptr<TGIS_Shape> Simplify(double _tolerance) const;
  TGIS_Shape* SimplifyInPlace(double _tolerance);
  std::unique_ptr<TGIS_Shape> Smooth(int _factor) const;
  TGIS_Shape* SmoothInPlace(int _factor);
  std::unique_ptr<TGIS_Shape> Transform(const TGIS_Point3D& _origin, double _m11, double _m12,
                                        double _m13, double _m21, double _m22, double _m23,
                                        double _m31, double _m32, double _m33, double _dx,
                                        double _dy, double _dz) const;
  // Transforms the shape's editable instance (this shape, or its editable copy in the layer)
  // and returns it.
  TGIS_Shape* TransformInPlace(const TGIS_Point3D& _origin, double _m11, double _m12, double _m13,
                               double _m21, double _m22, double _m23, double _m31, double _m32,
                               double _m33, double _dx, double _dy, double _dz);
  void StrokeArc(const TGIS_Point3D& _center, double _radiusA, double _radiusB, double _start,
                 double _stop, double _rotation, int _segments = 360);
  void ChangeWinding(int _part);
  virtual void CopyGeometry(const TGIS_Shape* _shape);
  void AppendGeometry(const TGIS_Shape* _shape);
  // Takes the other shape's attribute values into the fields of this shape's layer that have the
  // same shown names; fields of the file format are left out on both sides, and a read-only field
  // still receives its value. Errors of SetField propagate.
  void CopyFields(const TGIS_Shape* _shape);

 protected:
  TGIS_Shape(TGIS_ShapeType _type, TGIS_DimensionType _dim);

  // Dimension rule.
  bool HasZ() const { return FDimension == gisDimensionXYZ || FDimension == gisDimensionXYZM; }
  bool HasM() const { return FDimension == gisDimensionXYM || FDimension == gisDimensionXYZM; }
  // Points pass through the layer's projection below gisLockProjection.
  bool Projects() const { return FLayer && lockMode < gisLockProjection; }
  TGIS_Point ToLayer(const TGIS_Point& _ptg) const;
  TGIS_Point3D ToLayer3D(const TGIS_Point3D& _ptg) const;
  TGIS_Point ToViewer(const TGIS_Point& _ptg) const;

  // IsInsidePolygon of the shapes that have an inside of their own or many points, answered by
  // the geometry engine's relation: wholly when the shape's interior meets nothing outside the
  // polygon, by centroid when a point at the centroid does so, partly when the interiors meet.
  bool RelateInsidePolygon(const TGIS_Shape* _shape, TGIS_InsideType _itype) const;

  virtual bool ComputeIsEmpty() const;
  virtual void MapGeometry(const shapes::RecordBlocks& _blocks);
  virtual int GetPartStart(int _part) const;
  virtual void SetPointInternal(int _part, int _pos, const TGIS_Point& _ptg);
  virtual void SetPoint3DInternal(int _part, int _pos, const TGIS_Point3D& _ptg);
  void InsertPointInternal(int _part, int _pos, const TGIS_Point& _ptg);
  void InsertPoint3DInternal(int _part, int _pos, const TGIS_Point3D& _ptg);
  void DeletePointInternal(int _part, int _pos);
  void DeletePoint3DInternal(int _part, int _pos);
  virtual void ExtendExtent(const TGIS_Point& _ptg);
  void ExtendExtent3D(const TGIS_Point3D& _ptg);
  // Own room for at least `_parts` parts and `_points` points, with every block the shape uses;
  // room grows at least twofold, so a shape built point by point copies its points a few times.
  void EnsureRoom(std::size_t _parts, std::size_t _points);
  // Room to set the point at `_pos` of the part (a new one past its end or for -1).
  void EnsureRoomToSet(int _part, int _pos);
  // Gives a multipatch whose geometry came without part types one ring type per part.
  void EnsurePartTypes();
  // A new empty shape of this class, with a layer and a dimension.
  virtual std::unique_ptr<TGIS_Shape> CreateEmpty(shapes::ShapeLayer* _layer,
                                                  TGIS_DimensionType _dim) const = 0;
  // Appends a point to the last part of a locked shape in the coordinates it stores (never
  // through the layer's projection), where a part taken point by point would apply its class's
  // rules: a copy keeps every point it is given.
  virtual void AppendStoredPoint3D(const TGIS_Point3D& _stored) {
    const LockSwitch asStored(*this, std::max(lockMode, gisLockProjection));
    AddPointUnconditional3D(_stored);
  }

  // Raw access to the stored geometry (layer coordinates, no projection).
  TGIS_Point StoredPoint(int _index) const;
  double StoredZ(int _index) const;
  double StoredM(int _index) const;
  // The stored point with its Z and M (0 for a shape without them), as GetPoint3D takes it.
  TGIS_Point3D StoredPoint3D(int _index) const;
  void SetNumPointsInBlock(int _count);
  int NumPointsInBlock() const;
  void WriteBox(const TGIS_Extent& _box);
  // The shape's value of the style's smart-size field as an integer (0 when it cannot be read),
  // or, without such a field, `_withoutField`.
  int SmartSizeFromField(const std::string& _field, int _withoutField) const;
  // Where the label or chart goes: the inner point of the visible part of the shape when
  // `_flow`, else of the whole shape while that lies within the drawing extent; none otherwise.
  std::optional<TGIS_Point> LabelAnchor(bool _flow) const;
  // The sum of the parts' lengths on the ellipsoid of the layer's system (-1 when it has none),
  // and one part's, in stored coordinates.
  double LengthOnEllipsoid() const;
  double PartLengthOnEllipsoid(TGIS_CSCoordinateSystem& _cs, int _part) const;
  // Whether GetPoint gives the stored coordinates unchanged (no projection into the viewer), so
  // that the screen buffers may read the stored bytes directly.
  bool ViewerPointsAreStored() const;
  // The layer's store of viewer vertices when it keeps this shape's: a shape of its own uid
  // whose points project; null otherwise.
  shapes::KeptViewerVertices* KeptVerticesOfLayer() const;
  // The part's `_count` viewer points as the layer keeps them between paints, converted and
  // kept now when they were not; null when the layer keeps none for this shape.
  const TGIS_Point* KeptViewerPart(int _part, int _count) const;
  // A shape's viewer points read part by part, as GetPoint gives them: from the layer's kept
  // vertices where it keeps the shape's, else converted one by one.
  class ViewerPartPoints {
   public:
    explicit ViewerPartPoints(const TGIS_Shape& _shape) : FShape(_shape) {}
    TGIS_Point operator()(int _part, int _pos);

   private:
    const TGIS_Shape& FShape;
    int FPart = -1;
    const TGIS_Point* FKept = nullptr;
  };
  // Every part as the viewer shows it, cut where it crosses the chart's edges (`_rings`: the
  // parts are rings, closed along the edges); empty when no part crosses them.
  std::vector<std::vector<TGIS_Point>> PartsCutAtChartEdges(bool _rings) const;
  // `_copy`, an empty shape of this one's kind, made its drawing copy holding `_pieces`: this
  // shape's fields and parameters, the viewer's points.
  std::unique_ptr<TGIS_Shape> DrawingCopyOf(
      std::unique_ptr<TGIS_Shape> _copy, const std::vector<std::vector<TGIS_Point>>& _pieces) const;
  // Maps one part's points to pixels into `_points` from `_start`; the count kept.
  int BufferPart(const shapes::ScreenMapping& _mapping, std::vector<TPoint>& _points,
                 std::size_t _start, int _part, int _tolerance) const;
  // Every part with points, each thinned until it fits GisMaxDrawPoints; true when any was.
  bool BufferAllParts(const shapes::ScreenMapping& _mapping, shapes::DrawBuffers& _buffers,
                      int _tolerance, int& _parts) const;
  // One part from the buffer's start, thinned until it fits when `_thin`; the count kept.
  int BufferOnePart(const shapes::ScreenMapping& _mapping, shapes::DrawBuffers& _buffers,
                    int _tolerance, int _part, bool _thin) const;
  // Own room for the point record.
  void EnsureOwnPointRecord() { EnsureRoom(0, 1); }

 public:
  // Lock level switched for one computation and put back afterwards (also on exceptions); the
  // writers of the geometry engine read the stored points through it.
  class LockSwitch {
   public:
    LockSwitch(const TGIS_Shape& shape, TGIS_Lock level) : FShape(shape), FSaved(shape.lockMode) {
      FShape.lockMode = level;
    }
    ~LockSwitch() { FShape.lockMode = FSaved; }
    LockSwitch(const LockSwitch&) = delete;
    LockSwitch& operator=(const LockSwitch&) = delete;

   private:
    const TGIS_Shape& FShape;
    TGIS_Lock FSaved;
  };

 protected:
  // Ordered by size, so that no padding lies between them: a layer holds millions of shapes.
  shapes::ShapeLayer* FLayer = nullptr;
  shapes::ChangedFields mappedFields;
  // Copied on write while other shapes share it (OwnParams).
  mutable std::shared_ptr<TGIS_ParamsSectionVector> FParams;
  TGIS_Shape* FParent = nullptr;
  std::byte* FPoints = nullptr;
  std::byte* FParts = nullptr;
  std::byte* FPointsZ = nullptr;
  std::byte* FPointsM = nullptr;
  std::byte* FPartTypes = nullptr;
  double FPointsZMin = 0;
  double FPointsZMax = 0;
  double FPointsMMin = 0;
  double FPointsMMax = 0;
  TGIS_Extent oldIndexExtent{};
  std::int32_t FCursor = 0;
  std::int32_t FUid = -1;
  // A byte each and a bit for each flag: a layer holds millions of shapes.
  TGIS_ShapeType FShapeType : 8 = gisShapeTypeUnknown;
  TGIS_DimensionType FDimension : 8 = gisDimensionUnknown;
  mutable TGIS_Lock lockMode : 8 = gisLockNone;
  bool FShape3D : 1 = false;
  bool FIsEmpty : 1 = true;
  bool FManageRTree : 1 = false;
  bool lockModified : 1 = false;
  bool FIsMapped : 1 = false;
  bool FIsReverted : 1 = false;
  bool FIsDeleted : 1 = false;
  bool FIsFixed : 1 = false;
  bool FIsHidden : 1 = false;
  bool FIsSelected : 1 = false;
  bool FIsEditable : 1 = false;
  bool FIsNewShape : 1 = false;
  bool FIsModified : 1 = false;
  bool FGeometryChanged : 1 = false;

 private:
  // The changed value of the field, else the stored one (Empty when it cannot be read).
  TGIS_Variant StoredField(const TGIS_FieldInfo& _field, int _number) const;
  enum Block { kParts, kPoints, kPointsZ, kPointsM, kPartTypes, kBlockCount };
  // Bytes in use of a block, by the counts of the geometry.
  std::size_t BlockSize(Block _block) const;
  // The own geometry is one allocation: the X, Y pairs (a point's whole record), Z values, M
  // values, the parts block and the multipatch part types, each with room for `_pointRoom`
  // points and `_partRoom` parts. The blocks present are the ones there now, and with
  // `_complete` every block the class and dimension use. The bytes in use are copied over (from
  // a mapped or a source's block too); the rest is zero.
  void Relocate(std::uint32_t _pointRoom, std::uint32_t _partRoom, bool _complete);
  void CopyGeometryBuffers();
  void DropGeometry();
  void ShiftPointsUp(int _from, bool _withZM);
  void ShiftPointsDown(int _from, bool _withZM);
  void ShiftLaterPartStarts(int _part, int _delta);
  void RecomputeBounds();

  // Whether the blocks lie in an allocation of the shape's own (starting at FPoints), and the
  // points and parts it has room for.
  bool FOwnsGeometry : 1 = false;
  std::uint32_t FPointRoom = 0;
  std::uint32_t FPartRoom = 0;
};
