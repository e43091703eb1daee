// A DWG drawing dropped on the main form lists its layers under it in the legend, switched on and
// off as the drawing has them, as the DXF of the same drawing lists them.

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/controls/legend_control.h"
#include "tests/app/form_fixture.h"
#include "tests/app/message_box_answer.h"
#include "tests/support/shared_testdata.h"

namespace fs = std::filesystem;

namespace {

// The legend's rows under the layer of that name, each as "name on" or "name off".
std::vector<std::string> SubLayerRows(const TGIS_ControlLegend& legend, const char* layer) {
  std::vector<std::string> rows;
  for (int i = 0; i < legend.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = legend.topLevelItem(i);
    if (item->text(0) != layer) continue;
    for (int j = 0; j < item->childCount(); ++j)
      rows.push_back(item->child(j)->text(0).toStdString() +
                     (item->child(j)->checkState(0) == Qt::Checked ? " on" : " off"));
  }
  return rows;
}

}  // namespace

TEST(DrawingSubLayers, ADwgDrawingListsItsLayersAsItsDxfDoes) {
  const fs::path samples = SharedTestDataFolder("cad");
  CORVAXA_NEED_SAMPLES(samples, "shared/testdata/cad");
  FormFixture fixture;
  const fs::path folder = fixture.Scratch().Path() + "/drawings";
  fs::create_directories(folder);
  fs::copy_file(samples / "example_2000.dwg", folder / "plan_dwg.dwg");
  fs::copy_file(samples / "example_2000.dxf", folder / "plan_dxf.dxf");

  auto form = fixture.ShowForm();
  std::vector<std::string> reports;
  AnswerMessageBoxes(form.get(), {QMessageBox::Ok}, &reports);
  form->WMDropFiles({(folder / "plan_dwg.dwg").string(), (folder / "plan_dxf.dxf").string()});
  QApplication::processEvents();
  auto* legend = form->findChild<TGIS_ControlLegend*>("GIS_ControlLegend1");
  ASSERT_NE(legend, nullptr);
  // The drawing's five layers, top first as the legend shows them: the DWG layer keeps the order
  // of the drawing's table, and the frozen layer is off.
  EXPECT_EQ(SubLayerRows(*legend, "plan_dwg"),
            (std::vector<std::string>{"ADSK_SYSTEM_LIGHTS off", "Defpoints on", "Tavolo 3 on",
                                      "Tavolo 2 on", "0 on"}));
  // The DXF of the drawing lists the same layers (by name, in its own order).
  const auto names = [&](const char* _layer) {
    std::vector<std::string> rows = SubLayerRows(*legend, _layer);
    for (std::string& row : rows) row = row.substr(0, row.rfind(' '));
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  EXPECT_EQ(names("plan_dwg"), names("plan_dxf"));
  EXPECT_TRUE(reports.empty());
}
