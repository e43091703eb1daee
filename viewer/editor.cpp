#include "viewer/editor.h"

#include <atomic>

namespace {

std::atomic<viewer::EditorFactory>& InstalledFactory() {
  static std::atomic<viewer::EditorFactory> factory{nullptr};
  return factory;
}

}  // namespace

void TGIS_Editor::Assign(const TGIS_Editor& _source) {
  if (&_source == this) return;
  // Which part and point are edited belongs to the edit under way, not to the settings.
  const int part = Part;
  const int pointPos = PointPos;
  static_cast<viewer::EditorSettings&>(*this) = _source;
  Part = part;
  PointPos = pointPos;
  ShowTracking = _source.ShowTracking;
  ShowDraggingTrack = _source.ShowDraggingTrack;
  FSnapLayer = _source.FSnapLayer;
  FSnapMargin = _source.FSnapMargin;
}

namespace viewer {

void SetEditorFactory(EditorFactory _factory) { InstalledFactory().store(_factory); }

std::unique_ptr<TGIS_Editor> NewEditor(TGIS_Viewer& _viewer) {
  const EditorFactory factory = InstalledFactory().load();
  return factory ? factory(_viewer) : nullptr;
}

}  // namespace viewer
