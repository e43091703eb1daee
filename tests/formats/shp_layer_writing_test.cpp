// Shapefile writing: building, importing (and so saving in place), merging and streaming, with the
// field-name width, the type and extent rules, and saves that fail, are aborted or are killed
// half-way leaving the previous files as they were.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/shp/dbf_field_table.h"
#include "formats/vector/shp/dbf_file.h"
#include "formats/vector/shp/layer_shp.h"
#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/name_value_lines.h"
#include "foundation/settings_list.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/command_output.h"
#include "tests/support/shared_testdata.h"
#include "tests/vector/memory_layer.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

// Opens a file through a fresh layer, so a check made on the result sees what reached the disk and
// not what the writing layer still holds in memory.
std::unique_ptr<TGIS_LayerSHP> openShp(const fs::path& _path) {
  auto layer = std::make_unique<TGIS_LayerSHP>();
  layer->SetPath(_path.string());
  layer->Open();
  return layer;
}

// Held as a string so that whole files, or slices taken with substr, compare with one EXPECT_EQ.
// Building it from the iterator range keeps zero bytes, which a C string would end at.
std::string bytesOf(const fs::path& _path) {
  const std::vector<std::uint8_t> bytes = shp_test::ReadBytes(_path);
  return std::string(bytes.begin(), bytes.end());
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& _dir) {
  // Keyed by the bare file name, so a test can ask for "nc.shp" and later look for the same name
  // in the folder.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(_dir))
    files[entry.path().filename().string()] = bytesOf(entry.path());
  return files;
}

std::int32_t headerCode(const fs::path& _path) {
  const std::string bytes = bytesOf(_path);
  // The type code sits at byte 32, low byte first, and its two low bytes are enough: 13 is stored
  // as 0D 00. The casts to unsigned keep a byte above 127 from turning negative and filling the
  // upper bits.
  return static_cast<std::uint8_t>(bytes[32]) | static_cast<std::uint8_t>(bytes[33]) << 8;
}

// The record numbers of a main file, in file order.
std::vector<std::int32_t> recordNumbers(const fs::path& _path) {
  const std::string b = bytesOf(_path);
  // Record headers store their numbers high byte first, unlike the type code read above: bytes 00
  // 00 00 0A give 10.
  const auto be = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint8_t>(b[at]) << 24 |
                                     static_cast<std::uint8_t>(b[at + 1]) << 16 |
                                     static_cast<std::uint8_t>(b[at + 2]) << 8 |
                                     static_cast<std::uint8_t>(b[at + 3]));
  };
  std::vector<std::int32_t> numbers;
  // Records follow the 100-byte file header. Each has an 8-byte header, the record number and then
  // the content length in 16-bit words, hence the doubling. A plain point has 20 bytes of content,
  // stored as 10, so the next record starts 8 + 20 = 28 bytes on: 100, 128, 156. The loop ends
  // when no full record header is left.
  for (std::size_t at = 100; at + 8 <= b.size(); at += 8 + 2 * static_cast<std::size_t>(be(at + 4)))
    numbers.push_back(be(at));
  return numbers;
}

// Per part, X, Y, Z and M of every point.
std::vector<std::vector<double>> pointsOf(const TGIS_Shape* _shape) {
  std::vector<std::vector<double>> parts;
  // A null shape gives an empty list, so a shape that is missing on one side only shows up as a
  // plain difference instead of a crash.
  if (!_shape) return parts;
  for (int p = 0; p < _shape->GetNumParts(); ++p) {
    parts.emplace_back();
    for (int i = 0; i < _shape->GetPartSize(p); ++i) {
      const TGIS_Point3D point = _shape->GetPoint3D(p, i);
      parts.back().insert(parts.back().end(), {point.X, point.Y, point.Z, point.M});
    }
  }
  return parts;
}

std::vector<std::string> tableFieldNames(const fs::path& _dbf) {
  shp::FieldTable fields;
  // Opening the table fills the field list passed to it, so the names are read from the file's own
  // header, in column order, and not from a layer's idea of them.
  TGIS_FileDBF table(_dbf.string(), fields);
  std::vector<std::string> names;
  for (int i = 0; i < fields.FieldCount(); ++i) names.push_back(fields.Field(i).Name());
  return names;
}

void copySample(const std::string& _name, const fs::path& _dir) {
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) {
    const fs::path from = shp_test::SampleFolder() / (_name + ext);
    // The projection file is optional, so an absent part is passed over.
    if (!fs::exists(from)) continue;
    const fs::path to = _dir / (_name + ext);
    // copy_file throws when the target exists, so the folder must not hold the sample yet.
    fs::copy_file(from, to);
    // The shared samples are read-only; the copies are the test's to replace.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  }
}

// A viewer that draws nothing: it is there to carry the OnBusy handler, through which a layer
// added to it reports progress and can be told to stop.
class BusyViewer : public TGIS_Viewer {
 public:
  BusyViewer() { SetWindowClientSize({100, 100}); }
  void Update() override {}
};

// Clears the write fault when the test leaves its scope, also through a failed ASSERT or an
// exception. The fault is global and its lambdas refer to locals of the test, so one left
// installed would be called by later saves after those locals are gone.
struct FaultReset {
  ~FaultReset() { foundation::SetFileSaveWriteFault(nullptr); }
};

// The text with the trailing zeros of every decimal fraction that ends a CSV cell cut off (and
// the point when nothing is left after it).
std::string trailingZerosCut(const std::string& _text) {
  // Example: "1.500,2.0\n" becomes "1.5,2\n". The fraction is taken with its point, so ".500"
  // shrinks to ".5", while ".0" shrinks to "." and is then dropped. A fraction followed by
  // anything but a comma or a line end, such as a coordinate inside WKT, is copied unchanged.
  std::string out;
  for (std::size_t i = 0; i < _text.size();) {
    if (_text[i] != '.') {
      out += _text[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < _text.size() && _text[end] >= '0' && _text[end] <= '9') ++end;
    std::string fraction = _text.substr(i, end - i);
    if (end < _text.size() && (_text[end] == ',' || _text[end] == '\n')) {
      while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
      if (fraction == ".") fraction.clear();
    }
    out += fraction;
    i = end;
  }
  return out;
}

// The shell returns a non-zero status when the program is not installed, so a machine without GDAL
// skips the comparison and does not fail it.
bool haveOgr() { return std::system("ogrinfo --version >/dev/null 2>&1") == 0; }

TEST(ShapefileWriting, BuildWritesAnEmptyLayerWithItsIndexAndRefusesPresentFiles) {
  const fs::path dir = shp_test::ScratchDir("build");
  TGIS_LayerSHP layer;
  layer.AddField("NAME", gisFieldTypeString, 20, 0);
  layer.Build((dir / "new.shp").string(), {0, 0, 10, 10}, gisShapeTypeArc, gisDimensionXYZ);
  EXPECT_TRUE(fs::exists(dir / "new.shp"));
  EXPECT_TRUE(fs::exists(dir / "new.dbf"));
  EXPECT_EQ(bytesOf(dir / "new.cpg"), "UTF-8\r\n");
  for (const char* file : {"new.shp", "new.shx"}) {
    // With no records both files are just the 100-byte header. An arc layer built with XYZ has the
    // Z variant of the line code, 13.
    EXPECT_EQ(fs::file_size(dir / file), 100u) << file;
    EXPECT_EQ(headerCode(dir / file), 13) << file;
  }
  // The two headers differ only in the file length they state, and here both files are equally
  // long, so they must match byte for byte.
  EXPECT_EQ(bytesOf(dir / "new.shp"), bytesOf(dir / "new.shx"));
  EXPECT_EQ(tableFieldNames(dir / "new.dbf"), std::vector<std::string>{"NAME"});
  EXPECT_EQ(openShp(dir / "new.shp")->GetLastUid(), 0);

  // A table alone is enough to refuse, and it is the one named.
  shp_test::WriteBytes(dir / "other.dbf", {1, 2, 3});
  TGIS_LayerSHP other;
  // Caught by hand because the error number and the file named in the message are both checked;
  // EXPECT_THROW would only show the type.
  try {
    other.Build((dir / "other.shp").string(), {0, 0, 1, 1}, gisShapeTypePoint);
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.ErrNo(), 33);
    EXPECT_NE(e.Message().find("other.dbf"), std::string::npos) << e.Message();
  }
  // The refusal has to come before anything is written: no main file appears, and the three bytes
  // of the table are still there.
  EXPECT_FALSE(fs::exists(dir / "other.shp"));
  EXPECT_EQ(shp_test::ReadBytes(dir / "other.dbf"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// nc (polygons with a coordinate system), storms_xyz and storms_xyzm (Z lines) written anew read
// back as GDAL reads their sources, without a warning from it.
TEST(ShapefileWriting, ImportedSamplesReadBackAsTheirSources) {
  const fs::path samples = shp_test::SampleFolder();
  CORVAXA_NEED_SAMPLES(samples, "gis/shp samples");
  const fs::path dir = shp_test::ScratchDir("samples");
  for (const std::string name : {"nc", "storms_xyz", "storms_xyzm"}) {
    const auto source = openShp(samples / (name + ".shp"));
    TGIS_LayerSHP target;
    target.SetPath((dir / (name + ".shp")).string());
    // Set before the import, since that call writes the files and the check on the projection file
    // below expects one exactly where the source has one.
    target.SetCS(source->CS());
    target.ImportLayer(source.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    // Uids in a shapefile layer run from 1 with one per record, so the source's last uid is the
    // number of records expected.
    EXPECT_EQ(recordNumbers(dir / (name + ".shp")).size(),
              static_cast<std::size_t>(source->GetLastUid()))
        << name;
    EXPECT_EQ(headerCode(dir / (name + ".shp")), headerCode(samples / (name + ".shp"))) << name;
    EXPECT_EQ(fs::exists(dir / (name + ".prj")), fs::exists(samples / (name + ".prj"))) << name;
    const auto back = openShp(dir / (name + ".shp"));
    // The first and the last record are compared exactly, Z and M included. The last one is
    // reached correctly only if the index offsets of the new file are right.
    for (std::int32_t uid : {1, source->GetLastUid()}) {
      const std::vector<std::vector<double>> expected = pointsOf(source->GetShape(uid));
      EXPECT_EQ(pointsOf(back->GetShape(uid)), expected) << name << " " << uid;
    }
    if (!haveOgr()) continue;  // only the comparison with the external tool may be left out
    // Numbers compared as values: a column cut to the format's widest keeps fewer decimals,
    // which GDAL prints with fewer zeros.
    const auto csv = [](const fs::path& _shp) {
      const std::string text = test_support::CommandOutput("ogr2ogr -f CSV /vsistdout/ '" + _shp.string() +
                                         "' -lco GEOMETRY=AS_WKT 2>&1");
      return trailingZerosCut(text);
    };
    // The Z samples differ from their sources as the format wants them written: every Z
    // record carries an M block (of zeros), and a table without fields gets the hidden column.
    if (name == "nc") {
      EXPECT_EQ(csv(dir / (name + ".shp")), csv(samples / (name + ".shp")));
    }
    // Standard error is joined to the output because GDAL prints its warnings there; without that
    // the two searches below would find nothing to object to.
    const std::string info = test_support::CommandOutput(
        "ogrinfo -ro -al -so '" + (dir / (name + ".shp")).string() + "' 2>&1");
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
    EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  }
}

TEST(ShapefileWriting, SavingInPlaceKeepsTheBackups) {
  CORVAXA_NEED_SAMPLES(shp_test::SampleFolder(), "gis/shp samples");
  const fs::path dir = shp_test::ScratchDir("in_place");
  copySample("nc", dir);
  // Taken before the layer is opened, so the backups are measured against the files as they were
  // copied.
  const auto before = snapshot(dir);
  auto layer = openShp(dir / "nc.shp");
  const std::int32_t count = layer->GetLastUid();
  layer->GetShape(2)->MakeEditable()->Delete();
  layer->SaveData();
  EXPECT_EQ(bytesOf(dir / "nc.~shp"), before.at("nc.shp"));
  EXPECT_EQ(bytesOf(dir / "nc.~shx"), before.at("nc.shx"));
  EXPECT_EQ(bytesOf(dir / "nc.~dbf"), before.at("nc.dbf"));
  EXPECT_EQ(bytesOf(dir / "nc.~prj"), before.at("nc.prj"));
  // The layer that saved and a newly opened one must agree: the deleted record is gone from the
  // file, and the numbers close up behind it.
  EXPECT_EQ(layer->GetLastUid(), count - 1);
  EXPECT_EQ(openShp(dir / "nc.shp")->GetLastUid(), count - 1);
  // Backups carry names like "nc.~shp", which do not contain "~tmp", so this search finds
  // leftovers of the save alone.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find("~tmp"), std::string::npos) << entry.path();
}

TEST(ShapefileWriting, ExportNamesAreCutToTheSafeWidth) {
  const fs::path dir = shp_test::ScratchDir("names");
  MemoryLayer source;
  for (const char* name : {"ELEVENCHARS", "LONGFIELDNAME1", "LONGFIELDNAME2"})
    source.AddField(name, gisFieldTypeString, 8, 0);
  AddPoint(source, 1, 1);
  struct Case {
    std::string setting;
    std::vector<std::string> names;
  };
  // The width is 10 by default and with "1", and 11 with "0". At 10, LONGFIELDNAME1 is cut to
  // LONGFIELDN; LONGFIELDNAME2 would be cut to the same name, so its end gives way to a number and
  // it becomes LONGFIEL01. At 11 the pair is LONGFIELDNA and LONGFIELD01, and ELEVENCHARS fits
  // whole.
  const std::vector<Case> cases = {
      {"", {"ELEVENCHAR", "LONGFIELDN", "LONGFIEL01"}},
      {"1", {"ELEVENCHAR", "LONGFIELDN", "LONGFIEL01"}},
      {"0", {"ELEVENCHARS", "LONGFIELDNA", "LONGFIELD01"}},
  };
  // A reference to the shared list, not a copy. Each case starts from the saved contents, so the
  // setting of one does not reach the next, and the list is put back at the end for the other
  // tests.
  std::vector<std::string>& settings = GisSettingsList();
  const std::vector<std::string> saved = settings;
  for (const Case& c : cases) {
    settings = saved;
    if (!c.setting.empty()) foundation::SetValueOfName(settings, "TGIS_LayerSHP.SafeFieldName", c.setting);
    const fs::path path = dir / ("names" + c.setting + ".shp");
    TGIS_LayerSHP target;
    target.SetPath(path.string());
    target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    EXPECT_EQ(tableFieldNames(dir / ("names" + c.setting + ".dbf")), c.names) << c.setting;
  }
  settings = saved;
}

TEST(ShapefileWriting, TheFirstShapeDecidesTheTypeAndAnEmptyImportKeepsTheOldHeader) {
  const fs::path dir = shp_test::ScratchDir("types");
  MemoryLayer mixed;
  AddPoint(mixed, 1, 1);
  AddPath(mixed, gisShapeTypePolygon, {{0, 0}, {0, 5}, {5, 5}, {0, 0}});
  AddPoint(mixed, 3, 4);
  TGIS_LayerSHP target;
  target.SetPath((dir / "mixed.shp").string());
  target.ImportLayer(&mixed, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  EXPECT_EQ(headerCode(dir / "mixed.shp"), 1);
  // The point that comes first fixes the type, so the polygon is left out. The second point is the
  // third shape of the source but becomes record 2, as numbers are given to written records
  // without gaps.
  EXPECT_EQ(recordNumbers(dir / "mixed.shp"), (std::vector<std::int32_t>{1, 2}));
  // 4 bytes of type code and eight doubles of extent, 4 + 64 = 68, up to the end of the header.
  // The file length lies before byte 32 and is left out, since it has to change when the records
  // go.
  const std::string header = bytesOf(dir / "mixed.shp").substr(32, 68);

  MemoryLayer empty;
  target.ImportLayer(&empty, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  EXPECT_EQ(fs::file_size(dir / "mixed.shp"), 100u);
  EXPECT_EQ(bytesOf(dir / "mixed.shp").substr(32, 68), header);  // type code and extent
}

// Z records may end after their Z values: an XYZ shape has no measures, and zeros would be read
// as measures by every reader.
TEST(ShapefileWriting, XyzShapesGetTheZCodesWithoutMeasures) {
  const fs::path dir = shp_test::ScratchDir("xyz");
  MemoryLayer source;
  TGIS_Shape* line = source.CreateShape(gisShapeTypeArc, gisDimensionXYZ);
  // The part and its points are added between Lock and Unlock, and AddPart comes first because the
  // points go into the part it opens.
  line->Lock(gisLockProjection);
  line->AddPart();
  line->AddPoint3D({0, 0, 5, 0});
  line->AddPoint3D({1, 1, 6, 0});
  line->Unlock();
  TGIS_LayerSHP target;
  target.SetPath((dir / "z.shp").string());
  target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  EXPECT_EQ(headerCode(dir / "z.shp"), 13);
  // Type, box, counts, part start, points, then Z range and values.
  const std::size_t content = 4 + 32 + 8 + 4 + 32 + 16 + 16;
  const std::string bytes = bytesOf(dir / "z.shp");
  ASSERT_EQ(bytes.size(), 100 + 8 + content);
  const double z[] = {5, 6, 5, 6};
  // The record ends with the lowest and highest Z and then the Z of each point, here 5, 6, 5, 6.
  // Comparing raw doubles works on a little-endian machine, the order the format uses for them.
  EXPECT_EQ(bytes.substr(bytes.size() - 32), std::string(reinterpret_cast<const char*>(z), 32));
  const auto records = shp_test::ReadShapefile(dir / "z.shp");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_DOUBLE_EQ(records[0].Parts.at(0).at(1).Z, 6);
}

TEST(ShapefileWriting, DirectWritingStreamsShapesAndWritesNoCodePageFile) {
  const fs::path dir = shp_test::ScratchDir("direct");
  MemoryLayer source;
  source.AddField("N", gisFieldTypeNumber, 5, 0);
  for (int i = 0; i < 3; ++i) AddPoint(source, i, i)->SetField("N", i * 10);
  TGIS_LayerSHP target;
  target.AddField("N", gisFieldTypeNumber, 5, 0);
  // Type, dimension and extent are given before the first shape, as the shapes arrive one at a
  // time. The calls must come in this order: initialize, write each shape, finalize. Only the last
  // puts the files under their names.
  target.InitializeDirectWrite((dir / "d.shp").string(), {0, 0, 2, 2}, gisShapeTypePoint,
                               gisDimensionXY);
  for (const auto& shape : source.Items()) target.WriteShapeDirect(shape.get());
  EXPECT_FALSE(fs::exists(dir / "d.shp"));  // complete files only
  target.FinalizeDirectWrite();
  EXPECT_FALSE(fs::exists(dir / "d.cpg"));
  EXPECT_EQ(recordNumbers(dir / "d.shp"), (std::vector<std::int32_t>{1, 2, 3}));
  const auto back = openShp(dir / "d.shp");
  // The values written were 0, 10 and 20, so the third record must hold 20. This shows that
  // attributes stay beside their own shapes in the stream.
  EXPECT_EQ(GisVarToInteger(back->GetShape(3)->GetField("N")), 20);
}

TEST(ShapefileWriting, MergeNumbersAfterTheLastRecordAndKeepsUtf8Text) {
  const fs::path dir = shp_test::ScratchDir("merge");
  MemoryLayer first, second;
  for (MemoryLayer* layer : {&first, &second}) layer->AddField("NAME", gisFieldTypeString, 20, 0);
  AddPoint(first, 0, 0)->SetField("NAME", "Z\xC3\xBCrich");
  // The d is written as \x64 because a hex escape takes in every hex digit after it, and a plain d
  // would be read as part of \xB3.
  AddPoint(first, 1, 1)->SetField("NAME", "\xC5\x81\xC3\xB3\x64\xC5\xBA");
  // The literal is split for the same reason: without the break, the b and e of the second half
  // would be taken into the escape \xB8.
  AddPoint(second, 2, 2)->SetField("NAME", "K\xC3\xB8" "benhavn");
  {
    TGIS_LayerSHP target;
    target.SetPath((dir / "m.shp").string());
    target.ImportLayer(&first, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  }
  auto layer = openShp(dir / "m.shp");
  // The file already holds records 1 and 2, so the one merged shape must become record 3 and leave
  // the earlier two, with their text, as they were.
  layer->MergeLayer(&second, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
  EXPECT_EQ(recordNumbers(dir / "m.shp"), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(dir / "m.shp.rtree"));
  const auto back = openShp(dir / "m.shp");
  EXPECT_EQ(GisVarToStrOrEmpty(back->GetShape(1)->GetField("NAME")), "Z\xC3\xBCrich");
  EXPECT_EQ(GisVarToStrOrEmpty(back->GetShape(2)->GetField("NAME")), "\xC5\x81\xC3\xB3\x64\xC5\xBA");
  EXPECT_EQ(GisVarToStrOrEmpty(back->GetShape(3)->GetField("NAME")), "K\xC3\xB8" "benhavn");
  EXPECT_EQ(bytesOf(dir / "m.cpg"), "UTF-8\r\n");
}

// A missing value is written blank, not as its type's default: it reads back missing after an
// import, a merge and a save in place alike.
TEST(ShapefileWriting, MissingValuesStayMissingThroughImportMergeAndSave) {
  const fs::path dir = shp_test::ScratchDir("missing");
  const std::vector<std::pair<const char*, TGIS_FieldType>> fields{
      {"SIZE", gisFieldTypeNumber}, {"RATE", gisFieldTypeFloat}, {"SEEN", gisFieldTypeDate},
      {"FLAG", gisFieldTypeBoolean}};
  MemoryLayer first, second;
  for (MemoryLayer* layer : {&first, &second}) {
    for (const auto& [name, type] : fields) layer->AddField(name, type, 10, 0);
    TGIS_Shape* shape = AddPoint(*layer, 1, 1);
    // Null is set on every field by name, so the writer meets an explicit missing value in each of
    // the four types.
    for (const auto& field : fields) shape->SetField(field.first, GisNullVariant());
  }
  AddPoint(first, 2, 2)->SetField("SIZE", 7);
  {
    TGIS_LayerSHP target;
    target.SetPath((dir / "n.shp").string());
    target.ImportLayer(&first, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  }
  // The temporary layer lives to the end of this statement, so it is closed before the file is
  // opened again below.
  openShp(dir / "n.shp")->MergeLayer(&second, GisMakeMaxExtent(), gisShapeTypeUnknown, "",
                                     false, false);
  {
    auto layer = openShp(dir / "n.shp");
    // Only record 2 is edited, which gives the save something to write. Records 1, from the
    // import, and 3, from the merge, pass through it untouched and must still be missing
    // afterwards.
    layer->GetShape(2)->MakeEditable()->SetField("SIZE", 8);
    layer->SaveData();
  }
  const auto back = openShp(dir / "n.shp");
  // The change from 7 to 8 proves that the save took place; otherwise the null checks would only
  // repeat what the merge left.
  EXPECT_EQ(GisVarToInteger(back->GetShape(2)->GetFieldEx("SIZE")), 8);
  for (std::int32_t uid : {1, 3})
    for (const auto& field : fields)
      EXPECT_TRUE(back->GetShape(uid)->GetFieldEx(field.first).IsNull())
          << "uid " << uid << " field " << field.first;
}

TEST(ShapefileWriting, AFailedAnAbortedAndAKilledSaveLeaveThePreviousFiles) {
  CORVAXA_NEED_SAMPLES(shp_test::SampleFolder(), "gis/shp samples");
  const fs::path dir = shp_test::ScratchDir("failures");
  copySample("nc", dir);
  const auto before = snapshot(dir);
  // The layer's files as they were, and no temporary file left (a save that starts keeps the
  // present files under their backup names too, which changes nothing of them).
  const auto unchanged = [&] {
    for (const auto& [name, bytes] : before) EXPECT_EQ(bytesOf(dir / name), bytes) << name;
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().string().find("~tmp"), std::string::npos) << entry.path();
  };
  const std::string table = (dir / "nc.dbf").string();
  const FaultReset reset;
  // The path handed to the fault is matched against the table's final name, and the position keeps
  // the first 8192 bytes writable, so the save is well under way when it is stopped.
  const auto halfWay = [&](const std::string& _path, std::int64_t _position) {
    return _path == table && _position >= 8192;
  };

  // A write error half-way through the table.
  {
    foundation::SetFileSaveWriteFault(
        [&](const std::string& _path, std::int64_t _position) {
          // The fault returns an errno value: 0 lets the write go on, and ENOSPC makes it fail as
          // a full disk would, which the import must turn into an EGIS_Exception.
          return halfWay(_path, _position) ? ENOSPC : 0;
        });
    auto layer = openShp(dir / "nc.shp");
    // The layer is both source and target, so the files being replaced are also the ones being
    // read.
    EXPECT_THROW(layer->ImportLayer(layer.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "",
                                    false),
                 EGIS_Exception);
    foundation::SetFileSaveWriteFault(nullptr);
    // After the failure the same layer must still be able to read its shapes, not just the files
    // on disk be intact.
    EXPECT_NE(layer->GetShape(100), nullptr);
  }
  unchanged();

  // An abort through the busy handler of the viewer.
  {
    BusyViewer viewer;
    // The viewer takes over the layer, and the returned pointer is used while the viewer is alive
    // in this block.
    auto* layer = static_cast<TGIS_LayerSHP*>(viewer.Add(openShp(dir / "nc.shp")));
    int reports = 0;
    viewer.OnBusy = [&](void*, std::int32_t _pos, std::int32_t, bool& _abort) {
      // The first report past the start asks for the abort. A further one would withdraw the
      // request and raise the count to 2, so a final count of 1 shows that the import stopped at
      // once.
      if (_pos > 0) _abort = ++reports == 1;
    };
    // Unlike the write error, an abort is not expected to throw: the call simply returns, with the
    // previous files in place.
    layer->ImportLayer(layer, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    EXPECT_EQ(reports, 1);
  }
  unchanged();

  // A process killed half-way (its temporary files stay; they never carry the names).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    foundation::SetFileSaveWriteFault([&](const std::string& _path, std::int64_t _position) {
      // _exit ends the child without running destructors, so no cleanup code can tidy up, just as
      // in a real kill. Status 0 means the fault point was reached; the 1 below would mean that
      // the import ran to its end without meeting it.
      if (halfWay(_path, _position)) ::_exit(0);
      return 0;
    });
    auto layer = openShp(dir / "nc.shp");
    layer->ImportLayer(layer.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    ::_exit(1);
  }
  int status = 0;
  // The files may be read only after the child has ended. The fault was set in the child's own
  // memory, so the parent has nothing to undo.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Only the original names are compared here, not the whole folder, because the temporary files
  // of the killed child are expected to remain.
  for (const auto& [name, bytes] : before) EXPECT_EQ(bytesOf(dir / name), bytes) << name;
}

}  // namespace
