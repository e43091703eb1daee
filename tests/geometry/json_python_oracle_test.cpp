// The JSON reader against Debian's python3 json module: generated documents (escapes, surrogate
// pairs, numbers of every size, repeated names, blanks everywhere) and the GeoJSON that ogr2ogr
// writes of the public shapefile samples read to the same tree. The geometries our GeoJSON reader
// takes from those files equal what ogrinfo -al reports of the shapefiles.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/geojson_reader.h"
#include "geometry/json_iterator.h"
#include "geometry/json_tokenizer.h"
#include "geometry/wkt_reader.h"
#include "interchange_fixtures.h"
#include "tests/support/command_output.h"
#include "tests/support/shared_testdata.h"
#include "tests/support/sweep_seed.h"

namespace {

namespace fs = std::filesystem;
using namespace interchange_test;

const char* const kPython = "/usr/bin/python3";

using test_support::CommandOutput;

// Importing the module as well as starting the interpreter means that a Python without json also
// counts as missing.
bool HavePython() {
  return std::system((std::string(kPython) + " -c 'import json' >/dev/null 2>&1").c_str()) == 0;
}

// Writes two digits for each byte, so 0xC3 becomes "c3". Names and strings in this form cannot
// contain the commas, colons, brackets or line ends that structure the canonical text. The
// unsigned char matters: a negative value would index outside the digits.
std::string Hex(const std::string& _bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : _bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// 17 significant digits tell any two different doubles apart, so equal text means equal values;
// 0.1 gives 0.10000000000000001. to_chars writes no terminating zero, hence the explicit end.
std::string Number(double _value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, _value, std::chars_format::general, 17);
  return std::string(text, end.ptr);
}

// Our tree in the canonical form of json_canonical.py.
std::string Canonical(const TGIS_JSONObject* _node) {
  // The leading letter keeps kinds apart, so an integer 1 ("i1") never equals a double 1 ("d1").
  // The array [1,true,null] becomes "[i1,t,n]" and the object {"a":1} becomes "{61:i1}".
  switch (GisJSONGetType(_node)) {
    case gisGeoJSONTypeNull: return "n";
    case gisGeoJSONTypeBoolean: return _node->AsBoolean() ? "t" : "f";
    case gisGeoJSONTypeInt: return "i" + std::to_string(_node->AsInteger());
    case gisGeoJSONTypeDouble: return "d" + Number(_node->AsDouble());
    case gisGeoJSONTypeString: return "s" + Hex(_node->AsString());
    case gisGeoJSONTypeArray: {
      std::string text = "[";
      for (const auto& element : _node->AsArray()) {
        // More than the opening bracket means an element is already there. This holds because no
        // element renders as empty text.
        if (text.size() > 1) text += ',';
        text += Canonical(element.get());
      }
      return text + ']';
    }
    case gisGeoJSONTypeObject: {
      // Our iterator walks members in hash order, which Python knows nothing of, so they are
      // collected and sorted by name before being written.
      std::vector<std::pair<std::string, std::string>> members;
      TGIS_JSONIter iter;
      for (bool found = GisJSONFindFirst(_node, iter); found; found = GisJSONFindNext(iter))
        members.emplace_back(iter.key, Canonical(iter.val));
      GisJSONFindClose(iter);
      std::sort(members.begin(), members.end());
      std::string text = "{";
      for (const auto& [name, value] : members) {
        if (text.size() > 1) text += ',';
        text += Hex(name) + ':' + value;
      }
      return text + '}';
    }
  }
  return "?";
}

std::string OurCanonical(const std::string& _text) {
  TGIS_JSONTokenizer tokenizer;
  // The temporary tree lives until the end of this full expression, long enough for Canonical to
  // walk it.
  return Canonical(tokenizer.Parse(_text).get());
}

// Python's canonical lines of the texts, one per text.
std::vector<std::string> PythonCanonical(const std::vector<std::string>& _texts) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const fs::path folder =
      fs::temp_directory_path() / ("corvaxa_json_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string command = std::string(kPython) + " '" + CORVAXA_SOURCE_DIR +
                        "/tests/geometry/json_canonical.py'";
  // The files go on the command line in the order of the texts, so line i of the output belongs to
  // text i.
  for (std::size_t i = 0; i < _texts.size(); ++i) {
    const fs::path file = folder / (std::to_string(i) + ".json");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Python opens it. Binary mode keeps the generated line ends as they are.
    std::ofstream(file, std::ios::binary) << _texts[i];
    command += " '" + file.string() + "'";
  }
  // Python's error output is merged in, so a failure shows up among the lines and can upset the
  // count that callers check against their texts.
  std::istringstream lines(CommandOutput(command + " 2>&1"));
  fs::remove_all(folder);
  std::vector<std::string> result;
  for (std::string line; std::getline(lines, line);) result.push_back(line);
  return result;
}

// Builds random documents in strict JSON, since Python has to accept them too. All choices draw
// from one engine, so the seed and the order of the calls determine the documents.
class JsonDocuments {
 public:
  explicit JsonDocuments(unsigned _seed) : random(_seed) {}

  std::string Make() {
    std::string text;
    Value(text, 0);
    return text;
  }

 private:
  int Pick(int _low, int _high) { return std::uniform_int_distribution<int>(_low, _high)(random); }

  void Blank(std::string& _out) {
    static const char* const blanks[] = {"", "", " ", "\n", "\t ", "\r\n  "};
    _out += blanks[Pick(0, 5)];
  }

  // Each piece is a complete character or escape, and the surrogate pair is a single piece, so any
  // sequence of them is a valid string. The bound 23 is the last index of the 24 pieces and has to
  // change with the list.
  void String(std::string& _out) {
    static const char* const pieces[] = {
        "a", "Z", "0", " ", "\\\"", "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t",
        "\\u00e9", "\\u20AC", "\\ud83d\\ude00", "\\u0000", "\xC3\xA9", "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80", "'", "{", "]", ":", ","};
    _out += '"';
    for (int n = Pick(0, 8); n > 0; --n) _out += pieces[Pick(0, 23)];
    _out += '"';
  }

  // At most three letters out of four, and possibly none, so objects often repeat a name and
  // sometimes have an empty one. One name in ten also ends in an escaped letter.
  void Name(std::string& _out) {
    _out += '"';
    for (int n = Pick(0, 3); n > 0; --n) _out += static_cast<char>('a' + Pick(0, 3));
    if (Pick(0, 9) == 0) _out += "\\u00e9";
    _out += '"';
  }

  void NumberText(std::string& _out) {
    switch (Pick(0, 5)) {
      case 0: _out += std::to_string(Pick(-1000, 1000)); break;
      // Gives 2147483644 to 2147483650, on both sides of the largest 32-bit integer, beyond which
      // our reader turns an integer into a double.
      case 1: _out += std::to_string(static_cast<long long>(Pick(-3, 3)) + 2147483647LL); break;
      case 2:
        _out += std::to_string(std::uniform_int_distribution<long long>(-(1LL << 62), 1LL << 62)(random));
        break;
      case 3: _out += "123456789012345678901234567890"; break;
      default: {
        const double mantissa = std::uniform_real_distribution<double>(-10, 10)(random);
        char text[64];
        // Fixed notation: the shortest form of a tiny mantissa is scientific already, and an
        // exponent added to it would make no number.
        const auto end = std::to_chars(text, text + sizeof text, mantissa, std::chars_format::fixed);
        _out.append(text, end.ptr);
        // The mantissa stays within 10, so even an exponent of 300 gives at most about 1e301,
        // which a double can hold. A larger range could overflow, which our reader raises as a
        // fault.
        if (Pick(0, 1)) _out += (Pick(0, 1) ? "e" : "E") + std::to_string(Pick(-300, 300));
      }
    }
  }

  // Kinds 0 to 4 are scalars, 5 and 6 objects, 7 an array. From depth 6 only scalars are drawn,
  // which ends the recursion and keeps documents well short of the 40 levels at which the reader
  // cuts nesting.
  void Value(std::string& _out, int _depth) {
    Blank(_out);
    const int kind = _depth >= 6 ? Pick(0, 4) : Pick(0, 7);
    switch (kind) {
      case 0: _out += "null"; break;
      case 1: _out += Pick(0, 1) ? "true" : "false"; break;
      case 2: String(_out); break;
      case 3:
      case 4: NumberText(_out); break;
      case 5:
      case 6: {
        _out += '{';
        for (int n = Pick(0, 6), i = 0; i < n; ++i) {
          // Commas go only between members. Our reader would accept a trailing one, but Python's
          // would not.
          if (i > 0) _out += ',';
          Blank(_out);
          Name(_out);
          Blank(_out);
          _out += ':';
          Value(_out, _depth + 1);
        }
        Blank(_out);
        _out += '}';
        break;
      }
      default: {
        _out += '[';
        for (int n = Pick(0, 6), i = 0; i < n; ++i) {
          if (i > 0) _out += ',';
          Value(_out, _depth + 1);
        }
        Blank(_out);
        _out += ']';
      }
    }
    Blank(_out);
  }

  std::mt19937 random;
};

TEST(JsonPythonOracle, GeneratedDocumentsReadAsPythonReadsThem) {
  if (!HavePython()) GTEST_SKIP() << kPython << " is not installed";
  JsonDocuments documents(SweepSeed());
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) texts.push_back(documents.Make());
  const std::vector<std::string> python = PythonCanonical(texts);
  // Without one line for each text, the pairing by index below would compare the wrong documents.
  ASSERT_EQ(python.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(OurCanonical(texts[i]), python[i]) << texts[i];
}

// The geometry objects of a GeoJSON text as GDAL wrote them ("null" for a feature without one).
std::vector<std::string> GeometryTexts(const std::string& _geojson) {
  std::vector<std::string> geometries;
  // Matches the spacing that GDAL writes. The closing quote in the key keeps the "geometries"
  // member of a collection from matching.
  const std::string key = "\"geometry\": ";
  for (std::size_t at = _geojson.find(key); at != std::string::npos;
       at = _geojson.find(key, at + 1)) {
    std::size_t pos = at + key.size();
    // A feature without geometry still takes a place, so index f means the same feature here and
    // in the ogrinfo list.
    if (_geojson.compare(pos, 4, "null") == 0) {
      geometries.push_back("null");
      continue;
    }
    // Counts braces from the opening one: depth is 1 after the first character and returns to 0 on
    // the matching brace, which the substring includes. Nested objects of a collection only raise
    // it for a while.
    int depth = 0;
    const std::size_t start = pos;
    do {
      if (_geojson[pos] == '{') ++depth;
      if (_geojson[pos] == '}') --depth;
      ++pos;
    } while (depth > 0 && pos < _geojson.size());
    geometries.push_back(_geojson.substr(start, pos - start));
  }
  return geometries;
}

// The geometry line of every feature that ogrinfo -al reports ("" for none).
std::vector<std::string> OgrinfoGeometries(const fs::path& _shp) {
  std::istringstream lines(CommandOutput("ogrinfo -al -q '" + _shp.string() + "' 2>/dev/null"));
  std::vector<std::string> wkts;
  for (std::string line; std::getline(lines, line);) {
    // Each feature header opens an empty entry, which stays empty if no geometry line follows. The
    // geometry is the line indented by exactly two blanks that starts with a capital and has no "
    // = ", which marks an attribute.
    if (line.rfind("OGRFeature(", 0) == 0) wkts.emplace_back();
    else if (!wkts.empty() && line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] >= 'A' &&
             line[2] <= 'Z' && line.find(" = ") == std::string::npos)
      wkts.back() = line.substr(2);
  }
  return wkts;
}

// Relative tolerance above 1 and absolute below it: 1.8e-10 around 180, 1e-12 around 0.5. The two
// sides come from separately printed decimals, so they need not agree to the last bit. A NaN on
// either side fails.
bool Near(double _a, double _b) { return std::abs(_a - _b) <= 1e-12 * std::max(1.0, std::abs(_b)); }

TEST(JsonPythonOracle, GdalGeoJsonOfTheSamplesReadsAsPythonAndOgrinfoReadIt) {
  const fs::path folder = SharedTestDataFolder("gis/shp");
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/shp");
  if (!HavePython()) GTEST_SKIP() << kPython << " is not installed";
  if (std::system("ogr2ogr --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ogr2ogr";
  std::vector<fs::path> samples;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".shp") samples.push_back(entry.path());
  // Directory iteration has no defined order; sorting makes runs report in the same order.
  std::sort(samples.begin(), samples.end());
  ASSERT_FALSE(samples.empty());

  std::vector<std::string> texts;
  for (const fs::path& shp : samples)
    texts.push_back(CommandOutput("ogr2ogr -f GeoJSON /vsistdout/ '" + shp.string() + "' 2>/dev/null"));
  const std::vector<std::string> python = PythonCanonical(texts);
  ASSERT_EQ(python.size(), texts.size());

  int geometries = 0;
  for (std::size_t s = 0; s < samples.size(); ++s) {
    const std::string name = samples[s].filename().string();
    ASSERT_FALSE(texts[s].empty()) << name;
    EXPECT_EQ(OurCanonical(texts[s]), python[s]) << name;

    const std::vector<std::string> ours = GeometryTexts(texts[s]);
    const std::vector<std::string> gdal = OgrinfoGeometries(samples[s]);
    ASSERT_EQ(ours.size(), gdal.size()) << name;
    for (std::size_t f = 0; f < ours.size(); ++f) {
      const std::string where = name + " feature " + std::to_string(f);
      const auto shape = GisCreateShapeFromJSON(ours[f], nullptr, {}, false, -1, nullptr);
      // ogrinfo printed no geometry for this feature, so the GeoJSON side must be "null" and our
      // reader must return no shape.
      if (gdal[f].empty()) {
        EXPECT_EQ(shape, nullptr) << where;
        continue;
      }
      ASSERT_NE(shape, nullptr) << where;
      const auto reported = GisCreateShapeFromWKT(gdal[f], nullptr, {}, false, -1, nullptr);
      // Z is compared only if ogrinfo's text declares it, as in "POINT Z (1 2 3)".
      const bool z = gdal[f].find(" Z") != std::string::npos;
      Parts got, want;
      FlatParts(*shape, got);
      FlatParts(*reported, want);
      ASSERT_EQ(got.size(), want.size()) << where;
      for (std::size_t p = 0; p < got.size(); ++p) {
        ASSERT_EQ(got[p].size(), want[p].size()) << where;
        for (std::size_t k = 0; k < got[p].size(); ++k) {
          ASSERT_TRUE(Near(got[p][k].X, want[p][k].X) && Near(got[p][k].Y, want[p][k].Y) &&
                      (!z || Near(got[p][k].Z, want[p][k].Z)))
              << where << " part " << p << " point " << k;
        }
      }
      ++geometries;
    }
  }
  // Keeps the test from passing when every feature was without geometry and nothing was compared.
  EXPECT_GT(geometries, 0);
}

}  // namespace
