// Data a raster layer could not read reaches the chart as the layer's paint error, after what
// could be read was drawn; a whole picture paints without one.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/layer_jpg.h"
#include "foundation/exception.h"
#include "tests/formats/jpeg_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/vector/drawing_viewer.h"
#include "viewer/paint_exception.h"

namespace {

std::vector<char> Bytes(const std::string& _path) {
  std::ifstream in(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The messages the viewer reported while drawing the JPEG `_bytes` as its only layer, and the
// colour drawn in the middle of the picture's first rows.
std::vector<std::string> PaintErrors(const std::vector<char>& _bytes, TColor& _top) {
  ScratchFolder folder;
  const std::string path = folder.File("p.jpg");
  std::ofstream(path, std::ios::binary).write(_bytes.data(), static_cast<std::streamsize>(_bytes.size()));
  vector_test::DrawingViewer viewer;
  auto layer = std::make_unique<TGIS_LayerJPG>();
  layer->SetPath(path);
  layer->SetName("picture");
  viewer.Add(std::move(layer));
  viewer.FullExtent();
  std::vector<std::string> messages;
  viewer.OnPaintException = [&](void*, const EGIS_PaintException& _e) {
    EXPECT_EQ(_e.Layer(), "picture");
    messages.push_back(_e.ExceptionMessage());
  };
  viewer.Draw();
  // The picture (37 x 29) fills the width, from row 29 of the viewer down to row 170.
  const QRgb rgb = viewer.bitmap->Pixels()->pixel(viewer.size / 2, 32);
  _top = static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
  return messages;
}

}  // namespace

TEST(RasterDataFaultPaint, CutPictureIsDrawnThenReported) {
  const std::vector<char> whole = Bytes(jpeg_test::DataPath("small_420.jpg"));
  ASSERT_GT(whole.size(), 900u);
  TColor top = 0;
  EXPECT_TRUE(PaintErrors(whole, top).empty());
  const TColor wholeTop = top;
  EXPECT_NE(wholeTop, 0xFFFFFFu);

  const std::vector<char> cut(whole.begin(), whole.begin() + 800);
  const std::vector<std::string> messages = PaintErrors(cut, top);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("0034"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("premature end of JPEG data"), std::string::npos) << messages[0];
  // The rows before the cut are drawn as in the whole picture.
  EXPECT_EQ(top, wholeTop);
}
