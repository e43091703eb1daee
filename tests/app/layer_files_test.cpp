// Layer files: kinds by extension, names, and the files removed with a layer's data.

#include "app/layer_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/foundation/scratch_folder.h"

namespace {

// Cuts the folder and the slash after it from each path, so "/tmp/a/coast.shp" in "/tmp/a" becomes
// "coast.shp". Each path must lie directly in `folder`. Sorting keeps the comparisons free of the
// order in which the files were found.
std::vector<std::string> Sorted(std::vector<std::string> names, const std::string& folder) {
  for (std::string& name : names) name = name.substr(folder.size() + 1);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(LayerFiles, KindsAndNames) {
  EXPECT_EQ(LayerFileKindOf("/d/roads.SHP"), LayerFileKind::SHP);
  EXPECT_EQ(LayerFileKindOf("photo.tif"), LayerFileKind::TIF);
  EXPECT_EQ(LayerFileKindOf("/d/a.Dwg"), LayerFileKind::DWG);
  // The extension has to match as a whole: "tiff" does not pass for "tif", and "shp" without a dot
  // is a name with no extension.
  for (const char* refused : {"photo.tiff", "photo.jpeg", "notes.txt", "shp", ""})
    EXPECT_FALSE(LayerFileKindOf(refused).has_value()) << refused;
  EXPECT_EQ(LayerNameOf("/data/coast.shp"), "coast");
  // Only the last extension is cut; the dot before "v2" belongs to the name.
  EXPECT_EQ(LayerNameOf("/data/Coast Line.v2.TIF"), "Coast Line.v2");
}

TEST(LayerFiles, RemovingAShapefileTakesOnlyItsOwnFiles) {
  ScratchFolder scratch;
  // Near misses stand among the companions: the same base with a foreign extension, a longer name
  // with the same beginning, another layer of the same base, and a table of another base.
  for (const char* name : {"coast.shp", "coast.shx", "coast.dbf", "coast.prj", "coast.cpg",
                           "coast.shp.ini", "coast.shp.rtree", "coast.shp.fldx", "coast.txt",
                           "coastline.shp", "coast.tif", "coast.tif.ini", "other.dbf"})
    scratch.Write(name, "x");
  const std::string folder = scratch.Path();

  EXPECT_EQ(Sorted(DeleteLayerDataFiles(scratch.File("coast.shp")).Deleted, folder),
            (std::vector<std::string>{"coast.cpg", "coast.dbf", "coast.prj", "coast.shp",
                                      "coast.shp.fldx", "coast.shp.ini", "coast.shp.rtree",
                                      "coast.shx"}));
  // The picture and its .ini can be listed here only because the shapefile's removal left them in
  // place.
  EXPECT_EQ(Sorted(DeleteLayerDataFiles(scratch.File("coast.tif")).Deleted, folder),
            (std::vector<std::string>{"coast.tif", "coast.tif.ini"}));
  for (const char* kept : {"coast.txt", "coastline.shp", "other.dbf"})
    EXPECT_TRUE(std::filesystem::exists(scratch.File(kept))) << kept;
}

TEST(LayerFiles, UpperCaseShapefileAndRefusedPaths) {
  ScratchFolder scratch;
  for (const char* name : {"ROADS.SHP", "ROADS.SHX", "ROADS.DBF", ".shp", ".shx"})
    scratch.Write(name, "x");
  EXPECT_EQ(Sorted(LayerDataFiles(scratch.File("ROADS.SHP")), scratch.Path()),
            (std::vector<std::string>{"ROADS.DBF", "ROADS.SHP", "ROADS.SHX"}));
  // No base name, no file name, or a path that depends on the current folder: nothing.
  EXPECT_TRUE(DeleteLayerDataFiles(scratch.File(".shp")).Deleted.empty());
  EXPECT_TRUE(DeleteLayerDataFiles(scratch.Path() + "/").Deleted.empty());
  EXPECT_TRUE(DeleteLayerDataFiles("").Deleted.empty());
  EXPECT_TRUE(LayerDataFiles("ROADS.SHP").empty());
  // With an empty base name this would be the companion of ".shp", so it must outlive the refused
  // deletion.
  EXPECT_TRUE(std::filesystem::exists(scratch.File(".shx")));
}
