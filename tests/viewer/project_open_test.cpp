/*
 * Checks what a viewer holds after opening a project or a single layer file, and how its layer
 * list names, finds and refuses layers. The project tests write small layer files into a scratch
 * folder, build the ini lines, mostly with ProjectOf, and open the result in a TestViewer. A layer
 * meant to load needs its file written before Open, because FileLayer reads its extent from it
 * during set-up. An open that raises an error can still leave the layers that loaded in the
 * viewer, so its state is also examined after the catch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/exception.h"
#include "foundation/name_value_lines.h"
#include "foundation/settings_list.h"
#include "tests/viewer/project_fixture.h"
#include "viewer/project/hierarchy.h"
#include "viewer/project/ini_project.h"

namespace {

// The lines of a project whose layers are the given names, each on "<name>.tly".
std::vector<std::string> ProjectOf(const std::vector<std::string>& _names,
                                   const std::vector<std::string>& _main = {}) {
  // The extra main lines must follow this header directly, since an ini key belongs to the last
  // header above it. ProjectOf({"a"}, {"CS.EPSG=4326"}) gives "[Halvorix]", "CS.EPSG=4326",
  // "[Halvorix Layer1]", "Name=a", "Path=a.tly".
  std::vector<std::string> lines{"[Halvorix]"};
  lines.insert(lines.end(), _main.begin(), _main.end());
  for (size_t i = 0; i < _names.size(); ++i) {
    lines.push_back("[Halvorix Layer" + std::to_string(i + 1) + "]");
    lines.push_back("Name=" + _names[i]);
    lines.push_back("Path=" + _names[i] + ".tly");
  }
  return lines;
}

std::vector<std::string> LayerNames(const TGIS_Viewer& _viewer) {
  std::vector<std::string> names;
  for (const TGIS_LayerAbstract* layer : _viewer.Items()) names.push_back(layer->Name());
  return names;
}

}  // namespace

TEST(ProjectOpen, ReportsProgressAndRestoresTheView) {
  ProjectFolder folder;
  std::vector<std::string> names;
  // Layer i covers i to i + 1 on both axes, so the ten together span 1 to 11 with their centre at
  // 6. The saved view is centred on 3, which tells a restored view from one fitted to the layers.
  for (int i = 1; i <= 10; ++i) {
    names.push_back("L" + std::to_string(i));
    // Puts "L1.tly.prj" beside "L1.tly", so that the layers bring a coordinate system;
    // LayerWithoutSystemLeavesTheViewerWithout shows the outcome without one.
    folder.Write(GisExtractName(folder.Layer(names.back(), i)) + ".prj", "EPSG:4326");
  }
  const std::string path = folder.Project(
      "p.qzrgp", ProjectOf(names, {"BackgroundColor=RED", "VisibleExtent.XMin=2",
                                   "VisibleExtent.XMax=4", "VisibleExtent.YMin=2",
                                   "VisibleExtent.YMax=4", "CS.EPSG=4326"}));
  TestViewer viewer;
  std::vector<int64_t> steps;
  std::string busyText;
  viewer.OnBusy = [&](void*, int64_t _pos, int64_t _end, bool&) {
    // Only calls with an end of 100 count as steps; a negative end is where the text is picked up.
    // After the first 1, the expected values fit 5 + 95 * i / 10 for i from 0 to 10 with halves
    // rounded to even: 14.5 gives 14 and 33.5 gives 34.
    if (_end == 100) steps.push_back(_pos);
    if (_end < 0) busyText = viewer.BusyText();
  };
  viewer.Open(path);

  EXPECT_EQ(busyText, "Opening \"p\"");
  EXPECT_EQ(steps, (std::vector<int64_t>{1, 5, 14, 24, 34, 43, 52, 62, 72, 81, 90, 100}));
  EXPECT_FALSE(viewer.IsBusy());
  EXPECT_EQ(LayerNames(viewer), names);
  EXPECT_EQ(viewer.ProjectName(), path);
  EXPECT_FALSE(viewer.IsModified());
  // Red sits in the lowest byte of the colour value.
  EXPECT_EQ(viewer.Color(), 0x0000FFu);
  EXPECT_EQ(viewer.CS()->EPSG(), 4326);
  const TGIS_Extent visible = viewer.VisibleExtent();
  // Only the centre is compared, (2 + 4) / 2 = 3, which leaves the view free to be larger than the
  // saved extent.
  EXPECT_NEAR((visible.XMin + visible.XMax) / 2, 3, 1e-9);
  EXPECT_NEAR((visible.YMin + visible.YMax) / 2, 3, 1e-9);
  // Ungrouped layers land in "Other".
  ASSERT_NE(viewer.Hierarchy().Group("Other"), nullptr);
  EXPECT_EQ(viewer.Hierarchy().Group("Other")->LayersCount(), 10);

  viewer.Close();
  EXPECT_TRUE(viewer.Items().empty());
  EXPECT_EQ(viewer.Color(), 0xFFFFFFu);
  EXPECT_EQ(viewer.Project(), nullptr);
  EXPECT_EQ(viewer.Zoom(), TGIS_Viewer::kNoViewZoom);
}

TEST(ProjectOpen, FailingLayersAreReportedTogether) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  folder.Layer("b", 2);
  folder.Write("c.tly", "broken");
  folder.Layer("d", 4);
  // "e" has no file; "f" is of no registered type.
  const std::string path = folder.Project(
      "p.qzrgp", ProjectOf({"a", "b", "c", "d", "e"}));
  TGIS_IniFile extra(path);
  extra.WriteString("Halvorix Layer6", "Path", "f.unknown");
  extra.UpdateFile();

  struct Case {
    bool strict;
    std::string message;
    std::vector<std::string> layers;
  };
  // The strict flag decides about the missing file only: "e" is named when it is true and passed
  // over when it is false. The broken "c" is reported both times, and "f.unknown" appears in
  // neither message.
  const Case cases[] = {
      {true, "0083 Layer(s) can not be opened: \r\nbroken c.tly\r\nmissing e.tly",
       {"a", "b", "d"}},
      {false, "0083 Layer(s) can not be opened: \r\nbroken c.tly", {"a", "b", "d"}},
  };
  for (const Case& c : cases) {
    TestViewer viewer;
    try {
      viewer.Open(path, c.strict);
      ADD_FAILURE() << "no error raised";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // "d" comes after the broken "c", so its presence shows that loading went on and the error was
    // raised at the end.
    EXPECT_EQ(LayerNames(viewer), c.layers);
    EXPECT_FALSE(viewer.IsModified());
    EXPECT_FALSE(viewer.IsBusy());
    EXPECT_FALSE(viewer.IsLocked());
  }
}

TEST(ProjectOpen, AbortStopsLoadingFurtherLayers) {
  ProjectFolder folder;
  for (const char* name : {"a", "b", "c"}) folder.Layer(name, 1);
  TestViewer viewer;
  // Position 5 is reached before a layer is counted, so the abort is first asked for when "a" is
  // already in. The unread entries are then sections 2 and 3, counted from 1.
  viewer.OnBusy = [&](void*, int64_t _pos, int64_t, bool& _abort) { _abort = _pos > 5; };
  viewer.Open(folder.Project("p.qzrgp", ProjectOf({"a", "b", "c"})));
  EXPECT_EQ(LayerNames(viewer), (std::vector<std::string>{"a"}));
  // A save keeps the entries left unread.
  EXPECT_EQ(viewer.Project()->UnopenedLayers(), (std::vector<int32_t>{2, 3}));
}

TEST(ProjectOpen, ConfigOnlyBesideTheProjectOrTheLayer) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  folder.Layer("b", 2);
  folder.Write("styles.ini", "[Halvorix Layer]\nCaption=Styled\n");
  ScratchFolder elsewhere;
  const std::string foreign = elsewhere.Write("victim.ini", "[Halvorix Layer]\nCaption=Foreign\n");
  std::vector<std::string> lines = ProjectOf({"a", "b"});
  // Index 4 is the header of the second layer, after the main header and the three lines of "a",
  // so the inserted key ends the section of "a". The key appended below falls into the section of
  // "b".
  lines.insert(lines.begin() + 4, "Config=styles.ini");
  lines.push_back("Config=" + foreign);
  TestViewer viewer;
  viewer.Open(folder.Project("p.qzrgp", lines));
  EXPECT_EQ(viewer.Get("a")->ConfigName(), folder.File("styles.ini"));
  EXPECT_EQ(viewer.Get("a")->Caption(), "Styled");
  // A settings file outside both folders is refused: the layer's own one is used instead.
  EXPECT_EQ(viewer.Get("b")->ConfigName(), folder.File("b.tly.ini"));
  EXPECT_EQ(viewer.Get("b")->Caption(), "b");
}

TEST(ProjectOpen, SingleLayerFileAndEmptyPath) {
  ProjectFolder folder;
  TestViewer viewer;
  viewer.Open(folder.Layer("roads", 3));
  EXPECT_EQ(LayerNames(viewer), (std::vector<std::string>{"roads"}));
  EXPECT_EQ(viewer.Project(), nullptr);
  EXPECT_FALSE(viewer.IsModified());

  viewer.MarkModified();
  // An empty path clears the modified mark but keeps the layer already loaded.
  viewer.Open("");
  EXPECT_FALSE(viewer.IsModified());
  EXPECT_EQ(viewer.Items().size(), 1u);
}

TEST(ViewerLayerList, NamesAndLookups) {
  ProjectFolder folder;
  TestViewer viewer;
  for (int i = 0; i < 3; ++i) viewer.Add(std::make_unique<TestLayer>());
  const std::string file = folder.Layer("Roads", 1);
  viewer.Add(PersistentLayer("", file));
  viewer.Add(PersistentLayer("", file));
  EXPECT_EQ(LayerNames(viewer), (std::vector<std::string>{"Layer", "Layer [1]", "Layer [2]",
                                                          "Roads", "Roads [1]"}));
  EXPECT_EQ(viewer.Get("roads"), viewer.Items()[3]);
  EXPECT_EQ(viewer.Get("ROADS."), viewer.Items()[3]);
  EXPECT_EQ(viewer.Get("Roads.Bridges"), nullptr);
  EXPECT_EQ(viewer.Items()[3]->Caption(), "Roads");

  try {
    // A name given explicitly is not numbered to make it unique as the derived names above are; it
    // is refused, even when it differs from "Layer [1]" only in case.
    viewer.Add(PersistentLayer("layer [1]"));
    ADD_FAILURE();
  } catch (const EGIS_Exception& e) {
    EXPECT_STREQ(e.what(), "0080 Layer \"layer [1]\" already exist");
  }
  try {
    viewer.Delete("nothing");
    ADD_FAILURE();
  } catch (const EGIS_Exception& e) {
    EXPECT_STREQ(e.what(), "0081 Layer \"nothing\" does not exist");
  }
  while (!viewer.Items().empty()) viewer.Delete(viewer.Items().back()->Name());
  EXPECT_TRUE(viewer.IsEmpty());
}

TEST(ViewerLayerList, FirstLayerGivesTheSystemAndInactiveLayersMayStayClosed) {
  ProjectFolder folder;
  TestViewer viewer;
  auto first = PersistentLayer("a", folder.Layer("a", 1));
  first->SetCS(TGIS_CSFactory::ByEPSG(4326));
  viewer.Add(std::move(first));
  auto second = PersistentLayer("b", folder.Layer("b", 2));
  second->SetCS(TGIS_CSFactory::ByEPSG(3857));
  viewer.Add(std::move(second));
  EXPECT_EQ(viewer.CS()->EPSG(), 4326);
  EXPECT_TRUE(viewer.IsModified());

  // The list is held by reference and outlives this test, so it is copied here and put back at the
  // end to keep the changed option from reaching other tests.
  std::vector<std::string>& settings = GisSettingsList();
  const std::vector<std::string> saved = settings;
  foundation::SetValueOfName(settings, "TGIS_Viewer.OpenNonActive", "0");
  auto inactive = PersistentLayer("c", folder.Layer("c", 3));
  inactive->SetActive(false);
  auto active = PersistentLayer("d", folder.Layer("d", 4));
  EXPECT_FALSE(viewer.Add(std::move(inactive))->IsOpened());
  EXPECT_TRUE(viewer.Add(std::move(active))->IsOpened());
  settings = saved;
}

TEST(ProjectOpen, LayerWithoutSystemLeavesTheViewerWithout) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  TestViewer viewer;
  viewer.Open(folder.Project("p.qzrgp", ProjectOf({"a"}, {"CS.EPSG=4326"})));
  // The layer has no ".prj" file, and the viewer ends without a system although the project names
  // 4326.
  EXPECT_EQ(viewer.CS()->EPSG(), 0);
}

TEST(ProjectOpen, SectionWithoutPathDoesNotHideTheLayersAfterIt) {
  ProjectFolder folder;
  folder.Layer("b", 2);
  TestViewer viewer;
  viewer.Open(folder.Project("p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=a",
                                         "[Halvorix Layer2]", "Name=b", "Path=b.tly"}));
  EXPECT_EQ(LayerNames(viewer), (std::vector<std::string>{"b"}));
}

// Groups nested beyond any legend's need, whether on one line or stacked over many lines, make
// the project damaged rather than overflow the stack in the walks of the tree.
TEST(ProjectOpen, GroupsNestedTooDeepMakeTheProjectDamaged) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  std::string oneLine = "Index1=G0";
  for (int i = 1; i < 100000; ++i) oneLine += "\\G" + std::to_string(i);
  std::vector<std::string> stacked{"[Halvorix Hierarchy]"};
  // Line i hangs group S(i) under S(i - 1), as in "Index2=S1\S2=a". No line is deeper than two
  // groups, yet together they reach 50000 levels, so a limit applied to single lines would miss
  // this.
  for (int i = 1; i < 50000; ++i)
    stacked.push_back("Index" + std::to_string(i) + "=S" + std::to_string(i - 1) + "\\S" +
                      std::to_string(i) + "=a");
  std::vector<std::string> deepOneLine{"[Halvorix Hierarchy]", oneLine + "=a"};
  for (const auto& hierarchy : {deepOneLine, stacked}) {
    std::vector<std::string> lines = ProjectOf({"a"});
    lines.insert(lines.end(), hierarchy.begin(), hierarchy.end());
    const std::string path = folder.Project("deep.qzrgp", lines);
    TestViewer viewer;
    try {
      viewer.Open(path);
      ADD_FAILURE() << "opened";
    } catch (const EGIS_Exception& e) {
      EXPECT_NE(std::string(e.what()).find("wrong format"), std::string::npos) << e.what();
    }
  }

  // Nesting a legend may well use still opens.
  std::vector<std::string> lines = ProjectOf({"a"});
  lines.push_back("[Halvorix Hierarchy]");
  lines.push_back("Index1=A\\B\\C\\D=a");
  TestViewer viewer;
  viewer.Open(folder.Project("fine.qzrgp", lines));
  ASSERT_NE(viewer.Hierarchy().findGroup("D"), nullptr);
  EXPECT_EQ(viewer.Hierarchy().findGroup("D")->LayersCount(), 1);
}
