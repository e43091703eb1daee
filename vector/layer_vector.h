#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/field_info.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "foundation/variant.h"
#include "platform/gdi/screen_geometry.h"
#include "shapes/shape_layer.h"
#include "styling/shared_sections.h"
#include "vector/join_table.h"
#include "vector/locked_render.h"

class TGIS_LayerVector;
class TGIS_ParamsArea;
class TGIS_ParamsChart;
class TGIS_ParamsLabel;
class TGIS_ParamsLine;
class TGIS_ParamsMarker;
class TGIS_ParamsSectionVector;
class TGIS_RTree;
class TGIS_Shape;
class TGIS_SqlQuery;
class TGIS_Editor;
class TGIS_LayerVectorEnumeratorFactory;

namespace vector {
class ScopedQuery;
class RTreeShapeIndex;
}  // namespace vector

// Replaces the drawing of one shape (or its label or chart); the sender is the viewer.
using TGIS_ShapeEvent = std::function<void(void* _sender, TGIS_Shape* _shape)>;
using TGIS_CursorEvent = std::function<void(void* _sender, std::int32_t _cursor)>;
// Called for each shape of ForEach; setting _abort stops the walk.
using TGIS_ForEachShape = std::function<void(TGIS_Shape* _shp, bool& _abort)>;

// The search a cursor carries and where it stands. Readers read the filters to pass over their
// own records (CursorMatches applies them).
struct TGIS_LayerVectorCursor {
  TGIS_LayerVectorCursor();
  ~TGIS_LayerVectorCursor();
  TGIS_LayerVectorCursor(TGIS_LayerVectorCursor&&) noexcept;
  TGIS_LayerVectorCursor& operator=(TGIS_LayerVectorCursor&&) noexcept;

  bool curInUse = false;
  std::int32_t curPos = -1;
  bool curFindMode = false;
  TGIS_Shape* curShape = nullptr;
  std::string curDrawQuery;
  TGIS_Extent curExtent{};
  TGIS_Extent curRawExtent{};
  // The caller's query. The layer's Scope is never joined into this text: the two are compiled
  // as separate queries that must both hold (curSqlQuery).
  std::string curQuery;
  TGIS_Shape* curRelShape = nullptr;
  std::string curDE9IM;
  bool curSkipDeleted = true;
  std::vector<TGIS_Shape*> curCandidates;
  std::int32_t curProgress = 0;
  std::unique_ptr<vector::ScopedQuery> curSqlQuery;
};

// The vector layer: an ordered list of owned shapes with attribute fields, numbered cursors that
// search them by extent, attribute query and spatial relation, and the field structure. It is a
// complete layer kept in memory, and the base of every vector file reader: a reader replaces the
// record reading of the cursor protocol and keeps the shapes users create or edit in the same
// in-memory list (in ascending uid order, new uids above every stored one).
class TGIS_LayerVector : public shapes::ShapeLayer {
 public:
  TGIS_LayerVector();
  // Closes every cursor, commits the index unless there are unsaved changes, frees the shapes.
  ~TGIS_LayerVector() override;

  // ---- Layer properties --------------------------------------------------------------------

  // The standing query that every search must satisfy besides its own.
  const std::string& Scope() const { return FScope; }
  void SetScope(const std::string& _value) { FScope = _value; }
  // The standing extent that cuts every search extent; the empty extent means none.
  const TGIS_Extent& ScopeExtent() const { return FScopeExtent; }
  void SetScopeExtent(const TGIS_Extent& _value) { FScopeExtent = _value; }

  // The shape's own style section, when it serves that shape alone, is exchanged for one with
  // equal values that other shapes of the layer hold, or kept for those to come. The layer does
  // it for its last shape as the next is created or added: a section reference taken from that
  // shape's Params() serves until then.
  void ShareShapeStyle(TGIS_Shape& _shape);

  // The in-memory shapes, in ascending uid order.
  const std::vector<std::unique_ptr<TGIS_Shape>>& Items() const { return FItems; }
  // The attribute fields in field-number order.
  virtual const std::vector<std::unique_ptr<TGIS_FieldInfo>>& GetFields() const { return FFields; }
  const std::vector<std::unique_ptr<TGIS_FieldInfo>>& Fields() const { return GetFields(); }

  // The set type, else the first of point, multipoint, arc, polygon, multipatch supported.
  virtual TGIS_ShapeType GetDefaultShapeType() const;
  TGIS_ShapeType DefaultShapeType() const { return GetDefaultShapeType(); }
  // Ignored unless the type is supported.
  void SetDefaultShapeType(TGIS_ShapeType _value);
  // The set dimension, else the first of XY, XYZ, XYM, XYZM supported, else unknown.
  virtual TGIS_DimensionType GetDefaultDimension() const;
  // Ignored unless the dimension is supported.
  void SetDefaultDimension(TGIS_DimensionType _value);

  const TGIS_ShapeSet& SupportedShapes() const { return FSupportedShapes; }
  void SetSupportedShapes(const TGIS_ShapeSet& _value) { FSupportedShapes = _value; }
  const TGIS_DimensionSet& SupportedDimensions() const { return FSupportedDimensions; }
  void SetSupportedDimensions(const TGIS_DimensionSet& _value) { FSupportedDimensions = _value; }

  // The joined attribute tables (not owned). Setting either activates the join afresh.
  vector::JoinTable* JoinADO() const { return FJoinADO; }
  void SetJoinADO(vector::JoinTable* _value);
  vector::JoinTable* JoinDB() const { return FJoinDB; }
  void SetJoinDB(vector::JoinTable* _value);
  // This layer's field that keys the join, and the joined table's.
  const std::string& JoinPrimary() const { return FJoinPrimary; }
  void SetJoinPrimary(const std::string& _value);
  const std::string& JoinForeign() const { return FJoinForeign; }
  void SetJoinForeign(const std::string& _value);
  std::int32_t JoinCodePage() const { return FJoinCodePage; }
  void SetJoinCodePage(std::int32_t _value);

  // Shapes are drawn with the layer's section even when they carry their own.
  bool IgnoreShapeParams() const override { return FIgnoreShapeParams; }
  void SetIgnoreShapeParams(bool _value) { FIgnoreShapeParams = _value; }
  std::int32_t PixelsPerInch() const { return FPixelsPerInch; }

  // ---- Spatial index -----------------------------------------------------------------------

  virtual std::string GetPathRTree() const { return {}; }
  std::string PathRTree() const { return GetPathRTree(); }
  virtual bool GetUseRTree() const { return FUseRTree; }
  bool UseRTree() const override { return GetUseRTree(); }
  // Opens, builds or drops the index.
  void SetUseRTree(bool _value) override;
  bool InMemoryRTree() const { return FInMemoryRTree; }
  void SetInMemoryRTree(bool _value) { FInMemoryRTree = _value; }
  // The index object, or null.
  virtual TGIS_RTree* GetRTreeFile() const { return FRTreeFile.get(); }
  // The index as the shapes keep their entries in it; null without an index.
  shapes::ShapeIndex* RTreeFile() override;

  // ---- Field-name and field-rules files ----------------------------------------------------

  virtual std::string GetPathFLD() const { return Path() + ".fld"; }
  virtual std::string GetPathFLDX() const { return Path() + ".fldx"; }
  std::string PathFLD() const { return GetPathFLD(); }
  std::string PathFLDX() const { return GetPathFLDX(); }

  // ---- Cursors -----------------------------------------------------------------------------
  // The set-up parameters: cursor; whether the extent is in the viewer's coordinate system; the
  // extent; the caller's query; a shape that results must relate to by the DE-9IM pattern (null
  // for none); whether deleted shapes are passed over.

  // Cursor 0 is opened by this class's constructor, before a reader's own per-cursor state
  // exists: a reader sizes that state for cursor 0 itself.
  virtual std::int32_t CursorOpen();
  virtual void CursorClose(std::int32_t _cursor);
  // Sets the cursor up for a new search and stands it on the first new in-memory shape.
  virtual void CursorFirstInMemory(std::int32_t _cursor, bool _viewerCS, const TGIS_Extent& _extent,
                                   const std::string& _query, TGIS_Shape* _shape,
                                   const std::string& _de9im, bool _skipDeleted);
  virtual void CursorNextInMemory(std::int32_t _cursor);
  virtual bool CursorEofInMemory(std::int32_t _cursor);
  virtual TGIS_Shape* CursorShapeInMemory(std::int32_t _cursor);
  virtual void CursorFirst(std::int32_t _cursor, bool _viewerCS, const TGIS_Extent& _extent,
                           const std::string& _query, TGIS_Shape* _shape,
                           const std::string& _de9im, bool _skipDeleted);
  virtual void CursorNext(std::int32_t _cursor);
  virtual bool CursorEof(std::int32_t _cursor);
  virtual TGIS_Shape* CursorShape(std::int32_t _cursor);
  // CursorShape, remembering the cursor in the shape.
  virtual TGIS_Shape* CursorFetch(std::int32_t _cursor);
  // The search proper: first and next result; null at the end or when the user interrupts.
  virtual TGIS_Shape* CursorFindFirst(std::int32_t _cursor, bool _viewerCS,
                                      const TGIS_Extent& _extent, const std::string& _query,
                                      TGIS_Shape* _shape, const std::string& _de9im,
                                      bool _skipDeleted);
  virtual TGIS_Shape* CursorFindNext(std::int32_t _cursor);
  // The cursor's extent, query and relation filters.
  virtual bool CursorMatches(TGIS_Shape* _shape, std::int32_t _cursor);
  // The extent test, with the smart-size test while the viewer paints.
  bool CursorExtentTest(TGIS_Shape* _shape, const TGIS_Extent& _extent);
  // The cursor's state; the number must be an open cursor.
  const TGIS_LayerVectorCursor& CursorState(std::int32_t _cursor) const;
  // The number of cursor records (open or not); cursor 0 always exists.
  std::int32_t CursorCount() const { return static_cast<std::int32_t>(cursorState.size()); }

  // Candidate lists of database layers.
  void CursorLoadCandidates(std::int32_t _cursor);
  void CursorRemoveCandidate(std::int32_t _cursor, const TGIS_Shape* _shape);
  TGIS_Shape* CursorTakeCandidate(std::int32_t _cursor);

  // Binary search of the items by uid: true with its index when found; else false with the
  // position where that uid belongs. Reverted items met on the way are dropped.
  virtual bool FindItemIndex(std::int32_t _uid, std::int32_t& _index);

  // Events of the cursor protocol.
  TGIS_CursorEvent OnCursorOpen;
  TGIS_CursorEvent OnCursorClose;
  TGIS_CursorEvent OnCursorBeforeFetch;
  TGIS_CursorEvent OnCursorAfterFetch;

  // ---- Searching ---------------------------------------------------------------------------

  // Searches on cursor 0 with the extent in the viewer's system. Defaults: the whole range, no
  // query, no shape, no pattern, deleted shapes passed over.
  virtual TGIS_Shape* FindFirst(const TGIS_Extent& _extent, const std::string& _query,
                                TGIS_Shape* _shape, const std::string& _de9im, bool _skipDeleted);
  TGIS_Shape* FindFirst();
  TGIS_Shape* FindFirst(const TGIS_Extent& _extent);
  TGIS_Shape* FindFirst(const TGIS_Extent& _extent, const std::string& _query);
  TGIS_Shape* FindFirst(const TGIS_Extent& _extent, const std::string& _query, TGIS_Shape* _shape,
                        const std::string& _de9im);
  virtual TGIS_Shape* FindNext();

  // An iteration on a cursor of its own, with the extent in the layer's system. Defaults: the
  // layer's extent, no query, no shape, no pattern, deleted shapes passed over.
  virtual std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> Loop(
      const TGIS_Extent& _extent, const std::string& _query, TGIS_Shape* _shape,
      const std::string& _de9im, bool _skipDeleted);
  std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> Loop();
  std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> Loop(const TGIS_Extent& _extent);
  std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> Loop(const TGIS_Extent& _extent,
                                                          const std::string& _query);
  std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> Loop(const TGIS_Extent& _extent,
                                                          const std::string& _query,
                                                          TGIS_Shape* _shape,
                                                          const std::string& _de9im);

  // Calls _callback for the shapes found, choosing sections as drawing does; false when the
  // callback stopped the walk.
  virtual bool ForEach(const TGIS_Extent& _extent, const std::string& _query, TGIS_Shape* _shape,
                       const std::string& _de9im, bool _skipDeleted, double _scale,
                       const TGIS_ForEachShape& _callback);

  // ---- Locating ----------------------------------------------------------------------------

  // The shape nearest to the point (viewer coordinates) within the precision, never the one of
  // uid `_uid` (-1 excludes none): `_dist` its distance, `_part` the part measured and `_proj`
  // the nearest point there; null when none. Points and multipoints win by three pixels, later
  // shapes win ties; with `_visible`, hidden shapes and shapes no visible section takes are
  // passed over, and a label of the layer under the point names a shape when none is near.
  TGIS_Shape* LocateEx(const TGIS_Point& _ptg, double _prec, std::int64_t _uid, double& _dist,
                       std::int32_t& _part, TGIS_Point& _proj, bool _visible) override;
  TGIS_Shape* LocateEx(const TGIS_Point& _ptg, double _prec, std::int64_t _uid, double& _dist,
                       std::int32_t& _part, TGIS_Point& _proj) {
    return LocateEx(_ptg, _prec, _uid, _dist, _part, _proj, true);
  }
  virtual TGIS_Shape* Locate(const TGIS_Point& _ptg, double _prec, bool _visible);
  TGIS_Shape* Locate(const TGIS_Point& _ptg, double _prec) { return Locate(_ptg, _prec, true); }
  bool ShapeVisibleByStyle(TGIS_Shape& _shape) override;

  // ---- Shapes ------------------------------------------------------------------------------

  // The shape of that uid (null when none); it becomes the cursor's current shape. A reader that
  // replaces it keeps the one-argument form with "using TGIS_LayerVector::GetShape;".
  virtual TGIS_Shape* GetShape(std::int32_t _uid, std::int32_t _cursor);
  TGIS_Shape* GetShape(std::int32_t _uid) { return GetShape(_uid, 0); }
  virtual std::int32_t GetLastUid();
  int GetNewUid() override;
  // A field value of the shape of that uid; Empty when there is none.
  virtual TGIS_Variant GetField(std::int32_t _uid, const std::string& _name);
  virtual TGIS_Variant GetFieldEx(std::int32_t _uid, const std::string& _name);
  // Marks the shape deleted; it stays in the list until the layer is saved.
  virtual void Delete(std::int32_t _uid);
  // Drops the in-memory version of one shape.
  virtual void Revert(std::int32_t _uid);
  virtual void RevertShapes();
  void RevertAll() override;
  virtual void Deselect(std::int32_t _uid);
  virtual void DeselectAll();
  std::int32_t GetSelectedCount() const;
  bool HasSelectedShapes() const override { return GetSelectedCount() > 0; }

  // Adds a copy of the shape: as stored when the shape is of this layer's store
  // (SharesStoreWith), else by TGIS_Shape::CreateCopyCS into this layer's coordinate system and
  // through the inverse of its active rectification when the source layer's system differs, the
  // source layer rectifies or this layer does; that copy raises "0207" for a point that does not
  // convert and then adds nothing. With _copyfield, the source's fields are added where missing
  // and the values copied. Null for null. The caller keeps the argument.
  TGIS_Shape* AddShape(TGIS_Shape* _shape, bool _copyfield);
  TGIS_Shape* AddShape(TGIS_Shape* _shape) { return AddShape(_shape, false); }
  // A new empty shape in the layer; null for an unsupported type or dimension.
  TGIS_Shape* CreateShape(TGIS_ShapeType _type, TGIS_DimensionType _dim);
  TGIS_Shape* CreateShape(TGIS_ShapeType _type) { return CreateShape(_type, gisDimensionUnknown); }
  // For a record a reader has just read: the in-memory item of the same uid, else the record.
  TGIS_Shape* GetEditedShape(TGIS_Shape* _shape);
  // The version of a shape that may be changed: the shape itself when it is an in-memory item,
  // else the item of its uid, else a copy of the reader's record inserted at its uid's place;
  // open cursors keep their place among the items and one standing on the record moves to the
  // copy.
  TGIS_Shape* MakeEditable(TGIS_Shape* _shape) override;
  // Appends a shape under this layer and a new uid, marked new and editable, and indexes it.
  TGIS_Shape* AppendNewItem(std::unique_ptr<TGIS_Shape> _shape) override;

  // ---- Fields ------------------------------------------------------------------------------

  // Field number by user name (NewName) / by stored name (Name), letter case ignored, deleted
  // fields included; -1 when none.
  int FindField(const std::string& _name) const override;
  virtual std::int32_t FindFieldInternal(const std::string& _name) const;
  int FieldsCount() const override { return static_cast<int>(FFields.size()); }
  TGIS_FieldInfo* FieldInfo(int _id) const override;
  virtual std::string GetUniqueFieldName(const std::string& _name) const;
  // Raises "0050" when the name is taken; marks the layer modified.
  virtual void AddField(const std::string& _name, TGIS_FieldType _type, std::int32_t _width,
                        std::int32_t _decimal);
  // For readers declaring the fields of their file; the layer is not marked modified.
  virtual void AddFieldInternal(const std::string& _name, TGIS_FieldType _type,
                                std::int32_t _width, std::int32_t _decimal, bool _saved,
                                std::int32_t _binary);
  void AddFieldInternal(const std::string& _name, TGIS_FieldType _type, std::int32_t _width,
                        std::int32_t _decimal) {
    AddFieldInternal(_name, _type, _width, _decimal, true, 0);
  }
  // Raises "0050", "0051" or "0052"; a change of letter case only is ignored.
  virtual void RenameField(const std::string& _name, const std::string& _newname,
                           std::int32_t _width, std::int32_t _decimal);
  // Marks the field deleted; raises "0051" or "0052".
  virtual void DeleteField(const std::string& _name);
  // Fills every field's ExportName with a name a format of that name width accepts.
  virtual void PrepareExportFieldNames(std::int32_t _maxwidth, bool _forced, bool _useUpperCase);
  void PrepareExportFieldNames(std::int32_t _maxwidth) {
    PrepareExportFieldNames(_maxwidth, false, true);
  }
  void PrepareExportFieldNames(std::int32_t _maxwidth, bool _forced) {
    PrepareExportFieldNames(_maxwidth, _forced, true);
  }
  // Writes the field-name file (export name = user name) when some field needs it.
  virtual void ExportStructureToFLD();
  // Reads the field-name file into the fields' NewName; missing file, nothing.
  void ImportStructureFromFLD();
  // Loads the field-rules file into the fields' rules when it exists.
  virtual void ReadFieldRules();
  // Adds the fields of _layer that this layer lacks (a uid field comes as "ORIG_ID").
  virtual void ImportStructure(TGIS_LayerVector* _layer);

  // Field access for queries: bind indexes and values (pseudo fields 100000 ..., joined fields
  // 10000 + n, own fields from the bind offset).
  virtual std::int32_t BindField(const std::string& _name, std::int32_t _cursor);
  virtual std::int32_t BindFieldInternal(const std::string& _name, std::int32_t _cursor);
  virtual TGIS_Variant GetBoundField(TGIS_Shape* _shape, std::int32_t _index,
                                     std::int32_t _cursor);
  virtual TGIS_Variant GetBoundFieldInternal(TGIS_Shape* _shape, std::int32_t _index,
                                             std::int32_t _cursor);
  TGIS_Variant GetFieldInternal(int _uid, const std::string& _name, int _cursor) override;

  // Field rules as the shapes apply them.
  TGIS_Variant ResolveRuleGet(const TGIS_FieldInfo& _field,
                              const TGIS_Variant& _value) const override;
  bool ResolveRuleSet(const TGIS_FieldInfo& _field, const TGIS_Variant& _value,
                      TGIS_Variant& _result, std::string& _message) const override;
  TGIS_Variant RuleDefaultValue(const TGIS_FieldInfo& _field) const override;
  TGIS_Variant GetJoinedField(const TGIS_Shape& _shape, const std::string& _name,
                              int _cursor) override;

  // ---- Import, merge and export ------------------------------------------------------------
  // Readers replace these to write their files; the base fills the in-memory list. A reader
  // that replaces one overload keeps the others with "using TGIS_LayerVector::MergeStructure;".

  // Replaces this layer's shapes and field changes by copies of the shapes of _layer that lie in
  // _extent (in _layer's coordinates), match the query _scope and are of _type
  // (gisShapeTypeUnknown: any type), with their field values; _truncated clips them to _extent.
  // The fields _layer has and this layer lacks are added first (ImportStructure). _layer's own
  // Scope is set aside for the walk and set back afterwards, also after an error or an
  // interruption through _layer's viewer (whose busy protocol reports the walk every 100
  // shapes); the shapes copied so far stay. The layer is then not modified and opened anew.
  // A shape of another system with a point that does not convert stops the walk with "0207"
  // (AddShape). Nothing happens for null.
  virtual void ImportLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                           TGIS_ShapeType _type, const std::string& _scope, bool _truncated);
  // As ImportLayer, but the present shapes stay: the layer is saved (an in-memory layer is thus
  // compacted), MergeStructure (_layer, _restrict) widens or adds fields, and the copies are
  // appended. _layer's OnBusy is called at each progress point too and may stop the walk. The
  // layer is opened first when it is not, and is left open and, when shapes or fields were added,
  // modified, so that a reader's layer writes them at its next save. Raises "0011 Wrong or
  // incompatible field type" from MergeStructure before any shape is copied.
  virtual void MergeLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                          TGIS_ShapeType _type, const std::string& _scope, bool _truncated,
                          bool _restrict);
  // _layer->ImportLayer (this layer, ...): this layer stays as it is.
  virtual void ExportLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                           TGIS_ShapeType _type, const std::string& _scope, bool _truncated);
  // Makes this layer's fields accept the ordinary fields of _layer (neither temporary, deleted
  // nor of the file format), matched by their ExportName when _export, else by NewName: a
  // missing field is added; a narrower one is widened, or with _restrict a different width or
  // type raises "0011 Wrong or incompatible field type"; without _restrict a Boolean field
  // raises it when it meets a field that is neither Boolean nor string. Fields handled before a
  // failure stay changed.
  virtual void MergeStructure(TGIS_LayerVector* _layer, bool _restrict, bool _export);
  void MergeStructure(TGIS_LayerVector* _layer, bool _restrict) {
    MergeStructure(_layer, _restrict, false);
  }

  // ---- Building and direct writing ---------------------------------------------------------

  // Prepares an empty layer of that extent and path.
  virtual void Build(const std::string& _path, const TGIS_Extent& _extent, TGIS_ShapeType _type,
                     TGIS_DimensionType _dim);
  void Build(const std::string& _path, const TGIS_Extent& _extent, TGIS_ShapeType _type) {
    Build(_path, _extent, _type, gisDimensionUnknown);
  }
  virtual void InitializeDirectWrite(const std::string& _path, const TGIS_Extent& _extent,
                                     TGIS_ShapeType _type, TGIS_DimensionType _dim);
  virtual void WriteShapeDirect(TGIS_Shape* _shape);
  virtual void FinalizeDirectWrite() {}

  // ---- Set-up, settings and saving ---------------------------------------------------------

  void SetUp() override;
  void AfterSetUp() override;
  void ReadConfigKeys(TGIS_Ini& _ini) override;
  void WriteConfigKeys(TGIS_Ini& _ini) override;
  void SaveData() override;
  bool MustSave() override;
  bool MustSaveData() override;
  void RecalcExtent() override;

  // ---- Drawing -----------------------------------------------------------------------------

  void Paint() override;
  bool Draw() override { return DrawEx(); }
  void DrawEditingPoints() override;
  void PaintLabel() override;
  void PaintChart() override;
  bool DrawLabel() override { return DrawLabelEx(); }
  bool DrawChart() override { return DrawChartEx(); }
  // The passes proper: true when at least one shape (label, chart) was drawn.
  virtual bool DrawEx();
  virtual bool DrawLabelEx();
  virtual bool DrawChartEx();
  void PaintScope(const std::string& _query, const std::string& _style);
  bool DrawScope(const std::string& _query, const std::string& _style);
  void PaintLabelScope(const std::string& _query, const std::string& _style);
  bool DrawLabelScope(const std::string& _query, const std::string& _style);
  void PaintChartScope(const std::string& _query, const std::string& _style);
  bool DrawChartScope(const std::string& _query, const std::string& _style);
  void InvalidateScope(const std::string& _query, const std::string& _style, bool _full);
  void InvalidateScope(const std::string& _query, const std::string& _style) {
    InvalidateScope(_query, _style, true);
  }
  // The centroid of the first shape the query finds, or _centroid.
  TGIS_Point CentroidScope(const std::string& _query, const TGIS_Point& _centroid);

  // Thematic rendering: false means the shape must not be drawn.
  bool ApplyRender(TGIS_Shape* _shape, double _value, std::int32_t _cursor);
  void RestoreRender();
  void LegendInfo(std::int32_t _id, TGIS_ParamsSectionVector& _params);

  // Drawing events (the sender is the viewer).
  TGIS_ShapeEvent OnPaintShape;
  TGIS_ShapeEvent OnPaintShapeLabel;
  TGIS_ShapeEvent OnPaintShapeChart;

 protected:
  // Layers whose shapes carry Z or M are shown as shapes in 3D unless the user chose otherwise.
  TGIS_3DLayerType Default3DLayerType() const override;
  // Makes the section's query, render expression and chart expressions bind their field names
  // again: a join table set or changed since their last use moves the joined fields.
  void RePrepareSection(TGIS_ParamsSection& _section) override;
  // Installs (or with null drops) the index object; the shapes reach it through RTreeFile.
  void SetRTreeFile(std::unique_ptr<TGIS_RTree> _index);
  TGIS_LayerVectorCursor& Cursor(std::int32_t _cursor);
  // Drops both field-name dictionaries; they are rebuilt at their next lookup.
  void ClearFieldDictionaries() const;

  std::vector<TGIS_LayerVectorCursor> cursorState;
  std::string FScope;
  TGIS_Extent FScopeExtent;
  std::vector<std::unique_ptr<TGIS_Shape>> FItems;
  // The own style sections of the shapes, one for each set of values.
  styling::SharedSections FSharedSections;
  std::vector<std::unique_ptr<TGIS_FieldInfo>> FFields;
  TGIS_ShapeType FDefaultShapeType = gisShapeTypeUnknown;
  TGIS_DimensionType FDefaultDimension = gisDimensionUnknown;
  vector::JoinTable* FJoinADO = nullptr;
  vector::JoinTable* FJoinDB = nullptr;
  std::string FJoinPrimary;
  std::string FJoinForeign;
  std::int32_t FJoinCodePage = 0;
  bool FIgnoreShapeParams = false;
  bool labelHint = true;
  bool chartHint = true;
  std::string namedStyle;
  mutable std::unordered_map<std::string, std::int32_t> helperFindField;
  mutable std::unordered_map<std::string, std::int32_t> helperFindFieldInternal;

  // Where one cursor stands in the joined table. The table itself stands on one record at a
  // time, so each cursor keeps the values of its own record: cursors that walk the layer side by
  // side read their own shapes' records without moving the table under each other. A record
  // found holds one value per field of the table, and a found key means the table has the
  // foreign field, so no values stands for no record.
  struct JoinPosition {
    bool Stale = true;
    std::int32_t Uid = -1;
    std::vector<TGIS_Variant> Values;
    const std::vector<TGIS_Variant>* Record() const { return Values.empty() ? nullptr : &Values; }
  };
  struct JoinState {
    bool Active = false;
    std::map<std::int32_t, JoinPosition> Positions;
    // Marks every cursor's position as possibly stale (the table or its keys changed).
    void Restart() {
      for (auto& entry : Positions) entry.second.Stale = true;
    }
    std::int32_t Primary = -1;
    // Joined fields bound so far, by the table's field number (ADO: position).
    std::vector<std::int32_t> FieldsDB;
    std::vector<std::int32_t> FieldsADO;
    TGIS_Variant Prev;
  };
  JoinState rJoin;
  std::int32_t bindOffset = -1;

  vector::LockedRender rLockedRender;

  bool FUseRTree = false;
  bool FInMemoryRTree = false;
  std::unique_ptr<TGIS_RTree> FRTreeFile;
  std::unique_ptr<vector::RTreeShapeIndex> FRTreeShapeIndex;
  std::int32_t FPixelsPerInch = 96;
  TGIS_ShapeSet FSupportedShapes;
  TGIS_DimensionSet FSupportedDimensions;
  double findSmartSizeFactor = 1;

  // Whether the cursor's query and relation accept the shape (the extent is tested apart).
  bool CursorQueryAndRelation(TGIS_Shape* _shape, std::int32_t _cursor);

 private:
  // The walk of ImportLayer and MergeLayer over _layer's shapes, with its clean-up.
  void CopyShapes(TGIS_LayerVector& _layer, const TGIS_Extent& _extent, TGIS_ShapeType _type,
                  const std::string& _scope, bool _truncated, bool _merge);
  // AddShape once the copy of _shape is made: the copy appended, with _shape's values when
  // _copyfield. Null for a null copy.
  TGIS_Shape* AddCopy(std::unique_ptr<TGIS_Shape> _copy, TGIS_Shape& _shape, bool _copyfield);
  // One step of the search loop; false when the user asked to stop.
  bool CountSearchStep(TGIS_LayerVectorCursor& _state);
  TGIS_Shape* FindLoop(std::int32_t _cursor, bool _first, bool _viewerCS,
                       const TGIS_Extent& _extent, const std::string& _query, TGIS_Shape* _shape,
                       const std::string& _de9im, bool _skipDeleted);
  // Whether the joined table has a record for the shape; the table then stands on it. Each uid
  // is looked up once in a row. A table that raises switches the join off until a table is set.
  // The joined record of the shape as the cursor sees it; null when the table has none.
  // Marks every cursor's joined record stale and tells the tables their position may be.
  void RestartJoin();
  // The shape's value of JoinPrimary (a field or a pseudo field such as GIS_UID); Empty when the
  // layer has no such field.
  TGIS_Variant JoinPrimaryKey(TGIS_Shape* _shape, std::int32_t _cursor);
  const std::vector<TGIS_Variant>* LocateJoinRecord(const TGIS_Shape* _shape, std::int32_t _cursor);
  void RebuildFieldDictionaries() const;
  // Fills an index just installed: an empty one from every shape at once (bulk-packed), one
  // read from a file with the shapes edited since; drops the index when that fails or the user
  // stops it, and commits what is kept.
  void FillRTree();
  // The viewer's editor, when it edits a shape of this layer: its edit ends, as the layer's
  // in-memory shapes are about to go or be replaced.
  void EndEditorEdit();
  // The viewer's editor, when it edits a shape of this layer; nil otherwise.
  TGIS_Editor* EditorOfThisLayer() const;
  // One shape of the shape pass: its event or its own drawing.
  void DrawOneShape(TGIS_Shape& _shape);
  // A shape's label or chart: through the layer's event when one is assigned, else the shape's own.
  void DrawShapeLabel(TGIS_Shape& _shape);
  void DrawShapeChart(TGIS_Shape& _shape);
  // Runs a pass with cursor 0's draw query and the style name set, and puts both back.
  bool WithScope(const std::string& _query, const std::string& _style,
                 const std::function<bool()>& _pass);
  // The label or chart pass: every shape in view that _wanted takes is drawn by _draw with its
  // section's values; _hint says whether the pass has anything to do and is cleared after it.
  bool DecorationPass(bool& _hint, int _passCode, const std::function<bool(TGIS_Shape&)>& _wanted,
                      const std::function<void(TGIS_Shape&)>& _draw);
};

// What Loop hands out: the arguments of one iteration, turned into an enumerator.
class TGIS_LayerVectorEnumerator;
class TGIS_LayerVectorEnumeratorFactory {
 public:
  void SetUp(TGIS_LayerVector* _lv, const TGIS_Extent& _extent, const std::string& _query,
             TGIS_Shape* _shape, const std::string& _de9im, bool _skipDeleted);
  // A new enumerator that owns this factory.
  static std::unique_ptr<TGIS_LayerVectorEnumerator> GetEnumerator(
      std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> _factory);

  TGIS_LayerVector* stateLayer = nullptr;
  TGIS_Extent stateExtent{};
  std::string statequery;
  TGIS_Shape* stateShape = nullptr;
  std::string stateDe9im;
  bool stateSkipDeleted = true;
};

// An iteration over a vector layer on a cursor of its own: the first result is found when it is
// made, MoveNext makes it (and each next one) current. Destroying it closes the cursor.
class TGIS_LayerVectorEnumerator {
 public:
  TGIS_LayerVectorEnumerator(std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> _factory,
                             TGIS_LayerVector* _lv, const TGIS_Extent& _extent,
                             const std::string& _query, TGIS_Shape* _shape,
                             const std::string& _de9im, bool _skipDeleted);
  TGIS_LayerVectorEnumerator(TGIS_LayerVector* _lv, const TGIS_Extent& _extent,
                             const std::string& _query, TGIS_Shape* _shape,
                             const std::string& _de9im, bool _skipDeleted)
      : TGIS_LayerVectorEnumerator(nullptr, _lv, _extent, _query, _shape, _de9im, _skipDeleted) {}
  ~TGIS_LayerVectorEnumerator();
  TGIS_LayerVectorEnumerator(const TGIS_LayerVectorEnumerator&) = delete;
  TGIS_LayerVectorEnumerator& operator=(const TGIS_LayerVectorEnumerator&) = delete;

  void Reset();
  bool MoveNext();
  TGIS_Shape* Current() const { return currShape; }
  std::int32_t Cursor() const { return currCursor; }

 private:
  std::unique_ptr<TGIS_LayerVectorEnumeratorFactory> oFactory;
  TGIS_LayerVector* paramLayer;
  TGIS_Extent paramExtent;
  std::string paramQuery;
  TGIS_Shape* paramShape;
  std::string paramDe9im;
  bool paramSkipDeleted;
  bool currBof = true;
  std::int32_t currCursor = -1;
  TGIS_Shape* currShape = nullptr;
};
