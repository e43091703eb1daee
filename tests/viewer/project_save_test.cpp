/*
 * Checks that what a viewer saves can be read back unchanged, and that a save which fails leaves
 * both the files and the viewer in a known state. The tests open or build a project, change it,
 * save it, and then read raw keys from the file, look at the project in memory through Read, or
 * open the file in a second viewer. Layer sections are numbered by position, so deletions and
 * entries that did not open must keep numbers, style subsections and hierarchy in step. Two tests
 * fork a child under a file size limit and judge it by its exit status and the files left behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "styling/params_list.h"
#include "styling/style_value_texts.h"
#include "tests/viewer/project_fixture.h"
#include "viewer/project/hierarchy.h"
#include "viewer/project/ini_project.h"

namespace {

// A project of layers a, b, c with an extra style section of c, the application's point list
// and keys, and a group G holding a and b.
std::string ThreeLayerProject(const ProjectFolder& _folder) {
  // Layer "c" is left out of group G, so a save has to place it in "Other". The main header below
  // is in capitals while tests also read it as "Halvorix", which relies on section names matching
  // regardless of case.
  for (const char* name : {"a", "b", "c"}) _folder.Layer(name, 1);
  return _folder.Project(
      "p.qzrgp",
      {"[HALVORIX]", "AppKey=kept", "[Halvorix Layer1]", "Name=a", "Path=a.tly",
       "[Halvorix Layer2]", "Name=b", "Path=b.tly", "[Halvorix Layer3]", "Name=c", "Path=c.tly",
       "[Halvorix Layer3 1]", "Legend=extra", "[POINTS]", "P1=1 2", "P2=3 4",
       "[Halvorix Hierarchy]", "Index1=G=a;b"});
}

std::string Read(const TGIS_IniProject& _project, const std::string& _section,
                 const std::string& _key) {
  return const_cast<TGIS_IniFile&>(_project.IniObj()).ReadString(_section, _key, "<none>");
}

}  // namespace

TEST(ProjectSave, DeletingALayerRenumbersTheSectionsThatFollow) {
  ProjectFolder folder;
  TestViewer viewer;
  viewer.Open(ThreeLayerProject(folder));
  viewer.Delete("b");
  const TGIS_IniProject& project = *viewer.Project();
  // Nothing has been saved yet: the project in memory is renumbered by Delete itself. "Halvorix
  // Layer3" and its style subsection "Halvorix Layer3 1" move to number 2 together, and nothing
  // may remain under number 3.
  EXPECT_EQ(Read(project, "Halvorix Layer2", "Name"), "c");
  EXPECT_EQ(Read(project, "Halvorix Layer2 1", "Legend"), "extra");
  EXPECT_EQ(Read(project, "Halvorix Layer3", "Name"), "<none>");
  EXPECT_EQ(Read(project, "Halvorix Layer3 1", "Legend"), "<none>");
  EXPECT_TRUE(viewer.MustSave());
}

TEST(ProjectSave, SaveKeepsForeignSectionsAndWritesTheHierarchy) {
  ProjectFolder folder;
  const std::string path = ThreeLayerProject(folder);
  {
    // The inner scope destroys the viewer before the file is read, so the checks below see only
    // what the save wrote.
    TestViewer viewer;
    viewer.Open(path);
    viewer.Delete("b");
    viewer.Get("c")->SetCaption("Sea");
    viewer.SaveProject();
    EXPECT_FALSE(viewer.MustSave());
    EXPECT_FALSE(viewer.Hierarchy().IsModified());
  }
  // The layers rewrite their styling sections after the rebuild, so only the set is fixed.
  std::vector<std::string> sections = ProjectFolder::Sections(path);
  std::sort(sections.begin(), sections.end());
  // Two layers remain, so "c" and its subsection carry number 2. The group sections are new in the
  // file: Group1 for G and Group2 for "Other", which took in the ungrouped "c".
  EXPECT_EQ(sections, (std::vector<std::string>{"Halvorix", "Halvorix Group1", "Halvorix Group2",
                                                "Halvorix Hierarchy", "Halvorix Layer1",
                                                "Halvorix Layer2", "Halvorix Layer2 1",
                                                "POINTS"}));
  TGIS_IniFile file(path);
  EXPECT_EQ(file.ReadString("HALVORIX", "AppKey", ""), "kept");
  EXPECT_EQ(file.ReadString("POINTS", "P2", ""), "3 4");
  EXPECT_EQ(file.ReadString("Halvorix Layer2", "Path", ""), "c.tly");
  EXPECT_EQ(file.ReadString("Halvorix Layer2", "Caption", ""), "Sea");
  EXPECT_EQ(file.ReadString("Halvorix Hierarchy", "Index1", ""), "G=a");
  EXPECT_EQ(file.ReadString("Halvorix Hierarchy", "Index2", ""), "Other=c");
  EXPECT_EQ(file.ReadString("Halvorix Group2", "Name", ""), "Other");
  // A save over an existing project leaves the earlier file under the backup name.
  EXPECT_TRUE(GisFileExistsNoRaise(GisBackupFileName(path)));

  TestViewer reopened;
  reopened.Open(path);
  ASSERT_EQ(reopened.Items().size(), 2u);
  EXPECT_EQ(reopened.Get("c")->Caption(), "Sea");
  EXPECT_EQ(reopened.Hierarchy().Group("G")->LayersCount(), 1);
}

TEST(ProjectSave, SaveProjectAsCopiesEverySectionOrReportsFailure) {
  ProjectFolder folder;
  TestViewer viewer;
  viewer.Open(ThreeLayerProject(folder));
  const std::string original = viewer.ProjectName();

  const TGIS_IniProject* before = viewer.Project();
  // The folder "missing" does not exist, so the new file cannot be created. The name and the
  // project object must both stay as they were; comparing the pointer shows that the project was
  // not swapped before the write succeeded.
  EXPECT_THROW(viewer.SaveProjectAs(folder.File("missing/q.qzrgp")), EGIS_Exception);
  EXPECT_EQ(viewer.ProjectName(), original);
  EXPECT_EQ(viewer.Project(), before);
  // Nothing was saved: the viewer still says so.
  EXPECT_TRUE(viewer.MustSave());

  const std::string copy = folder.File("copy.qzrgp");
  viewer.SaveProjectAs(copy);
  EXPECT_EQ(viewer.ProjectName(), copy);
  EXPECT_FALSE(viewer.MustSave());
  TGIS_IniFile file(copy);
  EXPECT_EQ(file.ReadString("POINTS", "P1", ""), "1 2");
  EXPECT_EQ(file.ReadString("Halvorix", "AppKey", ""), "kept");
  EXPECT_EQ(file.ReadString("Halvorix Layer3", "Name", ""), "c");

  // This target has no file name and is read back from memory. SaveProjectAsEx fills it as an
  // export: the viewer keeps its own name and project, and its modified mark stays set because its
  // own file was not written.
  TGIS_IniProject target("");
  viewer.MarkModified();
  viewer.SaveProjectAsEx(target, "ignored");
  EXPECT_EQ(viewer.ProjectName(), copy);
  EXPECT_TRUE(viewer.MustSave());
  EXPECT_EQ(Read(target, "POINTS", "P2"), "3 4");
  EXPECT_EQ(Read(target, "Halvorix Layer1", "Name"), "a");
  EXPECT_EQ(viewer.Project()->IniObj().FileName(), copy);
}

TEST(ProjectSave, MustSaveIsFalseWhileSaving) {
  ProjectFolder folder;
  TestViewer viewer;
  auto layer = PersistentLayer("a", folder.Layer("a", 1));
  layer->SetSubType(TGIS_LayerSubTypeSet::FromBits(GIS_LAYER_SUBTYPE_PERSISTENT |
                                                   GIS_LAYER_SUBTYPE_EXPORTABLE));
  std::vector<bool> asked;
  // Asks the viewer from inside the layer's own save, the one moment when a save is under way.
  // SaveAll and SaveData each reach it once, which gives the two entries expected below.
  layer->onSaveData = [&] { asked.push_back(viewer.MustSave()); };
  // Ownership passes to the viewer and "layer" is empty after the move, so the returned pointer is
  // used from here on. The cast holds because PersistentLayer creates a FileLayer.
  FileLayer* added = static_cast<FileLayer*>(viewer.Add(std::move(layer)));
  added->SetIsModified(true);
  EXPECT_TRUE(viewer.MustSave());
  viewer.SaveAll();
  viewer.SaveData();
  EXPECT_EQ(asked, (std::vector<bool>{false, false}));

  // Without a project name only the layers' own files are written; the mark stays.
  viewer.MarkModified();
  viewer.SaveProject();
  EXPECT_TRUE(viewer.IsModified());
}

TEST(ProjectSave, KilledWhileSavingLeavesThePreviousFileIntact) {
  ProjectFolder folder;
  const std::string path = ThreeLayerProject(folder);
  const std::string before = ScratchFolder::Read(path);

  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    TestViewer viewer;
    viewer.Open(path);
    // The 200 extra layers make the new text far longer than the old one, so writing it is sure to
    // pass the limit of the old size plus 16 bytes, while a backup copy of the old text still
    // fits.
    for (int i = 0; i < 200; ++i) viewer.Add(PersistentLayer("extra" + std::to_string(i)));
    // The process may write the backup but dies while the new text is being written.
    const rlimit limit{static_cast<rlim_t>(before.size() + 16),
                       static_cast<rlim_t>(before.size() + 16)};
    // Passing RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process with a core dump; a
    // core size of zero suppresses the dump.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // An exception must not carry the child back into the test runner, so it leaves through _exit,
    // as does a save that completes. Either way the child exits normally, and the parent's check
    // for death by signal fails.
    try {
      viewer.SaveProject();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status))
      << "the save went through";
  // The text must match byte for byte; opening it afterwards gives the three original layers and
  // none of the extra ones.
  EXPECT_EQ(ScratchFolder::Read(path), before);
  TestViewer viewer;
  viewer.Open(path);
  EXPECT_EQ(viewer.Items().size(), 3u);
}

TEST(ProjectSave, ViewerKeysOfTheMainSection) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  TestViewer viewer;
  viewer.Open(folder.Project("p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=a",
                                         "Path=a.tly"}));
  viewer.SetColor(0x00FF00);
  viewer.SetCSByWKT(
      "PROJCS[\"Custom TM\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
      "6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]],"
      "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",123456],"
      "PARAMETER[\"False_Northing\",0],PARAMETER[\"Central_Meridian\",7.5],"
      "PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Latitude_Of_Origin\",0],UNIT[\"Meter\",1]]");
  // The custom system matches no standard code and gets a number above 6999999. Such a number is
  // not written to the project: below, CS.EPSG is absent and the full definition is stored under
  // CS.WKT.
  ASSERT_GT(viewer.CS()->EPSG(), 6999999);
  viewer.SaveProject();

  TGIS_IniFile file(folder.File("p.qzrgp"));
  EXPECT_EQ(file.ReadString("Halvorix", "BackgroundColor", ""), "LIME");
  EXPECT_EQ(file.ReadString("Halvorix", "IncrementalPaint", "<none>"), "<none>");
  EXPECT_NE(file.ReadString("Halvorix", "CodePage", "<none>"), "<none>");
  EXPECT_NE(file.ReadString("Halvorix", "VisibleExtent.XMax", "<none>"), "<none>");
  EXPECT_EQ(file.ReadString("Halvorix", "CS.EPSG", "<none>"), "<none>");
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with "PROJCS[".
  EXPECT_EQ(file.ReadString("Halvorix", "CS.WKT", "").rfind("PROJCS[", 0), 0u);
}

// Names holding the hierarchy's delimiters, its escape, a quote or blanks at their ends, and
// paths beginning with a blank, come back whole: groups nested as they were, with their
// captions, and every layer in its group.
TEST(ProjectSave, OddNamesAndPathsComeBackWhole) {
  ProjectFolder folder;
  std::filesystem::create_directories(folder.File(" weird"));
  // The sections below have no Name key, so each layer takes its name from its file: "x=y.tly"
  // becomes "x=y", and " weird/ n.tly" becomes " n" without its folder.
  const char* files[] = {"x=y", "k;l", "100%3D", "q\"t", " lead ", " weird/ n"};
  std::vector<std::string> lines{"[Halvorix]"};
  for (size_t i = 0; i < std::size(files); ++i) {
    folder.Layer(files[i], static_cast<int>(i));
    lines.push_back("[Halvorix Layer" + std::to_string(i + 1) + "]");
    // GisStringToText puts the path into the form an ini value needs; written raw, a leading blank
    // or a quote could be lost when the value is read.
    lines.push_back("Path=" + GisStringToText(std::string(files[i]) + ".tly"));
  }
  const std::string path = folder.Project("p.qzrgp", lines);
  const std::vector<std::string> names{"x=y", "k;l", "100%3D", "q\"t", " lead ", " n"};
  {
    TestViewer viewer;
    viewer.Open(path);
    ASSERT_EQ(viewer.Items().size(), names.size());
    TGIS_HierarchyManager& tree = viewer.Hierarchy();
    // Opening placed the layers in groups already, so the tree is emptied before the nested one is
    // built.
    tree.ClearGroups();
    TGIS_HierarchyGroup* ab = tree.CreateGroup("A=B");
    ab->SetCaption(" A=B caption ");
    ab->AddLayer(viewer.Get("x=y"));
    TGIS_HierarchyGroup* sub = ab->CreateGroup("sub;x");
    sub->AddLayer(viewer.Get("k;l"));
    sub->AddLayer(viewer.Get("100%3D"));
    TGIS_HierarchyGroup* cd = tree.CreateGroup("C\\D");
    cd->SetCaption("C\\D caption");
    cd->AddLayer(viewer.Get("q\"t"));
    // The name already looks like an escape, %5C being the percent form of a backslash. The save
    // must escape the percent sign itself, or the group would come back with a backslash in its
    // name; "100%3D" tests the same for an equals sign.
    tree.CreateGroup(" %5C ")->AddLayer(viewer.Get(" lead "));
    tree.Group(" %5C ")->AddLayer(viewer.Get(" n"));
    viewer.MarkModified();
    viewer.SaveProject();
  }
  TestViewer reopened;
  reopened.Open(path);
  ASSERT_EQ(reopened.Items().size(), names.size());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(reopened.Items()[i]->Name(), names[i]) << files[i];
  const TGIS_HierarchyManager& tree = reopened.Hierarchy();
  // Only the top level is counted: "A=B", "C\D" and " %5C ". The nested "sub;x" is not among them,
  // though Group finds it by name further down.
  EXPECT_EQ(tree.GroupsCount(), 3);
  const auto members = [](const TGIS_HierarchyGroup* _group) {
    std::vector<std::string> list;
    // A missing group gives an empty list, so the comparison fails with a readable message instead
    // of following a null pointer.
    if (!_group) return list;
    for (int32_t i = 0; i < _group->LayersCount(); ++i) list.push_back(_group->Layer(i)->Name());
    return list;
  };
  ASSERT_NE(tree.Group("A=B"), nullptr);
  EXPECT_EQ(tree.Group("A=B")->Caption(), " A=B caption ");
  EXPECT_EQ(members(tree.Group("A=B")), (std::vector<std::string>{"x=y"}));
  ASSERT_NE(tree.Group("sub;x"), nullptr);
  EXPECT_EQ(tree.Group("sub;x")->Parent(), tree.Group("A=B"));
  EXPECT_EQ(members(tree.Group("sub;x")), (std::vector<std::string>{"k;l", "100%3D"}));
  ASSERT_NE(tree.Group("C\\D"), nullptr);
  EXPECT_EQ(tree.Group("C\\D")->Caption(), "C\\D caption");
  EXPECT_EQ(members(tree.Group("C\\D")), (std::vector<std::string>{"q\"t"}));
  EXPECT_EQ(members(tree.Group(" %5C ")), (std::vector<std::string>{" lead ", " n"}));
  // All six layers were put in groups, so "Other" would appear only if a layer had lost its group
  // on the way.
  EXPECT_EQ(tree.Group("Other"), nullptr);

  // An older file's "%" that is no escape of ours still names its layer.
  TestViewer older;
  older.Open(folder.Project("old.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Path=100%3D.tly",
                                          "[Halvorix Hierarchy]", "Index1=G=100%3D"}));
  ASSERT_NE(older.Hierarchy().Group("G"), nullptr);
  EXPECT_EQ(members(older.Hierarchy().Group("G")), (std::vector<std::string>{"100%3D"}));
}

TEST(ProjectSave, UnwritableSettingsFileGoesIntoTheProject) {
  ProjectFolder folder;
  folder.Write("a.tly.ini", "[Halvorix Layer]\nCaption=Own file\n");
  TestViewer viewer;
  viewer.Open(folder.Project("p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=a",
                                         "Path=" + GisExtractName(folder.Layer("a", 1))}));
  TGIS_LayerAbstract* layer = viewer.Get("a");
  ASSERT_NE(layer->ConfigFile(), nullptr);
  layer->SetCaption("Changed");

  // The child cannot write files at all; it reports what it saw through its exit code.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit returns an error instead of ending the
    // process, so the save has to handle it. The limit is set after the fork and binds the child
    // alone.
    const rlimit limit{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TGIS_IniProject target("");
    viewer.SaveProjectAsEx(target, "");
    const bool inProject = Read(target, "Halvorix Layer1", "Caption") == "Changed";
    // Besides reaching the project, the change must no longer be pending in the settings file, and
    // the layer must still be set to use that file.
    const bool settled = !layer->ConfigFile()->MustSave() && layer->UseConfig();
    ::_exit(inProject && settled ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The settings file on disk keeps its old text, since the new caption went into the project
  // only.
  EXPECT_NE(ScratchFolder::Read(folder.File("a.tly.ini")).find("Own file"), std::string::npos);
}

// Layers whose files were moved, unreadable or not taken by any layer type, and those an abort
// left unread, are not in the viewer; a save writes their sections as they were read, in their
// places among the others, so each comes back when its file is there again.
TEST(ProjectSave, EntriesThatDidNotOpenKeepTheirSectionsAndPlaces) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  folder.Layer("c", 3);
  folder.Write("d.tly", "broken");
  const std::vector<std::string> lines{
      "[Halvorix]", "CS.EPSG=4326", "[Halvorix Layer1]", "Name=a", "Path=a.tly",
      "[Halvorix Layer2]", "Name=b", "Path=b.tly", "Caption=Moved away", "Transparency=40",
      "[Halvorix Layer2 1]", "Legend=b's own", "[Halvorix Layer3]", "Name=c", "Path=c.tly",
      "[Halvorix Layer4]", "Name=d", "Path=d.tly", "[Halvorix Layer5]", "Name=e",
      "Path=e.unknown", "[POINTS]", "P1=1 2", "[Halvorix Hierarchy]", "Index1=Other=a;b;c;d;e"};
  const std::string path = folder.Project("p.qzrgp", lines);
  TestViewer viewer;
  EXPECT_THROW(viewer.Open(path), EGIS_Exception);
  ASSERT_EQ(viewer.Items().size(), 2u);
  // Sections are counted from 1: "b" has no file, "d" is broken and "e" has an extension no layer
  // type takes, while "a" and "c" open as 1 and 3.
  EXPECT_EQ(viewer.Project()->UnopenedLayers(), (std::vector<int32_t>{2, 4, 5}));

  viewer.SaveProjectAs(path);
  // A section's lines as the file holds them (a save writes keys in its own order).
  const auto section = [&](const std::string& _name) {
    std::vector<std::string> values;
    // A new TGIS_IniFile is made on each call, so the values come from the file on disk and not
    // from the viewer's project.
    TGIS_IniFile(path).ReadSectionValues(_name, values);
    std::sort(values.begin(), values.end());
    return values;
  };
  TGIS_IniFile saved(path);
  EXPECT_EQ(saved.ReadString("Halvorix Layer1", "Name", ""), "a");
  EXPECT_EQ(section("Halvorix Layer2"), (std::vector<std::string>{
                                            "Caption=Moved away", "Name=b", "Path=b.tly",
                                            "Transparency=40"}));
  EXPECT_EQ(section("Halvorix Layer2 1"), (std::vector<std::string>{"Legend=b's own"}));
  EXPECT_EQ(saved.ReadString("Halvorix Layer3", "Name", ""), "c");
  EXPECT_EQ(section("Halvorix Layer4"), (std::vector<std::string>{"Name=d", "Path=d.tly"}));
  EXPECT_EQ(section("Halvorix Layer5"), (std::vector<std::string>{"Name=e", "Path=e.unknown"}));
  EXPECT_EQ(section("POINTS"), (std::vector<std::string>{"P1=1 2"}));

  // Removing a layer ahead of them moves them up with the rest and keeps their order.
  viewer.Delete("a");
  // With section 1 gone, "b" moves from 2 to 1, "c" from 3 to 2, "d" from 4 to 3 and "e" from 5 to
  // 4. These checks read the project in memory; the file still lists "a", as the reopening below
  // relies on.
  EXPECT_EQ(viewer.Project()->UnopenedLayers(), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(Read(*viewer.Project(), "Halvorix Layer1", "Caption"), "Moved away");
  EXPECT_EQ(Read(*viewer.Project(), "Halvorix Layer1 1", "Legend"), "b's own");
  EXPECT_EQ(Read(*viewer.Project(), "Halvorix Layer2", "Name"), "c");
  EXPECT_EQ(Read(*viewer.Project(), "Halvorix Layer3", "Name"), "d");

  // With the file back, the saved project opens the layer where it was.
  folder.Layer("b", 2);
  TestViewer again;
  EXPECT_THROW(again.Open(path), EGIS_Exception);  // d is still broken
  std::vector<std::string> names;
  for (const TGIS_LayerAbstract* layer : again.Items()) names.push_back(layer->Name());
  // "b" returns between "a" and "c", its place in the project, and not at the end of the list.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(again.Get("b")->Caption(), "Moved away");
}

TEST(ProjectSave, AViewerWithoutTheProjectsLayersKeepsTheProjectsViewAndSystem) {
  ProjectFolder folder;
  const std::string path = folder.Project(
      "p.qzrgp", {"[Halvorix]", "VisibleExtent.XMin=5.5", "VisibleExtent.XMax=6.5",
                  "VisibleExtent.YMin=49.5", "VisibleExtent.YMax=50", "CS.EPSG=4326",
                  "[Halvorix Layer1]", "Name=a", "Path=a.tly"});
  TestViewer viewer;
  // The file "a.tly" is not created, so the open fails and leaves the viewer without a layer of
  // the project.
  EXPECT_THROW(viewer.Open(path), EGIS_Exception);
  // A layer the project does not keep, as an application draws its own marks.
  viewer.Add(std::make_unique<TestLayer>("marks", TGIS_Extent{6, 50, 6, 50}));
  viewer.SaveProjectAs(path);
  TGIS_IniFile file(path);
  // The values must be the project's own. A view taken from the marks would be centred on the
  // single point (6, 50), and a system taken from the viewer could replace 4326.
  EXPECT_EQ(file.ReadString("Halvorix", "VisibleExtent.XMin", ""), "5.5");
  EXPECT_EQ(file.ReadString("Halvorix", "VisibleExtent.YMax", ""), "50");
  EXPECT_EQ(file.ReadString("Halvorix", "CS.EPSG", ""), "4326");
  EXPECT_EQ(file.ReadString("Halvorix Layer1", "Path", ""), "a.tly");
}

TEST(ProjectSave, SaveAllWithAnUnwritableSettingsFileSavesTheProjectAndStaysUnsaved) {
  ProjectFolder folder;
  folder.Write("a.tly.ini", "[Halvorix Layer]\nCaption=Own file\n");
  const std::string path = folder.Project(
      "p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=a",
                  "Path=" + GisExtractName(folder.Layer("a", 1))});
  TestViewer viewer;
  viewer.Open(path);
  auto* layer = static_cast<FileLayer*>(viewer.Get("a"));
  layer->SetSubType(TGIS_LayerSubTypeSet::FromBits(GIS_LAYER_SUBTYPE_PERSISTENT |
                                                   GIS_LAYER_SUBTYPE_EXPORTABLE));
  layer->SetCaption("Changed");
  // The new caption goes into the settings object only; the check below confirms that it still
  // waits to be written when the file becomes unwritable.
  layer->WriteConfig();
  ASSERT_TRUE(layer->ConfigFile()->MustSave());
  // The settings file can no longer be replaced: a folder took its name.
  std::filesystem::remove(folder.File("a.tly.ini"));
  std::filesystem::create_directory(folder.File("a.tly.ini"));

  // The error reports the settings file, but it must not stop the rest: the caption is found in
  // the project file afterwards. The viewer keeps asking for a save, since one file was not
  // written.
  EXPECT_THROW(viewer.SaveAll(), EGIS_Exception);
  EXPECT_EQ(layer->savedData, 0) << "unchanged data was rewritten";
  EXPECT_EQ(TGIS_IniFile(path).ReadString("Halvorix Layer1", "Caption", ""), "Changed");
  EXPECT_TRUE(viewer.MustSave());
}

// A later style section that clears what section 0 sets, or sets a value that needs every digit,
// comes back so from the saved project.
TEST(ProjectSave, LaterStyleSectionsComeBackAsSaved) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  const std::string path = folder.Project(
      "p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=a", "Path=a.tly", "Legend=main",
                  "MinZoom=10", "MaxZoom=5000", "ScaleZ=2", "[Halvorix Layer1 1]", "Style=night"});
  {
    TestViewer viewer;
    viewer.Open(path);
    ASSERT_EQ(viewer.Get("a")->ParamsList().Count(), 2);
    TGIS_ParamsSection& later = viewer.Get("a")->ParamsList().getItem(1);
    // Section 1 sets only Style, so it reads "main" from section 0. A cleared legend therefore has
    // to be saved explicitly, or the next open would inherit "main" again; the same holds for a
    // MinZoom of 0 against the 10 of section 0.
    ASSERT_EQ(later.Legend(), "main");
    later.SetLegend("");
    later.SetMinZoom(0);
    // This is close to the largest double, and 1.0 / 3 has no finite binary or decimal form. Both
    // are compared exactly after reopening, so the saved text must carry enough digits, up to 17,
    // to restore the same double.
    later.SetMaxZoom(1.7e308);
    later.SetScaleZ(1.0 / 3);
    viewer.SaveProject();
  }
  TestViewer viewer;
  viewer.Open(path);
  ASSERT_EQ(viewer.Get("a")->ParamsList().Count(), 2);
  const TGIS_ParamsSection& main = viewer.Get("a")->ParamsList().getItem(0);
  // Section 0 must keep its own values: clearing the legend and zoom of the later section may not
  // reach back into it.
  EXPECT_EQ(main.Legend(), "main");
  EXPECT_EQ(main.MinZoom(), 10);
  const TGIS_ParamsSection& later = viewer.Get("a")->ParamsList().getItem(1);
  EXPECT_EQ(later.Style(), "night");
  EXPECT_EQ(later.Legend(), "");
  EXPECT_EQ(later.MinZoom(), 0);
  EXPECT_EQ(later.MaxZoom(), 1.7e308);
  EXPECT_EQ(later.ScaleZ(), 1.0 / 3);
}
