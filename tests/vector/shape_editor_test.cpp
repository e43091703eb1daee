// The vector layer's side of the shape editor: the editing pass's failure, and the layer's own
// operations that replace or drop its shapes ending an edit of one of them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/gdiplus_device.h"
#include "foundation/exception.h"
#include "tests/vector/drawing_viewer.h"
#include "tests/vector/memory_layer.h"
#include "viewer/editor.h"
#include "viewer/paint_exception.h"

namespace {

using vector_test::AddPath;
using vector_test::DrawingViewer;
using vector_test::MemoryLayer;

// A device whose circles fail, as one out of resources would.
class FailingCircles : public TGIS_GDIPlus {
 public:
  using TGIS_GDIPlus::TGIS_GDIPlus;
  void Ellipse(int, int, int, int) override { throw std::runtime_error("no circle"); }
};

struct EditedLayer {
  EditedLayer() {
    auto owned = std::make_unique<MemoryLayer>();
    owned->SetName("roads");
    uid = AddPath(*owned, gisShapeTypeArc, {{20, 20}, {100, 20}})->Uid();
    AddPath(*owned, gisShapeTypeArc, {{20, 60}, {100, 60}});
    layer = static_cast<TGIS_LayerVector*>(viewer.Add(std::move(owned)));
    viewer.Frame();
    viewer.Editor()->EditShape(layer->GetShape(uid), 0);
  }
  DrawingViewer viewer;
  TGIS_LayerVector* layer = nullptr;
  int uid = 0;
};

TEST(EditedShapeMarks, AFailureNamesTheLayerWithTheEditingPassAndTheDrawGoesOn) {
  EditedLayer f;
  f.viewer.device->ReleaseCanvas(true);
  f.viewer.device = std::make_unique<FailingCircles>(f.viewer.bitmap.get());
  f.viewer.device->AssignCanvas();
  try {
    f.layer->DrawEditingPoints();
    FAIL() << "the pass should fail";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.RefCode(), 104);
    EXPECT_EQ(e.RefString(), "roads");
    EXPECT_NE(e.Message().find("\"roads\" has wrong format or was corrupted; no circle"),
              std::string::npos)
        << e.Message();
  }
  std::vector<std::string> reported;
  f.viewer.OnPaintException = [&](void*, const EGIS_PaintException& _e) {
    reported.push_back(_e.Layer());
  };
  f.viewer.Draw();
  EXPECT_EQ(reported, std::vector<std::string>{"roads"});
}

// Each drops or replaces the layer's in-memory shapes, the edited one among them: the edit ends
// first (ASan sees any use of a shape freed under the editor).
TEST(EditedShapeMarks, SavingOrRevertingTheLayerEndsTheEdit) {
  const std::vector<std::pair<const char*, std::function<void(EditedLayer&)>>> actions = {
      {"SaveData", [](EditedLayer& _f) { _f.layer->SaveData(); }},
      {"RevertAll", [](EditedLayer& _f) { _f.layer->RevertAll(); }},
      {"Revert", [](EditedLayer& _f) { _f.layer->Revert(_f.uid); }},
  };
  for (const auto& [name, action] : actions) {
    SCOPED_TRACE(name);
    EditedLayer f;
    ASSERT_TRUE(f.viewer.Editor()->InEdit());
    action(f);
    EXPECT_FALSE(f.viewer.Editor()->InEdit());
    f.viewer.Draw();
  }
}

}  // namespace
