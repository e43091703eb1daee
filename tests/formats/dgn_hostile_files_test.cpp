// Damaged design files: cut short anywhere, bytes flipped, element sizes and point counts past
// the end. Each gives the elements before the damage or a clean error, never a crash or a hang
// (the tests run under the sanitizers).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "formats/vector/dgn/layer_dgn.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/formats/dgn_test_files.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/sweep_seed.h"

namespace {

using dgn_test::Bytes;
using dgn_test::DesignFile;

Bytes sampleDesign() {
  DesignFile file;
  file.Header(10, 100, 1000, 2000);
  file.Line({3, 4, 2, 5}, {{1000, 2000}, {3000, 6000}}, {{1, 0x345678}, {2, 9}});
  file.PointList(4, {5}, {{1000, 2000}, {2000, 2000}, {2000, 3000}});
  file.ComplexHeader(14, {8}, 2, {{4, 0x222}});
  file.PointList(4, {2}, {{0, 0}, {10, 0}, {10, 10}}, {}, true);
  file.PointList(4, {0}, {{10, 10}, {0, 0}}, {}, true);
  file.Cell({1}, 100, 200).Text({3}, 0, 450000, 5, 5, {0xFF, 0xFD, 0x41, 0x00, 0x42, 0x82});
  file.PointList(21, {10}, {{1000, 2000}, {9000, 2000}, {9000, 9000}});
  file.PointList(6, {6, 1}, {{1000, 2000}, {3000, 2000}, {3000, 4000}, {1000, 2000}}, {}, false, 2);
  return file.Finish();
}

struct Outcome {
  bool refused = false;
  std::vector<int> uids;
};

// Opens the bytes as a design and reads everything there is to read.
Outcome readAll(const Bytes& _bytes, const std::string& _name) {
  const std::string path =
      DesignFile::SaveBytes(shp_test::ScratchDir("dgn_hostile") / (_name + ".dgn"), _bytes);
  Outcome outcome;
  TGIS_LayerDGN layer;
  layer.SetPath(path);
  try {
    layer.Open();
  } catch (const EGIS_Exception& e) {
    EXPECT_NE(std::string(e.what()).find("has wrong format or was corrupted"), std::string::npos);
    outcome.refused = true;
    return outcome;
  }
  for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer.CursorEof(0);
       layer.CursorNext(0)) {
    TGIS_Shape& shape = *layer.CursorShape(0);
    outcome.uids.push_back(shape.Uid());
    for (int part = 0; part < shape.GetNumParts(); ++part)
      for (int i = 0; i < shape.GetPartSize(part); ++i) shape.GetPoint3D(part, i);
    GisVarToStrOrEmpty(shape.GetField("DGN_LABEL"));
  }
  if (!outcome.uids.empty()) layer.GetShape(outcome.uids.back(), 0);
  layer.RecalcExtent();
  return outcome;
}

TEST(DgnHostileFiles, CutShortAnywhere) {
  const Bytes whole = sampleDesign();
  const Outcome full = readAll(whole, "whole");
  ASSERT_FALSE(full.refused);
  ASSERT_EQ(full.uids.size(), 7u);
  for (std::size_t cut = 0; cut < whole.size(); cut += 3) {
    const Outcome part = readAll(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), "cut");
    // Fewer than 4 bytes cannot show the signature; anything longer opens.
    EXPECT_EQ(part.refused, cut < 4) << cut;
    EXPECT_LE(part.uids.size(), full.uids.size()) << cut;
  }
  // Cut inside the last element: everything before it, and the last one zero-filled.
  const Outcome late = readAll(Bytes(whole.begin(), whole.end() - 10), "late");
  EXPECT_EQ(late.uids.size(), full.uids.size());
}

TEST(DgnHostileFiles, FlippedBytesSizesAndCounts) {
  const Bytes whole = sampleDesign();
  std::mt19937 random(SweepSeed());
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = whole;
    for (int k = 0; k < 4; ++k) {
      const auto at = 4 + random() % (damaged.size() - 4);
      damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ (1u << (random() % 8)));
    }
    readAll(damaged, "flipped");
  }
  // Every element's word count, and every word after it, set to the largest value in turn.
  for (std::size_t at = 1536; at + 1 < whole.size(); at += 2) {
    Bytes damaged = whole;
    damaged[at] = damaged[at + 1] = 0xFF;
    const Outcome outcome = readAll(damaged, "huge");
    EXPECT_FALSE(outcome.refused);
  }
}

}  // namespace

namespace {

// Byte offsets of the elements, by walking the word counts from the start.
std::vector<std::size_t> elementOffsets(const Bytes& _bytes) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at + 4 <= _bytes.size() && !(_bytes[at] == 0xFF && _bytes[at + 1] == 0xFF);
       at += 4 + 2 * (_bytes[at + 2] + 256u * _bytes[at + 3]))
    offsets.push_back(at);
  return offsets;
}

}  // namespace

// A line string whose word count is 0 cannot frame the element, so nothing after it can be
// found: the pass keeps the line before it and stops there. A count of 0xFFFF runs past the end
// of the file: the element reads as far as the file goes. A point count past the body leaves the
// word count sound: the points held are read, and every element after it. The layer says so.
TEST(DgnHostileFiles, BrokenWordCountKeepsWhatCameBeforeAndWarns) {
  const Bytes whole = sampleDesign();
  const std::vector<std::size_t> offsets = elementOffsets(whole);
  const auto found = std::find_if(offsets.begin(), offsets.end(),
                                  [&](std::size_t _at) { return (whole[_at + 1] & 0x7F) == 4; });
  ASSERT_NE(found, offsets.end());
  const std::size_t lineString = *found;
  struct Case {
    std::size_t at;  // of the word set, from the element's start
    unsigned words;
    std::size_t shapes;
    const char* warning;
  };
  for (const Case& c : {Case{2, 0, 1, "shorter than its type allows"},
                        Case{2, 0xFFFF, 2, "runs past the end of the file"},
                        Case{36, 0x7FFF, 7, "declares 32767 points but holds 3"}}) {
    Bytes damaged = whole;
    damaged[lineString + c.at] = static_cast<std::uint8_t>(c.words & 0xFF);
    damaged[lineString + c.at + 1] = static_cast<std::uint8_t>(c.words >> 8);
    const std::string path =
        DesignFile::SaveBytes(shp_test::ScratchDir("dgn_hostile") / "word_count.dgn", damaged);
    TGIS_LayerDGN layer;
    layer.SetPath(path);
    layer.Open();
    std::vector<int> uids;
    for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
         !layer.CursorEof(0); layer.CursorNext(0))
      uids.push_back(layer.CursorShape(0)->Uid());
    EXPECT_EQ(uids.size(), c.shapes) << c.words;
    // A second pass and the extent scan meet the same element: still one warning.
    layer.RecalcExtent();
    ASSERT_EQ(layer.ReadWarnings().size(), 1u) << c.words;
    EXPECT_NE(layer.ReadWarnings()[0].find(c.warning), std::string::npos) << layer.ReadWarnings()[0];
    EXPECT_NE(layer.ReadWarnings()[0].find("at byte " + std::to_string(lineString)), std::string::npos)
        << layer.ReadWarnings()[0];
  }
  TGIS_LayerDGN sound;
  sound.SetPath(DesignFile::SaveBytes(shp_test::ScratchDir("dgn_hostile") / "sound.dgn", whole));
  sound.Open();
  sound.RecalcExtent();
  EXPECT_TRUE(sound.ReadWarnings().empty());
}

// Counts of characters and poles past the element's end: what the element holds is read, the
// elements after it too, and the layer says the element declared more.
TEST(DgnHostileFiles, TextAndPoleCountsPastTheElementAreReported) {
  Bytes text;
  text.push_back(1);
  text.push_back(0);
  for (int i = 0; i < 5; ++i) dgn_test::PutLong(text, 0);  // sizes, rotation, origin
  text.push_back(200);  // characters, of which two follow
  text.push_back(0);
  text.push_back('H');
  text.push_back('i');
  Bytes poles;
  dgn_test::PutWord(poles, 50);
  for (const std::int32_t v : {0, 0, 1000, 0, 2000, 1000}) dgn_test::PutLong(poles, v);
  struct Case {
    int type;
    Bytes data;
    const char* warning;
  };
  for (const Case& c : {Case{17, text, "declares 200 characters"},
                        Case{21, poles, "declares 50 poles but holds 3"}}) {
    DesignFile file;
    file.Header(10, 100);
    file.Graphic(c.type, {3}, c.data);
    file.Line({4}, {{0, 0}, {1000, 1000}});
    const std::string path =
        DesignFile::SaveBytes(shp_test::ScratchDir("dgn_hostile") / "counts.dgn", file.Finish());
    TGIS_LayerDGN layer;
    layer.SetPath(path);
    layer.Open();
    std::size_t shapes = 0;
    for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
         !layer.CursorEof(0); layer.CursorNext(0))
      ++shapes;
    EXPECT_EQ(shapes, 2u) << c.type;
    ASSERT_EQ(layer.ReadWarnings().size(), 1u) << c.type;
    EXPECT_NE(layer.ReadWarnings()[0].find(c.warning), std::string::npos) << layer.ReadWarnings()[0];
  }
}

namespace {

unsigned wordAt(const Bytes& _bytes, std::size_t _at) { return _bytes[_at] + 256u * _bytes[_at + 1]; }

void putWordAt(Bytes& _bytes, std::size_t _at, unsigned _value) {
  _bytes[_at] = static_cast<std::uint8_t>(_value & 0xFF);
  _bytes[_at + 1] = static_cast<std::uint8_t>(_value >> 8);
}

// Where the members of the cell or complex header at `_at` end: its words of members count from
// byte 38 of the header.
std::size_t spanEnd(const Bytes& _bytes, std::size_t _at) { return _at + 38 + 2 * wordAt(_bytes, _at + 36); }

// Two cells (the second nested in the first), a complex chain and a line after them, as a cell
// library or as a design, then a text node, whose members this reader does not frame. The first
// cell's line carries a linkage. Elements: 0 library start or design header, 1 outer cell, 2 line,
// 3 line string, 4 inner cell, 5 shape, 6 complex chain, 7 and 8 its lines, 9 a line of its own,
// 10 a text node, 11 its text.
Bytes cellsFile(bool _library) {
  DesignFile file;
  if (_library)
    file.CellLibraryStart();
  else
    file.Header(10, 100);
  file.Cell({1}, 100, 200);
  file.Line({1}, {{0, 0}, {1000, 0}}, {{1, 7}}, true);
  file.PointList(4, {1}, {{0, 0}, {10, 0}, {10, 10}}, {}, true);
  file.Cell({1}, 300, 400);
  file.PointList(6, {1}, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {}, true);
  file.ComplexHeader(12, {2}, 2);
  file.Line({2}, {{0, 0}, {50, 0}}, {}, true);
  file.Line({2}, {{50, 0}, {50, 50}}, {}, true);
  file.Line({3}, {{5, 5}, {6, 6}});
  file.raw(1, 7, Bytes(40, 0));
  file.Text({1}, 0, 0, 20, 20, {'N'}, true);
  Bytes bytes = file.Finish();
  // The second cell becomes a member of the first, whose words then reach over it.
  const std::vector<std::size_t> at = elementOffsets(bytes);
  bytes[at[4]] |= 0x80;
  putWordAt(bytes, at[1] + 36, static_cast<unsigned>(spanEnd(bytes, at[4]) - at[1] - 38) / 2);
  return bytes;
}

struct CellsReading {
  std::size_t shapes = 0;
  std::vector<std::string> warnings;
};

CellsReading readWithWarnings(const Bytes& _bytes, const std::filesystem::path& _path) {
  TGIS_LayerDGN layer;
  layer.SetPath(DesignFile::SaveBytes(_path, _bytes));
  layer.Open();
  CellsReading reading;
  for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer.CursorEof(0);
       layer.CursorNext(0))
    ++reading.shapes;
  reading.warnings = layer.ReadWarnings();
  return reading;
}

}  // namespace

// Damaged cell libraries and designs: cut short, word counts and member spans that lie, nested
// cells reaching past their holder or back into themselves, member counts that lie, linkages past
// the element, members deleted apart from the element holding them (a cell, a complex chain, a
// text node) or left live by its deletion. Every element is still read; each damage is
// reported, never read as a smaller sound file. A cell library reads no linkages, so an index
// past the element loses nothing there.
TEST(DgnHostileFiles, DamagedCellsAndLibrariesAreReported) {
  using Damage = void (*)(Bytes&, const std::vector<std::size_t>&);
  struct Case {
    const char* name;
    Damage damage;
    const char* warning;
    bool libraryReadsWhole;
  };
  const Case cases[] = {
      {"cut_between_elements", [](Bytes& _b, const auto& _at) { _b.resize(_at[9]); },
       "without its end marker", false},
      {"cut_inside_a_header", [](Bytes& _b, const auto& _at) { _b.resize(_at[9] + 2); },
       "without its end marker", false},
      {"cut_inside_an_element", [](Bytes& _b, const auto& _at) { _b.resize(_at[8] + 20); },
       "runs past the end of the file", false},
      {"word_count_past_file", [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[9] + 2, 0xFFFF); },
       "runs past the end of the file", false},
      {"cell_past_design", [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[4] + 36, 0x7FFF); },
       "past the end of the element holding it", false},
      {"outer_cell_past_design", [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[1] + 36, 0x7FFF); },
       "is not one of them", false},
      {"cell_span_too_short", [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[1] + 36, 27); },
       "none holds it", false},
      {"cell_span_into_itself", [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[4] + 36, 0); },
       "inside the header itself", false},
      {"members_run_past_cell", [](Bytes& _b, const auto& _at) {
         putWordAt(_b, _at[4] + 36, wordAt(_b, _at[4] + 36) - 2);
         putWordAt(_b, _at[1] + 36, wordAt(_b, _at[1] + 36) - 2);
       },
       "its members run on to byte", false},
      {"complex_count_too_high", [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[6] + 38, 5); },
       "declares 5 members but holds 2", false},
      {"complex_count_too_low", [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[6] + 38, 1); },
       "declares 1 members but holds 2", false},
      {"linkage_index_past_element", [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[2] + 30, 0x7FFF); },
       "linkages that start past its end", true},
      {"cell_member_deleted", [](Bytes& _b, const auto& _at) { _b[_at[3] + 1] |= 0x80; },
       "is deleted, but the element holding it at byte", false},
      {"complex_member_deleted", [](Bytes& _b, const auto& _at) { _b[_at[8] + 1] |= 0x80; },
       "is deleted, but the element holding it at byte", false},
      {"text_node_member_deleted", [](Bytes& _b, const auto& _at) { _b[_at[11] + 1] |= 0x80; },
       "is deleted, but the element holding it at byte", false},
      {"cell_deleted_without_members", [](Bytes& _b, const auto& _at) { _b[_at[4] + 1] |= 0x80; },
       "but not deleted itself", false},
  };
  const std::filesystem::path dir = shp_test::ScratchDir("dgn_cells");
  for (const bool library : {false, true}) {
    const std::string kind = library ? "library_" : "design_";
    const Bytes sound = cellsFile(library);
    const CellsReading whole = readWithWarnings(sound, dir / (kind + "sound.dgn"));
    ASSERT_EQ(whole.shapes, 8u) << library;
    ASSERT_TRUE(whole.warnings.empty()) << library << " " << whole.warnings.front();
    const std::vector<std::size_t> at = elementOffsets(sound);
    ASSERT_EQ(at.size(), 12u);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (library ? " in a library" : " in a design"));
      Bytes damaged = sound;
      c.damage(damaged, at);
      const CellsReading reading = readWithWarnings(damaged, dir / (kind + c.name + ".dgn"));
      EXPECT_LE(reading.shapes, whole.shapes);
      if (library && c.libraryReadsWhole) {
        EXPECT_EQ(reading.shapes, whole.shapes);
        EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front();
        continue;
      }
      EXPECT_TRUE(std::any_of(reading.warnings.begin(), reading.warnings.end(),
                              [&](const std::string& _w) { return _w.find(c.warning) != std::string::npos; }))
          << (reading.warnings.empty() ? "no warning" : reading.warnings.front());
    }
    // A complex chain deleted whole, with its members, is no damage: it is left out unsaid.
    Bytes deleted = sound;
    for (const std::size_t k : {6, 7, 8}) deleted[at[k] + 1] |= 0x80;
    const CellsReading reading = readWithWarnings(deleted, dir / (kind + "chain_deleted.dgn"));
    EXPECT_EQ(reading.shapes, whole.shapes - 3) << library;
    EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front();
  }
}

// An element whose type byte was changed (a cell header read as a line, a text as an arc) or
// whose point count is not its own: its attribute index no longer points just past the geometry
// its type reads, and the element is reported instead of read from the wrong bytes in silence.
// Sound elements of every type with a fixed layout, in 2D and 3D, stay unsaid.
TEST(DgnHostileFiles, ElementsOfAnotherLayoutThanTheirTypeAreReported) {
  const char* const warning = "but its geometry ends at byte";
  const auto retyped = [](Bytes& _b, std::size_t _at, int _type) {
    _b[_at + 1] = static_cast<std::uint8_t>((_b[_at + 1] & 0x80) | _type);
  };
  const std::filesystem::path dir = shp_test::ScratchDir("dgn_layout");
  {
    using Damage = void (*)(Bytes&, const std::vector<std::size_t>&);
    const struct {
      const char* name;
      Damage damage;
    } cases[] = {
        {"cell_header_as_line", [](Bytes& _b, const auto& _at) { _b[_at[4] + 1] ^= 0x01; }},
        {"text_as_arc", [](Bytes& _b, const auto& _at) { _b[_at[11] + 1] ^= 0x01; }},
        {"line_as_ellipse", [](Bytes& _b, const auto& _at) { _b[_at[9] + 1] ^= 0x0C; }},
        {"shape_as_line", [](Bytes& _b, const auto& _at) { _b[_at[5] + 1] ^= 0x05; }},
        {"line_string_a_point_short",
         [](Bytes& _b, const auto& _at) { putWordAt(_b, _at[3] + 36, wordAt(_b, _at[3] + 36) - 1); }},
    };
    for (const bool library : {false, true}) {
      const Bytes sound = cellsFile(library);
      const std::vector<std::size_t> at = elementOffsets(sound);
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (library ? " in a library" : " in a design"));
        Bytes damaged = sound;
        c.damage(damaged, at);
        const std::string name = (library ? "library_" : "design_") + std::string(c.name) + ".dgn";
        const CellsReading reading = readWithWarnings(damaged, dir / name);
        EXPECT_TRUE(std::any_of(reading.warnings.begin(), reading.warnings.end(),
                                [&](const std::string& _w) { return _w.find(warning) != std::string::npos; }))
            << (reading.warnings.empty() ? "no warning" : reading.warnings.front());
      }
    }
  }
  // Elements 1 to 6: a line, a line string, a shape, a curve, an ellipse and an arc.
  for (const bool is3d : {false, true}) {
    SCOPED_TRACE(is3d ? "3D" : "2D");
    DesignFile file(is3d);
    file.Header(10, 100);
    file.Line({1}, {{0, 0, 0}, {1000, 0, 5}});
    file.PointList(4, {1}, {{0, 0, 0}, {10, 0, 1}, {10, 10, 2}});
    file.PointList(6, {1}, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}});
    file.PointList(11, {1}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}});
    for (const bool arc : {false, true}) {
      Bytes data;
      if (arc) {
        dgn_test::PutLong(data, 0);
        dgn_test::PutLong(data, 90 * 360000);
      }
      dgn_test::PutDouble(data, 2000);
      dgn_test::PutDouble(data, 1000);
      if (is3d) {
        for (const std::int32_t q : {0x7FFFFFFF, 0, 0, 0}) dgn_test::PutLong(data, q);
      } else {
        dgn_test::PutLong(data, 0);
      }
      for (int k = 0; k < (is3d ? 3 : 2); ++k) dgn_test::PutDouble(data, 1000);
      file.Graphic(arc ? 16 : 15, {1}, data);
    }
    const Bytes sound = file.Finish();
    const std::vector<std::size_t> at = elementOffsets(sound);
    ASSERT_EQ(at.size(), 7u);
    const CellsReading whole = readWithWarnings(sound, dir / (is3d ? "sound_3d.dgn" : "sound_2d.dgn"));
    EXPECT_EQ(whole.shapes, 6u);
    EXPECT_TRUE(whole.warnings.empty()) << whole.warnings.front();
    const struct {
      std::size_t element;
      int type;
    } retypings[] = {{1, 4}, {2, 3}, {3, 15}, {4, 3}, {5, 16}, {6, 15}};
    for (const auto& r : retypings) {
      SCOPED_TRACE("element " + std::to_string(r.element) + " as type " + std::to_string(r.type));
      Bytes damaged = sound;
      retyped(damaged, at[r.element], r.type);
      const CellsReading reading =
          readWithWarnings(damaged, dir / (is3d ? "retyped_3d.dgn" : "retyped_2d.dgn"));
      EXPECT_TRUE(std::any_of(reading.warnings.begin(), reading.warnings.end(),
                              [&](const std::string& _w) { return _w.find(warning) != std::string::npos; }))
          << (reading.warnings.empty() ? "no warning" : reading.warnings.front());
    }
  }
}

// Elements marked as members that no cell or complex element holds are read as elements of
// their own, as OGR reads them (100 lines after the design header: 100 lines), and said: the
// first of a run by itself, the rest of the run in one sentence. The members of a text node
// are its own, and a design header or a table holds none.
TEST(DgnHostileFiles, MembersThatNoElementHoldsAreReadAndSaid) {
  const auto lines = [](DesignFile& _file, int _count) {
    for (int i = 0; i < _count; ++i) _file.Line({1}, {{i * 10, 0}, {i * 10, 100}}, {}, true);
  };
  const std::string first = " is marked as a member of a cell or complex element, but none holds it";
  const auto rest = [](int _more) {
    return " is followed by " + std::to_string(_more) +
           " more elements marked as members of a cell or complex element that none holds: each "
           "is read as an element of its own";
  };
  const struct {
    const char* Name;
    void (*Build)(DesignFile&, decltype(lines)&);
    std::size_t Shapes;
    std::vector<std::string> Warnings;
  } cases[] = {
      {"100 after the design header", [](DesignFile& _f, decltype(lines)& _l) { _l(_f, 100); },
       100, {"element of type 3 at byte 1536" + first, "element of type 3 at byte 1536" + rest(99)}},
      {"one after a colour table",
       [](DesignFile& _f, decltype(lines)& _l) {
         _f.ColorTable(Bytes(768, 0));
         _l(_f, 1);
       },
       1, {"element of type 3 at byte 2342" + first}},
      {"two after a line, then a line",
       [](DesignFile& _f, decltype(lines)& _l) {
         _f.Line({1}, {{0, 0}, {5, 5}});
         _l(_f, 2);
         _f.Line({1}, {{0, 0}, {5, 5}});
       },
       4, {"element of type 3 at byte 1588" + first, "element of type 3 at byte 1588" + rest(1)}},
      {"a text node's own", [](DesignFile& _f, decltype(lines)&) {
         _f.raw(1, 7, Bytes(40, 0));
         _f.Text({1}, 0, 0, 20, 20, {'N'}, true);
         _f.Text({1}, 0, 0, 40, 20, {'O'}, true);
       },
       2, {}},
  };
  const std::filesystem::path dir = shp_test::ScratchDir("dgn_orphans");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DesignFile file;
    file.Header(10, 100);
    c.Build(file, lines);
    TGIS_LayerDGN layer;
    layer.SetPath(file.Save(dir / "orphans.dgn"));
    layer.Open();
    std::size_t shapes = 0;
    for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
         !layer.CursorEof(0); layer.CursorNext(0))
      ++shapes;
    EXPECT_EQ(shapes, c.Shapes);
    EXPECT_EQ(layer.ReadWarnings(), c.Warnings);
  }
}
