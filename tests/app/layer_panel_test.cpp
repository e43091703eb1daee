// The layer panel: adding files, removing the selected layer with its files, zoom to layer.

#include "app/layer_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/controls/legend_control.h"
#include "crs/cs_factory.h"
#include "formats/vector/read_warnings.h"
#include "foundation/exception.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/message_box_answer.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/viewer/test_layer.h"

namespace {

// A layer whose data cannot be read.
class UnreadableLayer : public TestLayer {
 public:
  // Throws while the layer is being opened, so the panel has to count the file as a failure and go
  // on with the next one.
  void SetUp() override { throw EGIS_Exception("Bad file", Path(), 0); }
};

// A drawing read in part: it opens and is drawn, with what it could not read as warnings.
class PartlyReadLayer : public TestLayer, public TGIS_ReadWarnings {
 public:
  using TestLayer::TestLayer;
  // The base opens the layer first, so the warnings belong to a layer that works. There are two of
  // them to show how the report joins several for one file.
  void SetUp() override {
    TestLayer::SetUp();
    AddReadWarning("3 drawing objects are damaged");
    AddReadWarning("2 entities left out");
  }
};

class LayerPanelTest : public ::testing::Test {
 protected:
  LayerPanelTest() {
    panel.SetViewer(&viewer);
    // The path's text alone decides what is made, so most tests can name files that do not exist:
    // "broken" fails to open, "damaged" opens with warnings, and other paths give a plain layer.
    panel.SetLayerMaker([](const std::string& name, const std::string& path) {
      std::unique_ptr<TestLayer> layer;
      if (path.find("broken") != std::string::npos)
        layer = std::make_unique<UnreadableLayer>();
      else if (path.find("damaged") != std::string::npos)
        layer = std::make_unique<PartlyReadLayer>(name);
      else
        layer = std::make_unique<TestLayer>(name);
      // A photo covers 100 by 50 units inside the 1000 by 1000 of the others, so zooming to it
      // visibly changes the view.
      layer->dataExtent = path.find("photo") != std::string::npos ? TGIS_Extent{100, 100, 200, 150}
                                                                  : TGIS_Extent{0, 0, 1000, 1000};
      return std::unique_ptr<TGIS_LayerAbstract>(std::move(layer));
    });
  }

  std::vector<std::string> LegendRows() {
    std::vector<std::string> rows;
    for (int i = 0; i < panel.Legend()->topLevelItemCount(); ++i)
      rows.push_back(panel.Legend()->topLevelItem(i)->text(0).toStdString());
    return rows;
  }

  // Only the legend's current row is changed; the panel has to learn the selected name from that.
  // With no row of this name the selection stays as it was.
  void SelectInLegend(const std::string& name) {
    for (int i = 0; i < panel.Legend()->topLevelItemCount(); ++i)
      if (panel.Legend()->topLevelItem(i)->text(0).toStdString() == name)
        panel.Legend()->setCurrentItem(panel.Legend()->topLevelItem(i));
  }

  // Declared before the panel, which holds a pointer to it: members are destroyed in reverse
  // order, so the viewer outlives the panel.
  TestViewer viewer{400, 400};
  LayerPanel panel{nullptr};
};

}  // namespace

TEST_F(LayerPanelTest, DroppedFilesAreAddedAndFailuresReportedTogether) {
  std::string report;
  AnswerNextMessageBox(&panel, QMessageBox::Ok, &report);
  // Two failures: broken.shp cannot be opened, and the second roads file gives a layer name
  // already taken. notes.txt is no layer file and does not count.
  const int failures =
      panel.AddLayerFiles({"/data/roads.SHP", "/data/broken.shp", "/data/notes.txt",
                           "/data/photo.tif", "/other/roads.shp"});
  EXPECT_EQ(failures, 2);
  EXPECT_NE(report.find("broken.shp: "), std::string::npos) << report;
  // Lower case matters here: the file added first is roads.SHP, so this text can only mean the one
  // from /other.
  EXPECT_NE(report.find("roads.shp: "), std::string::npos) << report;

  ASSERT_EQ(viewer.Items().size(), 2u);
  const TGIS_LayerAbstract* roads = viewer.Get("roads");
  ASSERT_NE(roads, nullptr);
  EXPECT_EQ(roads->Path(), "/data/roads.SHP");  // the first of the two stays
  EXPECT_TRUE(roads->IsOpened());
  EXPECT_TRUE(roads->IncrementalPaint());
  EXPECT_EQ(viewer.Get("broken"), nullptr);
  // The photo was added after the roads and stands above them.
  EXPECT_EQ(LegendRows(), (std::vector<std::string>{"photo", "roads"}));
}

// The add button's dialog opens in the layer folder; the file chosen there becomes a layer, and
// its folder the next layer folder.
TEST_F(LayerPanelTest, TheAddDialogsChoiceIsAddedAndItsFolderKept) {
  ScratchFolder scratch;
  const std::string chosen = scratch.Write("coast.shp", "x");
  // A start folder other than the file's own, so that the check at the end sees a real change.
  panel.SetLayerFolder("/");
  // Has to come before the click: the dialog is modal, and the timer started here answers it while
  // the click handler is still running.
  AnswerNextFileDialog(&panel, chosen);
  panel.SpeedButton4Click();
  ASSERT_NE(viewer.Get("coast"), nullptr);
  EXPECT_EQ(viewer.Get("coast")->Path(), chosen);
  EXPECT_EQ(panel.LayerFolder(), scratch.Path());
}

TEST_F(LayerPanelTest, DrawingsReadInPartAreAddedAndTheirWarningsReported) {
  std::string report;
  AnswerNextMessageBox(&panel, QMessageBox::Ok, &report);
  // Only broken.shp counts as a failure; the damaged drawing is reported too, but it was added.
  EXPECT_EQ(panel.AddLayerFiles({"/data/damaged.dwg", "/data/broken.shp", "/data/roads.shp"}), 1);
  EXPECT_NE(report.find("could not be added:\nbroken.shp: "), std::string::npos) << report;
  EXPECT_NE(report.find("not all of them could be read:\ndamaged.dwg: 3 drawing objects are "
                        "damaged; 2 entities left out"),
            std::string::npos)
      << report;
  // A file read in full is not mentioned, even when the box comes up for others.
  EXPECT_EQ(report.find("roads.shp"), std::string::npos) << report;
  const TGIS_LayerAbstract* damaged = viewer.Get("damaged");
  ASSERT_NE(damaged, nullptr);
  EXPECT_TRUE(damaged->IsOpened());
}

TEST_F(LayerPanelTest, RemovingNeedsTwoLayersAndASelection) {
  ScratchFolder scratch;
  for (const char* name : {"roads.shp", "roads.dbf", "roads.shx", "roadside.shp"})
    scratch.Write(name, "x");
  panel.AddLayerFiles({scratch.File("roads.shp")});

  std::string message;
  AnswerNextMessageBox(&panel, QMessageBox::Ok, &message);
  // Nothing is selected either, yet the message is about the last layer: the number of layers is
  // checked before the selection.
  panel.SpeedButton5Click();
  EXPECT_EQ(message, "You cannot delete the last layer !");

  // A second layer lifts the first refusal, so the missing selection is what stops the next click.
  panel.AddLayerFiles({"/data/photo.tif"});
  AnswerNextMessageBox(&panel, QMessageBox::Ok, &message);
  panel.SpeedButton5Click();
  EXPECT_EQ(message, "Select a Layer First !");

  SelectInLegend("roads");
  EXPECT_EQ(panel.SelLayerName(), "roads");
  // A No ends the matter at the first question: both layers stay and the files are not asked
  // about.
  AnswerNextMessageBox(&panel, QMessageBox::No, &message);
  panel.SpeedButton5Click();
  EXPECT_EQ(message, "Confirm you wish to remove layer from Viewer; roads.shp");
  EXPECT_EQ(viewer.Items().size(), 2u);

  // Yes to the removal, then Yes to the files.
  std::vector<std::string> asked;
  AnswerMessageBoxes(&panel, {QMessageBox::Yes, QMessageBox::Yes}, &asked);
  panel.SpeedButton5Click();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Confirm you wish to delete associated data files e.g. .SHP, .DXF");
  EXPECT_EQ(viewer.Get("roads"), nullptr);
  EXPECT_EQ(LegendRows(), std::vector<std::string>{"photo"});
  // The legend must let go of the removed layer, as its pointer would dangle; the panel keeps only
  // the name, which is checked below.
  EXPECT_EQ(panel.Legend()->GIS_Layer(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("roads.dbf")));
  EXPECT_TRUE(std::filesystem::exists(scratch.File("roadside.shp")));

  // The selection still names the removed layer: nothing left to remove, nothing asked.
  panel.AddLayerFiles({"/data/third.png"});
  // The third layer makes two again, so the rule about the last layer is not what stops the
  // removal: no layer of that name is found. No answer is prepared, as no box may come up.
  EXPECT_EQ(panel.SelLayerName(), "roads");
  EXPECT_FALSE(panel.Wipe_Old_Layer("roads"));
  EXPECT_EQ(viewer.Items().size(), 2u);
}

TEST_F(LayerPanelTest, EnterNeverDeletesAndFilesThatStayAreReported) {
  ScratchFolder scratch, elsewhere;
  for (const char* name : {"roads.shp", "roads.dbf", "roads.shx"}) scratch.Write(name, "x");
  // A link among the side files leads out of the folder: neither it nor its target is touched.
  const std::string outside = elsewhere.Write("projection.prj", "x");
  // By its name the link would belong to the shapefile, so only its being a link keeps it from
  // deletion.
  std::filesystem::create_symlink(outside, scratch.File("roads.prj"));
  // Used twice, because the layer is removed in between while its files stay on disk.
  const auto addRoads = [&] {
    panel.AddLayerFiles({scratch.File("roads.shp")});
    SelectInLegend("roads");
  };
  // Added first so that the roads are never the last layer, which could not be removed.
  panel.AddLayerFiles({"/data/photo.tif"});
  addRoads();

  std::vector<std::string> asked;
  PressEnterOnMessageBoxes(&panel, 1, &asked);
  panel.SpeedButton5Click();
  EXPECT_EQ(asked,
            std::vector<std::string>{"Confirm you wish to remove layer from Viewer; roads.shp"});
  EXPECT_NE(viewer.Get("roads"), nullptr);

  // Yes to the removal, Enter on the files: the layer goes, its files stay.
  AnswerNextMessageBox(&panel, QMessageBox::Yes);
  asked.clear();
  // Only this call is given the list, so the Yes to the removal before it is not among the
  // recorded questions.
  PressEnterOnMessageBoxes(&panel, 1, &asked);
  panel.SpeedButton5Click();
  EXPECT_EQ(asked, std::vector<std::string>{
                       "Confirm you wish to delete associated data files e.g. .SHP, .DXF"});
  EXPECT_EQ(viewer.Get("roads"), nullptr);
  for (const char* name : {"roads.shp", "roads.dbf", "roads.shx"})
    EXPECT_TRUE(std::filesystem::exists(scratch.File(name))) << name;

  // A file the system refuses to delete is named; the others go.
  addRoads();
  const std::string dbf = scratch.File("roads.dbf");
  // The immutable mark is needed because deleting a file depends on the rights to its folder, so
  // making the file read-only would not prevent it. Setting the mark takes privileges and a file
  // system that knows it; otherwise the rest is skipped.
  if (std::system(("chattr +i '" + dbf + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "the file system cannot mark a file undeletable";
  asked.clear();
  AnswerMessageBoxes(&panel, {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok}, &asked);
  panel.SpeedButton5Click();
  // Taken off before the checks: a failing ASSERT leaves the test at once, and the mark would stay
  // on the file.
  std::system(("chattr -i '" + dbf + "'").c_str());
  ASSERT_EQ(asked.size(), 3u);
  // The whole text is compared, so the link that was left alone must not be listed as a failure.
  EXPECT_EQ(asked[2], "These files could not be deleted:\n" + dbf);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("roads.shp")));
  EXPECT_TRUE(std::filesystem::exists(dbf));
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.File("roads.prj")));
  EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(LayerPanelTest, ZoomToLayerShowsItsExtent) {
  panel.AddLayerFiles({"/data/sea.shp", "/data/photo.tif"});
  viewer.SetVisibleExtent({0, 0, 1000, 1000});
  panel.SpeedButton9Click();  // nothing selected yet
  EXPECT_NEAR(viewer.VisibleExtent().XMax - viewer.VisibleExtent().XMin, 1000, 1e-6);

  SelectInLegend("photo");
  panel.SpeedButton9Click();
  const TGIS_Extent shown = viewer.VisibleExtent();
  EXPECT_NEAR(shown.XMin, 100, 1e-6);
  EXPECT_NEAR(shown.XMax, 200, 1e-6);
  // On the square chart of 400 pixels the width decides the scale: 100 units at 4 pixels each,
  // where the height alone would allow 8. The chart then shows 100 units of height for the photo's
  // 50, so only the middle, (100 + 150) / 2 = 125, is compared.
  EXPECT_NEAR((shown.YMin + shown.YMax) / 2, 125, 1e-6);
}

TEST_F(LayerPanelTest, ZoomToALayerOutsideTheChartSystemsAreaSaysSoAndStays) {
  std::vector<std::string> messages;
  panel.OnStatusMessage = [&](const std::string& text) { messages.push_back(text); };
  viewer.SetCSByEPSG(3068);
  panel.AddLayerFiles({"/data/sea.shp"});
  viewer.SetVisibleExtent({420000, 6520000, 430000, 6530000});
  // Across the globe from the meridian of Berlin's Soldner system, where Cassini's series fold
  // over themselves: none of it has a place on the chart.
  auto far = std::make_unique<TestLayer>("far", TGIS_Extent{-175, 20, -170, 25});
  // The layer's numbers are degrees in a system of its own, so its extent must be projected before
  // the panel can judge it. It goes straight to the viewer, as the panel's layer maker sets no
  // system.
  far->SetCS(TGIS_CSFactory::ByEPSG(4230));
  viewer.Add(std::move(far));
  // The layer did not come through the panel, so the legend needs this to have a row that can be
  // selected.
  panel.Legend()->Update();
  SelectInLegend("far");
  const TGIS_Extent before = viewer.VisibleExtent();
  panel.SpeedButton9Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\"far\" lies outside the area of the chart's coordinate system"),
            std::string::npos)
      << messages[0];
  EXPECT_TRUE(GisExtentsEqual(viewer.VisibleExtent(), before));

  // A layer within the area zooms without a word.
  SelectInLegend("sea");
  panel.SpeedButton9Click();
  // Still the one message from before: the successful zoom added none.
  EXPECT_EQ(messages.size(), 1u);
}

TEST(LayerOnTheChart, FailedAndMissingExtentsAreOff) {
  TGIS_CSCoordinateSystem* utm = TGIS_CSFactory::ByEPSG(23031);
  // The rows with 1.7e308 and NAN stand for extents that failed in whole or in part, one of them
  // with its minimum above its maximum. The last row is finite and in order; only its place, some
  // 40,000 km west and south of the origin, rules it out.
  const struct {
    TGIS_Extent extent;
    bool on;
  } cases[] = {
      {{420000, 6520000, 430000, 6530000}, true},
      {{1.7e308, 1.7e308, -1.7e308, -1.7e308}, false},
      {{0, 0, 1.7e308, 1.7e308}, false},
      {{NAN, 0, 1, 1}, false},
      {GisMakeEmptyExtent(), false},
      {{-4e7, -4e7, -3.9e7, -3.9e7}, false},
  };
  // The extent's XMin is printed to tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(LiesOnTheChart(c.extent, utm), c.on) << c.extent.XMin;
  // A chart without a system shows any real extent.
  EXPECT_TRUE(LiesOnTheChart({-1e6, -1e6, 1e6, 1e6}, nullptr));
}
