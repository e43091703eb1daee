/*
 * Checks how a project ini file names its layer sections, reads a layer's entries, and is rebuilt
 * from the layers in a viewer. The tests start from an empty project or from one written into a
 * scratch folder, and inspect the ini object in memory without saving it. BuildProject finds a
 * layer's old sections by the layer's name, carries them to its new number and drops those of
 * layers that are gone. Sections that belong to no layer, group or hierarchy stay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "tests/viewer/project_fixture.h"
#include "viewer/project/hierarchy.h"
#include "viewer/project/ini_project.h"

namespace {

// Returns the whole text, blank lines included, so a test can compare the exact layout.
std::vector<std::string> Text(const TGIS_IniProject& _project) {
  std::vector<std::string> lines;
  _project.IniObj().GetStrings(lines);
  return lines;
}

std::vector<std::string> SectionNames(const TGIS_IniProject& _project) {
  std::vector<std::string> names;
  _project.IniObj().ReadSections(names);
  return names;
}

}  // namespace

TEST(ProjectFile, SectionNames) {
  // Names are worked out from the numbers alone, so a project without a file will do.
  const TGIS_IniProject project("");
  struct Case {
    int32_t layer, sub, section;
    const char* layerName;
    const char* subLayerName;
  };
  // Layer 0 means the main section, whatever the section number. Otherwise a section above 0 is
  // added after a space, so layer 10, sub-layer 2, section 1 gives "Halvorix Layer10.2 1". A layer
  // of -1 leaves out the layer number and the sub-layer, and 1000000 is out of range and gives
  // empty names.
  const Case cases[] = {
      {0, 0, 3, "Halvorix", "Halvorix"},
      {1, 0, 0, "Halvorix Layer1", "Halvorix Layer1.0"},
      {10, 2, 1, "Halvorix Layer10 1", "Halvorix Layer10.2 1"},
      {-1, 0, 2, "Halvorix Layer 2", "Halvorix Layer 2"},
      {1000000, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(project.LayerSectionName(c.layer, c.section), c.layerName) << c.layer;
    EXPECT_EQ(project.SubLayerSectionName(c.layer, c.sub, c.section), c.subLayerName) << c.layer;
  }
}

TEST(ProjectFile, LayerEntries) {
  ProjectFolder folder;
  TGIS_IniProject project(folder.Project(
      "p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=Roads", "Path=data\\\\roads.tly",
                  "[Halvorix Layer2]", "Name=Rivers", "Config=styles/rivers.ini",
                  "[Halvorix Layer3]", "Path=nil", "[Halvorix Layer5]", "Path=lost.tly"}));
  // Sections count while they exist: a section without a path does not hide those after it,
  // and the gap at 4 ends the count.
  EXPECT_EQ(project.PrjLayersCount(), 3);
  EXPECT_EQ(project.getPrjLayerName(1), "Roads");
  // A doubled backslash in the file stands for a single one in the value.
  EXPECT_EQ(project.getPrjLayerPath(1), "data\\roads.tly");
  // Without a Config entry the layer's path is returned in its place.
  EXPECT_EQ(project.getPrjLayerConfig(1), "data\\roads.tly");
  EXPECT_EQ(project.getPrjLayerPath(2), "");
  EXPECT_EQ(project.getPrjLayerConfig(2), "styles/rivers.ini");
  // The word "nil" marks a missing path and is read as empty.
  EXPECT_EQ(project.getPrjLayerPath(3), "");
  EXPECT_EQ(project.getPrjLayerName(3), "");
}

TEST(ProjectFile, EmptyViewerGivesMainAndHierarchySections) {
  TestViewer viewer;
  TGIS_IniProject project("");
  project.BuildProject(viewer);
  EXPECT_EQ(Text(project),
            (std::vector<std::string>{"[Halvorix]", "", "[Halvorix Hierarchy]", ""}));
  // The project counts as changed even though the viewer has no layers, since the two sections
  // were created.
  EXPECT_TRUE(project.MustSave());
}

TEST(ProjectFile, RebuildRenumbersLayersAndKeepsForeignSections) {
  ProjectFolder folder;
  TGIS_IniProject project(folder.Project(
      "p.qzrgp",
      {"[HALVORIX]", "AppKey=1", "[Halvorix Layer1]", "Name=A", "Transparency=50",
       "[Halvorix Layer2]", "Name=B", "[Halvorix Layer2 1]", "Color=RED", "[POINTS]", "P1=1 2",
       "[Halvorix Layer3]", "Name=C", "Caption=Third", "Config=c.ini", "[Halvorix Layer3 1]",
       "Color=BLUE", "[Halvorix Layer3.0]", "Name=sub", "[Halvorix Group7]", "Name=Old",
       "[my halvorix GROUP notes]", "x=1", "[Halvorix Hierarchy]", "Index1=Stale=A",
       "[Halvorix Layer10]", "Name=Z"}));
  TestViewer viewer;
  viewer.Add(PersistentLayer("C"));
  // This layer is not persistent, so it gets no section and uses up no number. The next layer, A,
  // is therefore number 2 and not 3.
  auto hidden = std::make_unique<TestLayer>("Scratch");
  viewer.Add(std::move(hidden));
  viewer.Add(PersistentLayer("A"));
  project.BuildProject(viewer);

  // Old layer 3, C, becomes 1 together with its sub-sections, and old layer 1, A, becomes 2. B and
  // Z are gone, with B's parameter section. The section "my halvorix GROUP notes" goes too, as
  // group sections are recognised by words anywhere in the name and in any letter case, while
  // POINTS stays.
  EXPECT_EQ(SectionNames(project),
            (std::vector<std::string>{"Halvorix", "Halvorix Layer1", "Halvorix Layer1 1",
                                      "Halvorix Layer1.0", "Halvorix Layer2", "POINTS",
                                      "Halvorix Hierarchy"}));
  TGIS_IniFile& file = project.IniObj();
  EXPECT_EQ(file.ReadString("Halvorix", "AppKey", ""), "1");
  EXPECT_EQ(file.ReadString("Halvorix Layer1", "Name", ""), "C");
  EXPECT_EQ(file.ReadString("Halvorix Layer1", "Caption", ""), "Third");
  // "Config" is carried, never created.
  EXPECT_EQ(file.ReadString("Halvorix Layer1", "Config", ""), "c.ini");
  EXPECT_EQ(file.ReadString("Halvorix Layer2", "Config", "none"), "none");
  EXPECT_EQ(file.ReadString("Halvorix Layer1 1", "Color", ""), "BLUE");
  EXPECT_EQ(file.ReadString("Halvorix Layer1.0", "Name", ""), "sub");
  EXPECT_EQ(file.ReadString("Halvorix Layer2", "Name", ""), "A");
  EXPECT_EQ(file.ReadString("Halvorix Layer2", "Transparency", ""), "50");
  // A persistent layer is always written with its path, so that reading never stops before it.
  EXPECT_TRUE(file.ReadString("Halvorix Layer2", "Path", "nil") != "nil");
  EXPECT_EQ(file.ReadString("POINTS", "P1", ""), "1 2");
  EXPECT_EQ(project.PrjLayersCount(), 2);
}

TEST(ProjectFile, NewSubLayerSectionsAreWrittenOnce) {
  ProjectFolder folder;
  TGIS_IniProject project(folder.Project(
      "p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=A", "[Halvorix Layer1 1]", "k=1",
                  "[Halvorix Layer1 2]", "k=2"}));
  TestViewer viewer;
  // A already has a section and two parameter sections but none for its sub-layers, so theirs must
  // be created during the rebuild. B has no section at all.
  auto layer = PersistentLayer("A");
  auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
  subs->push_back(std::make_unique<TestLayer>("Walls"));
  subs->push_back(std::make_unique<TestLayer>("Doors"));
  layer->SetSubLayers(std::move(subs));
  viewer.Add(std::move(layer));
  viewer.Add(PersistentLayer("B"));

  // The new sub-layer sections go in once, behind all of A's existing ones and before B's. Adding
  // them again for each parameter section would produce duplicate names.
  ASSERT_NO_THROW(project.BuildProject(viewer));
  EXPECT_EQ(SectionNames(project),
            (std::vector<std::string>{"Halvorix", "Halvorix Layer1", "Halvorix Layer1 1",
                                      "Halvorix Layer1 2", "Halvorix Layer1.0",
                                      "Halvorix Layer1.1", "Halvorix Layer2",
                                      "Halvorix Hierarchy"}));
  TGIS_IniFile& file = project.IniObj();
  EXPECT_EQ(file.ReadString("Halvorix Layer1.0", "Name", ""), "Walls");
  EXPECT_EQ(file.ReadString("Halvorix Layer1.1", "Name", ""), "Doors");
  EXPECT_EQ(file.ReadString("Halvorix Layer2", "Name", ""), "B");
}
