// A drawing of a project read only in part: reopened with the project, it is drawn and the
// status bar names it with what it left out.

#include <gtest/gtest.h>

#include <QLabel>

#include "app/chart_area.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "tests/app/form_fixture.h"

TEST(PartlyReadLayers, AProjectsDrawingReadInPartIsNamedOnTheStatusBar) {
  FormFixture fixture;
  const std::string project = fixture.Scratch().File("chart.qzrgp");
  // A line, and a circle whose centre is no number.
  const std::string drawing = fixture.Scratch().File("harbour.dxf");
  fixture.Scratch().Write("harbour.dxf",
                          "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n"
                          "0\nCIRCLE\n8\n0\n10\nnan\n20\n0\n40\n1\n0\nENDSEC\n0\nEOF\n");
  {
    const auto form = fixture.ShowForm();
    auto layer = std::make_unique<TGIS_LayerDXF>();
    layer->SetPath(drawing);
    layer->SetName("harbour");
    form->GISWnd()->Add(std::move(layer));
    form->SaveProjectTo(project);
    form->close();
  }
  // The next start opens the project again.
  const auto again = fixture.ShowForm();
  ASSERT_EQ(again->Settings().ProjectPath, project);
  const TGIS_LayerAbstract* harbour = again->GISWnd()->Get("harbour");
  ASSERT_NE(harbour, nullptr);
  EXPECT_TRUE(harbour->IsOpened());
  const std::string status = again->findChild<QLabel*>("StatusPanel2")->text().toStdString();
  EXPECT_EQ(status, "Layer \"harbour\" read in part: 1 entities left out: their numbers are not "
                    "finite or their geometry overflows.");
}
