#pragma once

#include <functional>
#include <memory>

#include "foundation/point.h"
#include "platform/gdi/screen_geometry.h"
#include "viewer/editor_settings.h"

class TGIS_LayerAbstract;
class TGIS_Shape;
class TGIS_Viewer;

// The point an edited vertex is about to take: the editor's own snap (or the pointer's map
// point when nothing was in reach) in `_snapped`, which the handler may replace.
using TGIS_EditorSnapPointEvent =
    std::function<void(void* _sender, const TGIS_Point& _point, TGIS_Point& _snapped)>;

// The shape editor of a viewer: it edits one shape of a vector layer at a time with the mouse of
// the window's edit mode (move a vertex by dragging it, add one by dragging a point of a side,
// delete one by a click with Ctrl), snaps moved vertices to the vertices of its snap layer, and
// ends the edit (the new geometry stays in the layer, which is then modified) or cancels it (the
// geometry goes back as it was). The viewer owns one and asks it for the shape it edits; the
// shapes read its settings to draw their editing and tracking marks.
//
// Editing works on the shapes and layers above the viewer: the vector layer fills the
// implementation (viewer::SetEditorFactory); a viewer made while none is installed has no editor.
class TGIS_Editor : public viewer::EditorSettings {
 public:
  virtual ~TGIS_Editor() = default;

  // The shape being edited (the layer's editable instance) and its layer; nil outside an edit.
  virtual TGIS_Shape* CurrentShape() const = 0;
  virtual TGIS_LayerAbstract* Layer() const = 0;
  bool InEdit() const { return CurrentShape() != nullptr; }

  // Starts editing `_shape` of a vector layer of this editor's viewer at its part `_part`; an
  // edit under way ends first. Raises for a shape that is not in such a layer or that the editor
  // cannot edit (a complex shape).
  virtual void EditShape(TGIS_Shape* _shape, int _part) = 0;
  // Ends the edit: the shape keeps its new geometry. Nothing outside an edit.
  virtual void EndEdit() = 0;
  // Ends the edit with the shape's geometry as it was when the edit began.
  virtual void CancelEdit() = 0;

  // The edit-mode gesture at window pixels. `_plain` is false when Ctrl is held: the press then
  // deletes the vertex under the pointer instead of grabbing it.
  virtual void MouseBegin(const TPoint& _pt, bool _plain) = 0;
  virtual void MouseMove(const TPoint& _pt) = 0;
  virtual void MouseEnd(const TPoint& _pt) = 0;

  // Copies the settings of another editor (styles, switches, snap layer and margin); the edit
  // under way and the events stay.
  void Assign(const TGIS_Editor& _source);

  // Moved vertices snap to the vertices of this layer within SnapMargin pixels; nil: no snap.
  TGIS_LayerAbstract* SnapLayer() const { return FSnapLayer; }
  void SetSnapLayer(TGIS_LayerAbstract* _layer) { FSnapLayer = _layer; }
  int SnapMargin() const { return FSnapMargin; }
  void SetSnapMargin(int _pixels) { FSnapMargin = _pixels; }

  // The snap layer's shapes show their vertices while a shape is edited.
  bool ShowTracking = true;
  // The window draws a line from the press to the pointer while a gesture runs.
  bool ShowDraggingTrack = false;

  // After every change of the edited shape and when an edit begins, ends or is cancelled.
  std::function<void(void* _sender)> OnChange;
  TGIS_EditorSnapPointEvent OnSnapPoint;

 private:
  TGIS_LayerAbstract* FSnapLayer = nullptr;
  int FSnapMargin = 8;
};

namespace viewer {

using EditorFactory = std::unique_ptr<TGIS_Editor> (*)(TGIS_Viewer& _viewer);

// The implementation every viewer made from now on creates its editor with; nil: none. Safe
// from any thread.
void SetEditorFactory(EditorFactory _factory);
// A new editor for the viewer, or nil when no implementation is installed.
std::unique_ptr<TGIS_Editor> NewEditor(TGIS_Viewer& _viewer);

}  // namespace viewer
