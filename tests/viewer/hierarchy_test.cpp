#include "viewer/project/hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/viewer/project_fixture.h"
#include "viewer/layers/layer_group.h"

namespace {

// A viewer with persistent layers L1, L2, L3 and a tree: A (L1, L2) with an empty sub-group B,
// and C holding only the sub-group D (L3).
class TreeViewer : public TestViewer {
 public:
  TreeViewer() {
    for (const char* name : {"L1", "L2", "L3"}) Add(PersistentLayer(name));
    TGIS_HierarchyManager& tree = Hierarchy();
    TGIS_HierarchyGroup* a = tree.CreateGroup("A");
    a->AddLayer(Get("L1"));
    a->AddLayer(Get("L2"));
    a->CreateGroup("B");
    tree.CreateGroup("C")->CreateGroup("D")->AddLayer(Get("L3"));
    SetIsModified(false);
    tree.SetIsModified(false);
  }
};

constexpr char kTreeText[] = "Index1=A=L1;L2\r\nIndex2=A\\B=\r\nIndex3=C\\D=L3\r\n";

}  // namespace

TEST(Hierarchy, WritesIndexLinesAndParsesThemBack) {
  TreeViewer viewer;
  EXPECT_EQ(viewer.Hierarchy().GetHierarchy(), kTreeText);

  TreeViewer copy;
  copy.Hierarchy().ClearGroups();
  copy.Hierarchy().ParseHierarchy(std::string(kTreeText));
  EXPECT_EQ(copy.Hierarchy().GetHierarchy(), kTreeText);
  ASSERT_NE(copy.Hierarchy().Group("B"), nullptr);
  EXPECT_EQ(copy.Hierarchy().Group("B")->Parent(), copy.Hierarchy().Group("A"));
}

TEST(Hierarchy, ParsingOddLines) {
  TreeViewer viewer;
  TGIS_HierarchyManager& tree = viewer.Hierarchy();
  tree.ClearGroups();
  // Line 2 carries the key of another place: it is taken whole, so its key names a group. A
  // path that names a group already made reuses it; unknown layers are ignored; a line without
  // "=" is skipped.
  tree.ParseHierarchy(
      std::vector<std::string>{"Index1=A=L1", "Index5=X=L2", " A = L3; nobody", "no equals sign"});
  EXPECT_EQ(tree.GetHierarchy(), "Index1=A=L1;L3\r\nIndex2=Index5=\r\n");
  EXPECT_EQ(tree.GroupsCount(), 2);
}

TEST(Hierarchy, DeletionsAndGroupSections) {
  TreeViewer viewer;
  TGIS_HierarchyManager& tree = viewer.Hierarchy();
  TGIS_LayerAbstract* l1 = viewer.Get("L1");
  tree.Group("D")->AddLayer(l1);
  tree.Group("D")->AddLayer(l1);
  tree.DeleteLayer(l1);
  EXPECT_EQ(tree.GetHierarchy(), "Index1=A=L2\r\nIndex2=A\\B=\r\nIndex3=C\\D=L3\r\n");
  EXPECT_TRUE(viewer.IsModified());

  viewer.SetIsModified(false);
  tree.SetIsModified(false);
  tree.DeleteGroup("nothing");
  EXPECT_TRUE(tree.IsModified());
  EXPECT_TRUE(viewer.IsModified());

  EXPECT_EQ(tree.GetGroups(),
            "[Halvorix Group1]\r\nName=A\r\n[Halvorix Group2]\r\nName=B\r\n"
            "[Halvorix Group3]\r\nName=C\r\n[Halvorix Group4]\r\nName=D\r\n");
  // A deleted group keeps its group layer until the tree is cleared.
  tree.DeleteGroup("B");
  EXPECT_EQ(tree.Group("B"), nullptr);
  EXPECT_EQ(tree.Layers().size(), 4u);
  tree.Group("C")->SetCaption("Sea");
  EXPECT_EQ(tree.Layers()[2]->Caption(), "Sea");
  tree.ClearGroups();
  EXPECT_TRUE(tree.Layers().empty());
}

TEST(Hierarchy, MovingGroups) {
  struct Case {
    const char* source;
    const char* target;
    int32_t index;
    const char* result;
  };
  const Case cases[] = {
      // Refused: into itself, into a descendant; the tree stays as it was.
      {"C", "C", -1, kTreeText},
      {"C", "D", -1, kTreeText},
      {"A", "B", 0, kTreeText},
      // Allowed: into another group, and to the top level when the target is unknown.
      {"D", "A", -1, "Index1=A=L1;L2\r\nIndex2=A\\B=\r\nIndex3=A\\D=L3\r\nIndex4=C=\r\n"},
      {"B", "", -1, "Index1=A=L1;L2\r\nIndex2=C\\D=L3\r\nIndex3=B=\r\n"},
      {"B", "C", 0, "Index1=A=L1;L2\r\nIndex2=C\\B=\r\nIndex3=C\\D=L3\r\n"},
  };
  for (const Case& c : cases) {
    TreeViewer viewer;
    viewer.Hierarchy().MoveGroupEx(c.source, c.target, c.index);
    EXPECT_EQ(viewer.Hierarchy().GetHierarchy(), c.result) << c.source << " -> " << c.target;
  }

  // A target whose subtree already holds a group of the source's name refuses it; the source
  // stays where it was instead of being lost.
  TreeViewer viewer;
  TGIS_HierarchyManager& tree = viewer.Hierarchy();
  tree.Group("D")->AddGroup(std::make_unique<TGIS_HierarchyGroup>("B"));
  const std::string before = tree.GetHierarchy();
  tree.MoveGroupEx("B", "C", 0);
  EXPECT_EQ(tree.GetHierarchy(), before);
  EXPECT_EQ(tree.Group("A")->GroupsCount(), 1);
}

TEST(Hierarchy, OtherGroupTakesUngroupedPersistentLayers) {
  TreeViewer viewer;
  viewer.Add(PersistentLayer("L4"));
  viewer.Add(std::make_unique<TestLayer>("Scratch"));
  viewer.Hierarchy().AddOtherLayers();
  EXPECT_EQ(viewer.Hierarchy().GetHierarchy(),
            std::string(kTreeText) + "Index4=Other=L4\r\n");

  // Deleting a layer from the viewer takes it out of the tree.
  viewer.Delete("L2");
  EXPECT_EQ(viewer.Hierarchy().Group("A")->LayersCount(), 1);
}
