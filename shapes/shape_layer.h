#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/field_info.h"
#include "foundation/point.h"
#include "foundation/variant.h"
#include "shapes/kept_viewer_vertices.h"
#include "viewer/layers/layer_abstract.h"

class TGIS_ParamsSectionVector;
class TGIS_Shape;
class TGIS_Viewer;

namespace shapes {

// The spatial index of a layer as a shape keeps its own entry in it: one entry per uid.
class ShapeIndex {
 public:
  virtual ~ShapeIndex() = default;
  virtual void Insert(const TGIS_Extent& extent, int uid) = 0;
  // True when the entry existed.
  virtual bool Delete(const TGIS_Extent& extent, int uid) = 0;
  virtual bool IsReadOnly() const = 0;
};

// What a shape needs of the vector layer it belongs to, beyond the layer base: fields, the
// spatial index, new uids, the shape events and drawing-time state. The vector layer sits above
// the shapes and derives from this class; the shapes only ever see a layer through it.
class ShapeLayer : public TGIS_LayerAbstract {
 public:
  using ShapeEvent = std::function<void(ShapeLayer* sender, TGIS_Shape* shape)>;
  using ShapeFieldEvent = std::function<void(ShapeLayer* sender, TGIS_Shape* shape, int field)>;
  // A label about to be tried at a position: the handler may move its box by changing the
  // offset of the box's top-left corner from the anchor.
  using ShapePosEvent = std::function<void(TGIS_Viewer* sender, TGIS_Shape* shape,
                                           TGIS_LabelPosition position, TPoint& offset,
                                           const TRect& rect)>;

  // True when a viewer is attached and points really change on the way to it (EPSG codes that
  // differ, a rotation or an active rectification); false lets extents skip the corner
  // projection.
  virtual bool ProjectsIntoViewer() const;

  // The store of the shapes' viewer vertices while they are worth keeping (the layer converts
  // into the viewer's system, without a rectification, which may change unseen); null
  // otherwise, and then nothing stays kept.
  KeptViewerVertices* KeptVerticesForViewer();
  KeptViewerVertices& KeptVertices() { return FKeptVertices; }
  // Drops what is kept of a shape whose geometry changed, or of all the layer's shapes.
  void ForgetKeptVertices(int _uid) {
    if (!FKeptVertices.Empty()) FKeptVertices.Forget(_uid);
  }
  void ForgetKeptVertices() { FKeptVertices.Clear(); }

  // The style section shapes without one of their own are drawn with, as it stands: still
  // serving the shape that last bound it.
  TGIS_ParamsSectionVector* VectorParams() const;
  // Set for the length of a drawing pass that ignores the shapes' own styles.
  bool IgnoreShapeStyles() const { return FIgnoreShapeStyles; }
  void SetIgnoreShapeStyles(bool _value) { FIgnoreShapeStyles = _value; }
  // Whether the layer is set to draw every shape with its own style, the shapes' own left aside;
  // the vector layer answers from its setting.
  virtual bool IgnoreShapeParams() const { return false; }

  virtual bool UseRTree() const = 0;
  virtual void SetUseRTree(bool use) = 0;
  // The spatial index, or null.
  virtual ShapeIndex* RTreeFile() = 0;

  // Whether a visible section of the prepared style cache takes the shape; the section that
  // does is then the selected one. Layers without section queries take every shape.
  virtual bool ShapeVisibleByStyle(TGIS_Shape& /*_shape*/) { return true; }

  // The last in-memory uid + 1.
  virtual int GetNewUid() = 0;
  // Takes a shape into the in-memory items as a new, editable shape under a new uid, indexed and
  // marked modified; answers the layer's shape.
  virtual TGIS_Shape* AppendNewItem(std::unique_ptr<TGIS_Shape> _shape) = 0;
  // The in-memory, editable instance of a shape read from storage: the item already kept under
  // its uid, or a copy put in its place in uid order, which open cursors then return.
  virtual TGIS_Shape* MakeEditable(TGIS_Shape* _shape) = 0;

  // Attribute fields: numbers are indexes into the layer's field list.
  // The number of the field (names compared without regard to case), negative when none.
  virtual int FindField(const std::string& name) const = 0;
  virtual int FieldsCount() const = 0;
  // The description of a field, null when the number is out of range.
  virtual TGIS_FieldInfo* FieldInfo(int number) const = 0;
  // The stored value of a shape's field as the cursor that delivered the shape reads it.
  virtual TGIS_Variant GetFieldInternal(int uid, const std::string& name, int cursor) = 0;
  // The field rules of a field that has them: the shown value; the checks of a new value (false
  // with the failed check's message); the default value for new shapes.
  virtual TGIS_Variant ResolveRuleGet(const TGIS_FieldInfo& field,
                                      const TGIS_Variant& value) const = 0;
  virtual bool ResolveRuleSet(const TGIS_FieldInfo& field, const TGIS_Variant& value,
                              TGIS_Variant& result, std::string& message) const = 0;
  virtual TGIS_Variant RuleDefaultValue(const TGIS_FieldInfo& field) const = 0;
  // The value of a joined table's column (a leading "db." is dropped from the name) on the
  // shape's record; Empty when the layer has no joined table, the table has no record for the
  // shape or the column cannot be read.
  virtual TGIS_Variant GetJoinedField(const TGIS_Shape& /*shape*/, const std::string& /*name*/,
                                      int /*cursor*/) {
    return {};
  }

  const ShapeEvent& OnShapeGeometryChange() const { return FOnShapeGeometryChange; }
  void SetOnShapeGeometryChange(ShapeEvent handler) { FOnShapeGeometryChange = std::move(handler); }
  const ShapeFieldEvent& OnShapeFieldChange() const { return FOnShapeFieldChange; }
  void SetOnShapeFieldChange(ShapeFieldEvent handler) { FOnShapeFieldChange = std::move(handler); }

  // Thinning of dense point layers while they draw: a marker that would fall within the smart
  // size of the last one drawn for the layer (at oldMarkerPointX, oldMarkerPointY) is skipped.
  bool smartSizePointsDrawing = false;
  int32_t oldMarkerPointX = 0;
  int32_t oldMarkerPointY = 0;
  // The same for labels, which keep apart by the label's smart size.
  bool smartSizeLabelsDrawing = false;
  int32_t oldLabelPointX = 0;
  int32_t oldLabelPointY = 0;
  // Scales the smart size below which a shape is too small on screen for its label.
  double SmartSizeFactor() const { return FSmartSizeFactor; }
  void SetSmartSizeFactor(double _value) { FSmartSizeFactor = _value; }
  const ShapePosEvent& OnLabelPos() const { return FOnLabelPos; }
  void SetOnLabelPos(ShapePosEvent handler) { FOnLabelPos = std::move(handler); }

 private:
  ShapeEvent FOnShapeGeometryChange;
  ShapeFieldEvent FOnShapeFieldChange;
  ShapePosEvent FOnLabelPos;
  KeptViewerVertices FKeptVertices;
  double FSmartSizeFactor = 1;
  bool FIgnoreShapeStyles = false;
};

}  // namespace shapes
