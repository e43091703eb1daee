// A project file opened as one layer: member names, projects that list themselves, deep chains
// of projects, deleting members and paths that are not projects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "tests/viewer/project_fixture.h"
#include "viewer/layers/layer_group.h"
#include "viewer/layers/layer_project.h"

namespace {

// Builds the text of a project file: a header section, then one layer section per path, numbered
// from 1. {"a.tly"} gives "[Halvorix]", "[Halvorix Layer1]", "Path=a.tly"; an empty list gives the
// header alone, a project without members. No Name is written, so members have to get their names
// from elsewhere.
std::vector<std::string> Lines(const std::vector<std::string>& _paths) {
  std::vector<std::string> lines{"[Halvorix]"};
  for (std::size_t i = 0; i < _paths.size(); ++i) {
    lines.push_back("[Halvorix Layer" + std::to_string(i + 1) + "]");
    lines.push_back("Path=" + _paths[i]);
  }
  return lines;
}

// Names come in the order of Items, so a comparison with a list also checks the order of the
// members.
std::vector<std::string> MemberNames(const TGIS_LayerProject& _project) {
  std::vector<std::string> names;
  for (const auto& member : _project.Items()) names.push_back(member->Name());
  return names;
}

// Opens the project layer; the message of its failure, empty when it opened cleanly.
std::string OpenProject(TGIS_LayerProject& _project, const std::string& _path) {
  // Runs on every call, so registering again has to be harmless.
  RegisterProjectLayer();
  // The name has to be set before opening, since members take it as their prefix: file x becomes
  // "P.x".
  _project.SetName("P");
  _project.SetPath(_path);
  // Only EGIS_Exception becomes text; any other exception fails the test. Members loaded before or
  // after a failing entry stay in the project, so callers can still inspect it.
  try {
    _project.Open();
  } catch (const EGIS_Exception& e) {
    return e.what();
  }
  return {};
}

TEST(ProjectLayer, MembersOfOneFileNameInTwoFoldersGetDistinctNames) {
  ProjectFolder folder;
  std::filesystem::create_directories(folder.File("a"));
  std::filesystem::create_directories(folder.File("b"));
  folder.Layer("a/x", 1);
  folder.Layer("b/x", 5);
  TGIS_LayerProject project;
  EXPECT_EQ(OpenProject(project, folder.Project("p.qzrgp", Lines({"a/x.tly", "b/x.tly"}))), "");
  // Both files are called x, so the second name gets the suffix " [1]" to stay unique within the
  // project.
  EXPECT_EQ(MemberNames(project), (std::vector<std::string>{"P.x", "P.x [1]"}));
  EXPECT_EQ(project.Items()[1]->ParentLayer(), &project);
  // The extent is the union of the members: it starts with the layer made at 1 and ends with the
  // one made at 5.
  EXPECT_TRUE(GisExtentsEqual(project.Extent(), {1, 1, 6, 6}));
  // Looking up by name ignores case, unlike Delete below.
  EXPECT_EQ(project.Get("p.X [1]"), project.Items()[1].get());
  EXPECT_EQ(project.Get(project.Items()[0].get()), project.Items()[0].get());
  EXPECT_FALSE(project.IsExportable());
  EXPECT_TRUE(project.IsPersistent());

  // Deleting needs the name exactly as it is.
  try {
    project.Delete("p.x");
    FAIL() << "no error";
  } catch (const EGIS_Exception& e) {
    // The message opens with its four-digit error number, so the test does not depend on the
    // wording.
    EXPECT_EQ(std::string(e.what()).substr(0, 4), "0081");
  }
  project.Delete("P.x");
  // The remaining member keeps its suffix although the plain name is free again.
  EXPECT_EQ(MemberNames(project), (std::vector<std::string>{"P.x [1]"}));
}

TEST(ProjectLayer, AProjectListingItselfFailsThatEntryOnly) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  folder.Layer("b", 2);
  // The link is made before its target is written, which a symbolic link allows; each round of the
  // loop then writes p.qzrgp.
  std::filesystem::create_symlink(folder.File("p.qzrgp"), folder.File("link.qzrgp"));
  // Four spellings of one file: plain, with a dot, through a link and through a folder. Comparing
  // the path texts alone would miss the last three.
  struct Case {
    const char* entry;
  } cases[] = {{"p.qzrgp"}, {"./p.qzrgp"}, {"link.qzrgp"}, {"sub/../p.qzrgp"}};
  // The folder must exist, or the file system could not resolve "sub/../p.qzrgp".
  std::filesystem::create_directories(folder.File("sub"));
  for (const Case& c : cases) {
    const std::string path = folder.Project("p.qzrgp", Lines({"a.tly", c.entry, "b.tly"}));
    TGIS_LayerProject project;
    const std::string error = OpenProject(project, path);
    // The project reports 0083 for the open as a whole, and the text within it carries 0080, the
    // reason the entry was refused.
    EXPECT_EQ(error.substr(0, 4), "0083") << c.entry;
    EXPECT_NE(error.find("0080"), std::string::npos) << c.entry << ": " << error;
    // b is listed after the refused entry, so finding it shows that loading went on past the
    // failure.
    EXPECT_EQ(MemberNames(project), (std::vector<std::string>{"P.a", "P.b"})) << c.entry;
  }
}

TEST(ProjectLayer, ALongChainOfProjectsEndsCleanly) {
  ProjectFolder folder;
  folder.Layer("leaf", 1);
  constexpr int kChain = 100;
  // Each file lists the leaf first and then the next project: c0 names c1, c1 names c2, up to c99,
  // which names the unwritten c100.
  for (int i = 0; i < kChain; ++i)
    folder.Project("c" + std::to_string(i) + ".qzrgp",
                   Lines({"leaf.tly", "c" + std::to_string(i + 1) + ".qzrgp"}));
  TGIS_LayerProject project;
  const std::string error = OpenProject(project, folder.File("c0.qzrgp"));
  // Somewhere down the chain nesting is refused; every level above keeps its leaf.
  EXPECT_EQ(error.substr(0, 4), "0083");
  EXPECT_NE(error.find("0080"), std::string::npos);
  // c1 is not kept as a member, even though the refusal came from further down: a nested project
  // that reports an error is dropped by its parent.
  EXPECT_EQ(MemberNames(project), (std::vector<std::string>{"P.leaf"}));
}

TEST(ProjectLayer, APathThatIsNoProjectLoadsNothing) {
  ProjectFolder folder;
  folder.Layer("a", 1);
  // Both files hold the same valid text, so only the extension decides. It is compared without
  // regard to case, and a wrong one gives an empty layer rather than an error.
  for (const char* name : {"p.txt", "P.QZRGP"}) {
    const std::string path = folder.Project(name, Lines({"a.tly"}));
    TGIS_LayerProject project;
    EXPECT_EQ(OpenProject(project, path), "") << name;
    const bool isProject = std::string(name) == "P.QZRGP";
    EXPECT_EQ(project.Items().size(), isProject ? 1u : 0u) << name;
    EXPECT_EQ(GisIsEmptyExtent(project.Extent()), !isProject) << name;
  }
}

TEST(ProjectLayer, AMemberTheProjectRefusesStaysTheCallers) {
  ProjectFolder folder;
  const std::string path = folder.Project("p.qzrgp", Lines({}));
  TGIS_LayerProject project;
  EXPECT_EQ(OpenProject(project, path), "");
  // The layer carries the project's own path, which is why Add refuses it.
  std::unique_ptr<TGIS_LayerAbstract> self = PersistentLayer("self", path);
  EXPECT_THROW(project.Add(self), EGIS_Exception);
  // Add takes the pointer by reference and must move from it only once the member is accepted;
  // otherwise the refused layer would be lost to the caller.
  EXPECT_NE(self, nullptr);
  EXPECT_TRUE(project.Items().empty());
}

TEST(ProjectLayer, AMemberWithoutNameIsNamedByItsConnectionText) {
  ProjectFolder folder;
  TGIS_LayerProject project;
  EXPECT_EQ(OpenProject(project, folder.Project("p.qzrgp", Lines({}))), "");
  std::unique_ptr<TGIS_LayerAbstract> roads = std::make_unique<TestLayer>();
  // The literal holds a backslash and the letter n, not a line break. The name is taken from the
  // Layer entry, giving "roads"; without a path the fallback is "Layer".
  roads->SetPath("Storage=ADO\\nLayer=roads");
  project.Add(roads);
  std::unique_ptr<TGIS_LayerAbstract> unnamed = std::make_unique<TestLayer>();
  project.Add(unnamed);
  EXPECT_EQ(MemberNames(project), (std::vector<std::string>{"P.roads", "P.Layer"}));
}

TEST(ProjectLayer, TheRegistryOpensProjectFiles) {
  RegisterProjectLayer();
  ProjectFolder folder;
  folder.Layer("a", 3);
  const std::string path = folder.Project("p.qzrgp", Lines({"a.tly"}));
  TestViewer viewer;
  std::unique_ptr<TGIS_LayerAbstract> layer = GisCreateLayer("P", path);
  ASSERT_TRUE(dynamic_cast<TGIS_LayerProject*>(layer.get()));
  // Add takes ownership, so the layer is reached through the returned pointer from here on. The
  // test never calls Open itself, yet the members are there afterwards.
  TGIS_LayerAbstract* added = viewer.Add(std::move(layer));
  auto& project = dynamic_cast<TGIS_LayerProject&>(*added);
  ASSERT_EQ(project.Items().size(), 1u);
  EXPECT_EQ(project.Items()[0]->Viewer(), &viewer);
  EXPECT_EQ(project.FileInfo(), "Generic Project Layer");
}

// The project layer's own settings in the outer project (caption, activity, transparency)
// survive a save and a reopening beside those its own file holds.
TEST(ProjectLayer, ItsOwnSettingsInTheOuterProjectComeBack) {
  RegisterProjectLayer();
  ProjectFolder folder;
  folder.Layer("a", 3);
  folder.Project("p.qzrgp", Lines({"a.tly"}));
  const std::string outer =
      folder.Project("outer.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=p", "Path=p.qzrgp"});
  {
    TestViewer viewer;
    viewer.Open(outer);
    TGIS_LayerAbstract* layer = viewer.Get("p");
    ASSERT_TRUE(dynamic_cast<TGIS_LayerProject*>(layer));
    layer->SetCaption("Proj caption");
    layer->SetActive(false);
    layer->SetTransparency(40);
    viewer.MarkModified();
    viewer.SaveProject();
  }
  // The first viewer is gone by now, so the values below can only come from the saved files.
  TestViewer reopened;
  reopened.Open(outer);
  TGIS_LayerAbstract* layer = reopened.Get("p");
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->Caption(), "Proj caption");
  EXPECT_FALSE(layer->Active());
  EXPECT_EQ(layer->Transparency(), 40);
  EXPECT_EQ(dynamic_cast<TGIS_LayerProject&>(*layer).Items().size(), 1u);
}

TEST(ProjectLayer, ItsCopyrightTextListsTheActiveMembers) {
  ProjectFolder folder;
  TGIS_LayerProject project;
  EXPECT_EQ(OpenProject(project, folder.Project("p.qzrgp", Lines({}))), "");
  EXPECT_EQ(project.FileCopyrights(), "");
  for (const char* name : {"a", "b", "c"}) {
    auto member = std::make_unique<TestLayer>(name);
    // b is left without a text and must be skipped, leaving no empty line between a and c.
    if (std::string(name) != "b") member->dataCopyright = std::string("owner ") + name;
    // Add needs an lvalue of the base pointer type, so the derived pointer is moved into one
    // first.
    std::unique_ptr<TGIS_LayerAbstract> layer = std::move(member);
    project.Add(layer);
  }
  EXPECT_EQ(project.FileCopyrights(), "P.a: owner a\r\nP.c: owner c");
  project.Items()[0]->SetActive(false);
  EXPECT_EQ(project.FileCopyrights(), "P.c: owner c");
}

// A member whose label and chart passes answer as set.
class AnsweringLayer : public TestLayer {
 public:
  AnsweringLayer(const std::string& _name, bool _labels, bool _charts)
      : TestLayer(_name, {0, 0, 10, 10}), labels(_labels), charts(_charts) {}
  bool DrawLabel() override { return labels; }
  bool DrawChart() override { return charts; }
  bool labels;
  bool charts;
};

// The project layer answers its drawing: Draw whether it could draw (a viewer with a view and a
// visible section), DrawLabel and DrawChart what the last member answered; a group never draws.
TEST(ProjectLayer, DrawingAnswersFollowTheViewAndTheLastMember) {
  ProjectFolder folder;
  const std::string path = folder.Project("p.qzrgp", Lines({}));
  // Rows two and three hold the same answers in opposite order. Joining them with "or" would give
  // true for both passes and with "and" false, so only taking the last member's answer fits.
  const struct {
    std::vector<std::pair<bool, bool>> members;  // label, chart answers
    bool labels;
    bool charts;
  } cases[] = {
      {{}, false, false},
      {{{true, false}, {false, true}}, false, true},
      {{{false, true}, {true, false}}, true, false},
      {{{true, true}}, true, true},
  };
  for (const auto& c : cases) {
    RegisterProjectLayer();
    TestViewer viewer;
    auto made = std::make_unique<TGIS_LayerProject>();
    made->SetName("P");
    made->SetPath(path);
    EXPECT_FALSE(made->Draw()) << "no viewer";
    auto& project = static_cast<TGIS_LayerProject&>(*viewer.Add(std::move(made)));
    int n = 0;
    for (const auto& [labels, charts] : c.members) {
      std::unique_ptr<TGIS_LayerAbstract> member =
          std::make_unique<AnsweringLayer>("m" + std::to_string(n++), labels, charts);
      project.Add(member);
    }
    // The first row has no members and so no extent of its own; this layer gives the viewer a map
    // to show in every row.
    viewer.AddLayer("ground", {0, 0, 100, 100});
    viewer.FullExtent();
    EXPECT_TRUE(project.Draw()) << c.members.size();
    EXPECT_EQ(project.DrawLabel(), c.labels) << c.members.size();
    EXPECT_EQ(project.DrawChart(), c.charts) << c.members.size();
  }
  TGIS_LayerGroup group;
  EXPECT_FALSE(group.Draw());
  EXPECT_FALSE(group.DrawLabel());
  EXPECT_FALSE(group.DrawChart());
}

}  // namespace
