#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/exception.h"
#include "foundation/small_values.h"
#include "styling/ini_accessor.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/viewer/test_layer.h"
#include "viewer/layers/sub_layer.h"

namespace {

// The unusual false easting, 123456, and scale, 0.9999, keep this definition from matching a
// registered system, which the test using it confirms through the code it is given.
const char* const kCustomWKT =
    "PROJCS[\"Custom TM\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
    "6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",123456],"
    "PARAMETER[\"False_Northing\",0],PARAMETER[\"Central_Meridian\",7.5],"
    "PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Latitude_Of_Origin\",0],UNIT[\"Meter\",1]]";

// A layer on a data file in the folder, with an (empty) settings file beside it.
std::unique_ptr<TestLayer> LayerWithSettings(const ScratchFolder& _folder,
                                             const std::string& _name) {
  // The empty file matters: a layer without a settings file keeps its keys in the viewer's project
  // instead. The suffix goes after the whole name, so "on.dat" gets "on.dat.ini". Calling this
  // again for the same name blanks the file, which callers that build a second layer must allow
  // for.
  _folder.Write(_name + ".ini", "");
  auto layer = std::make_unique<TestLayer>(_name);
  layer->SetPath(_folder.File(_name));
  return layer;
}

// Writes the layer's settings into its file and reads them into a fresh layer on the same path.
std::unique_ptr<TestLayer> SavedAndReadBack(TestLayer& _layer) {
  // WriteConfig changes only the ini object in memory. Without the Save after it, the fresh layer
  // would read the old text from disk.
  _layer.WriteConfig();
  _layer.ConfigFile()->Save();
  auto copy = std::make_unique<TestLayer>(_layer.Name());
  copy->SetPath(_layer.Path());
  copy->Prepare();
  return copy;
}

}  // namespace

TEST(LayerSettings, SettingsFileName) {
  ScratchFolder folder;
  TestLayer layer;
  // A name without the extension gets ".ini" added, while one that has it in any letter case is
  // left alone. ConfigFile stays null here because no such file exists in the folder.
  layer.SetConfigName(folder.File("style"));
  EXPECT_EQ(layer.ConfigName(), folder.File("style.ini"));
  EXPECT_EQ(layer.ConfigFile(), nullptr);
  layer.SetConfigName(folder.File("STYLE.INI"));
  EXPECT_EQ(layer.ConfigName(), folder.File("STYLE.INI"));

  folder.Write("roads.ini", "[Halvorix Layer]\nCaption=Roads\n");
  layer.SetConfigName(folder.File("roads.ini"));
  TGIS_Ini* open = layer.ConfigFile();
  ASSERT_NE(open, nullptr);
  // Surrounding spaces and letter case do not count as a new name, so the same ini object must
  // come back. A reopened one would leave the pointer taken above dangling.
  layer.SetConfigName("  " + folder.File("ROADS.ini") + " ");
  EXPECT_EQ(layer.ConfigFile(), open);

  TestLayer persistent;
  persistent.SetSubType(GisLayerSubTypeSetOf(GIS_LAYER_SUBTYPE_PERSISTENT));
  // A web address cannot serve as a settings file name, so a persistent layer gets a fixed
  // placeholder name instead.
  persistent.SetConfigName("http://example.org/wms");
  EXPECT_EQ(persistent.ConfigName(), "_DUMMY.ini");
}

TEST(LayerSettings, KeysSurviveASaveAndARead) {
  ScratchFolder folder;
  // Both values of Active must show up in the file as YES or NO, so the pass with true also proves
  // that the key is written and not just left out.
  for (bool active : {false, true}) {
    auto layer = LayerWithSettings(folder, active ? "on.dat" : "off.dat");
    layer->Prepare();
    layer->SetActive(active);
    layer->SetCaption("Main roads");
    layer->SetTransparency(40);
    layer->SetHideFromLegend(true);
    layer->SetDormantMode(gisLayerDormantAgressive);
    layer->SetCSByEPSG(23031);
    const auto copy = SavedAndReadBack(*layer);
    EXPECT_EQ(copy->Active(), active);
    EXPECT_EQ(copy->Caption(), "Main roads");
    EXPECT_EQ(copy->Transparency(), 40);
    EXPECT_TRUE(copy->HideFromLegend());
    EXPECT_EQ(copy->DormantMode(), gisLayerDormantAgressive);
    EXPECT_EQ(copy->CS()->EPSG(), 23031);
    const std::string text = ScratchFolder::Read(layer->ConfigName());
    EXPECT_NE(text.find(active ? "Active=YES" : "Active=NO"), std::string::npos);
    // The EPSG code is enough to restore the system, so its full text is not stored beside it.
    EXPECT_EQ(text.find("CS.WKT"), std::string::npos);
    EXPECT_EQ(text.find("LabelsOnTop"), std::string::npos);  // default values are not stored
  }
}

TEST(LayerSettings, SystemsOfNoRegistryAreStoredAsText) {
  ScratchFolder folder;
  TGIS_CSCoordinateSystem* custom = TGIS_CSFactory::ByWKT(kCustomWKT);
  ASSERT_NE(custom, nullptr);
  // A system found in no registry gets a generated code above 6999999. Such a number means nothing
  // to another reader, which is why the definition itself has to be stored.
  ASSERT_GT(custom->EPSG(), 6999999);
  auto layer = LayerWithSettings(folder, "custom.dat");
  layer->Prepare();
  layer->SetCS(custom);
  const auto copy = SavedAndReadBack(*layer);
  const std::string text = ScratchFolder::Read(layer->ConfigName());
  EXPECT_EQ(text.find("CS.EPSG"), std::string::npos);
  EXPECT_NE(text.find("CS.WKT"), std::string::npos);
  // Reading the text back must lead to the same generated code, so equal definitions are treated
  // as one system and not registered a second time.
  EXPECT_EQ(copy->CS()->EPSG(), custom->EPSG());
}

TEST(LayerSettings, CoordinateSystemFromTheStoredText) {
  ScratchFolder folder;
  // The stored number yields no system here, so the text decides. That text may be an "EPSG:"
  // reference as well as a full definition.
  folder.Write("a.dat.ini", "[Halvorix Layer]\nCS.EPSG=999999\nCS.WKT=EPSG:2180\n");
  TestLayer layer;
  layer.SetPath(folder.File("a.dat"));
  layer.Prepare();
  EXPECT_EQ(layer.CS()->EPSG(), 2180);

  // An address in a stored text is not fetched.
  folder.Write("b.dat.ini", "[Halvorix Layer]\nCS.WKT=http://127.0.0.1:9/epsg/2180\n");
  TestLayer remote;
  remote.SetPath(folder.File("b.dat"));
  remote.Prepare();
  EXPECT_EQ(remote.CS(), GisCSUnknownCoordinateSystem());
}

TEST(LayerSettings, StoredExtentOnlyWhenItHasExtent) {
  ScratchFolder folder;
  folder.Write("a.dat.ini",
               "[Halvorix Layer]\nExtent.XMin=1\nExtent.XMax=5\nExtent.YMin=2\nExtent.YMax=6\n");
  // XMin 9 lies beyond XMax 5, so this extent is inverted. It must be ignored as a whole, not
  // swapped or taken in part, leaving the layer's extent empty.
  folder.Write("b.dat.ini",
               "[Halvorix Layer]\nExtent.XMin=9\nExtent.XMax=5\nExtent.YMin=2\nExtent.YMax=6\n");
  TestLayer a;
  a.SetPath(folder.File("a.dat"));
  a.Prepare();
  // The file lists both X keys and then both Y keys, while the extent is ordered XMin, YMin, XMax,
  // YMax, hence 1, 2, 5, 6.
  EXPECT_TRUE(GisExtentsEqual(a.Extent(), {1, 2, 5, 6}));
  TestLayer b;
  b.SetPath(folder.File("b.dat"));
  b.Prepare();
  EXPECT_TRUE(GisIsEmptyExtent(b.Extent()));
}

TEST(LayerSettings, OpenRefusesAnExtentBeyondTheBound) {
  ScratchFolder folder;
  TestViewer viewer;
  // The viewer opens what it adds; a layer that cannot open does not stay listed.
  auto bad = std::make_unique<TestLayer>("bad");
  bad->SetPath(folder.File("bad.dat"));
  bad->dataExtent = {0, 0, 1e101, 10};
  try {
    viewer.Add(std::move(bad));
    ADD_FAILURE();
  } catch (const EGIS_Exception& e) {
    EXPECT_STREQ(e.what(), "0082 Layer \"bad\" has bad extent. Probably corrupted world file");
  }
  // The exception leaves Add halfway through. A lock still held at this point would stop the
  // viewer from working after one bad layer.
  EXPECT_FALSE(viewer.IsLocked());
  EXPECT_EQ(viewer.Get("bad"), nullptr);

  auto edgeLayer = std::make_unique<TestLayer>("edge");
  edgeLayer->SetPath(folder.File("edge.dat"));
  // The bound itself is allowed: 1e100 opens, while 1e101 above was refused.
  edgeLayer->dataExtent = {0, 0, 1e100, 10};
  TestLayer* edge = nullptr;
  // Add takes over the layer and returns a plain pointer to it, the only handle the test has left
  // after the move.
  EXPECT_NO_THROW(edge = static_cast<TestLayer*>(viewer.Add(std::move(edgeLayer))));
  ASSERT_NE(edge, nullptr);
  EXPECT_TRUE(edge->IsOpened());
  EXPECT_EQ(edge->setUps, 1);
  // Opening an opened layer does nothing, so the count of set-ups stays at 1.
  edge->Open();
  EXPECT_EQ(edge->setUps, 1);
}

TEST(LayerSettings, OpenTakesTheSystemFromTheSideFile) {
  ScratchFolder folder;
  // The side file is named after the whole data file, "a.dat" plus ".prj", and may hold an "EPSG:"
  // reference. Open has to prepare the layer itself, since the test never calls Prepare.
  folder.Write("a.dat.prj", "EPSG:23031");
  TestLayer layer;
  layer.SetPath(folder.File("a.dat"));
  layer.Open();
  EXPECT_TRUE(layer.IsPrepared());
  EXPECT_EQ(layer.CS()->EPSG(), 23031);
}

TEST(LayerSettings, OnlyExportableLayersMustSave) {
  ScratchFolder folder;
  auto layer = LayerWithSettings(folder, "a.dat");
  layer->Prepare();
  EXPECT_TRUE(layer->IsReadOnly());
  // The layer is marked as modified but is not exportable, so it never asks to be saved. SaveAll
  // still writes the changed settings, and leaves the data alone.
  layer->SetIsModified(true);
  layer->SetCaption("changed");
  layer->WriteConfig();
  EXPECT_FALSE(layer->MustSave());
  layer->SaveAll();
  EXPECT_FALSE(layer->ConfigFile()->MustSave());
  EXPECT_NE(ScratchFolder::Read(layer->ConfigName()).find("Caption=changed"), std::string::npos);
  EXPECT_EQ(layer->savedData, 0);

  // The modified flag is still set from above, because the earlier SaveAll had no data to save.
  // Making the layer exportable is therefore enough to turn MustSave true and to get the data
  // saved once.
  layer->SetSubType(GisLayerSubTypeSetOf(GIS_LAYER_SUBTYPE_EXPORTABLE));
  EXPECT_TRUE(layer->MustSave());
  layer->SaveAll();
  EXPECT_EQ(layer->savedData, 1);
}

TEST(LayerSettings, FailedSettingsSaveIsReportedAndKeptUnsaved) {
  ScratchFolder folder;
  auto layer = LayerWithSettings(folder, "a.dat");
  layer->SetSubType(GisLayerSubTypeSetOf(GIS_LAYER_SUBTYPE_EXPORTABLE));
  layer->Prepare();
  layer->SetIsModified(true);
  layer->SetCaption("changed");
  layer->WriteConfig();
  // The settings file can no longer be replaced: a folder took its name.
  std::filesystem::remove(layer->ConfigName());
  // A directory under the settings file's name makes the write fail whatever rights the test runs
  // with, which removing permissions would not do for an administrator.
  std::filesystem::create_directory(layer->ConfigName());
  EXPECT_THROW(layer->SaveAll(), EGIS_Exception);
  // Both flags stay set after the failure, so a later SaveAll can try again and the changed
  // caption is not lost.
  EXPECT_TRUE(layer->ConfigFile()->MustSave());
  EXPECT_TRUE(layer->MustSave());
  EXPECT_EQ(layer->savedData, 1);  // the data was still saved
}

TEST(LayerSettings, ReadConfigParamReadsTheSettingsFile) {
  ScratchFolder folder;
  folder.Write("a.dat.ini", "[Halvorix Layer]\nCaption=Roads\nCustom=42\n");
  TestLayer layer;
  layer.SetPath(folder.File("a.dat"));
  // Setting the path alone reads nothing. Until Prepare the parameter comes back empty, just like
  // a key that is missing from the file.
  EXPECT_EQ(layer.ReadConfigParam("Custom"), "");
  layer.Prepare();
  EXPECT_EQ(layer.Caption(), "Roads");
  EXPECT_EQ(layer.ReadConfigParam("Custom"), "42");
  EXPECT_EQ(layer.ReadConfigParam("Missing"), "");
}

namespace {

// A rectification read from a file whose text is the shift it applies, "dx dy".
class FileShift : public TGIS_Transform {
 public:
  FileShift(double _dx, double _dy) : dx(_dx), dy(_dy) {
    bActive = true;
    // The polygon is a constant, not part of the file's text, so the test can check that the layer
    // receives exactly this string when it takes the rectification over.
    sCuttingPolygon = "POLYGON((0 0,1 0,1 1,0 0))";
  }
  bool MustSave() const override { return unsaved; }
  void Transform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X += dx;
    _ptg.Y += dy;
  }
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X -= dx;
    _ptg.Y -= dy;
  }
  // Only the path is recorded. The test needs to know where the layer would save, and the file in
  // the folder stays as it was.
  void SaveToFile(const std::string& _path) override { savedTo = _path; }

  double dx;
  double dy;
  bool unsaved = false;
  std::string savedTo;
};

class CuttingLayer : public TestLayer {
 public:
  using TestLayer::TestLayer;
  std::string cuttingPolygon;

 protected:
  // Records the polygon and cuts nothing, so the layer's extent in the test shows the shift alone.
  void ApplyCuttingPolygon(const std::string& _wkt) override { cuttingPolygon = _wkt; }
};

// Installs the reader for the length of a test.
class ReaderInstalled {
 public:
  // The reader is shared by the whole program, so the destructor takes it out again. Two of these
  // objects must not overlap, since the first one destroyed would remove the reader for both.
  ReaderInstalled() {
    GisSetTransformReader([](const std::string& _path) -> std::unique_ptr<TGIS_Transform> {
      std::istringstream text(ScratchFolder::Read(_path));
      double dx = 0;
      double dy = 0;
      // Text that does not start with two numbers gives null, which the layer must treat as having
      // no rectification.
      if (!(text >> dx >> dy)) return nullptr;
      return std::make_unique<FileShift>(dx, dy);
    });
  }
  ~ReaderInstalled() { GisSetTransformReader(nullptr); }
};

}  // namespace

TEST(LayerSettings, OpenTakesTheRectificationFromTheSideFile) {
  ScratchFolder folder;
  folder.Write("a.dat.trn", "10 20");
  folder.Write("b.dat.trn", "not a rectification");
  TestViewer viewer;
  auto cutting = std::make_unique<CuttingLayer>("a", GisMakeEmptyExtent());
  cutting->SetPath(folder.File("a.dat"));
  cutting->dataExtent = {0, 0, 1, 1};
  CuttingLayer* layer = nullptr;
  {
    // The reader is needed only while Add opens the layer. Once the block ends it is gone, and the
    // layer goes on using the transform it was given.
    ReaderInstalled reader;
    layer = static_cast<CuttingLayer*>(viewer.Add(std::move(cutting)));
  }
  ASSERT_NE(layer->Transform(), nullptr);
  EXPECT_EQ(layer->cuttingPolygon, "POLYGON((0 0,1 0,1 1,0 0))");
  // The data extent 0, 0, 1, 1 moved by 10 and 20 gives 10, 20, 11, 21.
  EXPECT_TRUE(GisExtentsEqual(layer->ProjectedExtent(), {10, 20, 11, 21}));
  EXPECT_EQ(layer->Project({0, 0}).X, 10);

  // The cast holds because the installed reader creates nothing but FileShift objects. Setting the
  // flag makes SaveAll write the transform back to the file it came from.
  auto& shift = static_cast<FileShift&>(*layer->Transform());
  shift.unsaved = true;
  layer->SaveAll();
  EXPECT_EQ(shift.savedTo, folder.File("a.dat.trn"));

  TestLayer plain("b");
  plain.SetPath(folder.File("b.dat"));
  ReaderInstalled reader;
  plain.Open();
  EXPECT_EQ(plain.Transform(), nullptr);
}

TEST(LayerSettings, SubLayerKeysInTheirOwnSections) {
  ScratchFolder folder;
  // The sub-layers must be in place before Prepare, since their sections are read into objects
  // that already exist.
  const auto withSubLayers = [&] {
    auto layer = LayerWithSettings(folder, "parent.dat");
    auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
    for (const char* name : {"first", "second"}) {
      subs->push_back(std::make_unique<TestLayer>(name));
      subs->back()->SetParentLayer(layer.get());
    }
    layer->SetSubLayers(std::move(subs));
    return layer;
  };
  auto layer = withSubLayers();
  layer->Prepare();
  (*layer->SubLayers())[0]->SetCaption("One");
  (*layer->SubLayers())[1]->SetTransparency(30);
  layer->SetCaption("Parent");
  layer->WriteConfig();
  layer->ConfigFile()->Save();

  // The text is taken before the second layer is built, because building it blanks the same file.
  // It is then written back before Prepare reads it.
  const std::string saved = ScratchFolder::Read(layer->ConfigName());
  auto copy = withSubLayers();
  folder.Write("parent.dat.ini", saved);
  copy->Prepare();
  EXPECT_EQ(copy->Caption(), "Parent");
  EXPECT_EQ((*copy->SubLayers())[0]->Caption(), "One");
  // Each sub-layer changed a different key, so the untouched one must still have its default. A
  // section read into the wrong sub-layer, or values leaking from the parent, would show here and
  // in the lines below.
  EXPECT_EQ((*copy->SubLayers())[0]->Transparency(), 100);
  EXPECT_EQ((*copy->SubLayers())[1]->Transparency(), 30);
  EXPECT_EQ((*copy->SubLayers())[1]->Caption(), "");
}

namespace {

// Every setting a sub-layer hands to its parent, and the sub-layer's own ones, as one text.
std::string SettingsText(const TGIS_LayerAbstract& _layer) {
  std::ostringstream text;
  text << "transparency " << _layer.Transparency() << " cached " << _layer.CachedPaint()
       << " hidden " << _layer.HideFromLegend() << " labelsOnTop " << _layer.LabelsOnTop()
       << " addition " << _layer.Addition() << " dormant " << _layer.DormantMode()
       << " incremental " << _layer.IncrementalPaint() << " comments " << _layer.Comments()
       << " codePage " << _layer.CodePage() << " | caption " << _layer.Caption() << " active "
       << _layer.Active() << " collapsed " << _layer.Collapsed();
  return text.str();
}

}  // namespace

// Sub-layers that hand their settings to the parent (a drawing's layers) keep only their own
// keys in their sections, so the parent's settings survive a save, and sections written with
// every key (by earlier versions) no longer overwrite them.
TEST(LayerSettings, ForwardingSubLayersLeaveTheParentsSettingsAsTheyWere) {
  ScratchFolder folder;
  const auto withSubLayers = [&] {
    auto layer = LayerWithSettings(folder, "drawing.dat");
    auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
    for (const char* name : {"Walls", "Doors"}) {
      subs->push_back(std::make_unique<TGIS_SubLayer>());
      subs->back()->SetName(name);
      subs->back()->SetParentLayer(layer.get());
    }
    layer->SetSubLayers(std::move(subs));
    return layer;
  };
  auto layer = withSubLayers();
  layer->Prepare();
  // Every shared setting gets a value unlike the one in the stale sections below, so an
  // overwritten key cannot go unnoticed. Comments has no stale entry, and is checked by the plain
  // round trip.
  layer->SetTransparency(40);
  layer->SetCachedPaint(false);
  layer->SetHideFromLegend(true);
  layer->SetLabelsOnTop(false);
  layer->SetAddition(25);
  layer->SetDormantMode(gisLayerDormantAgressive);
  layer->SetIncrementalPaint(true);
  layer->SetComments("plan of the quay");
  layer->SetCodePage(1250);
  (*layer->SubLayers())[0]->SetCaption("Walls of the quay");
  (*layer->SubLayers())[1]->SetActive(false);
  (*layer->SubLayers())[1]->SetCollapsed(true);
  std::vector<std::string> expected = {SettingsText(*layer)};
  for (const auto& sub : *layer->SubLayers()) expected.push_back(SettingsText(*sub));
  layer->WriteConfig();
  layer->ConfigFile()->Save();
  const std::string saved = ScratchFolder::Read(layer->ConfigName());

  // As saved, and with the sub-layer sections of an earlier version holding every key.
  const std::string stale = "Transparency=100\nCachedPaint=1\nHideFromLegend=0\nLabelsOnTop=1\n"
                            "Addition=0\nDormantMode=STANDARD\nIncrementalPaint=0\nCodePage=0\n";
  std::string old = saved;
  // The dot in the search text matches sub-layer headers and skips the parent's "[Halvorix
  // Layer]". Each insertion goes after the header's line end, behind the found position, so
  // searching on from at + 1 reaches the next header without finding the same one twice.
  for (std::size_t at = old.find("[Halvorix Layer."); at != std::string::npos;
       at = old.find("[Halvorix Layer.", at + 1))
    old.insert(old.find('\n', at) + 1, stale);
  for (const std::string& text : {saved, old}) {
    // Building the copy blanks the settings file, so the text is written only afterwards.
    auto copy = withSubLayers();
    folder.Write("drawing.dat.ini", text);
    copy->Prepare();
    std::vector<std::string> read = {SettingsText(*copy)};
    for (const auto& sub : *copy->SubLayers()) read.push_back(SettingsText(*sub));
    EXPECT_EQ(read, expected) << text;
  }
}

namespace {

// A viewer whose project keeps every layer's keys in the first layer section.
class ProjectViewer : public TestViewer {
 public:
  explicit ProjectViewer(const std::string& _path) : project(std::make_unique<TGIS_Ini>(_path)) {}
  TGIS_Ini* ProjectFile() const override { return project.get(); }
  // The result tells whether the section exists. A project with no layer section yet reports
  // false, although the section has been selected for writing.
  bool SelectProjectLayerSection(const TGIS_LayerAbstract&) override {
    project->SetLayer();
    return project->IniObj().TestSection(project->Section());
  }
  std::unique_ptr<TGIS_Ini> project;
};

}  // namespace

TEST(LayerSettings, ProjectValuesOverrideTheSettingsFile) {
  ScratchFolder folder;
  folder.Write("a.dat.ini", "[Halvorix Layer]\nCaption=From file\nTransparency=40\n");
  // The project holds only a caption. It wins over the file's caption, while the transparency of
  // 40 still comes from the settings file, so the override works key by key.
  ProjectViewer viewer(folder.Write("p.ini", "[Halvorix Layer]\nCaption=From project\n"));
  auto added = std::make_unique<TestLayer>("a");
  added->SetPath(folder.File("a.dat"));
  TestLayer* layer = static_cast<TestLayer*>(viewer.Add(std::move(added)));
  EXPECT_EQ(layer->Caption(), "From project");
  EXPECT_EQ(layer->Transparency(), 40);
  // This reads the layer's own settings file, not the merged result. Only a layer without such a
  // file, like the one below, is answered from the project.
  EXPECT_EQ(layer->ReadConfigParam("Caption"), "From file");

  // Without a settings file of its own the layer keeps its keys in the project.
  ProjectViewer other(folder.File("q.ini"));
  TestLayer* plain = other.AddLayer("b", GisMakeEmptyExtent());
  plain->SetPath(folder.File("b.dat"));
  plain->Prepare();
  plain->SetCaption("Kept in the project");
  plain->WriteConfig();
  // ReadString looks in the section selected at the moment, so the layer section is selected again
  // first.
  other.project->SetLayer();
  EXPECT_EQ(other.project->ReadString("Caption", ""), "Kept in the project");
  EXPECT_EQ(plain->ReadConfigParam("Caption"), "Kept in the project");
}
